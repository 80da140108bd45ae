// The demo conquest and rogue battles write their ends into the profile's
// records through the battle controller's own profile calls.
#include <gtest/gtest.h>

#include <memory>

#include "corps/CCorps.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "progress/CEntityProgress.h"
#include "scene/battle_dialogs/BattleDialogFixture.h"

namespace {

// The demo battle of the test with the game's profile behind the controller.
template <int kStage, const char* const* kPath>
class ProfileBattleTest : public BattleDialogTest {
protected:
    // Borrowed: the kernel owns the entity. It stays null when SetUp stops early.
    CEntityProgress* progress = nullptr;

    // The template takes the address of a named constant because a string literal cannot be a
    // template argument; the path is read through that address.
    const char* BattlePath() const override { return *kPath; }
    int StageId() const override { return kStage; }

    void SetUp() override {
        BattleDialogTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run on a kernel that may not be there.
        if (HasFatalFailure()) return;
        auto* multiplayer = static_cast<CEntityMultiplayer*>(
            kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
        ASSERT_NE(multiplayer, nullptr);
        multiplayer->InitPlayerCorps();
        progress =
            static_cast<CEntityProgress*>(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()));
        ASSERT_NE(progress, nullptr);
        controller->SetProfile(progress);
    }
    void TearDown() override {
        // The controller is given the progress entity as a bare pointer, so it is detached before
        // the base class takes the battle down. The null check covers a SetUp that failed before
        // there was a controller.
        if (controller != nullptr) controller->SetProfile(nullptr);
        BattleDialogTest::TearDown();
    }
    CEntityConquest& Conquest() const {
        return *dynamic_cast<CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName));
    }
    CEntityRogue& Rogue() const {
        return *dynamic_cast<CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName));
    }
};

constexpr const char* kConquestDemo = "battle/battle4.btlx";
constexpr const char* kRogueDemo = "battle/battle3.btlx";
using ConquestFeedTest = ProfileBattleTest<8, &kConquestDemo>;
using RogueFeedTest = ProfileBattleTest<3, &kRogueDemo>;

TEST_F(ConquestFeedTest, AWonDemoConquestFinishesItsLogAndKeepsItsBest) {
    ASSERT_EQ(battle->GetGameMode(), 1);
    ASSERT_TRUE(controller->OpenConquestRecord());
    const CEntityConquest::TLog* log = Conquest().FindUnfinishedLog(2);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->countryid(), player->GetCountryId());
    // The score is noted before the result is recorded, because the reward is checked as a
    // difference.
    const int scoreB = GetCurrentCorps(kernel)->GetScoreB();
    battle->SetStatus(CBattleGameController::kStatusVictory);
    ASSERT_TRUE(controller->RecordConquestResult());
    EXPECT_EQ(Conquest().FindUnfinishedLog(2), nullptr);
    const CEntityConquest::TLog* finished = Conquest().GetLog(log->id());
    ASSERT_NE(finished, nullptr);
    EXPECT_TRUE(finished->finished());
    ASSERT_GT(finished->items_size(), 0);
    // The end of the battle must be the last item of the log, stamped with the round in which it
    // happened; items written earlier may stand before it.
    EXPECT_EQ(finished->items(finished->items_size() - 1).behaviortype(), 40);
    EXPECT_EQ(finished->items(finished->items_size() - 1).round(), battle->GetCurrentRound());
    ASSERT_NE(Conquest().GetRecord(2), nullptr);
    EXPECT_EQ(Conquest().GetRecord(2)->bestscore(), finished->score());
    // The reward is ten points for each grade and ten on top: a grade of 3 adds 3 * 10 + 10 = 40.
    EXPECT_EQ(GetCurrentCorps(kernel)->GetScoreB(), scoreB + finished->grade() * 10 + 10);
    // The log survives a save of the progress record.
    Game::ProtoBuf::ProgressArgs saved;
    progress->Save(&saved);
    ASSERT_EQ(saved.conquestlogs_size(), 1);
    EXPECT_TRUE(saved.conquestlogs(0).finished());
}

TEST_F(ConquestFeedTest, TheTutorialStageKeepsNoConquestResult) {
    ASSERT_TRUE(controller->OpenConquestRecord());
    battle->SetStatus(CBattleGameController::kStatusVictory);
    // The id is changed only after the record has been opened under stage 8, so an unfinished log
    // exists and it is the result alone that is refused. The id is put back before the log and the
    // record are looked up.
    battle->SetRefStageId(6000001);
    EXPECT_FALSE(controller->RecordConquestResult());
    battle->SetRefStageId(8);
    EXPECT_NE(Conquest().FindUnfinishedLog(2), nullptr) << "the log stays unfinished";
    EXPECT_EQ(Conquest().GetRecord(2), nullptr);
}

TEST_F(RogueFeedTest, ADemoRogueBattleEndPutsItsLineFirst) {
    ASSERT_EQ(battle->GetGameMode(), 4);
    SBag bag;
    // For a rogue battle it is this call that writes the log line; the size is asserted before
    // front() is used, which needs a list that is not empty.
    ASSERT_TRUE(controller->ApplyStageRewards(bag));
    ASSERT_EQ(Rogue().GetLogs().size(), 1u);
    EXPECT_EQ(Rogue().GetLogs().front().stageid(), 3);
    EXPECT_EQ(Rogue().GetLogs().front().score(), battle->GetScore());
    Game::ProtoBuf::ProgressArgs saved;
    progress->Save(&saved);
    EXPECT_EQ(saved.roguelogs_size(), 1);
}

}  // namespace
