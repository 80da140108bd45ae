// The agents of the battle AI: a unit's task read from its legion, the
// faction's groups and their pool, and the AI entity that builds the agents
// of a battle, follows the controller's legion events and ticks a faction.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CBattleFile.h"
#include "CEntityAI.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTHandlers.h"
#include "ai/AITestBattles.h"
#include "ai/AITestFakes.h"
#include "battle/BattleTestSupport.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "domain/BTPrefSet.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "utility/BTUtilitySelector.h"

namespace {

using namespace battletest;

constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Mobility": 9, "Strength": 1000}])";

pb::BattleArgs Row() { return aitest::RowBattle(4); }

class AgentTest : public BattleModelTest {
protected:
    AIBTHandlers m_handlers;

    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Troop", kTroops);
    }

    std::unique_ptr<AIBTAgentFaction> Faction(int id) {
        return std::make_unique<AIBTAgentFaction>(m_battle->GetFaction(id), m_handlers);
    }
};

TEST_F(AgentTest, AUnitsTaskFollowsItsLegion) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 3, 2)->set_strength(500);
    AddLegion(args, 7, 1, 1)->set_strength(500);
    Build(args);
    CBattleLegionInfo& legion = *m_battle->GetLegion(1);
    auto faction = Faction(2);
    legion.SetAIStrategy(5, false);

    // Strategy 5 without targets: its own area; it joins the default group, made for it.
    auto made = std::make_unique<AIBTAgentUnit>(faction.get(), &legion, m_handlers);
    AIBTAgentUnit* unit = made.get();
    ASSERT_TRUE(faction->AddUnitAgent(std::move(made)));
    EXPECT_EQ(unit->task, (SAIUnitTask{5, 1, 3}));
    EXPECT_TRUE(unit->active);
    ASSERT_EQ(faction->GetGroups().size(), 1u);
    AIBTAgentGroup* group = faction->GetGroups()[0].get();
    EXPECT_EQ(group->key, AIBTAgentFaction::kDefaultGroup);
    EXPECT_EQ(group->members, std::vector<AIBTAgentUnit*>{unit});

    // A new target legion: the task starts afresh.
    unit->taskState = AIBTAgentUnit::kTaskUnderWay;
    unit->targetArea = m_battle->GetArea(4);
    legion.SetTargetLegionId(7);
    unit->SyncTask();
    EXPECT_EQ(unit->task, (SAIUnitTask{5, 2, 7}));
    EXPECT_EQ(unit->taskState, AIBTAgentUnit::kTaskNew);
    EXPECT_EQ(unit->targetArea, nullptr);
    EXPECT_EQ(faction->GetGroups().size(), 1u);

    // Strategy 0: inactive, and a fresh unit of it joins no group.
    legion.SetTargetLegionId(0);
    legion.SetAIStrategy(0, false);
    AIBTAgentUnit idle(faction.get(), &legion, m_handlers);
    EXPECT_FALSE(idle.active);
    EXPECT_EQ(faction->FindMembership(&idle), nullptr);
    EXPECT_EQ(group->members.size(), 1u);
}

