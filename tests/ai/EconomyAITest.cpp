// A computer faction's economy: the upgrade and recruit candidates its
// trees read, and the commands its upgrade, recruit and general actions push.
#include <gtest/gtest.h>

#include <memory>

#include "CEntityAI.h"
#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "battle/CommandTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Calls the AI's input reads and output actions one by one, by numeric code, on small rows of
// areas; the entity gets no domain and no strategy definitions. A test loads the tables it needs,
// builds battle arguments, and lets Computer start the battle and fill the context. ToComputerTurn
// then passes the turn and empties the queue, so that the command RunPushed finds is the one the
// action pushed. Tests that run several cases drop the AI and make a new controller after each.
class EconomyAITest : public CommandTest {
protected:
    std::unique_ptr<CEntityAI> m_ai;
    AIBTContext m_context;

    void TearDown() override {
        // The AI refers to the controller, so it goes before the base fixture tears down.
        if (m_ai) m_ai->Exit(nullptr);
        m_ai.reset();
        CommandTest::TearDown();
    }
    // Areas 1..3 the player's, 4..6 the computer's; a town on area 4, the computer's seat.
    pb::BattleArgs Field(int coin) {
        pb::BattleArgs args = Row(6);
        Build(args, 4, 1050100);
        FindAreaArgs(args, 4)->set_primary(true);
        FactionArgs(args, 2)->set_coin(coin);
        // Tech is ample for the 5 that the town's upgrade costs, which leaves coin to decide
        // whether it is affordable.
        FactionArgs(args, 2)->set_tech(10);
        return args;
    }
    // The faction may also be the player's, id 1, as the tactic tests use it. It must have an
    // agent, since the result is dereferenced unchecked. The context keeps raw pointers into the
    // AI and its agent, so it holds only until m_ai is reset, and each new battle needs another
    // call.
    AIBTAgentFaction& Computer(const pb::BattleArgs& args, int factionId = 2, int stage = 0) {
        Start(args, stage);
        m_ai = std::make_unique<CEntityAI>(*m_controller, nullptr, nullptr);
        EXPECT_TRUE(m_ai->Init(nullptr));
        AIBTAgentFaction* agent = m_ai->FindFactionAgent(factionId);
        m_context = AIBTContext();
        m_context.agent = agent;
        m_context.inputHandler = agent->GetInputHandler();
        m_context.outputHandler = agent->GetOutputHandler();
        m_context.workingMemory = &agent->GetWorkingMemory();
        m_context.blackboard = &agent->GetBlackboard();
        m_context.allocations = &m_ai->GetAllocations();
        m_context.influenceMaps = m_ai->GetInfluenceMaps();
        return *agent;
    }
    float Read(int32_t category, int32_t code) { return m_context.inputHandler->GetValue(category, code, m_context); }
    EBTStatus Act(int32_t code) { return m_context.outputHandler->Execute(code, m_context); }
    // Drops what earlier reads and actions left in the agent's memories, so that the next ones
    // look at the battle as it stands now, for example after a legion or building has taken the
    // free place.
    void NewTick() {
        m_context.workingMemory->UnsetAll();
        m_context.blackboard->UnsetAll();
    }
    // Province 3 (of the conquest of stage 1) is city 3: areas 4 and 5 of the
    // computer's; city 1 the player's.
    static pb::BattleArgs ProvinceField(int coin) {
        pb::BattleArgs args = Row(6, 1);
        for (pb::BattleAreaArgs& area : *args.mutable_areas()) {
            // Areas 1 to 3 go to city 1, 4 and 5 to city 3, and 6 to city 2. Area 6 is the
            // computer's too, but lies outside the province under test.
            area.set_cityid(area.id() <= 3 ? 1 : area.id() <= 5 ? 3 : 2);
            area.set_primary(area.id() == 1 || area.id() == 4);
        }
        FactionArgs(args, 2)->set_coin(coin);
        // Off the fifth rounds, in which the start itself hands whole provinces to their holders.
        args.set_currentround(1);
        return args;
    }
    // The computer's town of one building slot on area 4 seats city 3, which
    // also holds the free areas 5 and 6.
    static pb::BattleArgs TownField(int coin) {
        pb::BattleArgs args = Row(6);
        // LoadBuildingKinds adds this terrain, so tests using this field call it before the battle
        // starts.
        Build(args, 4, 1054100);
        for (pb::BattleAreaArgs& area : *args.mutable_areas()) {
            area.set_cityid(area.id() <= 3 ? 1 : 3);
            area.set_primary(area.id() == 4);
        }
        FactionArgs(args, 2)->set_coin(coin);
        FactionArgs(args, 2)->set_tech(10);
        return args;
    }
    // The player ends its turn; the computer's begins with an empty queue.
    void ToComputerTurn() {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        for (int i = 0; i < 100 && Battle().GetCurrentFaction()->GetId() != 2; ++i)
            m_controller->UpdateState(0.1f);
        ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 2);
        // Anything already queued in the computer's turn would otherwise be taken for the command
        // of the action under test.
        m_controller->ClearCommands(true);
    }
    // The text of the command an action pushed, after which it runs to its
    // end; "" when none was pushed.
    std::string RunPushed() {
        IBattleCommand* command = m_controller->GetCurrentCommand();
        if (command == nullptr) return "";
        // The text is copied first, because the command may no longer exist once it is popped.
        const std::string text = command->ToString();
        // The pointer is compared before each use, so the command is touched only while it is
        // still the current one. A done command is popped and an unfinished one driven on, for at
        // most 100 steps.
        for (int i = 0; i < 100 && m_controller->GetCurrentCommand() == command; ++i) {
            if (command->GetState() == IBattleCommand::kStateDone) {
                m_controller->PopNextCommand();
            } else {
                m_controller->DriveCurrentCommand(0.1f);
            }
        }
        return text;
    }
};

