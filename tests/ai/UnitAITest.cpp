// Unit agents: aiming a task at its target, the reach of this turn's march,
// and the march and stand-by commands a legion's tree pushes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "CEntityAI.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "ai/AITestBattles.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// A step of plain ground costs 3 of the mobility of 9.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 9, "MinRange": 1, "MaxRange": 1,
     "Strength": 1000}])";

// Runs single actions and inputs of a unit agent without a tree. Start has to come before Unit,
// and Unit before Act or Read, because both go through the handlers in m_context that Unit sets up
// for one legion.
class UnitAITest : public aitest::ControllerAITest {
protected:
    AIBTContext m_context;

    void SetUp() override { SetUpController(kTroops); }
    // The player (1) plays first; the AI has no trees and does not drive.
    CBattleInfo& Start(const pb::BattleArgs& args) {
        CBattleInfo& battle = StartWithAI(args, nullptr, false);
        m_controller->BeginPlay();
        return battle;
    }
    static pb::BattleArgs Row() { return aitest::RowBattle(8); }
    // Each call builds the context anew, while the agent keeps its state: UnitStrikeTest relies on
    // idle strikes being counted across calls.
    AIBTAgentUnit& Unit(int legionId) {
        AIBTAgentUnit* unit = m_ai->FindUnitAgent(*m_controller->GetBattle()->GetLegion(legionId));
        EXPECT_NE(unit, nullptr);
        m_context = aitest::AgentContext(*unit);
        m_context.influenceMaps = m_ai->GetInfluenceMaps();
        return *unit;
    }
    EBTStatus Act(int32_t code) { return m_context.outputHandler->Execute(code, m_context); }
    // Inputs answer as float whatever they mean, so yes and no are compared as 1 and 0.
    float Read(int32_t category, int32_t code) {
        return m_context.inputHandler->GetValue(category, code, m_context);
    }
};

TEST_F(UnitAITest, ATeamTaskFollowsTheNearestLivingLegionOfTheTeam) {
    pb::BattleArgs args = Row();
    // The arguments after args are the legion's id, its area and its faction.
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    pb::BattleLegionArgs* hunter = AddLegion(args, 2, 4, 2);
    hunter->set_strength(1000);
    // Matches the team id of legions 3 and 4 below. From area 4, legion 3 at area 1 is three steps
    // away and legion 4 at area 6 is two.
    hunter->set_targetteamid(-3);
    pb::BattleLegionArgs* far = AddLegion(args, 3, 1, 1);
    far->set_strength(1000);
    far->set_teamid(-3);
    pb::BattleLegionArgs* near = AddLegion(args, 4, 6, 1);
    near->set_strength(1000);
    near->set_teamid(-3);
    CBattleInfo& battle = Start(args);
    AIBTAgentUnit& unit = Unit(2);
    unit.task = {1, 2, 99};  // its target legion is gone
    EXPECT_EQ(Act(201), EBTStatus::Success);
    EXPECT_EQ(unit.targetArea, nullptr);
    EXPECT_EQ(unit.task.targetId, 4) << "two steps beat three";
    // The first call only swapped the lost target for legion 4 and left the area empty. A second
    // call turns the new target into the area it stands on.
    Act(201);
    EXPECT_EQ(unit.targetArea, battle.GetArea(6));
    // The team still has legions: not done.
    Act(200);
    EXPECT_EQ(unit.taskState, AIBTAgentUnit::kTaskUnderWay);
}

TEST_F(UnitAITest, TheStepStopsWhereThisTurnsMarchEnds) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    AddLegion(args, 2, 2, 2)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    AIBTAgentUnit& unit = Unit(2);
    // At 3 per step, a mobility of 6 pays for two steps, so a march from area 2 towards area 7
    // ends this turn at area 4.
    battle.GetLegion(2)->SetMobility(6);
    // The last number is the target's id. The one before it tells what the id means in these
    // tests: 1 for an area, 2 for a legion.
    unit.task = {4, 1, 7};
    Act(201);
    ASSERT_EQ(unit.targetArea, battle.GetArea(7));
    EXPECT_EQ(Read(3, 212), 5.0f);
    EXPECT_EQ(Read(3, 204), 0.0f) << "five steps are beyond a mobility of 6";
    EXPECT_EQ(Act(210), EBTStatus::Failure) << "no path planned this tick";
    // This plans the path that action 210 walks along, which is why 210 failed just before and
    // succeeds after it.
    EXPECT_EQ(Act(209), EBTStatus::Success);
    EXPECT_EQ(Act(210), EBTStatus::Success);
    const SAIValue& step = m_context.workingMemory->Get(208);
    // The type is checked before the payload is read as a pointer.
    ASSERT_EQ(step.type, SAIValue::kPointer);
    EXPECT_EQ(step.payload.pointer, battle.GetArea(4));
    // Threats are only a guard's.
    EXPECT_EQ(Read(2, 200), 0.0f);
}

