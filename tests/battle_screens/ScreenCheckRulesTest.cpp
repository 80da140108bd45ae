/*
 * Tests the screen check itself by planting faults on real scenes and comparing what CheckScreen
 * says before and after. The first test walks the kPlants table: for each row a new CSceneHarness
 * opens the options scene, the row's lambda spoils one element, and the returned fault strings are
 * searched for that element and the rule's words. Two more tests use the tips of the help scene to
 * tell an element scrolled out of its viewer from a faulty one in view. The last test opens no
 * scene and compares ContrastRatio with known values. The harness runs for a moment after a scene
 * opens and after it is changed, before the check looks at it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "SceneHarness.h"
#include "ScreenCheck.h"
#include "support/SkipOrFail.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "image/knImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// Each rule of the screen check, shown a fault planted on the options screen:
// the check names the element and the fault, and had not named it before.
struct SPlant {
    // Goes into SCOPED_TRACE, so that a failure inside the shared loop tells which plant it
    // belongs to.
    const char* name;
    std::function<void(CSceneBase&)> plant;
    // The planted element and words of the fault the check must give.
    const char* element;
    // Matched as a plain piece of the fault's text, so a change to the check's wording has to be
    // made here too.
    const char* fault;
};

// Finds an element and casts it in one step. An id that is not there and an element of another
// type both end as a null pointer and throw, since a function that returns a reference has no null
// to hand back. The root may be a scene or a single element.
template <class T, class TRoot>
T& Get(TRoot& scene, const char* id) {
    auto* element = dynamic_cast<T*>(scene.FindElement(id));
    if (element == nullptr) throw std::runtime_error(std::string("no element ") + id);
    return *element;
}

CLabel& Label(CSceneBase& scene, const char* id) { return Get<CLabel>(scene, id); }
// Searches below one element instead of the whole scene. The rows of a repeater carry the same
// ids, so "lbl_tips" of a given row can only be reached from that row.
CLabel& Label(CElement& root, const char* id) { return Get<CLabel>(root, id); }

// The rows do not depend on each other, as each is planted on a newly opened scene. The element
// named is not necessarily the one touched: moving lbl_sound over lbl_music is expected to be
// reported against lbl_music.
const SPlant kPlants[] = {
    {"a label set from a key the table lacks",
     [](CSceneBase& s) { Label(s, "lbl_music").SetText("option_no_such_entry"); }, "lbl_music",
     "the string key \"option_no_such_entry\""},
    {"a format left unfilled in a label set from a key",
     [](CSceneBase& s) { Label(s, "lbl_sound").SetText("Volume %d"); }, "lbl_sound", "an unfilled format"},
    {"a title far wider than its plate",
     [](CSceneBase& s) {
         s.SetTitle("The options of the game, all of them, every single one, on one long plate");
     },
     "lbl_window_title", "lies outside its plate"},
    {"a title that shows its key", [](CSceneBase& s) { s.SetTitle("option_title_missing"); },
     "lbl_window_title", "the string key \"option_title_missing\""},
    {"a button with no caption and no picture",
     [](CSceneBase& s) {
         auto button = std::make_unique<GUI::CButton>();
         button->Setup("btn_musicmin", {24.0f, 610.0f, 0.0f, 0.0f}, "", "", false);
         button->SetWidth(40.0f);
         button->SetHeight(40.0f);
         // The move hands the button over to the form, so the local pointer is empty afterwards
         // and must not be used again.
         s.GetForm()->AddChild(std::move(button), false);
     },
     "btn_musicmin", "no caption and no picture"},
    {"a text past its own box over a neighbour",
     [](CSceneBase& s) { Label(s, "lbl_music").SetString("Music and every sound of the marching bands"); },
     "lbl_music", "runs past its own box across"},
    {"a wrapped text past the foot of its box",
     [](CSceneBase& s) {
         CLabel& label = Label(s, "lbl_sound");
         // With word breaking on, the long text grows downwards in lines instead of running out at
         // the side, which is what sets this row apart from the one before it.
         label.SetBreakWords(true);
         label.SetString("Sound of the guns, the drums, the horses, the rain and the wind over the field");
     },
     "lbl_sound", "wrapped text"},
    {"a text taller than its box", [](CSceneBase& s) { Label(s, "lbl_speed").SetHeight(1.0f); }, "lbl_speed",
     "runs past its own box down"},
    {"two texts printed over each other",
     [](CSceneBase& s) { Label(s, "lbl_sound").SetMargin({48.0f, 92.0f, 0.0f, 0.0f}); }, "lbl_music",
     "prints over"},
    {"dark grey text on the dark panel",
     [](CSceneBase& s) { Label(s, "lbl_music").SetTextColor(0xFF4A4A4Au); }, "lbl_music",
     "against what is drawn behind it"},
    {"a text drawn under an opaque picture",
     [](CSceneBase& s) {
         auto cover = std::make_unique<CImage>();
         cover->SetImageWithMargin("ui_btn_normal.png", {40.0f, 86.0f, 0.0f, 0.0f}, kExtStretch);
         cover->SetWidth(220.0f);
         cover->SetHeight(64.0f);
         // The first child is drawn last, over the rest.
         s.GetForm()->AddChild(std::move(cover), false);
     },
     "lbl_music", "draws no pixel"},
    {"a picture whose image did not load",
     [](CSceneBase& s) {
         auto lost = std::make_unique<CImage>();
         lost->SetId("img_lost");
         lost->SetImage("ui_no_such_picture.png");
         lost->SetMargin({600.0f, 500.0f, 0.0f, 0.0f});
         lost->SetWidth(96.0f);
         lost->SetHeight(96.0f);
         s.GetForm()->AddChild(std::move(lost), false);
     },
     "img_lost", "is missing"},
    {"a shown picture that draws nothing",
     [](CSceneBase& s) {
         // Built like the lost picture above but without a SetImage call: it has a place and a
         // size and no picture at all. The check must word the two cases differently.
         auto empty = std::make_unique<CImage>();
         empty->SetId("img_empty_card");
         empty->SetMargin({600.0f, 400.0f, 0.0f, 0.0f});
         empty->SetWidth(96.0f);
         empty->SetHeight(96.0f);
         s.GetForm()->AddChild(std::move(empty), false);
     },
     "img_empty_card", "draws nothing"},
    {"one picture drawn again over itself",
     [](CSceneBase& s) {
         // The three cards share an id and a picture and stand at x 600, 604 and 608. Each is 80
         // wide, so neighbours overlap by 76 units.
         for (int i = 0; i < 3; ++i) {
             auto card = std::make_unique<CImage>();
             card->SetId("img_card");
             card->SetImage("ui_opt_block.png");
             card->SetMargin({600.0f + 4.0f * i, 420.0f, 0.0f, 0.0f});
             card->SetWidth(80.0f);
             card->SetHeight(36.0f);
             s.GetForm()->AddChild(std::move(card), false);
         }
     },
     "img_card", "drawn again over itself"},
};

// Element and fault must stand in the same string. One fault that names the element and another
// that has the words do not add up to a match.
bool Names(const std::vector<std::string>& faults, const SPlant& plant) {
    // The quotes belong to the search: "img_card" in quotes is not found in a fault about
    // "img_card_2", though the bare id would be.
    const std::string element = std::string("\"") + plant.element + "\"";
    for (const std::string& fault : faults)
        if (fault.find(element) != std::string::npos && fault.find(plant.fault) != std::string::npos) return true;
    return false;
}

// Puts each fault on an indented line of its own for a failure message; an empty list gives an
// empty string.
std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& fault : faults) out += "\n  " + fault;
    return out;
}

TEST(ScreenCheckRulesTest, EachRuleNamesItsFaultPlantedOnTheOptionsScreen) {
    for (const SPlant& plant : kPlants) {
        SCOPED_TRACE(plant.name);
        // A new harness for each row keeps one planted fault from showing up in the next row's
        // check.
        CSceneHarness harness({}, true);
        if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
        CSceneBase* options = harness.Open("SceneOption");
        ASSERT_NE(options, nullptr);
        harness.Wait(0.5f);
        // Had the untouched screen shown the fault already, finding it after the plant would prove
        // nothing about the rule.
        const std::vector<std::string> before = CheckScreen(harness, *options);
        EXPECT_FALSE(Names(before, plant)) << "named before the plant:" << Lines(before);
        plant.plant(*options);
        harness.Wait(0.2f);
        const std::vector<std::string> after = CheckScreen(harness, *options);
        EXPECT_TRUE(Names(after, plant)) << "not named:" << Lines(after);
    }
}

// A tip scrolled out of the tips' viewer, but for a sliver at its edge, shows
// no glyph there and is not a text that draws nothing; a tip in view drawn in
// no colour still is.
TEST(ScreenCheckRulesTest, ATextScrolledOutOfItsViewerIsNoFaultButAShownOneThatDrawsNothingIs) {
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
    CSceneBase* help = harness.Open("SceneHelp");
    ASSERT_NE(help, nullptr);
    harness.Wait(1.0f);
    auto* rows = dynamic_cast<CRepeater*>(help->FindElement("rpt_tips"));
    const CElement* viewer = help->FindElement("sclv_tips");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(viewer, nullptr);
    // The fixture: a laid-out tip starts at the viewer's foot or past it.
    const float foot = viewer->GetScreenBounds().y + viewer->GetScreenBounds().h;
    bool past = false;
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        const SGuiRect& tip = rows->GetItem(i)->FindElement("lbl_tips")->GetScreenBounds();
        // A tip of zero height has no place to judge by and is passed over. The one unit of slack
        // accepts a tip that starts a fraction above the foot, which is the sliver case.
        past = past || (tip.h > 0.0f && tip.y >= foot - 1.0f);
    }
    // If the tips all fitted into the viewer, the expectations below would pass without ever
    // meeting a scrolled-out text.
    ASSERT_TRUE(past);
    const std::vector<std::string> before = CheckScreen(harness, *help);
    for (const std::string& fault : before) EXPECT_EQ(fault.find("draws no pixel"), std::string::npos) << fault;

    // The top byte is the alpha, 0x00 here against the 0xFF of the opaque colours in these tests.
    // The text keeps its place and size and leaves no pixel.
    Label(*rows->GetItem(0), "lbl_tips").SetTextColor(0x00FFFFFFu);
    harness.Wait(0.2f);
    const std::vector<std::string> after = CheckScreen(harness, *help);
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& fault) {
        return fault.find("\"lbl_tips\"") != std::string::npos && fault.find("draws no pixel") != std::string::npos;
    })) << "not named:" << Lines(after);
}

// A captioned button scrolled out of the tips' viewer shows nothing and is no
// blank button; a button in view with no caption still is.
TEST(ScreenCheckRulesTest, AButtonScrolledOutOfItsViewerIsNotBlankButAShownOneWithNoCaptionIs) {
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
    CSceneBase* help = harness.Open("SceneHelp");
    ASSERT_NE(help, nullptr);
    harness.Wait(1.0f);
    auto* rows = dynamic_cast<CRepeater*>(help->FindElement("rpt_tips"));
    const CElement* viewer = help->FindElement("sclv_tips");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(viewer, nullptr);
    const float foot = viewer->GetScreenBounds().y + viewer->GetScreenBounds().h;
    CElement* out = nullptr;
    for (int i = 0; i < rows->GetItemCount() && out == nullptr; ++i) {
        const SGuiRect& row = rows->GetItem(i)->GetScreenBounds();
        // The row has to begin 4 units or more below the foot, so that no edge of it shows. With
        // the foot at 500, a row at 502 is passed over and one at 504 is taken.
        if (row.h > 0.0f && row.y >= foot + 4.0f) out = rows->GetItem(i);
    }
    ASSERT_NE(out, nullptr);
    const auto addButton = [](CElement& row, const char* id, const char* caption) {
        auto button = std::make_unique<GUI::CButton>();
        button->Setup(id, {400.0f, 4.0f, 0.0f, 0.0f}, "", "", false);
        // As low as a goal link of the provinces: the caption's line stands taller.
        button->SetWidth(120.0f);
        button->SetHeight(20.0f);
        // A null caption leaves the button without a label, which is the blank case; otherwise the
        // label is added as the button's child.
        if (caption != nullptr) {
            auto label = std::make_unique<CLabel>();
            label->SetFont("font_text_2");
            label->SetSize(120.0f, 20.0f);
            label->SetString(caption);
            button->AddChild(std::move(label), false);
        }
        row.AddChild(std::move(button), false);
    };
    addButton(*out, "btn_out_of_view", "Ashford");
    harness.Wait(0.2f);
    const auto blank = [](const std::vector<std::string>& faults, const char* id) {
        return std::any_of(faults.begin(), faults.end(), [id](const std::string& fault) {
            return fault.find(std::string("\"") + id + "\"") != std::string::npos &&
                   fault.find("no caption and no picture") != std::string::npos;
        });
    };
    const std::vector<std::string> before = CheckScreen(harness, *help);
    EXPECT_FALSE(blank(before, "btn_out_of_view")) << Lines(before);

    // The same button in the first row, this time without a caption, shows that the rule still
    // speaks for a button in view.
    addButton(*rows->GetItem(0), "btn_in_view", nullptr);
    harness.Wait(0.2f);
    const std::vector<std::string> after = CheckScreen(harness, *help);
    EXPECT_TRUE(blank(after, "btn_in_view")) << "not named:" << Lines(after);
}

// The contrast of two colours as the accessibility rule reckons it.
TEST(ScreenCheckRulesTest, ContrastRunsFromOneToTwentyOne) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance. Black on white gives
    // 1.05 / 0.05 = 21, and a colour on itself gives 1, the two ends of the range.
    const struct {
        uint32_t a;
        uint32_t b;
        float ratio;
    } cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 21.0f},  // black on white
        {0xFF777777u, 0xFFFFFFFFu, 4.48f},  // the grey just under 4.5:1
        {0xFF505050u, 0xFF4A2A1Cu, 1.76f},   // dark grey on dark blue
        {0xFF123456u, 0xFF123456u, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.05f) << std::hex << c.a << " " << c.b;
        // Swapping the colours must not change the result, so callers need not know which one is
        // lighter.
        EXPECT_FLOAT_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

}  // namespace
