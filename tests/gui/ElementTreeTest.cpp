/*
 * Checks how elements behave as a tree: child order, touch dispatch, visibility, enabling, alpha,
 * lookups, moving, removal and readiness. The child list runs from the topmost element to the
 * bottom one, the reverse of the XML order; touches walk it from the front and drawing from the
 * back. Probes append what happens to them to the shared m_log, and cases that look at several
 * steps clear it in between so that entries do not mix. Many touch cases run without a Layout, as
 * they check who is asked and not where the point falls.
 */
#include <cmath>

#include "gui/GuiTestSupport.h"

namespace {

SGuiEventRecord TouchAt(float x = 10.0f, float y = 10.0f) {
    return SGuiEventRecord::Touch(SGuiEventRecord::kTouchBegan, x, y, 1);
}

class ElementTreeTest : public GuiFixture {};

}  // namespace

// An unknown tag drops its whole subtree: U1 has a known tag but disappears with its parent. Tags
// are matched by case, so "probe" is unknown as well, and three of the five children remain.
TEST_F(ElementTreeTest, LaterSiblingsAreOnTopAndUnknownTagsBuildNothing) {
    CElement* root = Build(R"(<Element id="root">
        <Probe id="A"/>
        <Probe id="B"/>
        <Unknown id="U"><Probe id="U1"/></Unknown>
        <probe id="misspelt"/>
        <Probe id="C"/>
    </Element>)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Ids(*root), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->FindElement("U"), nullptr);
    EXPECT_EQ(root->FindElement("U1"), nullptr);
    EXPECT_EQ(root->FindElement("misspelt"), nullptr);

    Layout();
    m_manager->Render();
    EXPECT_EQ(m_log, (std::vector<std::string>{"draw A", "draw B", "draw C"}));

    m_log.clear();
    EXPECT_EQ(root->OnTouch(TouchAt()), CElement::kTouchIgnored);
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch C", "touch B", "touch A"}));
}

// The cast is unchecked and relies on the Probe tag building a CProbe. C is asked first and
// ignores the touch, B consumes it, and A is never asked.
TEST_F(ElementTreeTest, TheFirstChildThatAnswersTakesTheTouch) {
    CElement* root = Build(R"(<Element><Probe id="A"/><Probe id="B"/><Probe id="C"/></Element>)");
    static_cast<CProbe*>(root->FindElement("B"))->answer = CElement::kTouchConsumed;
    EXPECT_EQ(root->OnTouch(TouchAt()), CElement::kTouchConsumed);
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch C", "touch B"}));
}

// The dialog comes last in the XML, so it is on top and is asked first. Its answer ends the walk
// before the element below is reached, even though the dialog is hidden.
TEST_F(ElementTreeTest, AHiddenModalFormStillStopsTouchesBelowIt) {
    CElement* root = Build(R"(<Element>
        <Probe id="below"/>
        <Form id="dialog" modal="true" visible="false"/>
    </Element>)");
    EXPECT_EQ(root->OnTouch(TouchAt()), CElement::kTouchSwallowed);
    // The streamed text is evaluated only when the check fails. The log then has at least one
    // entry, so front() is valid.
    EXPECT_TRUE(m_log.empty()) << m_log.front();

    // GUI events are not touches: they pass a swallowing sibling.
    EXPECT_EQ(root->OnTouch(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, root)),
              CElement::kTouchIgnored);
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch below"}));

    // A form that is not modal lets the touch through.
    static_cast<CForm*>(root->FindElement("dialog"))->SetModal(false);
    m_log.clear();
    EXPECT_EQ(root->OnTouch(TouchAt()), CElement::kTouchIgnored);
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch below"}));
}

TEST_F(ElementTreeTest, AnInvisibleElementTakesNoTouches) {
    CElement* root = Build(R"(<Element><Probe id="A" visible="false"/></Element>)");
    EXPECT_EQ(root->OnTouch(TouchAt()), CElement::kTouchIgnored);
    // The hidden probe answers before reaching its children.
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch A"}));
}

