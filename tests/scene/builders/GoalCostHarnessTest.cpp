// The demo battle's goal lists and the cost prompt chain on the drawn
// screen, by clicks through the touch path, with the frames kept as PNG
// files under the build folder ("screens/").
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BattleGoalFixture.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "SkipOrFail.h"
#include "TestPaths.h"
#include "WalletFixture.h"
#include "builders/CostBuilders.h"
#include "builders/GoalBuilders.h"
#include "controls/CGroupRepeater.h"
#include "dialogs/CSceneMessageBox.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

// A shop screen of the test: its buy button asks for 500 gold; the OK of a
// prompt box goes on as the prompts say.
class CCostPromptHost : public CSceneBase {
    static void OnBuy(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
        // Nothing follows the check here, because the chain goes on from the answer to the box,
        // which comes back through OnBoxOk.
        CheckCostAffordable(kernel, scene, 0, 500, {}, 1);
    }
    static void OnBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
        // The answered box is known from the MsgBoxId setting, so one handler serves both prompts
        // of the chain: first the gold box, then the medal box.
        OnResourcePromptResult(kernel, scene, kernel->GetSettings().GetInt("MsgBoxId"));
    }

public:
    // SetUp registers the creator under this name and the test opens the screen by it, so the two
    // must agree.
    static constexpr const char* kName = "SceneCostPromptTest";

    CCostPromptHost() { m_name = kName; }
    bool Init(CKernel* /*kernel*/) override {
        RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_buy", &OnBuy);
        // The OK answer arrives as an event named by its number, and event names are text, hence
        // to_string.
        RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                         &OnBoxOk);
        return true;
    }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& /*arguments*/) override { return LoadForm("form_cost_demo", true); }
};

// Writes the rows; false when libpng gave up.
bool WriteRows(png_structp png, png_infop info, FILE* file, const CSceneHarness::SPicture& picture) {
    // libpng reports an error by jumping back to this line with a non-zero value. The jump runs no
    // destructors, so this function keeps no objects that need one; the false lets SavePicture
    // free the structs and close the file.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    // Eight bits for each of the four RGBA channels make four bytes a pixel, which the row offset
    // below relies on.
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts at byte y * width * 4: in a picture 640 wide, row 2 starts at 5120. The cast
    // comes first so that the product is computed in size_t, not int. png_write_row only reads the
    // row, so the const_cast leaves the picture unchanged.
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&picture.rgba[static_cast<size_t>(y) * picture.width * 4]));
    png_write_end(png, nullptr);
    return true;
}

// The picture as a PNG file under the build folder; false when it cannot be written.
bool SavePicture(const CSceneHarness::SPicture& picture, const std::string& name) {
    // PNG has no image without pixels, so such a picture is refused before a folder or file is
    // made.
    if (picture.width <= 0 || picture.height <= 0) return false;
    const std::filesystem::path folder = std::filesystem::path(testsupport::BinaryDir()) / "screens";
    std::error_code error;
    // With an error code this call does not throw. A folder that exists already is no error, and
    // one that could not be made shows up as a failed fopen.
    std::filesystem::create_directories(folder, error);
    FILE* file = std::fopen((folder / name).c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Each step needs the one before it: no info without png, and no writing without info, so a
    // failed allocation ends as written == false.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && WriteRows(png, info, file, picture);
    // Reached after success and failure alike, so the structs and the file are released on every
    // path past fopen.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(file);
    return written;
}

// Pixels of the area whose colour is near the rich-text colour (r, g, b).
int CountNear(const CSceneHarness::SPicture& picture, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int count = 0;
    // The area is clamped to the picture and its far edges are left out: an x0 of -20 starts at 0,
    // and an area wholly outside counts 0.
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) {
            // At packs red into the lowest byte, then green, then blue.
            const uint32_t pixel = picture.At(x, y);
            const int pr = static_cast<int>(pixel & 0xff);
            const int pg = static_cast<int>((pixel >> 8) & 0xff);
            const int pb = static_cast<int>((pixel >> 16) & 0xff);
            // Each channel may be off by up to 39: for a wanted red of 0xA9 (169), values from 130
            // to 208 pass. The goal red and goal green used below differ by 149 in the red
            // channel, so no pixel counts as both.
            if (std::abs(pr - r) < 40 && std::abs(pg - g) < 40 && std::abs(pb - b) < 40) ++count;
        }
    }
    return count;
}