TEST_F(AgentTest, ReleasedGroupsGoToThePoolAndComeBackLastFirst) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 3, 2)->set_strength(500);
    AddLegion(args, 2, 1, 1)->set_strength(500);
    Build(args);
    auto faction = Faction(2);
    m_battle->GetLegion(1)->SetAIStrategy(5, false);
    auto made = std::make_unique<AIBTAgentUnit>(faction.get(), m_battle->GetLegion(1), m_handlers);
    AIBTAgentUnit* unit = made.get();
    ASSERT_TRUE(faction->AddUnitAgent(std::move(made)));

    AIBTAgentGroup* first = faction->AcquireGroupAgent({2, 9});
    AIBTAgentGroup* second = faction->AcquireGroupAgent({3, 9});
    faction->AssignUnit(unit, first);
    EXPECT_EQ(faction->FindMembership(unit), first);
    faction->ReleaseGroupAgent(first);
    faction->ReleaseGroupAgent(second);
    EXPECT_EQ(faction->GetPoolSize(), 2u);
    // The member's entry stays, naming no group; an active member keeps its task.
    EXPECT_TRUE(faction->HasMembership(unit));
    EXPECT_EQ(faction->FindMembership(unit), nullptr);
    EXPECT_TRUE(unit->active);
    EXPECT_EQ(first->key, SAIGroupKey());
    EXPECT_EQ(faction->AcquireGroupAgent({4, 1}), second);
    EXPECT_EQ(second->key, (SAIGroupKey{4, 1}));

    // Another faction's legion is refused and leaves no member behind.
    m_battle->GetLegion(2)->SetAIStrategy(5, false);
    auto stranger = std::make_unique<AIBTAgentUnit>(faction.get(), m_battle->GetLegion(2), m_handlers);
    EXPECT_FALSE(faction->AddUnitAgent(std::move(stranger)));
    for (const auto& group : faction->GetGroups()) {
        for (AIBTAgentUnit* member : group->members) EXPECT_EQ(member, unit);
    }
    EXPECT_EQ(faction->GetUnits().size(), 1u);
}

// ---- The AI entity over a running battle ----

class EntityAITest : public aitest::ControllerAITest {
protected:
    AIBTDomain m_domain;

    void SetUp() override {
        SetUpController(kTroops);
        const BTNodeFactory factory;
        // Faction tree 0: a utility selector (node 2) over a success; unit tree 2: a failing action.
        ASSERT_TRUE(m_domain.LoadBuffer(factory, aitest::NewText(R"(<domain><forest>
              <bt id="0"><utl-selector id="2"><utl-behavior><always-success><action id="5" code="1"/>
                </always-success></utl-behavior></utl-selector></bt>
              <bt id="2"><action code="1"/></bt></forest>
              <prefsets><p id="1"><e id="1" key="13" value="0.4"/></p>
                <p id="3"><e id="1" key="13" value="0.7"/></p></prefsets></domain>)"),
                                        "test"));
    }
    CBattleInfo& Start(const pb::BattleArgs& args) { return StartWithAI(args, &m_domain, true); }
};

TEST_F(EntityAITest, AgentsFollowTheBattleAndAFactionTicks) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 1, 1)->set_strength(500);
    AddLegion(args, 2, 4, 2)->set_strength(500);
    AddLegion(args, 3, 3, 2)->set_strength(500);
    CBattleInfo& battle = Start(args);

    AIBTAgentFaction* computer = m_ai->FindFactionAgent(2);
    ASSERT_NE(computer, nullptr);
    ASSERT_NE(m_ai->FindFactionAgent(1), nullptr);
    EXPECT_EQ(computer->GetUnits().size(), 2u);
    ASSERT_NE(computer->GetProfile(), nullptr);
    // The player's profile is a copy of its own.
    EXPECT_NE(m_ai->FindFactionAgent(1)->GetProfile(), computer->GetProfile());
    auto* selector = dynamic_cast<BTUtilitySelectorTask*>(computer->GetRoot()->FindTask(2));
    ASSERT_NE(selector, nullptr);
    EXPECT_FLOAT_EQ(selector->GetThreshold(), 0.4f);

    // A strategy change reaches the unit through the controller's event.
    CBattleLegionInfo& legion = *battle.GetLegion(2);
    AIBTAgentUnit* unit = m_ai->FindUnitAgent(legion);
    ASSERT_NE(unit, nullptr);
    legion.SetAIStrategy(5, false);
    EXPECT_EQ(unit->task, (SAIUnitTask{5, 1, 4}));

    EXPECT_TRUE(m_ai->ThinkFaction(2));
    EXPECT_FALSE(m_ai->ThinkFaction(9));

    // A removed legion takes its unit agent along.
    battle.RemoveLegion(3);
    EXPECT_EQ(computer->GetUnits().size(), 1u);
    EXPECT_EQ(m_ai->FindUnitAgent(legion), unit);
}