// Each element keeps its own flag apart from the one it takes from its ancestors. Hiding the root
// changes the second flag down to the grandchild, and showing it again restores the tree with no
// own flag lost.
TEST_F(ElementTreeTest, HidingAParentClearsOnlyTheChildrensParentVisibility) {
    CElement* root = Build(R"(<Element><Element id="group"><Element id="leaf"/></Element></Element>)");
    CElement* group = root->FindElement("group");
    CElement* leaf = root->FindElement("leaf");
    root->SetVisible(false);
    EXPECT_TRUE(group->IsVisible());
    EXPECT_TRUE(leaf->IsVisible());
    EXPECT_FALSE(group->IsParentVisible());
    EXPECT_FALSE(leaf->IsParentVisible());
    root->SetVisible(true);
    EXPECT_TRUE(group->IsParentVisible());
    EXPECT_TRUE(leaf->IsParentVisible());
}

TEST_F(ElementTreeTest, EnableStateReachesEveryDescendantButNotFromTheAttribute) {
    CElement* root = Build(R"(<Element>
        <Element id="group" enable="false"><Element id="leaf"/></Element>
        <Element id="other"><Element id="deep"><Element id="deepest"/></Element></Element>
    </Element>)");
    CElement* group = root->FindElement("group");
    CElement* leaf = root->FindElement("leaf");
    // The attribute is stored as is: the children stay enabled.
    EXPECT_FALSE(group->IsEnabled());
    EXPECT_TRUE(leaf->IsEnabled());

    // Group was already disabled by its attribute, so the call changes nothing there and does not
    // go on to its leaf. Other was enabled, so the change runs through it down to deepest.
    root->SetEnable(false);
    EXPECT_FALSE(root->FindElement("other")->IsEnabled());
    EXPECT_FALSE(root->FindElement("deepest")->IsEnabled());
    // The walk stops where the flag already matched.
    EXPECT_TRUE(leaf->IsEnabled());
    // This time group's flag does change, from false to true, so the walk passes through it.
    root->SetEnable(true);
    EXPECT_TRUE(group->IsEnabled());
    EXPECT_TRUE(root->FindElement("deepest")->IsEnabled());
}

// The top byte of the colour sets the element's own alpha: 0x80 is 128, and 128 / 255 = 0.50196.
// Inheriting multiplies it by the parent's 0.5, giving 0.25098, or byte 64. A parent that draws to
// a canvas, or a child that opts out, leaves the own value and byte 128. GetColor returns the
// colour with the final alpha in it, not the one passed to SetColor.
TEST_F(ElementTreeTest, AlphaIsInheritedUnlessTheParentDrawsToACanvas) {
    struct Case {
        const char* name;
        bool parentToCanvas;
        bool alphaFromParent;
        float finalAlpha;
        int alphaByte;
    };
    const Case cases[] = {
        {"inherits", false, true, 0.25098f, 64},
        {"own alpha under a canvas", true, true, 0.50196f, 128},
        {"alpha not from parent", false, false, 0.50196f, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_unique<CElement>();
        parent->SetToCanvas(c.parentToCanvas);
        parent->SetAlpha(0.5f);
        CElement* child = parent->AddChild(std::make_unique<CElement>(), false);
        child->SetAlphaFromParent(c.alphaFromParent);
        child->SetColor(0x80FFFFFFu);
        EXPECT_NEAR(child->GetAlpha(), 0.50196f, 1e-5f);
        EXPECT_NEAR(child->GetFinalAlpha(), c.finalAlpha, 1e-5f);
        EXPECT_EQ(GuiColorAlpha(child->GetColor()), c.alphaByte);
    }
}

// Final alpha is the product along the path: 0.5 * 0.5 * 1 = 0.25, and 0.5 once the root is
// opaque. The byte is cut and not rounded, as 0.5 * 255 = 127.5 becomes 127.
TEST_F(ElementTreeTest, ParentAlphaChangesReachTheWholeSubtree) {
    CElement* root = Build(
        R"(<Element alpha="0.5"><Element id="mid" alpha="0.5"><Element id="leaf"/></Element></Element>)");
    CElement* leaf = root->FindElement("leaf");
    EXPECT_NEAR(leaf->GetFinalAlpha(), 0.25f, 1e-6f);
    root->SetAlpha(1.0f);
    EXPECT_NEAR(leaf->GetFinalAlpha(), 0.5f, 1e-6f);
    EXPECT_EQ(GuiColorAlpha(leaf->GetColor()), 127);
}

// The id x occurs three times, the root included, so the result tells which search order was used.
// The root never finds itself. FindElement starts at the topmost child and meets tag 2 first.
TEST_F(ElementTreeTest, LookupsSearchDescendantsOnly) {
    CElement* root = Build(R"(<Element id="x">
        <Element id="first"><Element id="x" tag="1"/></Element>
        <Element id="hidden" visible="false"><Element id="deep"/></Element>
        <Element id="x" tag="2"/>
    </Element>)");
    CElement* found = root->FindElement("x");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, root);
    // Children in list order (topmost first), each before its subtree.
    EXPECT_EQ(found->GetTag(), 2);
    EXPECT_NE(root->FindElement("deep"), nullptr);
    EXPECT_EQ(root->FindVisibleElement("deep"), nullptr);
    EXPECT_EQ(root->FindVisibleElement("hidden"), nullptr);
    // GetChild looks at direct children only, and deep sits one level further down.
    EXPECT_EQ(root->GetChild("deep"), nullptr);
    // From the bottom child up, matching the tag when one is given.
    EXPECT_EQ(root->FindElementByTag("x", 1, false)->GetTag(), 1);
    // A tag of 0 matches any tag, so the bottom-up order alone picks the element with tag 1. With
    // the last argument true, hidden subtrees are passed over.
    EXPECT_EQ(root->FindElementByTag("x", 0, false)->GetTag(), 1);
    EXPECT_EQ(root->FindElementByTag("deep", 0, true), nullptr);
}