// The condition texts of a list in row order. A null element, or one that is not a repeater, gives
// an empty vector, so callers check the size before they index. Each row must hold lbl_condition
// as a CLabel.
std::vector<std::string> RowTexts(const CElement* list) {
    std::vector<std::string> texts;
    if (const auto* rows = dynamic_cast<const CVGroupRepeater*>(list)) {
        for (const CGroupRepeaterItem* row : rows->GetItems())
            texts.push_back(dynamic_cast<const CLabel*>(row->FindElement("lbl_condition"))->GetStringValue());
    }
    return texts;
}

}  // namespace

// Asks the fixture for a drawing device, since the test below counts pixels.
class GoalCostHarnessTest : public BattleGoalTest {
protected:
    bool WithDevice() const override { return true; }
};

TEST_F(GoalCostHarnessTest, TheDemoBattlesGoalListsAreDrawnInTheirColours) {
    if (!harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness->GetDeviceError());
    ASSERT_NE(OpenForm("form_goal_lists_demo"), nullptr);
    harness->GetManager()->RemoveScene("SceneLogo");
    harness->Wait(1.0f);
    CElement* group = harness->Find("gbox_condition");
    ASSERT_NE(group, nullptr);

    const float height = FillGoalLists(kernel, group, group, battle);
    // The demo's goals in the demo's own words: the master goal is not yet
    // met (red), nor is the failure goal.
    const std::vector<std::string> master = RowTexts(harness->Find("rpt_victory_condition"));
    ASSERT_EQ(master.size(), 1u);
    // The colour tag opens a run and the bracket closes it, so "Hold " stays outside the coloured
    // part. The label's string keeps its tags, which is how the goal's state can be read from the
    // text.
    EXPECT_NE(master[0].find("Hold " + std::string(kGoalNotDoneColour) + "every key area]"),
              std::string::npos)
        << master[0];
    EXPECT_EQ(RowTexts(harness->Find("rpt_failure_condition")).size(), 1u);
    EXPECT_TRUE(harness->Find("lbl_branch_goal_title")->IsVisible());
    EXPECT_FALSE(RowTexts(harness->Find("rpt_victory_branch_condition")).empty());
    EXPECT_GT(height, 120.0f);
    harness->Step();
    const CSceneHarness::SPicture unmet = harness->Screenshot();
    // The band below is worked out from kWidth and would miss the lists in a picture of another
    // size.
    ASSERT_EQ(unmet.width, CSceneHarness::kWidth);
    EXPECT_TRUE(SavePicture(unmet, "goal_lists_unmet.png"));
    // A band 640 pixels wide about the middle of the screen, counted over its full height.
    const int x0 = CSceneHarness::kWidth / 2 - 320;
    const int x1 = CSceneHarness::kWidth / 2 + 320;
    EXPECT_GT(CountNear(unmet, x0, 0, x1, CSceneHarness::kHeight, 0xA9, 0x21, 0x0C), 20) << "red runs drawn";
    // Green that the unmet screen already holds is taken as the base, so the later check measures
    // growth and not green as such.
    const int greenBefore = CountNear(unmet, x0, 0, x1, CSceneHarness::kHeight, 0x14, 0x8E, 0x0F);

    // Met, the master goal turns green; the grouped lists show the same.
    battle->GetGoal(1)->SetFinished(true);
    FillGroupedGoalLists(kernel, group, group, battle);
    const std::vector<std::string> grouped = RowTexts(harness->Find("rpt_victory_condition"));
    // Still one row after a second fill of the same list: the old row was replaced, not added to.
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_NE(grouped[0].find(std::string(kGoalDoneColour) + "every key area]"), std::string::npos)
        << grouped[0];
    harness->Step();
    const CSceneHarness::SPicture met = harness->Screenshot();
    EXPECT_TRUE(SavePicture(met, "goal_lists_met.png"));
    EXPECT_GT(CountNear(met, x0, 0, x1, CSceneHarness::kHeight, 0x14, 0x8E, 0x0F), greenBefore + 20)
        << "the met goal is drawn green";
}

