#include <gtest/gtest.h>

#include <memory>

#include "CEntityCamera.h"
#include "RegisterMapCreators.h"
#include "SceneEvent.h"
#include "corps/CCorps.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyTask.h"
#include "dialogs/CSceneMessageBox.h"
#include "empire/CEntityEmpire.h"
#include "empire/CSceneEmpireGame.h"
#include "empire/map/CEntityEmpireMap.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapLayerSpot.h"
#include "empire/map/CPolyMapTool_Navigate.h"
#include "profile/CEntityStage.h"
#include "runtime/CEntityScheduler.h"
#include "scenes/FrontFixture.h"
#include "spine/SkeletonCache.h"

namespace {

// The empire map screen over the demo profile of a new player whose second
// chapter is open, on the device, in a writable folder of the case's own; the
// server's clock is the case's.
class EmpireGameScreenTest : public ::testing::Test {
protected:
    struct SSkeletonCacheAgain {
        SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
    };
    SSkeletonCacheAgain m_cache;
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;
    int64_t m_clock = CFrontHarness::kNoon;

    void SetUp() override { Start(); }
    void TearDown() override { m_game.reset(); }
    // The game (again) on the case's writable folder.
    void Start() {
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        Kernel()->SetUtcClock([this] { return m_clock; });
        Kernel()->SetServerTime(m_clock);
        Game().Entity<CEntityStage>("Stage")->SetChapterUnlocked(2, true);
    }
    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() const { return *m_game; }
    CEntityEmpire& Empire() const { return *Game().Entity<CEntityEmpire>(CEntityEmpire::kName); }
    // The empire as the main menu's card opens it.
    CSceneEmpireGame* OpenEmpire() {
        if (!Game().ChangeTo("SceneMain")) return nullptr;
        Game()->Wait(0.5f);
        // The day's popups over the menu go first.
        for (int i = 0; i < 5 && Game()->Top() != nullptr && Game()->Top()->GetName() != "SceneMain"; ++i) {
            Game()->GetManager()->RemoveScene(Game()->Top()->GetName());
            Game()->Wait(0.3f);
        }
        if (!Game().Press("btn_empire")) return nullptr;
        if (!Game()->StepUntil(
                [this] { return Game()->Top() != nullptr && Game()->Top()->GetName() == "SceneEmpireGame"; },
                300))
            return nullptr;
        Game()->Wait(1.0f);
        return dynamic_cast<CSceneEmpireGame*>(Game()->GetManager()->FindScene("SceneEmpireGame"));
    }
};

// The day's gold is collected as the map comes in, once; the gold and the
// next collection time are in the profile after a restart, and the next day
// brings the next collection.
TEST_F(EmpireGameScreenTest, TheDaysGoldIsCollectedOnceAndOutlivesARestart) {
    const int before = Game().Corps()->GetGold();
    ASSERT_NE(OpenEmpire(), nullptr);
    const int income = Empire().GetGoldIncome();
    ASSERT_GT(income, 0) << "the demo home city pays";
    Game()->Wait(2.0f);
    EXPECT_EQ(Game().Corps()->GetGold(), before + income);
    const int64_t next = CEntityEmpire::NextMidnight(m_clock);
    EXPECT_EQ(Empire().GetGoldCollectTime(), next);
    // The coins have flown: the countdown shows again, the amount no more.
    EXPECT_FALSE(Game().IsShown("lbl_gold_add"));
    EXPECT_TRUE(Game().IsShown("lbl_cur_count"));

    m_clock += 3600;
    Start();
    EXPECT_EQ(Game().Corps()->GetGold(), before + income);
    EXPECT_EQ(Empire().GetGoldCollectTime(), next);
    ASSERT_NE(OpenEmpire(), nullptr);
    Game()->Wait(2.0f);
    EXPECT_EQ(Game().Corps()->GetGold(), before + income) << "collected once a day";
    EXPECT_EQ(Game().TextOf("lbl_cur_count"), "11:00:00");

    m_clock = next + 60;
    Kernel()->SetServerTime(m_clock);
    Game()->Wait(0.5f);
    EXPECT_EQ(Game().Corps()->GetGold(), before + 2 * income) << "the next day's gold, on the open map";
    EXPECT_EQ(Empire().GetGoldCollectTime(), CEntityEmpire::NextMidnight(m_clock));
}

// The modes' side column and bottom bar: the legend opens from the column
// and Esc closes it; the reminder waits for a daily task to collect.
TEST_F(EmpireGameScreenTest, TheSideColumnOpensTheLegendAndTheBarsAreShown) {
    ASSERT_NE(OpenEmpire(), nullptr);
    for (const char* button :
         {"btn_empire_guide", "btn_achievement", "btn_bottom_item", "btn_enter_castle", "btn_expedition"})
        EXPECT_TRUE(Game().IsShown(button)) << button;
    EXPECT_FALSE(Game().IsShown("btn_conquest_rank")) << "the conquest's own";
    EXPECT_FALSE(Game().IsShown("fx_reminder")) << "no daily task";
    ASSERT_TRUE(Game().Press("btn_empire_guide"));
    EXPECT_TRUE(Game().IsOpen("SceneEmpireMapLegend"));
    Kernel()->OnBackKey();
    Game()->Wait(0.6f);
    EXPECT_FALSE(Game().IsOpen("SceneEmpireMapLegend"));
    EXPECT_TRUE(Game().IsOpen("SceneEmpireGame"));
}

// The reminder: a daily task (demo task 1 runs 1800 s) whose time has run
// and whose reward waits.
TEST_F(EmpireGameScreenTest, TheReminderShowsWhileADailyTaskWaitsToBeCollected) {
    struct SCase {
        const char* name;
        int64_t startedAgo;  // 0: not started
        bool collected;
        bool shown;
    };
    const SCase cases[] = {
        {"not started", 0, false, false},
        {"still running", 1799, false, false},
        {"time run", 1800, false, true},
        {"collected", 4000, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game::ProtoBuf::ProgressArgs progress;
        Game::ProtoBuf::DailyTaskArgs* task = progress.add_dailytask();
        task->set_uid(1);
        task->set_id(1);
        if (c.startedAgo > 0) task->set_starttime(static_cast<int32_t>(m_clock - c.startedAgo));
        if (c.collected) task->set_finishtime(static_cast<int32_t>(m_clock - 1));
        Game().Entity<CEntityDailyTask>(CEntityDailyTask::kName)->Load(progress);
        ASSERT_NE(OpenEmpire(), nullptr);
        EXPECT_EQ(Game().IsShown("fx_reminder"), c.shown);
    }
}

// The demo's arena and three-kingdoms cities, tapped on the map: each opens
// its screen once its condition holds, else the message of what it lacks.
TEST_F(EmpireGameScreenTest, TheArenaAndThreeKingdomsCitiesOpenTheirScreensWhenTheyMay) {
    constexpr int kArenaCity = 1009;
    constexpr int kThreeKingdomsCity = 1010;
    struct SCase {
        const char* name;
        int city;
        bool arenaSeason;
        bool castleFive;
        const char* opened;  // the screen changed to; null: the message box
        int box;
    };
    const SCase cases[] = {
        {"arena, no season", kArenaCity, false, false, nullptr, 37},
        {"arena, a season runs", kArenaCity, true, false, "SceneArena", 0},
        {"castle at level 1", kThreeKingdomsCity, false, false, nullptr, 19},
        {"castle at level 5", kThreeKingdomsCity, false, true, "SceneThreeKingdomsMain", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        if (c.arenaSeason)
            Game()
                .Entity<CEntityActivity>("Activity")
                ->SetServerActivity(1001, m_clock - 3600, m_clock + 86400, "");
        if (c.castleFive) {
            Game().Corps()->SetGold(20000);
            ASSERT_TRUE(Empire().BuyCity(1002)) << "the sixth city the last level asks for";
            for (int level : {2, 11, 12, 13}) ASSERT_TRUE(Empire().Build(level)) << level;
        }
        CSceneEmpireGame* screen = OpenEmpire();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(Empire().IsUnlocked(c.city)) << "unlocked with the home city";
        CPolyMapFeatureCity* city = screen->GetMap()->GetSpotLayer()->FindCity(c.city);
        ASSERT_NE(city, nullptr) << "on the map";
        RaiseSceneEvent(CPolyMapTool_Navigate::kSelectedEvent, city);
        Game()->Wait(0.5f);
        if (c.opened != nullptr) {
            EXPECT_EQ(Game()->GetManager()->GetChangeTarget(), c.opened);
            EXPECT_TRUE(Game()->StepUntil([&] { return Game().IsOpen(c.opened); }, 300));
        } else {
            EXPECT_TRUE(Game().IsOpen("SceneMessageBox"));
            EXPECT_EQ(Kernel()->GetSettings().GetInt("MsgBoxId"), c.box);
        }
        EXPECT_EQ(Empire().GetSelectedCity(), c.city);
    }
}

// The OK of the city task's question (box 66) finishes the selected city's
// task; the OK of another box leaves it.
TEST_F(EmpireGameScreenTest, TheTaskQuestionsOkFinishesTheSelectedCitysTask) {
    for (const int box : {37, CSceneEmpireGame::kTaskBox}) {
        SCOPED_TRACE(box);
        Start();
        Game().Corps()->SetGold(5000);
        // (The first case's purchase is in the profile the second case starts on.)
        if (!Empire().IsUnlocked(1002)) {
            ASSERT_TRUE(Empire().BuyCity(1002)) << "the blueprint city places its task";
        }
        ASSERT_FALSE(Empire().GetTasks().empty());
        const int taskCity = Empire().GetTasks().begin()->first;
        CSceneEmpireGame* screen = OpenEmpire();
        ASSERT_NE(screen, nullptr);
        Empire().SetSelectedCity(taskCity);
        Kernel()->GetSettings().SetInt("MsgBoxId", box);
        ASSERT_NE(ShowMessageBox(screen, box, "remind", "remind", false, true), nullptr);
        Game()->Wait(0.5f);
        ASSERT_TRUE(Game().Press("btn_ok"));
        ASSERT_NE(Empire().FindTask(taskCity), nullptr);
        EXPECT_EQ(Empire().FindTask(taskCity)->finished(), box == CSceneEmpireGame::kTaskBox);
    }
}

// The camera takes the map's speed and range; the map opens fully zoomed in.
TEST_F(EmpireGameScreenTest, TheCameraOpensZoomedInWithTheMapsSpeed) {
    CSceneEmpireGame* screen = OpenEmpire();
    ASSERT_NE(screen, nullptr);
    const CEntityCamera* camera = screen->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetSmoothing(), 0.05f) << "clamp(1 x 50, 1, 100) x 0.001 at game speed 1";
    EXPECT_FLOAT_EQ(camera->GetZoom(), camera->GetMaxZoom());
    EXPECT_GE(screen->GetThreshold(), camera->GetMinZoom());
}

}  // namespace