TEST_F(EconomyAITest, UpgradeCandidatesNeedTheNextLevelAndItsPrice) {
    struct Case {
        int coin;
        float listed;
    };
    // The town's level facility costs 50 coin and 5 tech for its second level.
    for (const Case& c : {Case{100, 1.0f}, Case{20, 0.0f}}) {
        // With 100 coin the price of 50 is met, so one candidate is listed and the ratio is 1;
        // with 20 the same town is considered but not listed, and both values are 0.
        Computer(Field(c.coin));
        EXPECT_EQ(Read(2, 1), c.listed) << c.coin;
        EXPECT_FLOAT_EQ(Read(3, 40), c.listed) << c.coin;
        // No farm anywhere: nothing considered, ratio 0.
        EXPECT_EQ(Read(3, 49), 0.0f);
        // The AI has to be gone before NewController replaces the controller it refers to.
        m_ai->Exit(nullptr);
        m_ai.reset();
        NewController();
    }
}

TEST_F(EconomyAITest, AnUpgradeIsPushedThroughTheQueueAndAnEmptyListFails) {
    Computer(Field(100));
    // The computer's turn.
    ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    for (int i = 0; i < 100 && Battle().GetCurrentFaction()->GetId() != 2; ++i) m_controller->UpdateState(0.1f);
    ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 2);
    m_controller->ClearCommands(true);
    EXPECT_EQ(Act(38), EBTStatus::Failure) << "no farm to upgrade";
    // A pushed command may wait in the queue or already be the current one, so both places are
    // counted.
    const std::size_t before = m_controller->GetPendingCount() + (m_controller->GetCurrentCommand() != nullptr ? 1 : 0);
    EXPECT_EQ(Act(30), EBTStatus::Success);
    EXPECT_EQ(m_controller->GetPendingCount() + (m_controller->GetCurrentCommand() != nullptr ? 1 : 0), before + 1);
    // Placing a general needs this tick's free general and query result.
    EXPECT_EQ(Act(63), EBTStatus::Failure);
    EXPECT_EQ(Act(64), EBTStatus::Failure);
}