// The call goes to the root, but the element moves to the front of its own parent's list. The
// others keep their order, and the root's list is unchanged until group itself is raised. An
// element outside the tree changes nothing and gives false.
TEST_F(ElementTreeTest, BringToFrontMovesANestedElementWithinItsOwnParent) {
    CElement* root = Build(R"(<Element>
        <Element id="group"><Element id="a"/><Element id="b"/><Element id="c"/></Element>
        <Element id="top"/>
    </Element>)");
    CElement* group = root->FindElement("group");
    ASSERT_EQ(Ids(*group), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(root->BringToFront(root->FindElement("a")));
    EXPECT_EQ(Ids(*group), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(Ids(*root), (std::vector<std::string>{"top", "group"}));
    EXPECT_TRUE(root->BringToFront(group));
    EXPECT_EQ(Ids(*root), (std::vector<std::string>{"group", "top"}));

    CElement stranger;
    EXPECT_FALSE(root->BringToFront(&stranger));
}

// A grandchild is refused and stays where it was. For a direct child, ownership passes to the
// caller, and the detached subtree forgets that its old parent was hidden, down to the leaf. The
// leaf pointer stays valid because the returned group still owns it.
TEST_F(ElementTreeTest, RemoveChildHandsBackOnlyDirectChildren) {
    CElement* root =
        Build(R"(<Element visible="false"><Element id="group"><Element id="leaf"/></Element></Element>)");
    CElement* leaf = root->FindElement("leaf");
    EXPECT_EQ(root->RemoveChild(leaf), nullptr);
    EXPECT_EQ(root->FindElement("leaf"), leaf);

    std::unique_ptr<CElement> group = root->RemoveChild(root->FindElement("group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetParent(), nullptr);
    EXPECT_TRUE(group->IsParentVisible());
    EXPECT_TRUE(leaf->IsParentVisible());
    EXPECT_EQ(root->GetChildCount(), 0);
}

// One pending descendant is enough to make the form not ready, so the arrival of the first
// resource changes nothing and the second one shows the form.
TEST_F(ElementTreeTest, ReadinessClimbsAndAFormShowsOnceEverythingArrived) {
    CElement* form = Build(R"(<Form id="form_ready"><Element id="a"/><Element id="b"/></Form>)");
    auto* asForm = static_cast<CForm*>(form);
    CElement* a = form->FindElement("a");
    CElement* b = form->FindElement("b");

    a->SetOwnResourcesReady(false);
    b->SetOwnResourcesReady(false);
    EXPECT_FALSE(form->IsReady());
    EXPECT_FALSE(asForm->IsShowing());
    a->SetOwnResourcesReady(true);
    EXPECT_FALSE(asForm->IsShowing());
    b->SetOwnResourcesReady(true);
    EXPECT_TRUE(form->IsReady());
    EXPECT_TRUE(asForm->IsShowing());

    // Once updated, a new pending load no longer hides the form.
    form->Update(0.016f);
    a->SetOwnResourcesReady(false);
    EXPECT_FALSE(form->IsReady());
    EXPECT_TRUE(asForm->IsShowing());
}