class CostPromptHarnessTest : public BattleGoalTest {
protected:
    // Owned by the kernel, which takes the unique_ptr in SetUp; this pointer just lets a test set
    // the holdings.
    CFakeCorps* corps = nullptr;
    bool WithDevice() const override { return true; }
    void SetUp() override {
        // The base set-up comes first, because the kernel and harness used below come from it.
        BattleGoalTest::SetUp();
        corps = static_cast<CFakeCorps*>(kernel->AddEntity("Multiplayer", std::make_unique<CFakeCorps>()));
        harness->GetManager()->GetRegistry().Register(CCostPromptHost::kName,
                                                      std::make_unique<CSceneCreator<CCostPromptHost>>());
    }
};

TEST_F(CostPromptHarnessTest, ShortOfGoldAndMedalsTheBoxesLeadToTheStore) {
    if (!harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness->GetDeviceError());
    // These holdings decide both boxes: 500 asked less 100 held leaves 400 gold missing, and the
    // single medal does not cover the two that the first box asks for.
    corps->gold = 100;
    corps->medals = 1;
    ASSERT_NE(harness->Open(CCostPromptHost::kName), nullptr);
    harness->GetManager()->RemoveScene("SceneLogo");
    harness->Wait(1.0f);
    // Kept as the reference for the check that the first box changed the screen.
    const CSceneHarness::SPicture shop = harness->Screenshot();
    EXPECT_TRUE(SavePicture(shop, "cost_prompt_shop.png"));

    // 400 gold short: two medals would buy it, one is held.
    ASSERT_TRUE(harness->Click("btn_buy"));
    harness->Wait(1.0f);
    // back() on an empty vector is undefined, so the test must stop here when no box came.
    ASSERT_FALSE(harness->GetBoxes().empty());
    EXPECT_EQ(harness->GetBoxes().back().id, kGoldAndMedalsMissingBox);
    EXPECT_EQ(harness->GetBoxes().back().text, "You lack gold. Spend 2 medals to make up the difference?");
    const CSceneHarness::SPicture goldBox = harness->Screenshot();
    EXPECT_TRUE(SavePicture(goldBox, "cost_prompt_box18.png"));
    EXPECT_NE(goldBox.rgba, shop.rgba) << "the box is drawn over the shop";

    // Its OK brings the medal box.
    ASSERT_TRUE(harness->Click("btn_ok"));
    ASSERT_TRUE(harness->StepUntil([this] { return harness->GetBoxes().size() >= 2; }));
    harness->Wait(1.0f);
    EXPECT_EQ(harness->GetBoxes().back().id, kMedalMissingBox);
    EXPECT_EQ(harness->GetBoxes().back().text, "You do not have enough medals. Visit the store?");
    // GetBoxes records boxes that were opened, not those open now: it has reached two while the
    // stack holds one message box over the shop.
    EXPECT_EQ(harness->Stack(), (std::vector<std::string>{CCostPromptHost::kName, CSceneMessageBox::kName}));
    const CSceneHarness::SPicture medalBox = harness->Screenshot();
    EXPECT_TRUE(SavePicture(medalBox, "cost_prompt_box16.png"));
    EXPECT_NE(medalBox.rgba, goldBox.rgba) << "another text";

    // And that OK opens the store for medals (the server time is known).
    harness->GetKernel()->SetServerTime(1700000000);
    ASSERT_TRUE(harness->Click("btn_ok"));
    // Checked after each step; Top may be null, so that is tested before the name is read.
    ASSERT_TRUE(harness->StepUntil(
        [this] { return harness->Top() != nullptr && harness->Top()->GetSceneName() == "ScenePurchase"; }));
    // Still two: the store opened without a third prompt.
    EXPECT_EQ(harness->GetBoxes().size(), 2u);
}