// Each side plays the preference set its battle row names: none or one
// below 2 is set 1, and a set the domain lacks falls back to set 1 too.
TEST_F(EntityAITest, EachSidePlaysThePreferenceSetItsRowNames) {
    struct SCase {
        int profileId;
        int playedSet;
        float threshold;
    };
    for (const SCase& c : {SCase{0, 1, 0.4f}, SCase{1, 1, 0.4f}, SCase{3, 3, 0.7f}, SCase{9, 1, 0.4f}}) {
        SCOPED_TRACE("profile id " + std::to_string(c.profileId));
        pb::BattleArgs args = Row();
        AddLegion(args, 1, 1, 1);
        AddLegion(args, 2, 4, 2);
        for (auto& faction : *args.mutable_factions()) {
            if (faction.id() == 2) faction.set_aiprofileid(c.profileId);
        }
        Start(args);
        AIBTAgentFaction* computer = m_ai->FindFactionAgent(2);
        ASSERT_NE(computer, nullptr);
        ASSERT_NE(computer->GetProfile(), nullptr);
        EXPECT_EQ(computer->GetProfile()->GetId(), c.playedSet);
        auto* selector = dynamic_cast<BTUtilitySelectorTask*>(computer->GetRoot()->FindTask(2));
        ASSERT_NE(selector, nullptr);
        EXPECT_FLOAT_EQ(selector->GetThreshold(), c.threshold);
        // The row's set survives the battle's save.
        pb::BattleArgs saved;
        m_controller->GetBattle()->SaveToArgs(&saved);
        for (const auto& faction : saved.factions()) {
            if (faction.id() == 2) {
                EXPECT_EQ(faction.aiprofileid(), c.profileId > 0 ? c.profileId : 0);
            }
        }
    }
}

}  // namespace

namespace {

TEST_F(EntityAITest, EveryPlayerFactionPlaysByACopyOfItsOwn) {
    pb::BattleArgs args = Row();
    AddLegion(args, 1, 1, 1)->set_strength(500);
    AddLegion(args, 2, 4, 2)->set_strength(500);
    CBattleInfo& battle = Start(args);
    // A load refuses a second player faction; the model may still come to
    // have one, and the AI is built again over it.
    battle.GetFaction(2)->SetPlayer(true);
    m_ai->OnBattleLoaded();

    AIBTAgentFaction* first = m_ai->FindFactionAgent(1);
    AIBTAgentFaction* second = m_ai->FindFactionAgent(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetProfile(), m_ai->FindPlayerProfile(1));
    EXPECT_EQ(second->GetProfile(), m_ai->FindPlayerProfile(2));
    EXPECT_NE(first->GetProfile(), second->GetProfile());
    EXPECT_EQ(m_ai->GetPlayerProfile(), m_ai->FindPlayerProfile(battle.GetPlayerFaction()->GetId()));

    // Both copies stay alive and take the auto plans; the first player's
    // agent and units read their own.
    const uint8_t plans[CEntityAI::kAutoPlanCount] = {1, 0, 1, 0};
    m_ai->SetAutoPlans(plans, 0.75f);
    m_ai->ApplyAutoPlans();
    for (AIBTAgentFaction* agent : {first, second}) {
        const SBTPref* level = agent->GetProfile()->FindByKey(CEntityAI::kAttackLevelKey);
        ASSERT_NE(level, nullptr);
        EXPECT_FLOAT_EQ(level->value, 0.75f);
        const SBTPref* threshold = agent->GetProfile()->FindByKey(CEntityAI::kThresholdKey);
        ASSERT_NE(threshold, nullptr);
        EXPECT_FLOAT_EQ(threshold->value, 0.4f);
    }
    EXPECT_TRUE(m_ai->ThinkFaction(1));
    EXPECT_TRUE(m_ai->ThinkFaction(2));
    EXPECT_EQ(m_ai->FindPlayerProfile(3), nullptr);
}

}  // namespace
