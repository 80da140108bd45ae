// The battle kernel's hooks: the rogue records through the profile from the
// "Rogue" entity, the statistics, and battle sounds through the "Scheduler".
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CMapBattleKernel.h"
#include "RecordingUserActions.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "controller/CBattleGameController.h"
#include "data/ExpeditionTables.h"
#include "profile/CEntityRogue.h"
#include "progress/CEntityProgress.h"
#include "runtime/CEntityScheduler.h"

namespace {

namespace pb = Game::ProtoBuf;

// One hooks object is asked both before and after the rogue records exist, so it has to look the
// entity up at each call; a pointer kept from construction would still answer "none" at the end.
TEST(RogueKernelHooksTest, HeroesRelicsAndTheRelicLimitComeFromTheRogueEntity) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    CMapBattleKernel hooks(kernel);
    // The two questions have different empty answers: -1 for the limit, 0 for the general.
    EXPECT_EQ(hooks.GetRogueRelicLimit(), -1) << "no rogue entity";
    EXPECT_EQ(hooks.GetRogueDesignatedGeneral(1), 0);

    CSealedBundle bundle("mf_rogue_hooks");
    bundle.WriteTable("Chapter", R"([{"Id": 1, "Type": 9}])");
    bundle.WriteTable("RogueRelic", R"([
        {"Id": 5550300, "Type": 3, "Level": 0, "BaseId": 5550300, "NextId": 5550301, "NeedExp": 0},
        {"Id": 5550301, "Type": 3, "Level": 1, "BaseId": 5550300, "NextId": 0, "NeedExp": 8}])");
    // The limit of 3 expected below is this row's BattleRelicCount. The loaded progress names no
    // shrine level, so the level 0 row applies.
    bundle.WriteTable("RogueShrine", R"([{"Id": 1, "Level": 0, "NeedRelicExp": 0, "BattleRelicCount": 3}])");
    for (const char* table : {"Chapter", "RogueRelic", "RogueShrine"})
        ASSERT_TRUE(ReloadTable(*kernel->GetDataSystem(), table)) << table;
    // The profile makes its stores, the rogue records among them.
    kernel->AddEntity("Progress", std::make_unique<CEntityProgress>());
    auto* rogue = dynamic_cast<CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName));
    ASSERT_NE(rogue, nullptr);
    // The progress holds a relic by type and level, not by table id: type 3 at level 1 has to
    // resolve to row 5550301. The bonus ties general 1002 to stage 1 alone, so stage 2 still gives
    // 0.
    pb::ProgressArgs progress;
    pb::RogueBonusArgs* bonus = progress.add_roguebonuses();
    bonus->set_stageid(1);
    bonus->set_itemid(1002);
    pb::RogueRelicArgs* relic = progress.add_roguerelics();
    relic->set_type(3);
    relic->set_level(1);
    rogue->Load(progress);

    EXPECT_EQ(hooks.GetRogueDesignatedGeneral(1), 1002);
    EXPECT_EQ(hooks.GetRogueDesignatedGeneral(2), 0);
    EXPECT_EQ(hooks.GetRogueRelicLimit(), 3);
    struct SCase {
        int id;
        bool found;
    };
    // A relic is found by the id of the row it stands at or by its type. 5550300 is the same
    // relic's level 0 row, which is no longer the current one, and no relic of type 4 is held.
    const SCase cases[] = {{5550301, true}, {3, true}, {5550300, false}, {4, false}};
    for (const SCase& c : cases) {
        SRogueRelicRecord record;
        EXPECT_EQ(hooks.FindRogueRelic(c.id, &record), c.found) << c.id;
        if (c.found) {
            EXPECT_EQ(record.setting->Id, 5550301);
        }
    }
}

// The controller's stage posts reach the kernel's statistics through the
// battle kernel; without the system they go nowhere.
TEST(RogueKernelHooksTest, StagePostsReachTheKernelsStatistics) {
    // The recorded posts are static and outlive a kernel, so the test clears them at both ends to
    // keep its comparison exact and leave nothing for another test.
    CRecordingUserActions::Posts().clear();
    {
        // The block ends the first kernel, which has no statistics system, before the second one
        // is made.
        CSceneHarness harness;
        CMapBattleKernel hooks(harness.GetKernel());
        hooks.PostStageAction(1, 300, 0, 2, 1);
    }
    EXPECT_TRUE(CRecordingUserActions::Posts().empty());
    CSceneHarness harness(
        [](CEntityFactory& factory) { factory.Register<CRecordingUserActions>("UserActionSystem"); });
    CMapBattleKernel hooks(harness.GetKernel());
    // Five different values show that the arguments arrive in the order they were given.
    hooks.PostStageAction(4, 6000123, 7, 3, 0);
    using SPost = CRecordingUserActions::SPost;
    EXPECT_EQ(CRecordingUserActions::Posts(), (std::vector<SPost>{{"stage", {4, 6000123, 7, 3, 0}, ""}}));
    CRecordingUserActions::Posts().clear();
}

// A delayed battle sound waits in the scheduler, once per name however often
// it is asked for, and plays when its time has come.
TEST(RogueKernelHooksTest, ADelayedBattleSoundWaitsInTheSchedulerOnce) {
    CSceneHarness harness([](CEntityFactory& factory) { factory.Register<CEntityScheduler>("Scheduler"); });
    CKernel* kernel = harness.GetKernel();
    auto* scheduler = dynamic_cast<CEntityScheduler*>(kernel->GetScheduler());
    ASSERT_NE(scheduler, nullptr);
    CMapBattleKernel hooks(kernel);
    // Three requests under two names leave two sounds waiting: the second request for
    // sfx_destroy.wav adds no entry.
    hooks.PlaySound("sfx_destroy.wav", 0.5f);
    hooks.PlaySound("sfx_destroy.wav", 0.5f);
    hooks.PlaySound("sfx_build.wav", 0.5f);
    EXPECT_EQ(scheduler->GetWaitingCount(), 2u);
    EXPECT_TRUE(scheduler->IsSoundWaiting("sfx_destroy.wav"));
    // With no delay the sound bypasses the scheduler, so the count stays at 2.
    hooks.PlaySound("sfx_draft.wav", 0.0f);  // at once
    EXPECT_EQ(scheduler->GetWaitingCount(), 2u);
    // One update of 0.6 s passes the 0.5 s delay of both waiting sounds, and the queue empties in
    // that single call.
    scheduler->OnUpdate(kernel, 0.6f);
    EXPECT_EQ(scheduler->GetWaitingCount(), 0u);
    EXPECT_FALSE(scheduler->IsSoundWaiting("sfx_destroy.wav"));
}

}  // namespace
