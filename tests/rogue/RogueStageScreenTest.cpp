#include <fstream>

#include "builders/GeneralBuilders.h"
#include "corps/CCorps.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "rogue/RogueFixture.h"
#include "widgets/CLabel.h"

namespace {

using RogueStageScreenTest = RogueScreensTest;

// The shown stage by the way in, and the arrows at the list's ends.
TEST_F(RogueStageScreenTest, TheStageOfTheWayInIsShownAndTheArrowsStopAtTheEnds) {
    struct SCase {
        int argument;
        int index;
    };
    const SCase cases[] = {{0, 0}, {12345, 0}, {1, 0}, {kSecondStage, 1}, {kThirdStage, 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.argument);
        CSceneRogue* screen = OpenRogue(c.argument);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetStages().size(), 3u);
        EXPECT_EQ(screen->GetIndex(), c.index);
        EXPECT_EQ(Shown("btn_left"), c.index > 0);
        EXPECT_EQ(Shown("btn_right"), c.index < 2);
        CloseAll();
    }
    CSceneRogue* screen = OpenRogue();
    ASSERT_NE(screen, nullptr);
    for (int expected : {1, 2}) {
        ASSERT_TRUE(Game().Press("btn_right"));
        EXPECT_EQ(screen->GetIndex(), expected);
    }
    EXPECT_FALSE(Shown("btn_right"));
    EXPECT_TRUE(Shown("btn_left"));
    // The third stage's title, picture and fire.
    EXPECT_EQ(Game().TextOf("lbl_stage_title"), Game().Local("stage_name_rich_9103"));
    EXPECT_EQ(ImageOf("img_back_photo"), "image/luckdraw/rogue_stage_back_9103.png");
    EXPECT_TRUE(Shown("ani_fire2"));
    EXPECT_FALSE(Shown("ani_fire0"));
    for (int expected : {1, 0}) {
        ASSERT_TRUE(Game().Press("btn_left"));
        EXPECT_EQ(screen->GetIndex(), expected);
    }
    EXPECT_FALSE(Shown("btn_left"));
}

// The picture covers its box: by width in a box wider than the picture.
TEST_F(RogueStageScreenTest, TheStagePictureScaleFollowsTheBoxShape) {
    struct SCase {
        float width;
        float height;
        float scale;
    };
    const SCase cases[] = {{753.0f, 498.0f, 1.0f},
                           {1506.0f, 498.0f, 2.0f},
                           {753.0f, 996.0f, 2.0f},
                           {816.0f, 540.0f, 540.0f / 498.0f}};
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(CSceneRogue::PhotoScale(c.width, c.height), c.scale) << c.width;
}