// Troop 11301 recruits as kind 1 (infantry) in a town's level facility.
std::string InfantryTroops() {
    std::string troops = kCommandTroops;
    // Removing the last character opens the JSON array for another row. The table text must
    // therefore end exactly in its closing bracket and already hold a row, since a comma follows.
    troops.pop_back();
    return troops + R"(, {"Id": 11301, "Category": 1, "TypeA": 1, "TypeB": 1, "RateA": 1.0, "RateB": 1.0,
        "Mobility": 9, "Strength": 1000, "CostCoin": 100, "CostFood": 50, "HostFacilityTypes": [10]}])";
}

std::string InfantryLevels() {
    std::string levels = CommandTroopLevels();
    levels.pop_back();
    // One row for each level from 0 to 30, with the level added to the id: level 7 becomes
    // 1130107.
    for (int level = 0; level <= 30; ++level)
        levels += ", {\"Id\": " + std::to_string(1130100 + level) + ", \"TroopId\": 11301, \"Level\": " +
                  std::to_string(level) + "}";
    return levels + "]";
}

TEST_F(EconomyAITest, RecruitPlacesALegionOfTheKindOnTheTown) {
    m_bundle.Load("Troop", InfantryTroops());
    m_bundle.Load("TroopLevel", InfantryLevels());
    // Linking comes after both loads, because the level rows name their troop by id, and before
    // the battle starts.
    m_bundle.data.LinkTables();
    pb::BattleArgs args = Field(1000);
    // The troop costs food as well as coin, 50 for this one.
    FactionArgs(args, 2)->set_food(500);
    Computer(args);
    ToComputerTurn();
    EXPECT_EQ(Act(56), EBTStatus::Failure) << "no cavalry host";
    ASSERT_EQ(Act(55), EBTStatus::Success);
    const std::string pushed = RunPushed();
    // Only the start of the text is compared: area 4 and troop 11301 are fixed, the remaining
    // arguments are left open.
    EXPECT_EQ(pushed.rfind("BattleCreateLegionCommand(4, 11301, ", 0), 0u) << pushed;
    const CBattleLegionInfo* legion = Area(4)->GetLegion();
    ASSERT_NE(legion, nullptr);
    EXPECT_EQ(legion->GetFactionId(), 2);
    EXPECT_LT(Faction(2)->GetCoin(), 1000);
    // The town is taken now: nothing is listed, nothing pushed.
    NewTick();
    EXPECT_EQ(Act(55), EBTStatus::Failure);
    EXPECT_EQ(m_controller->GetCurrentCommand(), nullptr);
}

TEST_F(EconomyAITest, RecruitWithoutThePriceFails) {
    m_bundle.Load("Troop", InfantryTroops());
    m_bundle.Load("TroopLevel", InfantryLevels());
    m_bundle.data.LinkTables();
    // One coin short of the troop's price of 100.
    Computer(Field(99));
    ToComputerTurn();
    EXPECT_EQ(Act(55), EBTStatus::Failure);
    EXPECT_EQ(m_controller->GetCurrentCommand(), nullptr);
    EXPECT_EQ(Area(4)->GetLegion(), nullptr);
}

TEST_F(EconomyAITest, ProvinceIsTakenOverWhenHeldWholeAndPaid) {
    m_bundle.Load("Province", R"([{"Id": 1, "ConquestId": 5, "CityIds": [1], "CostCoin": 10},
        {"Id": 3, "ConquestId": 5, "CityIds": [3], "CostCoin": 100}])");
    struct SCase {
        const char* what;
        int coin;
        bool listed;
        bool pushed;
    };
    // The first case has coin to spare and fails only for want of the list; the other two sit on
    // either side of the price of 100, which is enough when met exactly.
    const SCase cases[] = {
        {"no primary areas listed yet", 500, false, false},
        {"too little coin", 99, true, false},
        {"held whole and paid", 100, true, true},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        Computer(ProvinceField(test.coin), 2, 1);
        ToComputerTurn();
        if (test.listed) {
            // Action 4 lists the primary areas that action 61 works from, so it has to run first
            // in the same tick.
            EXPECT_EQ(Act(4), EBTStatus::Success);
        }
        ASSERT_EQ(Act(61), test.pushed ? EBTStatus::Success : EBTStatus::Failure);
        EXPECT_EQ(RunPushed(), test.pushed ? "BattleManageProvinceCommand(3)" : "");
        EXPECT_EQ(Faction(2)->GetProvinceManagers().contains(3), test.pushed);
        if (test.pushed) {
            // The list is still in memory here, so the refusal comes from the manager the province
            // now has.
            EXPECT_EQ(Act(61), EBTStatus::Failure) << "managed already";
        }
        m_ai->Exit(nullptr);
        m_ai.reset();
        NewController();
    }
}