TEST_F(UnitAITest, MarchAndStandByGoThroughTheControllersQueue) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 8, 1)->set_strength(1000);
    AddLegion(args, 2, 2, 2)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    // The computer's turn.
    ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    // Ending the turn takes several updates. The limit of 100 makes a turn that never passes fail
    // at the check below instead of looping forever.
    for (int i = 0; i < 100 && battle.GetCurrentFaction()->GetId() != 2; ++i) m_controller->UpdateState(0.1f);
    ASSERT_EQ(battle.GetCurrentFaction()->GetId(), 2);
    // Drops whatever is still queued from the change of turn, so that the count further down sees
    // only this test's march.
    m_controller->ClearCommands(true);

    AIBTAgentUnit& unit = Unit(2);
    EXPECT_EQ(Act(205), EBTStatus::Failure) << "no target area";
    unit.task = {4, 1, 3};
    Act(201);
    EXPECT_EQ(Act(205), EBTStatus::Success);
    // The march may still be waiting or may already have been taken up as the current command, so
    // both places count.
    ASSERT_NE(m_controller->GetPendingCount() + (m_controller->GetCurrentCommand() != nullptr ? 1u : 0u), 0u);
    // Success from the action only means the command was accepted. The legion moves while the
    // controller updates.
    for (int i = 0; i < 100 && battle.GetLegion(2)->GetAreaLink() != battle.GetArea(3); ++i) {
        m_controller->UpdateState(0.1f);
    }
    EXPECT_EQ(battle.GetLegion(2)->GetAreaLink(), battle.GetArea(3));
    // Finishing outside a group also rests the legion; a second rest is refused.
    unit.done = false;
    EXPECT_EQ(Act(212), EBTStatus::Success);
    EXPECT_TRUE(unit.done);
    EXPECT_EQ(Act(204), EBTStatus::Failure) << "no target area";
}

TEST_F(UnitAITest, ALegionWithNoStepNearerGivesItsTargetUpButNeverItsOwnArea) {
    struct SCase {
        int target;
        // True for area 7, which lies away from the legion, and false for area 2, where the legion
        // already stands.
        bool givesUp;
    };
    // No march destination was found this tick (none nearer than where it stands).
    const SCase cases[] = {{7, true}, {2, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("target area " + std::to_string(c.target));
        // The framework has already run SetUp once before the body, so that state is taken down
        // first and each case gets a battle of its own.
        TearDown();
        SetUp();
        pb::BattleArgs args = Row();
        AddLegion(args, 1, 8, 1)->set_strength(1000);
        AddLegion(args, 2, 2, 2)->set_strength(1000);
        CBattleInfo& battle = Start(args);
        AIBTAgentUnit& unit = Unit(2);
        unit.task = {2, 1, c.target};
        // Set by hand, so that the case that keeps its target shows an unchanged state and not a
        // default one.
        unit.taskState = AIBTAgentUnit::kTaskUnderWay;
        Act(201);
        EXPECT_EQ(Act(203), EBTStatus::Failure);
        CBattleAreaInfo& target = *battle.GetArea(c.target);
        EXPECT_EQ(unit.taskState, c.givesUp ? AIBTAgentUnit::kTaskFailed : AIBTAgentUnit::kTaskUnderWay);
        EXPECT_EQ(unit.HasGivenUp(target), c.givesUp);
        const int round = battle.GetCurrentRound();
        // An area given up in round r stays given up through r + 3 and is open again in r + 4.
        battle.SetCurrentRound(round + 3);
        EXPECT_EQ(unit.HasGivenUp(target), c.givesUp) << "three rounds on";
        battle.SetCurrentRound(round + 4);
        EXPECT_FALSE(unit.HasGivenUp(target)) << "four rounds on it is tried again";
    }
}

TEST_F(UnitAITest, TheLegionAttacksTheEnemyNextToIt) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 4, 1)->set_strength(1000);
    AddLegion(args, 2, 3, 2)->set_strength(1000);
    CBattleInfo& battle = Start(args);
    ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    for (int i = 0; i < 100 && battle.GetCurrentFaction()->GetId() != 2; ++i) m_controller->UpdateState(0.1f);
    ASSERT_EQ(battle.GetCurrentFaction()->GetId(), 2);
    m_controller->ClearCommands(true);

    AIBTAgentUnit& unit = Unit(2);
    EXPECT_EQ(Read(2, 201), 1.0f) << "the player's legion next door";
    // The id 1 names a legion here, and the aiming call resolves it to area 4, where that legion
    // stands.
    unit.task = {1, 2, 1};
    Act(201);
    ASSERT_EQ(unit.targetArea, battle.GetArea(4));
    EXPECT_EQ(Read(3, 210), 1.0f);
    EXPECT_EQ(Read(3, 213), 0.0f) << "no skill without a general";
    EXPECT_EQ(Act(204), EBTStatus::Success);
    EXPECT_EQ(Act(214), EBTStatus::Failure) << "no skill target was chosen";
}

