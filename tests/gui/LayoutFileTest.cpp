/*
 * Checks the way from layout XML to live elements, in two stages. Parse and Build turn a piece of
 * text straight into elements, which covers attribute rules, inherited flags, overrides, the type
 * registry and cloning. SetLayoutFiles, LoadLayouts and CreateLayout go through files instead: the
 * manager reads the documents, indexes their layouts by id and builds a form on request. The files
 * come from a temporary folder or from the game's own content, and the paths must be set before
 * LoadLayouts runs.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "TestPaths.h"
#include "file/knFileUtilsLinux.h"
#include "gui/GuiTestSupport.h"
#include "image/knImage.h"
#include "support/GameFolders.h"
#include "util/CNameTable.h"

namespace {

// Gives each test a folder of its own, with the test's name in the path, so files written by one
// test are not picked up by another.
class LayoutFileTest : public GuiFixture {
protected:
    std::filesystem::path m_folder;

    void SetUp() override {
        GuiFixture::SetUp();
        m_folder = testsupport::GameTempRoot() /
                   ("mf_gui_layouts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }

    // Undoes SetUp in reverse: the folder goes first and the GUI manager last.
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        GuiFixture::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
};

// One row of the attribute table: the name shown on failure, the XML to build and the checks to
// run on the result. The checks are std::function because one of them captures pi, which a plain
// function pointer could not hold.
struct AttributeCase {
    const char* name;
    const char* xml;
    std::function<void(const CElement&)> check;
};

}  // namespace

TEST_F(LayoutFileTest, CommonAttributesFollowTheirRules) {
    // The insets are left, top, right and bottom. They are set before any element is built, and
    // the unsafe margin case below depends on them.
    CGuiManager::SetUnsafeInsets({62.0f, 0.0f, 62.0f, 27.0f});
    const float pi = 3.14159265f;
    const AttributeCase cases[] = {
        {"three colour components leave alpha 0", R"(<Element color="255,0,0"/>)",
         [](const CElement& e) {
             // The missing fourth component counts as 0, not 255, so a colour written with three
             // numbers makes the element fully transparent. Red sits in the lowest byte.
             EXPECT_FLOAT_EQ(e.GetAlpha(), 0.0f);
             EXPECT_FLOAT_EQ(e.GetFinalAlpha(), 0.0f);
             EXPECT_EQ(e.GetColor(), 0x000000FFu);
         }},
        {"an alpha attribute wins over the colour's", R"(<Element color="10,20,30,255" alpha="0.5"/>)",
         [](const CElement& e) {
             // The separate alpha replaces the colour's 255: 0.5 * 255 = 127.5 is cut to 127, or
             // 0x7F, in the top byte. Below it come 30, 20 and 10 as 0x1E, 0x14 and 0x0A.
             EXPECT_FLOAT_EQ(e.GetAlpha(), 0.5f);
             EXPECT_EQ(e.GetColor(), 0x7F1E140Au);
         }},
        {"no colour is opaque white", R"(<Element/>)",
         [](const CElement& e) {
             EXPECT_EQ(e.GetColor(), 0xFFFFFFFFu);
             EXPECT_FLOAT_EQ(e.GetAlpha(), 1.0f);
         }},
        {"a scale other than 1 ignores scalex and scaley", R"(<Element scale="2" scalex="3" scaley="4"/>)",
         [](const CElement& e) {
             // The single scale is used for both axes, so the 3 and the 4 are dropped.
             EXPECT_FLOAT_EQ(e.GetScale().x, 2.0f);
             EXPECT_FLOAT_EQ(e.GetScale().y, 2.0f);
         }},
        {"a scale of 1 reads scalex and scaley", R"(<Element scale="1" scalex="3" scaley="0.5"/>)",
         [](const CElement& e) {
             // A scale of exactly 1 is treated as if none were given, which lets the per-axis
             // values through.
             EXPECT_FLOAT_EQ(e.GetRequestedScale().x, 3.0f);
             EXPECT_FLOAT_EQ(e.GetRequestedScale().y, 0.5f);
         }},
        {"no scale reads scalex alone", R"(<Element scalex="3"/>)",
         [](const CElement& e) {
             EXPECT_FLOAT_EQ(e.GetScale().x, 3.0f);
             EXPECT_FLOAT_EQ(e.GetScale().y, 1.0f);
         }},
        {"alignment names in any case", R"(<Element halign="RIGHT" valign="Bottom"/>)",
         [](const CElement& e) {
             EXPECT_EQ(e.GetHAlign(), CElement::kAlignRight);
             EXPECT_EQ(e.GetVAlign(), CElement::kAlignBottom);
         }},
        {"an unknown alignment leaves the default", R"(<Element halign="middle" valign="centre"/>)",
         [](const CElement& e) {
             // An unrecognised name is not an error; the element keeps left and top.
             EXPECT_EQ(e.GetHAlign(), CElement::kAlignLeft);
             EXPECT_EQ(e.GetVAlign(), CElement::kAlignTop);
         }},
        {"one margin number fills all four", R"(<Element margin="8"/>)",
         [](const CElement& e) {
             EXPECT_FLOAT_EQ(e.GetMarginRect().left, 8.0f);
             EXPECT_FLOAT_EQ(e.GetMarginRect().bottom, 8.0f);
         }},
        {"missing margin components are 0", R"(<Element margin="1,2"/>)",
         [](const CElement& e) {
             EXPECT_FLOAT_EQ(e.GetMarginRect().top, 2.0f);
             EXPECT_FLOAT_EQ(e.GetMarginRect().right, 0.0f);
         }},
        {"the unsafe margin scales the insets", R"(<Element margin="10" unsafemargin="1,0,0.5,1"/>)",
         [](const CElement& e) {
             // Each inset is multiplied by its factor and added to the plain margin: left 10 + 1 *
             // 62 = 72, top 10 + 0 = 10, right 10 + 0.5 * 62 = 41, bottom 10 + 1 * 27 = 37.
             EXPECT_FLOAT_EQ(e.GetMarginRect().left, 72.0f);
             EXPECT_FLOAT_EQ(e.GetMarginRect().top, 10.0f);
             EXPECT_FLOAT_EQ(e.GetMarginRect().right, 41.0f);
             EXPECT_FLOAT_EQ(e.GetMarginRect().bottom, 37.0f);
         }},
        {"draw mode names", R"(<Element drawmode="stretch"/>)",
         [](const CElement& e) { EXPECT_EQ(e.GetDrawMode(), kExtStretch); }},
        {"an unknown draw mode is 0", R"(<Element drawmode="wobble"/>)",
         [](const CElement& e) { EXPECT_EQ(e.GetDrawMode(), 0); }},
        {"rotation in degrees", R"(<Element rotate="90"/>)",
         [pi](const CElement& e) { EXPECT_NEAR(e.GetRotation(), pi / 2.0f, 1e-6f); }},
        {"sizes are automatic unless given", R"(<Element height="40" maxwidth="300"/>)",
         [](const CElement& e) {
             // An automatic size is stored as NaN, which compares unequal even to itself, so it
             // has to be tested with isnan. A missing maximum is infinity, meaning no limit.
             EXPECT_TRUE(std::isnan(e.GetWidth()));
             EXPECT_FLOAT_EQ(e.GetHeight(), 40.0f);
             EXPECT_FLOAT_EQ(e.GetMaxWidth(), 300.0f);
             EXPECT_TRUE(std::isinf(e.GetMaxHeight()));
         }},
        {"booleans as words or numbers", R"(<Element visible="0" clipped="TRUE" alphafromparent="false"/>)",
         [](const CElement& e) {
             EXPECT_FALSE(e.IsVisible());
             EXPECT_TRUE(e.IsClipped());
             EXPECT_FALSE(e.IsAlphaFromParent());
         }},
        {"extendW is read only with resizeWByChildren", R"(<Element extendW="10" resizeHByChildren="true"/>)",
         [](const CElement& e) {
             // The two axes are independent: resizing the height by the children does not switch
             // on the width.
             EXPECT_FALSE(e.IsResizeWByChildren());
             EXPECT_TRUE(e.IsResizeHByChildren());
         }},
        {"skew in degrees", R"(<Element skew="30,0"/>)",
         [](const CElement& e) { EXPECT_FLOAT_EQ(e.GetSkewDegrees().x, 30.0f); }},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* element = Build(c.xml);
        ASSERT_NE(element, nullptr);
        // The elements of earlier cases stay under the manager until TearDown. They do not disturb
        // one another because no layout is run here.
        c.check(*element);
    }
}

TEST_F(LayoutFileTest, GreyFlagsDefaultToTheParents) {
    CElement* root = Build(R"(<Element graywhendisabled="true" graychildwhendisabled="true">
        <Element id="inherits"/>
        <Element id="own" graywhendisabled="false"/>
    </Element>)");
    // A child that names neither flag takes both from its parent, while an explicit false on the
    // child beats the parent's true.
    EXPECT_TRUE(root->FindElement("inherits")->IsGrayWhenDisabled());
    EXPECT_TRUE(root->FindElement("inherits")->IsGrayChildWhenDisabled());
    EXPECT_FALSE(root->FindElement("own")->IsGrayWhenDisabled());
}

TEST_F(LayoutFileTest, AnInstanceChangesOnlyWhatItNames) {
    const CXmlNode instance = Parse(R"(<Element id="row_1" height="60">
        <Element id="label" alpha="0.5"/>
    </Element>)");
    CXmlNode node = Parse(R"(<Element id="tpl_row" width="300" height="40" alpha="0.8">
        <Element id="label" width="100" height="20" tag="7"/>
        <Element id="value" width="50"/>
    </Element>)");
    // The template supplies the structure and the instance is laid over it, with children matched
    // by id. Both nodes belong to documents the fixture keeps until the test ends, so they remain
    // readable while Create walks them.
    node.SetOverride(instance);
    CElement* row = m_creator.Create(node, m_manager);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetId(), "row_1");
    // The height comes from the instance (60 over 40); the width and alpha it does not mention
    // stay at the template's 300 and 0.8.
    EXPECT_FLOAT_EQ(row->GetHeight(), 60.0f);
    EXPECT_FLOAT_EQ(row->GetWidth(), 300.0f);
    EXPECT_FLOAT_EQ(row->GetAlpha(), 0.8f);

    CElement* label = row->FindElement("label");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(label->GetWidth(), 100.0f);
    EXPECT_EQ(label->GetTag(), 7);
    // The label's own 0.5 is multiplied by the row's 0.8, giving 0.4.
    EXPECT_NEAR(label->GetFinalAlpha(), 0.4f, 1e-6f);

    CElement* value = row->FindElement("value");
    // No child of the instance has the id "value", so this element is built from the template
    // alone.
    EXPECT_FLOAT_EQ(value->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(value->GetWidth(), 50.0f);
}

TEST_F(LayoutFileTest, TheDefinitionReadLastWins) {
    const std::string first = Write("first.xml", R"(<?xml version="1.0"?>
<Layouts>
  <Form id="form_dup" width="100"/>
  <Form id="form_only_first"/>
  <Form id="form_twice" width="1"/>
  <Form id="form_twice" width="2"/>
</Layouts>)");
    // This file has two top-level elements. The form under Other is passed over, and the reader
    // still goes on to the Layouts element after it.
    const std::string second = Write("second.xml", R"(<Other><Form id="form_ignored"/></Other>
<Layouts><Form id="form_dup" width="200"/></Layouts>)");
    const std::string damaged = Write("damaged.xml", R"(<Layouts><Form id="form_damaged" width="1)");
    const std::string bare = Write("bare.xml", R"(<Forms><Form id="form_bare"/></Forms>)");
    // The order matters: form_dup is defined in the first two files, and the later width of 200
    // must win. The other three entries are a missing file, one cut off in the middle of a tag and
    // one with the wrong root element.
    m_manager->SetLayoutFiles({first, second, m_folder.string() + "/missing.xml", damaged, bare});
    m_manager->LoadLayouts();

    // Every file keeps its document, read or not.
    EXPECT_EQ(m_manager->GetDocumentCount(), 5u);
    // The three are form_dup, form_only_first and form_twice. A repeated id replaces the earlier
    // definition instead of adding to the count.
    EXPECT_EQ(m_manager->GetLayoutCount(), 3u);
    CElement* form = m_manager->CreateLayout("form_dup");
    ASSERT_NE(form, nullptr);
    EXPECT_FLOAT_EQ(form->GetWidth(), 200.0f);
    // The same rule holds within one file, where the second form_twice has width 2.
    EXPECT_FLOAT_EQ(m_manager->CreateLayout("form_twice")->GetWidth(), 2.0f);
    EXPECT_FALSE(m_manager->FindLayout("form_only_first").IsNull());
    EXPECT_TRUE(m_manager->FindLayout("form_ignored").IsNull());
    EXPECT_TRUE(m_manager->FindLayout("form_damaged").IsNull());
    EXPECT_TRUE(m_manager->FindLayout("form_bare").IsNull());
    EXPECT_EQ(m_manager->CreateLayout("form_unknown"), nullptr);
}

TEST_F(LayoutFileTest, TheGameLayoutFilesLoadAndBuildTheirForms) {
    knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
    std::vector<std::string> files;
    // The iterator promises no particular order, and the last definition read wins, so the outcome
    // is stable only while ids are unique across these files.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceDir() + "/content/layout")) {
        if (entry.path().extension() == ".xml") files.push_back(entry.path().filename().string());
    }
    // Stops the test early when the folder holds fewer layouts than expected, before the checks
    // below fail for a less obvious reason.
    ASSERT_GE(files.size(), 9u);
    m_manager->SetLayoutFiles(files);
    m_manager->LoadLayouts();
    // The forms below are built after the root changes, so their layouts must come from the
    // documents already loaded.
    knFileUtilsLinux::SetBundleRoot("");
    EXPECT_EQ(m_manager->GetDocumentCount(), files.size());
    for (const char* id : {"form_test", "form_purchase_test", "form_strategy_test", "form_expedition_test",
                           "form_battle_victory", "form_diplomacy_main", "form_homepage", "form_main"}) {
        SCOPED_TRACE(id);
        CElement* form = m_manager->CreateLayout(id);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->IsForm());
        EXPECT_GT(form->GetChildCount(), 0);
    }
    CElement* form = m_manager->FindElement("form_test");
    ASSERT_NE(form, nullptr);
    // World positions are set by the layout, so it has to run before the panel's position is read.
    Layout();
    CElement* panel = form->FindElement("panel");
    ASSERT_NE(panel, nullptr);
    // A 600-unit panel centred on the 1334-unit screen starts at x = 367.
    EXPECT_FLOAT_EQ(panel->GetWorldPosition().x, (1334.0f - 600.0f) / 2.0f);
    EXPECT_NE(form->FindElement("row_second"), nullptr);
    // Row templates are indexed beside the forms and can be found by id in the same way.
    EXPECT_FALSE(m_manager->FindLayout("tpl_test_row").IsNull());
}

TEST_F(LayoutFileTest, TheRegistryBuildsByTheExactName) {
    CElement* form = Build(R"(<Form id="f" modal="true"/>)");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTypeName(), "Form");
    EXPECT_TRUE(form->IsForm());
    EXPECT_TRUE(form->IsSwallowTouch());
    // The cast relies on the type checks above. The XML names no sound, so the form falls back to
    // its default.
    EXPECT_EQ(static_cast<CForm*>(form)->GetSound(), CForm::kDefaultSound);
    EXPECT_EQ(Build(R"(<Element/>)")->GetTypeName(), "Element");
    // Type names are case-sensitive, unlike alignment names, and an unknown one yields null
    // instead of a plain element.
    EXPECT_EQ(Build(R"(<form/>)"), nullptr);
    EXPECT_EQ(m_creator.CreateElement("Nothing"), nullptr);
}

TEST_F(LayoutFileTest, NamesWithOneHashStillBuildTheirOwnWidgets) {
    // Two names the registry's hash cannot tell apart.
    ASSERT_EQ(StrHash("BoxnjDDV"), StrHash("BoxQTEbr"));
    m_creator.Register<CColorBox>("BoxnjDDV");
    m_creator.Register<CProbe>("BoxQTEbr");
    // The registry must compare the full name as well as the hash, or the second registration
    // would answer for both. The type name is set by each widget's constructor, so it shows which
    // class was really built, whatever the tag.
    EXPECT_EQ(Build(R"(<BoxnjDDV/>)")->GetTypeName(), "ColorBox");
    EXPECT_EQ(Build(R"(<BoxQTEbr/>)")->GetTypeName(), "Probe");
}

TEST_F(LayoutFileTest, OnlyElementsThatKeepTheirNodeCanBeCloned) {
    CElement* root = Build(R"(<Element>
        <Element id="row" canCopy="true" height="30"><Element id="cell"/></Element>
        <Element id="plain"/>
    </Element>)");
    // The copy is built from the XML node that canCopy="true" makes the element keep, so it brings
    // its child "cell" along and is placed under the parent passed in. An element that kept no
    // node returns null.
    CElement* copy = root->FindElement("row")->Clone(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), root);
    EXPECT_FLOAT_EQ(copy->GetHeight(), 30.0f);
    EXPECT_NE(copy->FindElement("cell"), nullptr);
    EXPECT_EQ(root->FindElement("plain")->Clone(root), nullptr);
}