TEST_F(EconomyAITest, ProvinceSharedWithAnotherOwnerIsLeft) {
    m_bundle.Load("Province", R"([{"Id": 3, "ConquestId": 5, "CityIds": [3], "CostCoin": 10}])");
    // With 500 coin against a price of 10, money cannot be the reason for the refusal. Moving area
    // 3 leaves the computer with two of the city's three areas.
    pb::BattleArgs args = ProvinceField(500);
    FindAreaArgs(args, 3)->set_cityid(3);  // the player's area in city 3
    Computer(args, 2, 1);
    ToComputerTurn();
    EXPECT_EQ(Act(4), EBTStatus::Success);
    EXPECT_EQ(Act(61), EBTStatus::Failure);
}

// The player's country lists a tactic of the reserved range, an unknown one and tactic 1.
void LoadTactics(CTableBundle& bundle) {
    bundle.Load("Tactic", R"([{"Id": 1, "Mana": 100, "BuffIds": [20002]}, {"Id": 10050, "Mana": 1}])");
    // The order matters: 10050 comes first and costs only 1 mana, and 3 has no row in the table,
    // so choosing tactic 1 shows that both were passed over.
    bundle.Load("Country", R"([{"Id": 1, "TacticIds": [10050, 3, 1]}])");
    bundle.data.LinkTables();
}

TEST_F(EconomyAITest, TacticIsAppliedForThePlayerInAutoMode) {
    LoadTactics(m_bundle);
    pb::BattleArgs args = Field(100);
    for (pb::BattleFactionArgs& faction : *args.mutable_factions()) {
        faction.set_countryid(1);
        faction.set_mana(150);
    }
    Computer(args, 1);
    m_controller->SetAutoMode(true);
    ASSERT_EQ(Act(62), EBTStatus::Success);
    EXPECT_EQ(RunPushed(), "BattleApplyTacticCommand(1)");
    // 150 mana less the tactic's 100.
    EXPECT_EQ(Player().GetMana(), 50);
    EXPECT_EQ(Player().GetActionCount("ApplyTactic"), 1);
    // Tactic 1 is in effect and 10050 is never chosen.
    EXPECT_EQ(Act(62), EBTStatus::Failure);
    EXPECT_EQ(RunPushed(), "");
}

TEST_F(EconomyAITest, TacticIsNotForAComputerFactionOrWithoutMana) {
    LoadTactics(m_bundle);
    pb::BattleArgs args = Field(100);
    for (pb::BattleFactionArgs& faction : *args.mutable_factions()) {
        faction.set_countryid(1);
        // One mana short of the tactic's 100.
        faction.set_mana(99);
    }
    // The computer gets plenty, so that its refusal further down cannot come from mana. The same
    // arguments start both battles.
    FactionArgs(args, 2)->set_mana(500);
    Computer(args, 1);
    m_controller->SetAutoMode(true);
    EXPECT_EQ(Act(62), EBTStatus::Failure) << "too little mana";
    m_controller->SetAutoMode(false);
    m_ai->Exit(nullptr);
    m_ai.reset();
    NewController();
    Computer(args);
    ToComputerTurn();
    // The tactic command is the player's only.
    EXPECT_EQ(Act(62), EBTStatus::Failure);
    EXPECT_EQ(Faction(2)->GetMana(), 500);
}

