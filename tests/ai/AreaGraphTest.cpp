// The AI's area graph: which steps it refuses and what the rest cost, for
// the flags of the pass option.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleTestSupport.h"
#include "controller/CWeightedGraph.h"
#include "model/area/CBattleAreaInfo.h"
#include "data/TroopTables.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;

// The two ships differ in mobility, 1 against 0, and that decides which legion may enter water
// below.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 4, "Strength": 1000},
    {"Id": 41101, "Category": 2, "MaxAttack": 5, "Defence": 5, "Mobility": 1, "Strength": 1000},
    {"Id": 41201, "Category": 2, "MaxAttack": 5, "Defence": 5, "Mobility": 0, "Strength": 1000}])";

class AreaGraphTest : public BattleModelTest {
protected:
    // The base fixture is set up first; the troop table then goes into its bundle before a test
    // builds a battle that looks troops up.
    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Troop", kTroops);
    }
};

// Areas 1..5 in a row; 2 is sea, 4 out of play. Faction 1's legion 1 (a
// ship that cannot sail) on 1 and legion 2 (with a ship) on 5; faction 2's legion 3 on 3.
TEST_F(AreaGraphTest, EdgeCostFollowsTheOptionFlags) {
    SField field;
    field.w = 10;
    field.h = 2;
    pb::BattleArgs args = FieldBattle(7, field);
    for (pb::BattleGridArgs& cell : *args.mutable_grids()) {
        // The terrain is changed in the arguments before Build, on all cells of area 2.
        if (cell.areaid() == 2) cell.set_terrainids(0, 1010200);
    }
    AddFaction(args, 1, 1);
    AddFaction(args, 2, 2);
    AddLegion(args, 1, 1, 1)->add_troops()->set_id(41201);
    AddLegion(args, 2, 5, 1)->add_troops()->set_id(41101);
    AddLegion(args, 3, 3, 2);
    CBattleInfo& battle = Build(args);
    // Brings the areas' terrain types up to date, which the sea check below relies on.
    for (CBattleAreaInfo* area : battle.GetAreaList()) area->RefreshTerrainTypes();
    battle.GetArea(4)->SetStatus(1);
    // These checks make sure the setup took hold. Without them a case expecting -1 could pass for
    // the wrong reason.
    ASSERT_TRUE(battle.GetArea(2)->HasTerrainType(CBattleAreaInfo::kSeaType));
    ASSERT_NE(battle.GetLegion(1)->GetTroop(1), nullptr);
    ASSERT_EQ(battle.GetLegion(1)->GetTroop(1)->GetSetting()->Id, 41201);
    AIWeightedGraph graph(&battle);

    std::vector<int> neighbors;
    // Area 4 is out of play and drops out, but area 2 stays although it is sea: water is judged by
    // the edge cost, not by the neighbour list.
    EXPECT_EQ(graph.GetNeighbors(3, neighbors), 1);
    EXPECT_EQ(neighbors, (std::vector<int>{2}));
    EXPECT_EQ(graph.GetNeighbors(99, neighbors), 0);

    // A marker in the table, not a cost. The loop replaces it with what the legion itself answers.
    constexpr int kMarchCost = -100;  // the legion's own march cost
    struct SCase {
        const char* what;
        int legion;  // 0: none
        bool unitSteps;
        bool ignoreWater;
        bool ignoreEnemies;
        bool hostileDestination;
        int destination;
        int from;
        int to;
        int cost;
    };
    // Without unit steps the cost comes from the legion, so with no legion the step is refused.
    // Area 3 holds the enemy: hostileDestination opens it when the destination is 3, but not when
    // it is 5 and the enemy merely stands on the way.
    const SCase cases[] = {
        {"no legion, real costs", 0, false, true, true, true, 0, 1, 2, -1},
        {"no legion, unit steps", 0, true, true, true, true, 0, 1, 2, 1},
        {"out of play", 0, true, true, true, true, 0, 5, 4, -1},
        {"water without ship", 1, true, false, true, true, 0, 1, 2, -1},
        {"water ignored", 1, true, true, true, true, 0, 1, 2, 1},
        {"water with ship", 2, true, false, true, true, 0, 3, 2, 1},
        {"enemy blocks", 1, true, true, false, false, 3, 2, 3, -1},
        {"enemy at the destination", 1, true, true, false, true, 3, 2, 3, 1},
        {"enemy short of the destination", 1, true, true, false, true, 5, 2, 3, -1},
        {"enemies ignored", 1, true, true, true, false, 0, 2, 3, 1},
        {"march cost", 1, false, true, true, true, 0, 1, 2, kMarchCost},
    };
    for (const SCase& c : cases) {
        // The context only points to the option, so both are made anew for each case and live
        // until the call is done.
        AIPassOption option(battle, c.from, c.destination);
        option.legion = c.legion > 0 ? battle.GetLegion(c.legion) : nullptr;
        option.unitSteps = c.unitSteps;
        option.ignoreWater = c.ignoreWater;
        option.ignoreEnemies = c.ignoreEnemies;
        option.hostileDestination = c.hostileDestination;
        AreaSearchContext context;
        context.option = &option;
        int expected = c.cost;
        if (expected == kMarchCost) {
            // The battle carries the path cost spent so far, so it is set to 0 before the legion
            // is asked.
            battle.SetPathSpentCost(0);
            expected = option.legion->GetMoveCost(*battle.GetArea(c.from), *battle.GetArea(c.to));
        }
        EXPECT_EQ(graph.GetEdgeCost(c.from, c.to, context), expected) << c.what;
    }
    // A context without an option must be refused, not followed through a null pointer.
    AreaSearchContext empty;
    EXPECT_EQ(graph.GetEdgeCost(1, 2, empty), -1);
}

// A bounded search over unit steps: costs and predecessors, range 0 keeps
// only the start, and a start out of play is still expanded.
TEST_F(AreaGraphTest, BoundedSearchReachesWithinRange) {
    SField field;
    field.w = 10;
    field.h = 2;
    CBattleInfo& battle = Build(FieldBattle(7, field));
    // The start itself is out of play, yet the search has to leave it.
    battle.GetArea(1)->SetStatus(1);
    AIWeightedGraph graph(&battle);
    AIPassOption option(battle, 0, 0);
    // There is no legion here, so the search depends on the flags for unit steps; otherwise each
    // step would be refused.
    option.SetAllFlags();
    AreaSearchContext context;
    context.option = &option;
    // Start 1, range 3: areas 2, 3 and 4 cost 1, 2 and 3. Area 5 would cost 4 and is left out.
    SearchAreas(&battle, 1, 3, graph, context);
    EXPECT_EQ(context.costs, (std::unordered_map<int32_t, int32_t>{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
    // The start is entered as its own predecessor, which is where a walk back along the path has
    // to stop.
    EXPECT_EQ(context.predecessors.at(1), 1);
    EXPECT_EQ(context.predecessors.at(4), 3);
    // The same context is used again on purpose: the new search must drop the four costs of the
    // first one.
    SearchAreas(&battle, 3, 0, graph, context);
    EXPECT_EQ(context.costs, (std::unordered_map<int32_t, int32_t>{{3, 0}}));
}

}  // namespace
