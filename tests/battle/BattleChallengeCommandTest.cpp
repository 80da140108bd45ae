// The command that closes the deployment and starts the battle proper.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleChallengeCommand.h"
#include "controller/EBattleEvent.h"
#include "controller/IController.h"

namespace battletest {
namespace {

// Item 7101 is the one starting item whose drop range holds every roll.
constexpr const char* kItems = R"([
    {"Id": 1001, "Category": 0},
    {"Id": 7101, "Category": 6, "DropRngs": [0, 100]},
    {"Id": 7102, "Category": 6, "DropRngs": [200, 300]}])";

class CEventLog : public IObserver {
public:
    std::vector<int> events;
    void OnNotify(int eventId, void*) override { events.push_back(eventId); }
    int Count(int id) const { return static_cast<int>(std::count(events.begin(), events.end(), id)); }
};

class BattleChallengeCommandTest : public CommandTest {
protected:
    void LoadTables() override {
        CommandTest::LoadTables();
        m_bundle.Load("Item", kItems);
        m_bundle.data.LinkTables();
    }
    // A rogue battle in its first round: the player's wounded legion 5 on area 1,
    // areas 1 and 2 open to placing.
    static pb::BattleArgs Deploying(int mode = 4) {
        pb::BattleArgs args = Row(6, mode);
        args.set_currentround(1);
        Soldiers(args, 5, 1, 1);
        Soldiers(args, 6, 6, 2);
        FindAreaArgs(args, 1)->set_embattleprivilege(0);
        FindAreaArgs(args, 2)->set_embattleprivilege(0);
        return args;
    }
};

TEST_F(BattleChallengeCommandTest, EndsTheDeploymentAndThePlayersTurn) {
    Start(Deploying());
    ASSERT_TRUE(m_controller->IsDeployPhase());
    ASSERT_TRUE(Player().IsOnTurn());
    CEventLog log;
    m_controller->AddObserver(&log);
    const double share = static_cast<double>(Legion(5)->GetStrength()) / Legion(5)->GetMaxStrength();
    Player().GetProps().InitialItemsCount = 3;

    ASSERT_TRUE(Run(std::make_unique<CBattleChallengeCommand>(*m_controller)));
    EXPECT_FALSE(m_controller->IsDeployPhase());
    EXPECT_FALSE(Player().IsOnTurn());
    EXPECT_EQ(log.Count(BattleEvent::kDeploymentEnded), 1);
    std::vector<CBattleAreaInfo*> open;
    EXPECT_EQ(Battle().GetEmbattledAreas(&open), 0);
    EXPECT_EQ(Area(1)->GetEmbattlePrivilege(), -1);
    EXPECT_NEAR(static_cast<double>(Legion(5)->GetStrength()) / Legion(5)->GetMaxStrength(), share, 0.01);
    // Three starting items from a list of one candidate: the same item three times.
    EXPECT_EQ(Battle().GetPack().GetItemCount(7101), 3);
    EXPECT_EQ(Battle().GetPack().GetItemCount(7102), 0);
    m_controller->RemoveObserver(&log);

    // Once the deployment is over the battle cannot be started again.
    EXPECT_FALSE(Run(std::make_unique<CBattleChallengeCommand>(*m_controller)));
}

TEST_F(BattleChallengeCommandTest, IsRefusedOutsideTheDeploymentAndAddsNoItemOutsideRogue) {
    {
        SCOPED_TRACE("a later round");
        pb::BattleArgs args = Deploying();
        args.set_currentround(3);
        Start(args);
        EXPECT_FALSE(m_controller->IsDeployPhase());
        EXPECT_FALSE(Run(std::make_unique<CBattleChallengeCommand>(*m_controller)));
        EXPECT_TRUE(Player().IsOnTurn());
    }
    {
        SCOPED_TRACE("a challenge battle");
        NewController();
        Start(Deploying(2));
        ASSERT_TRUE(m_controller->IsDeployPhase());
        Player().GetProps().InitialItemsCount = 3;
        ASSERT_TRUE(Run(std::make_unique<CBattleChallengeCommand>(*m_controller)));
        EXPECT_FALSE(m_controller->IsDeployPhase());
        EXPECT_EQ(Battle().GetPack().GetItemCount(7101), 0);
    }
}

}  // namespace
}  // namespace battletest