// A town of one building slot (10541), a barracks kind of infantry facility
// 2101 (10721), and the tower 10801 of the command tables.
std::string Appended(std::string table, const char* rows) {
    // The table is taken by value, so the shared constant stays as it is. The rows may hold
    // several objects, already separated by commas.
    table.pop_back();
    return table + ", " + rows + "]";
}

void LoadBuildingKinds(CTableBundle& bundle) {
    bundle.Load("Facility", Appended(kCommandFacilities,
                                     R"({"Id": 2101, "Type": 21, "Level": 1, "CostCoin": 30, "CostTech": 3})"));
    bundle.Load("TerrainType",
                Appended(kCommandTerrainTypes,
                         R"({"Id": 10541, "Func": 1, "Level": 1, "Compatible": true, "CustomBuildingLimit": 1,
                             "OwnedFacilityIds": [1201, 1001]},
                            {"Id": 10721, "Func": 2, "Level": 1, "Compatible": true, "OwnedFacilityIds": [2101]})"));
    bundle.Load("Terrain", Appended(kCommandTerrains, R"({"Id": 1054100, "TypeId": 10541, "Layers": [2]},
                                                        {"Id": 1072100, "TypeId": 10721, "Layers": [2]})"));
    // Linked once all three tables hold their new rows, as they refer to each other by id: terrain
    // 1072100 is of type 10721, which owns facility 2101.
    bundle.data.LinkTables();
}

TEST_F(EconomyAITest, BarracksAndTowersGoUpOnAFreeAreaOfTheCity) {
    LoadBuildingKinds(m_bundle);
    struct SCase {
        int action;
        int ratio;
        int kind;
    };
    // Each case pairs a build action with the ratio its candidates are read through and the
    // building kind expected: 10721 for the barracks, 10801 for the tower.
    for (const SCase& test : {SCase{41, 51, 10721}, SCase{53, 61, 10801}}) {
        SCOPED_TRACE(test.action);
        Computer(TownField(100));
        ToComputerTurn();
        EXPECT_FLOAT_EQ(Read(3, test.ratio), 1.0f);
        ASSERT_EQ(Act(test.action), EBTStatus::Success);
        const std::string pushed = RunPushed();
        // Either free area will do. If 5 is empty the building is taken to be on 6, which the
        // assertion on the area's building then confirms.
        const int area = Area(5)->GetBuilding() != nullptr ? 5 : 6;
        EXPECT_EQ(pushed, "BattleCreateBuildingCommand(" + std::to_string(area) + ", " +
                              std::to_string(test.kind) + ")");
        ASSERT_NE(Area(area)->GetBuilding(), nullptr);
        EXPECT_LT(Faction(2)->GetCoin(), 100);
        // The town's one slot is taken now.
        NewTick();
        // At a price of 30 or 40, the 100 coin would still pay for a second building, so it is the
        // limit of one that brings the ratio to 0.
        EXPECT_FLOAT_EQ(Read(3, test.ratio), 0.0f);
        EXPECT_EQ(Act(test.action), EBTStatus::Failure);
        m_ai->Exit(nullptr);
        m_ai.reset();
        NewController();
    }
}

TEST_F(EconomyAITest, BuildingsNeedTheirPriceAndAKind) {
    LoadBuildingKinds(m_bundle);
    // One coin below the barracks and well below the tower, so price refuses both, while action 42
    // has no kind to build at any price.
    Computer(TownField(29));
    ToComputerTurn();
    EXPECT_EQ(Act(41), EBTStatus::Failure) << "barracks cost 30";
    EXPECT_EQ(Act(42), EBTStatus::Failure) << "no cavalry barracks kind";
    EXPECT_EQ(Act(53), EBTStatus::Failure) << "tower costs 40";
    EXPECT_EQ(m_controller->GetCurrentCommand(), nullptr);
    // A kind that exists but cannot be paid for counts as no candidate in the ratio.
    EXPECT_FLOAT_EQ(Read(3, 51), 0.0f);
}

}  // namespace