// The computer's turn with legion 2 (faction 2) at area 3 next to the
// player's legion 1 at area 4, the queue empty.
class UnitStrikeTest : public UnitAITest {
protected:
    CBattleInfo& StartNextTo(int ownStrength, int defenderStrength) {
        pb::BattleArgs args = Row();
        AddLegion(args, 1, 4, 1)->set_strength(defenderStrength);
        AddLegion(args, 2, 3, 2)->set_strength(ownStrength);
        CBattleInfo& battle = Start(args);
        // Set again on the running battle, so that the odds rest on exactly these numbers whatever
        // Start made of the arguments.
        battle.GetLegion(1)->SetStrength(defenderStrength);
        battle.GetLegion(2)->SetStrength(ownStrength);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // reference, so the checks here are EXPECT.
        EXPECT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        for (int i = 0; i < 100 && battle.GetCurrentFaction()->GetId() != 2; ++i)
            m_controller->UpdateState(0.1f);
        EXPECT_EQ(battle.GetCurrentFaction()->GetId(), 2);
        m_controller->ClearCommands(true);
        return battle;
    }
    // Aims legion 2 at legion 1 and strikes once.
    EBTStatus Strike() {
        AIBTAgentUnit& unit = Unit(2);
        unit.task = {1, 2, 1};
        // Aiming has to come first, because the strike fails without a target area.
        Act(201);
        // The strike is only queued. No update runs here, so the defender loses no strength until
        // a test changes it or updates the controller.
        return Act(204);
    }
};

TEST_F(UnitStrikeTest, ALegionStrikesOnlyAtOddsOfHalfTheDefendersPowerOrBetter) {
    struct SCase {
        int own;
        int defender;
        bool strikes;
    };
    // The limit itself counts as good enough: 500 against 1000 is exactly half and strikes, while
    // 400 against 1000 is 0.4 and does not.
    const SCase cases[] = {
        {1000, 1000, true}, {1000, 300, true}, {500, 1000, true}, {400, 1000, false}, {100, 1000, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " against " + std::to_string(c.defender));
        TearDown();
        SetUp();
        StartNextTo(c.own, c.defender);
        EXPECT_EQ(Strike(), c.strikes ? EBTStatus::Success : EBTStatus::Failure);
        // A refused strike must leave nothing behind, neither a waiting nor a current command.
        EXPECT_EQ(m_controller->GetCurrentCommand() != nullptr || m_controller->GetPendingCount() > 0,
                  c.strikes);
    }
}

TEST_F(UnitStrikeTest, StrikesThatLeaveTheDefenderAsStrongAreGivenUpForFourRounds) {
    CBattleInfo& battle = StartNextTo(1000, 1000);
    // The strikes stay queued: the defender keeps its strength between them.
    EXPECT_EQ(Strike(), EBTStatus::Success);
    EXPECT_EQ(Strike(), EBTStatus::Success);
    // The defender stood at 1000 before all three calls, so by now two strikes have brought no
    // loss.
    EXPECT_EQ(Strike(), EBTStatus::Failure) << "two idle strikes in a row: a hopeless strike";
    AIBTAgentUnit& unit = Unit(2);
    EXPECT_EQ(unit.taskState, AIBTAgentUnit::kTaskFailed);
    const int round = battle.GetCurrentRound();
    for (int later : {1, 3}) {
        battle.SetCurrentRound(round + later);
        EXPECT_TRUE(unit.HasGivenUp(*battle.GetArea(4))) << later << " rounds on";
        // Strike assigns the same task anew, and that does not lift the refusal, which belongs to
        // the area and lasts by rounds.
        EXPECT_EQ(Strike(), EBTStatus::Failure) << later << " rounds on";
    }
    battle.SetCurrentRound(round + 4);
    EXPECT_FALSE(Unit(2).HasGivenUp(*battle.GetArea(4)));
    EXPECT_EQ(Strike(), EBTStatus::Success) << "four rounds on the area is tried again";
    // A strike that wears the defender down is never idle.
    battle.GetLegion(1)->SetStrength(800);
    // The defender falls from 1000 to 800, 600 and 400 between strikes. Each loss keeps the idle
    // strikes from reaching two in a row, so four strikes succeed where the third failed above.
    EXPECT_EQ(Strike(), EBTStatus::Success);
    battle.GetLegion(1)->SetStrength(600);
    EXPECT_EQ(Strike(), EBTStatus::Success);
    battle.GetLegion(1)->SetStrength(400);
    EXPECT_EQ(Strike(), EBTStatus::Success);
}

}  // namespace
