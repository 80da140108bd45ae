/*
 * Plays a day of claims against a running game, tears the game down, starts a second one on the
 * same folder and checks that the daily entities read their state back. Nothing carries over in
 * memory: what the second game knows must have gone through the saves. The clock is set by hand
 * after each start, so the test decides whether the restarted game sees the same day or the next
 * one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "ProfileFixtures.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "ServerDay.h"
#include "corps/CCorps.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyReward.h"
#include "daily/CEntityDailyTask.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityStageReward.h"
#include "purchase/CEntityRewardedAd.h"

// The game started and quit on one writable folder with the demo tables: the
// daily and reward records go through the saves and a restart.
class DailyRestartTest : public ::testing::Test {
protected:
    // Noon of day 20819, so that StartOfDay gives a different value, a minute later is still the
    // same day and kSecondsPerDay later is the next.
    static constexpr int64_t kNoon = int64_t{20819} * kSecondsPerDay + 43200;

    // Declared before m_game, so it is built first, destroyed last and shared by both games.
    CWritableFolder m_folder;
    std::unique_ptr<CSceneHarness> m_game;

    void TearDown() override { m_game.reset(); }
    void Start() {
        // Ends the old game before the next is made; otherwise make_unique would build the second
        // while the first still lived.
        m_game.reset();
        m_game =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    }
    CKernel* Kernel() const { return m_game->GetKernel(); }
    template <class Store>
    Store& Get(const char* name) const {
        return *dynamic_cast<Store*>(Kernel()->GetEntity(name));
    }
};

TEST_F(DailyRestartTest, TheDailyRecordsKeepTheirStateAcrossARestart) {
    Start();
    Kernel()->SetServerTime(kNoon);
    SBag bag;
    ASSERT_NE(Get<CEntityDailyReward>(CEntityDailyReward::kName).Claim(&bag), nullptr);
    ASSERT_TRUE(
        Get<CEntityRewardedAd>(CEntityRewardedAd::kName).OnVideoRewarded(CEntityRewardedAd::kMainKind, &bag));
    Get<CEntityAchievement>(CEntityAchievement::kName).AddProgress(2, 1, 2);
    auto& activities = Get<CEntityActivity>("Activity");
    // The window opens 100 seconds before noon and closes a day after it, so the activity is
    // running when its step is taken.
    activities.SetServerActivity(120, kNoon - 100, kNoon + kSecondsPerDay, "2,10;2,20");
    ASSERT_TRUE(activities.TakeDailyStep(120, &bag));
    auto& tasks = Get<CEntityDailyTask>(CEntityDailyTask::kName);
    SBag tokens;
    tokens.AddByType(1201, 2);
    GetCurrentCorps(Kernel())->ApplyBag(tokens);
    ASSERT_EQ(tasks.Sweep(1, &bag), CEntityDailyTask::kSwept);
    // A copy, because the reset below destroys the entity that owns the list.
    const std::vector<Game::ProtoBuf::DailyTaskArgs> made = tasks.GetTasks();
    EXPECT_FALSE(made.empty()) << "the new player's castle gives tasks";
    m_game.reset();

    Start();
    Kernel()->SetServerTime(kNoon + 60);
    const auto& gift = Get<CEntityDailyReward>(CEntityDailyReward::kName);
    EXPECT_EQ(gift.GetReceivedNumDays(), 1);
    EXPECT_EQ(gift.GetReceivedTime(), StartOfDay(kNoon));
    EXPECT_FALSE(gift.CanClaim()) << "claimed today";
    EXPECT_EQ(Get<CEntityRewardedAd>(CEntityRewardedAd::kName).GetViewsUsed(), 1);
    EXPECT_EQ(Get<CEntityAchievement>(CEntityAchievement::kName).GetChain(2, 1)->step, 2);
    std::vector<IActivities::SRecord> kept;
    Get<CEntityActivity>("Activity").CollectActivities(120, 120, kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].stepIndex, 1);
    EXPECT_EQ(kept[0].lastTake, StartOfDay(kNoon));
    const auto& restored = Get<CEntityDailyTask>(CEntityDailyTask::kName);
    EXPECT_EQ(restored.GetSweepTimes(1), 1);
    ASSERT_EQ(restored.GetTasks().size(), made.size()) << "the same day makes no new tasks";
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(restored.GetTasks()[i].SerializeAsString(), made[i].SerializeAsString());

    // The next day: a new gift, a fresh video count, the sweeps back.
    Kernel()->SetServerTime(kNoon + kSecondsPerDay);
    // No restart here: gift and restored still refer to the same game and only its clock has
    // moved.
    EXPECT_TRUE(gift.CanClaim());
    EXPECT_EQ(Get<CEntityRewardedAd>(CEntityRewardedAd::kName).GetViewsUsed(), 0);
    EXPECT_EQ(restored.GetSweepTimes(1), 0);
}
