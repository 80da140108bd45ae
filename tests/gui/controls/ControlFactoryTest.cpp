/*
 * Checks that layout names lead to the right classes and that building a tree copes with names
 * nobody registered. The first tests use the factory alone, one as a local object and one through
 * the shared instance, whose pointer outlives a shutdown. The last one goes through the fixture,
 * which builds a whole form from text with a test factory of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/CControlFactory.h"
#include "controls/CSceneBox.h"
#include "gui/controls/ControlsTestSupport.h"
#include "widgets/CImage.h"

namespace {

// Every name of the registry: the built-in widgets, then the two control sets.
const char* const kAllNames[] = {"Animation",
                                 "Button",
                                 "Image",
                                 "Label",
                                 "GroupBox",
                                 "Form",
                                 "Group",
                                 "SectorImage",
                                 "CutImage",
                                 "CircularProgress",
                                 "TextBox",
                                 "EditBox",
                                 "HGroup",
                                 "VGroup",
                                 "Repeater",
                                 "PlaceHolder",
                                 "Template",
                                 "ScrollViewer",
                                 "SlideList",
                                 "Slider",
                                 "ProgressBar",
                                 "SkeletonAnimation",
                                 "TreeLinesBox",
                                 "AttackPowerBox",
                                 "RadioButton",
                                 "CheckButton",
                                 "SnowElement",
                                 "EffectElement",
                                 "TwoImage",
                                 "BgMaskElement",
                                 "HGroupRepeater",
                                 "VGroupRepeater",
                                 "ElementByRadio",
                                 "LinesBox",
                                 "UICaptureElement",
                                 "NewScrollViewer",
                                 "TmpForm",
                                 "TmpWindow",
                                 "BlurryBox",
                                 "SceneBox",
                                 "SceneBox_RadialBlur",
                                 "TmpElement",
                                 "Screenshot",
                                 "SkeletonAnimationGroup"};

TEST(ControlFactoryNames, EveryNameBuildsAnElementOfItsOwnTypeName) {
    CControlFactory factory;
    for (const char* name : kAllNames) {
        // Asked before creating, so that a name absent from the registry is told apart from one
        // whose creation fails. Either failure ends the test at that name.
        ASSERT_TRUE(factory.IsRegistered(name)) << name;
        std::unique_ptr<CElement> element = factory.CreateElement(name);
        // Comparing the type name also catches a name registered for the wrong class, which a null
        // check would let through.
        ASSERT_NE(element, nullptr) << name;
        // The controls store their layout name; the built-ins theirs.
        EXPECT_EQ(element->GetTypeName(), name) << name;
    }
}

TEST(ControlFactoryNames, ShutdownEmptiesTheFactoryTheManagerHolds) {
    // The pointer is kept across Shutdown on purpose: the manager holds one like it, so the object
    // must stay valid and merely stop creating.
    CControlFactory* held = CControlFactory::GetInstance();
    // The returned element is a temporary and dies at the end of this statement, before the
    // factory is emptied.
    ASSERT_NE(held->CreateElement("SceneBox"), nullptr);
    CControlFactory::Shutdown();
    // One name from the control sets and one built-in widget, since both kinds must be gone.
    EXPECT_EQ(held->CreateElement("SceneBox"), nullptr);
    EXPECT_EQ(held->CreateElement("Image"), nullptr);
    // A later start gets a full factory again.
    EXPECT_NE(CControlFactory::GetInstance()->CreateElement("SceneBox"), nullptr);
}

using ControlFactoryTest = ControlsTest;

// Foo is not registered, so its node is skipped together with its child, although the child is an
// ordinary Image. The sibling after it must still be built, which shows that the skip ends with
// the subtree.
TEST_F(ControlFactoryTest, LayoutNodesBuildControlsAndSkipUnknownSubtrees) {
    CElement* form = BuildControl(
        "<Form id=\"f\">"
        "<SceneBox_RadialBlur id=\"blur\"/>"
        "<Foo id=\"foo\"><Image id=\"lost\"/></Foo>"
        "<Image id=\"img\"/>"
        "</Form>");
    ASSERT_NE(form, nullptr);
    auto* blur = dynamic_cast<CSceneBox_RadialBlur*>(form->FindElement("blur"));
    ASSERT_NE(blur, nullptr);
    // The element reports the full layout name and not that of the plain SceneBox, which is
    // registered as well.
    EXPECT_EQ(blur->GetTypeName(), "SceneBox_RadialBlur");
    CElement* image = form->FindElement("img");
    ASSERT_NE(dynamic_cast<CImage*>(image), nullptr);
    EXPECT_EQ(image->GetTypeName(), "Image");
    EXPECT_EQ(form->FindElement("foo"), nullptr);
    // Looked up from the form, so this would also find the image if it had been attached to the
    // form in place of its skipped parent.
    EXPECT_EQ(form->FindElement("lost"), nullptr);
    // Each child goes in front of those made before it.
    EXPECT_EQ(Ids(*form), (std::vector<std::string>{"img", "blur"}));
}

}  // namespace
