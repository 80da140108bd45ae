#include "data/EmpireTables.h"
#include "empire/CSceneEmpireCastle.h"
#include "empire/CSceneEmpireConstructBuilding.h"
#include "empire/EmpireCastleFixture.h"
#include "empire/EmpireCastleRules.h"
#include "util/CVarSet.h"

namespace {



// The castle's picture by its level, and the pictures of the buildings a
// new empire does and does not own.
TEST_F(EmpireCastleTest, TheCastlePictureFollowsItsLevelByFives) {
    struct SCase {
        int level;
        const char* image;
    };
    const SCase cases[] = {{1, "ebuilding1_0.png"}, {4, "ebuilding1_0.png"}, {5, "ebuilding1_1.png"},
                           {9, "ebuilding1_1.png"}, {10, "ebuilding1_2.png"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.level);
        SetCastleLevel(c.level);
        ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
        EXPECT_EQ(ButtonImage("btn_img_castle"), c.image);
        CloseAll();
    }
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    // The office and the workshop come with a new empire; the library must be built.
    EXPECT_EQ(ButtonImage("btn_img_office"), "ebuilding3_1.png");
    EXPECT_EQ(ButtonImage("btn_img_treasure"), "ebuilding6_1.png");
    EXPECT_EQ(ButtonImage("btn_img_library"), "ebuilding4_0.png");
    EXPECT_EQ(ButtonImage("btn_img_smithy"), "ebuilding2_0.png");
    // The arena has no screen: its buttons take no tap.
    EXPECT_FALSE(Enabled("btn_img_arena"));
    EXPECT_FALSE(Enabled("btn_lbl_arena"));
    EXPECT_FALSE(Shown("btn_lbl_arena/img_red_point"));
}

// A tap on a building: its screen when owned, the construction when its
// requirement is met, else the tip naming the castle level it needs.
TEST_F(EmpireCastleTest, ATappedBuildingOpensItsScreenItsConstructionOrTheTip) {
    struct SCase {
        const char* button;
        const char* opens;
    };
    const SCase cases[] = {
        {"btn_img_castle", "SceneEmpireConstructBuilding"},
        {"btn_lbl_castle", "SceneEmpireConstructBuilding"},
        {"btn_img_treasure", "SceneItemShop"},
        {"btn_img_smithy", "SceneEmpireConstructBuilding"},
        {"btn_img_princess", "SceneEmpireConstructBuilding"},
        {"btn_img_collection", "SceneEmpireConstructBuilding"},
        {"btn_img_library", "SceneTip"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
        ASSERT_TRUE(Game().Press(c.button));
        Game()->Wait(0.5f);
        EXPECT_TRUE(Game().IsOpen(c.opens));
        CloseAll();
    }
    // The library asks for the castle's second level.
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_img_library"));
    EXPECT_EQ(Game().TextOf("lbl_name"), Kernel()->FormatText("empire_required_building_desc", 2));
}

// The office opens the day's tasks, unless every task of today is under way.
TEST_F(EmpireCastleTest, TheOfficeSaysSoWhenEveryTaskIsUnderWay) {
    auto* tasks = m_game->Entity<CEntityDailyTask>(CEntityDailyTask::kName);
    ASSERT_NE(tasks, nullptr);
    tasks->RefreshTasks();
    ASSERT_FALSE(tasks->GetTasks().empty());
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_img_office"));
    Game()->Wait(0.5f);
    EXPECT_TRUE(Game().IsOpen("SceneDailyTask"));
    EXPECT_FALSE(Game().IsOpen("SceneMessageBox"));
    CloseAll();

    Game::ProtoBuf::ProgressArgs progress;
    tasks->Save(&progress);
    for (Game::ProtoBuf::DailyTaskArgs& task : *progress.mutable_dailytask())
        task.set_starttime(static_cast<int32_t>(CFrontHarness::kNoon - 60));
    tasks->Load(progress);
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_img_office"));
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneDailyTask"));
    EXPECT_TRUE(Game().IsOpen("SceneMessageBox"));
    EXPECT_EQ(Kernel()->GetSettings().GetInt("MsgBoxId"), CSceneEmpireCastle::kAllTasksDoneBox);
}

// The action row of the construction by the gold, the cities and the target.
TEST(EmpireConstructRules, TheActionRowFollowsGoldCitiesAndTarget) {
    struct SCase {
        const char* name;
        bool target;
        int gold, cost, cities, need;
        bool row, button, cityText, enabled, shortGold;
    };
    const SCase cases[] = {
        {"no target", false, 5000, 100, 9, 1, false, false, false, false, false},
        {"gold exactly the cost", true, 1000, 1000, 3, 3, true, true, false, true, false},
        {"gold one short", true, 999, 1000, 3, 3, true, true, false, false, true},
        {"a city short", true, 5000, 1000, 2, 3, true, false, true, false, false},
        {"both short", true, 10, 1000, 2, 3, true, false, true, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SConstructAction a = ComputeConstructAction(c.target, c.gold, c.cost, c.cities, c.need);
        EXPECT_EQ(a.rowShown, c.row);
        EXPECT_EQ(a.buttonShown, c.button);
        EXPECT_EQ(a.cityTextShown, c.cityText);
        EXPECT_EQ(a.enabled, c.enabled);
        EXPECT_EQ(a.costShort, c.shortGold);
    }
}

// The castle's upgrade with the exact gold: the button builds, the screen
// closes, the castle is at level 2 after a restart of the game.
TEST_F(EmpireCastleTest, UpgradingTheCastleWithTheExactGoldBuildsAndIsKept) {
    ASSERT_EQ(Corps().GetGold(), 1000);
    ASSERT_EQ(Empire().FindBuildingRow(1, 2)->CostGold, 1000);
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    ASSERT_TRUE(Game().Press("btn_img_castle"));
    auto* screen = dynamic_cast<CSceneEmpireConstructBuilding*>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shown("group_castle"));
    EXPECT_FALSE(Shown("group_building"));
    EXPECT_TRUE(Shown("btn_build"));
    EXPECT_TRUE(Enabled("btn_build"));
    EXPECT_FALSE(Shown("lbl_city_num"));
    EXPECT_EQ(Game().TextOf("group_upgrade_level/label_next_value"), Kernel()->FormatText("empire_lv", 2));
    EXPECT_EQ(Game().TextOf("group_upgrade_sweep/label_next_value"), "6");
    // Castle level 2 opens the library.
    EXPECT_TRUE(Shown("group_upgrade_unlock"));
    EXPECT_EQ(Game().TextOf("group_upgrade_unlock/label_current_value"), Game().Local("empire_building_name_4"));
    ASSERT_TRUE(Game().Press("btn_build"));
    EXPECT_FALSE(Game().IsOpen(CSceneEmpireConstructBuilding::kName));
    EXPECT_EQ(Empire().GetBuildingLevel(1), 2);
    EXPECT_EQ(Corps().GetGold(), 0);
    // The castle shows the new level's look and no longer offers the upgrade.
    EXPECT_FALSE(Shown("btn_lbl_castle/img_up_icon"));
    Start();
    EXPECT_EQ(Empire().GetBuildingLevel(1), 2);
    EXPECT_EQ(Corps().GetGold(), 0);
}

// Too few cities: the city count replaces the button; the top castle has no action row.
TEST_F(EmpireCastleTest, TooFewCitiesOrTheTopLevelLeaveNoBuildButton) {
    // The first castle level whose next one asks for more cities than the empire holds.
    int level = 1;
    const SEmpireBuildingSetting* next = Empire().FindBuildingRow(1, 2);
    while (next != nullptr && next->ReqCityNum <= Empire().CountUnlockedCities())
        next = Empire().FindBuildingRow(1, ++level + 1);
    ASSERT_NE(next, nullptr);
    SetCastleLevel(level);
    Corps().SetGold(100000);
    ASSERT_GT(next->ReqCityNum, Empire().CountUnlockedCities());
    ASSERT_NE(OpenConstruction(1), nullptr);
    EXPECT_TRUE(Shown("group_action"));
    EXPECT_FALSE(Shown("btn_build"));
    EXPECT_TRUE(Shown("lbl_city_num"));
    EXPECT_EQ(Game().TextOf("lbl_city_num"), Kernel()->FormatText("empire_insufficient_city_num_desc",
                                                                   Empire().CountUnlockedCities(), next->ReqCityNum));
    CloseAll();

    SetCastleLevel(10);
    ASSERT_NE(OpenConstruction(1), nullptr);
    EXPECT_FALSE(Shown("group_action"));
    EXPECT_TRUE(Shown("group_upgrade_level"));
    EXPECT_FALSE(Shown("group_upgrade_level/img_arrow"));
    EXPECT_FALSE(Shown("group_upgrade_level/label_next_value"));
    EXPECT_FALSE(Shown("group_upgrade_unlock"));
}

// A building beside the castle: its text, its cost, built at level 1.
TEST_F(EmpireCastleTest, TheSmithyIsBuiltAtItsFirstLevel) {
    ASSERT_NE(OpenConstruction(2), nullptr);
    EXPECT_FALSE(Shown("group_castle"));
    EXPECT_TRUE(Shown("group_building"));
    EXPECT_EQ(Game().TextOf("lbl_cost"), "500");
    ASSERT_TRUE(Game().Press("btn_build"));
    EXPECT_EQ(Empire().GetBuildingLevel(2), 1);
    EXPECT_EQ(Corps().GetGold(), 500);
    // The castle's first-level requirement holds for an upgraded castle too.
    SetCastleLevel(2);
    Corps().SetGold(5000);
    EXPECT_TRUE(Empire().CanBuild(8, 1));
    EXPECT_TRUE(Empire().Build(8, 1));
}

// A buildable arena shows no upgrade mark: its button is disabled, so the mark
// would promise a build the player cannot start.
TEST_F(EmpireCastleTest, TheDisabledArenaShowsNoUpgradeMark) {
    SetCastleLevel(5);
    Corps().SetGold(100000);
    ASSERT_TRUE(Empire().BuyCity(1002));
    ASSERT_TRUE(Empire().CanBuild(CSceneEmpireCastle::kArena, 1));
    ASSERT_TRUE(Empire().CanBuild(CSceneEmpireCastle::kPrincess, 1));
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    EXPECT_FALSE(Enabled("btn_img_arena"));
    EXPECT_FALSE(Shown("btn_lbl_arena/img_up_icon"));
    EXPECT_TRUE(Shown("btn_lbl_princess/img_up_icon"));
}

// Built from the castle: the burst over the new building shows, then goes.
TEST_F(EmpireCastleTest, TheBurstOverANewBuildingGoesAfterItsTime) {
    ASSERT_NE(OpenScreen(CSceneEmpireCastle::kName), nullptr);
    EXPECT_FALSE(Shown("anim_build"));
    ASSERT_TRUE(Game().Press("btn_img_smithy"));
    ASSERT_TRUE(Game().Press("btn_build"));
    EXPECT_EQ(Empire().GetBuildingLevel(2), 1);
    EXPECT_TRUE(Shown("anim_build"));
    Game()->Wait(CSceneEmpireCastle::kBuildBurstTime + 0.5f);
    EXPECT_FALSE(Shown("anim_build"));
}

}  // namespace