// The load button by the save: none or unreadable hides it, else its badge
// names the stage of the save.
TEST_F(RogueStageScreenTest, TheLoadButtonShowsTheSavedRunsStage) {
    struct SCase {
        const char* name;
        int stageId;  // 0: no save; -1: damaged bytes
        bool shown;
        const char* icon;
    };
    const SCase cases[] = {
        {"no save", 0, false, nullptr},
        {"damaged save", -1, false, nullptr},
        {"first stage", kFirstStage, true, "ui_ico_load.png"},
        {"second stage", kSecondStage, true, "ui_ico_load_2.png"},
        {"third stage", kThirdStage, true, "ui_ico_load_3.png"},
        {"a stage no longer listed", 777, true, "ui_ico_load.png"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(SavePath().c_str());
        if (c.stageId > 0) WriteSave(c.stageId);
        if (c.stageId < 0) std::ofstream(SavePath(), std::ios::binary) << "not a battle";
        ASSERT_NE(OpenRogue(), nullptr);
        EXPECT_EQ(Shown("btn_load"), c.shown);
        if (c.icon != nullptr) {
            EXPECT_EQ(ImageOf("btn_load/img_load_ico"), c.icon);
        }
        CloseAll();
    }
}

// "btn_fight" starts at once without a save; with one it asks first, and
// only the question's yes replaces the saved run.
TEST_F(RogueStageScreenTest, FightStartsAtOnceWithoutASaveAndAsksBeforeReplacingOne) {
    ASSERT_NE(OpenRogue(kSecondStage), nullptr);
    ASSERT_TRUE(Game().Press("btn_fight"));
    ASSERT_TRUE(Game()->StepUntil([this] { return Battle() != nullptr && Hud() != nullptr; }, 1200));
    EXPECT_EQ(Battle()->GetGameMode(), 4);
    EXPECT_EQ(Battle()->GetRefStageId(), kSecondStage);
    ASSERT_TRUE(Game().ChangeTo(CSceneRogue::kName));

    WriteSave(kFirstStage);
    CloseAll();
    ASSERT_NE(OpenRogue(kThirdStage), nullptr);
    ASSERT_TRUE(Shown("btn_load"));
    ASSERT_TRUE(Game().Press("btn_fight"));
    ASSERT_TRUE(Game().IsOpen("SceneConfirm"));
    EXPECT_EQ(Game().TextOf("lbl_info"), Game().Local("cover_desc"));
    ASSERT_TRUE(Game().Press("btn_cancel"));
    EXPECT_TRUE(Game().IsOpen(CSceneRogue::kName));
    ASSERT_TRUE(Game().Press("btn_fight"));
    ASSERT_TRUE(Game().Press("btn_apply"));
    ASSERT_TRUE(Game()->StepUntil([this] { return Battle() != nullptr && Hud() != nullptr; }, 1200));
    EXPECT_EQ(Battle()->GetRefStageId(), kThirdStage);
}

// An earned bonus is taken on the card's first refresh, without a click:
// its fragments are granted, the item cleared and the next offer waits for
// the next multiple of the period.
TEST_F(RogueStageScreenTest, AnEarnedBonusIsClaimedOnTheFirstRefresh) {
    OwnGeneral(kBonusGeneral);
    const CEntityRogue::SBonus before = *Rogue().FindBonus(kFirstStage);
    ASSERT_GT(before.itemCount, 0);
    SetBonus(kFirstStage, kBonusGeneral, Now() + 3600, true);
    const int fragments = Game().Corps()->GetItemCount(kBonusGeneral);
    ASSERT_NE(OpenRogue(kFirstStage), nullptr);
    const CEntityRogue::SBonus* bonus = Rogue().FindBonus(kFirstStage);
    EXPECT_EQ(Game().Corps()->GetItemCount(kBonusGeneral), fragments + before.itemCount);
    EXPECT_EQ(bonus->itemId, 0);
    EXPECT_EQ(bonus->refreshTime, CEntityRogue::NextRefreshTime(Now(), before.period));
    EXPECT_EQ(bonus->refreshTime % before.period, 0);
    EXPECT_GT(bonus->refreshTime, Now());
    // The cleared card shows the unknown general.
    EXPECT_TRUE(Shown("img_unknow"));
    EXPECT_FALSE(Shown("gbox_fragment_info"));
    // Once only: a tap on the card claims nothing more.
    ASSERT_TRUE(Game().Press("btn_general_head"));
    EXPECT_EQ(Game().Corps()->GetItemCount(kBonusGeneral), fragments + before.itemCount);
    // What was claimed is in the profile after a restart.
    const int claimedAt = bonus->refreshTime;
    Start();
    EXPECT_EQ(Rogue().FindBonus(kFirstStage)->itemId, 0);
    EXPECT_EQ(Rogue().FindBonus(kFirstStage)->refreshTime, claimedAt);
    EXPECT_EQ(Game().Corps()->GetItemCount(kBonusGeneral), fragments + before.itemCount);
}

// A bonus not yet earned shows its general locked and a tap names why.
TEST_F(RogueStageScreenTest, ALockedBonusShowsItsGeneralAndATapNamesWhy) {
    OwnGeneral(kBonusGeneral);
    SetBonus(kFirstStage, kBonusGeneral, Now() + 3600, false);
    ASSERT_NE(OpenRogue(kFirstStage), nullptr);
    EXPECT_TRUE(Shown("img_lock"));
    EXPECT_FALSE(Shown("skel_light"));
    EXPECT_TRUE(Shown("gbox_fragment_info"));
    EXPECT_FALSE(Shown("img_unknow"));
    EXPECT_EQ(Game().TextOf("lbl_count"), std::to_string(Rogue().FindBonus(kFirstStage)->itemCount));
    EXPECT_EQ(ImageOf("img_fragment_quality"), "general_fragment_quality_4.png");
    // The fragment frame is not empty: it holds the general's head.
    EXPECT_TRUE(Shown("img_fragment_head"));
    EXPECT_EQ(ImageOf("img_fragment_head"),
              PublicMethod::GeneralHeadFile(Data().GetGeneralTable().Map.at(kBonusGeneral)->Icon));
    ASSERT_TRUE(Game().Press("btn_general_head"));
    EXPECT_TRUE(Game().IsOpen("SceneTip"));
}

// The timer: hours, minutes and seconds; days beyond 23 hours.
TEST_F(RogueStageScreenTest, TheTimerShowsDaysAboveTwentyThreeHours) {
    struct SCase {
        int left;
        const char* key;
        std::vector<std::string> parts;  // after the first number
        int first;
    };
    const SCase cases[] = {
        {0, "rogue_reward_left_time1", {"00", "00"}, 0},
        {3600 * 23 + 59 * 60 + 59, "rogue_reward_left_time1", {"59", "59"}, 23},
        {3600 * 24, "rogue_reward_left_time2", {"00", "00", "00"}, 1},
        {3600 * 49 + 61, "rogue_reward_left_time2", {"01", "01", "01"}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.left);
        SetBonus(kFirstStage, 0, Now() + c.left, false);
        OwnGeneral(kBonusGeneral);
        ASSERT_NE(OpenRogue(kFirstStage), nullptr);
        std::string expected =
            c.parts.size() == 2 ? Kernel()->FormatText(c.key, c.first, c.parts[0].c_str(), c.parts[1].c_str())
                                : Kernel()->FormatText(c.key, c.first, c.parts[0].c_str(), c.parts[1].c_str(),
                                                       c.parts[2].c_str());
        if (c.left > 0) {
            EXPECT_EQ(Game().TextOf("lbl_time_info"), expected);
        }
        EXPECT_EQ(CSceneRogue::FormatTimeLeft(Kernel(), c.left), expected);
        CloseAll();
    }
}

// An offer whose time has come is drawn again within a second of the
// screen's clock, and the card shows it.
TEST_F(RogueStageScreenTest, AnExpiredOfferIsDrawnAgainWithinASecond) {
    OwnGeneral(kBonusGeneral);
    for (int stage : {kFirstStage, kSecondStage, kThirdStage}) SetBonus(stage, 0, Now() + 3600, false);
    SetBonus(kFirstStage, 0, Now() + 1, false);
    ASSERT_NE(OpenRogue(kFirstStage), nullptr);
    EXPECT_EQ(Rogue().FindBonus(kFirstStage)->itemId, 0);
    EXPECT_TRUE(Shown("img_unknow"));
    m_clock += 2;
    Game()->Wait(1.05f);
    EXPECT_NE(Rogue().FindBonus(kFirstStage)->itemId, 0);
    EXPECT_FALSE(Shown("img_unknow"));
    EXPECT_TRUE(Shown("img_lock"));
}

// The handbook and report open over the screen; Esc from the screen leaves for the empire.
TEST_F(RogueStageScreenTest, ItsButtonsOpenTheHandbookAndTheReportAndEscLeavesForTheEmpire) {
    ASSERT_NE(OpenRogue(), nullptr);
    ASSERT_TRUE(Game().Press("btn_hand_book"));
    EXPECT_TRUE(Game().IsOpen(CSceneRogueHandbook::kName));
    Kernel()->OnBackKey();
    Game()->Wait(0.6f);
    EXPECT_FALSE(Game().IsOpen(CSceneRogueHandbook::kName));
    ASSERT_TRUE(Game().Press("btn_report"));
    EXPECT_TRUE(Game().IsOpen("SceneBattleReportRogue"));
    Kernel()->OnBackKey();
    Game()->Wait(0.6f);
    ASSERT_EQ(Game()->Top()->GetName(), CSceneRogue::kName);
    Kernel()->OnBackKey();
    EXPECT_TRUE(Game()->StepUntil([this] { return Game().IsOpen("SceneEmpireGame"); }, 300));
}

}  // namespace
