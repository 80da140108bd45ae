// Influence maps over small fields of areas: how far and how much a legion's
// power spreads, the full rebuild from the legions, and the incremental
// update from recorded changes, which must agree with a rebuild.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "controller/CWeightedGraph.h"
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "influence/CInfluenceMap.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Land troops of power 100 / reach 4 and power 40 / reach 3 at strength 1000;
// a ship of power 20 / reach 1.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 4, "MaxRange": 2, "Strength": 1000},
    {"Id": 11201, "Category": 1, "MaxAttack": 10, "Defence": 10, "Mobility": 7, "Strength": 1000},
    {"Id": 41101, "Category": 2, "MaxAttack": 5, "Defence": 5, "Mobility": 1, "Strength": 1000}])";

class InfluenceMapTest : public BattleModelTest {
protected:
    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Troop", kTroops);
    }

    // Areas 1..5 in a row, each two cells wide, factions 1 and 2 (enemies) and 3 (1's group).
    static pb::BattleArgs Row() {
        SField field;
        field.w = 10;
        field.h = 2;
        pb::BattleArgs args = FieldBattle(7, field);
        AddFaction(args, 1, 1);
        AddFaction(args, 2, 2);
        AddFaction(args, 3, 1);
        return args;
    }
    // Areas 1..24 in four rows of six.
    static pb::BattleArgs Grid() {
        SField field;
        field.w = 12;
        field.h = 8;
        pb::BattleArgs args = FieldBattle(7, field);
        AddFaction(args, 1, 1);
        AddFaction(args, 2, 2);
        return args;
    }
    static void Place(pb::BattleArgs& args, int id, int area, int faction, int troop = 11101, int strength = 1000) {
        AddLegion(args, id, area, faction, troop)->set_strength(strength);
    }
    // Values of areas 1..n, missing entries as 0.
    static std::vector<int> Values(const CInfluenceMap& map, int n) {
        std::vector<int> values;
        for (int area = 1; area <= n; ++area) values.push_back(map.GetInfluence(area));
        return values;
    }
    // Every map's non-zero values, by faction and area.
    static std::map<std::pair<int, int>, int> Snapshot(const AIInfluenceMaps& maps, const std::vector<int>& factions) {
        std::map<std::pair<int, int>, int> values;
        for (int faction : factions) {
            const CInfluenceMap* map = maps.FindFactionMap(faction);
            if (map == nullptr) continue;
            for (const auto& [area, value] : map->GetValues()) {
                if (value != 0) values[{faction, area}] = value;
            }
        }
        return values;
    }
};

TEST_F(InfluenceMapTest, LegionPowerAndReachFollowTroops) {
    struct SCase {
        int troop;
        bool ship;
        int strength;
        int power;
        int reach;
    };
    const SCase cases[] = {
        {11101, false, 1000, 100, 4},
        {11201, false, 1000, 40, 3},
        {11101, true, 1000, 120, 4},  // the ship adds its own share
        {11201, false, 333, 13, 3},   // 333 x 20 x 0.002 = 13.32
        {11101, false, 0, 0, 4},
    };
    for (const SCase& c : cases) {
        pb::BattleArgs args = Row();
        pb::BattleLegionArgs* legion = AddLegion(args, 1, 1, 1, c.troop);
        legion->set_strength(c.strength);
        if (c.ship) legion->add_troops()->set_id(41101);
        CBattleInfo& battle = Build(args);
        const CBattleLegionInfo* built = battle.GetLegion(1);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(GetLegionPower(*built), c.power) << c.troop << " at " << c.strength;
        EXPECT_EQ(GetLegionReach(*built), c.reach) << c.troop;
    }
}

TEST_F(InfluenceMapTest, SpreadFallsOffWithSteps) {
    struct SCase {
        int reach;
        bool ignore;
        float amount;
        std::vector<int> values;  // areas 1..5 from area 1
        std::size_t entries;
    };
    const SCase cases[] = {
        {4, false, 100.0f, {100, 75, 50, 25, 0}, 5},
        {4, false, -100.0f, {-100, -75, -50, -25, 0}, 5},
        {3, false, 100.0f, {100, 66, 33, 0, 0}, 4},
        {4, true, 100.0f, {0, 0, 0, 0, 0}, 5},  // entries made, nothing added
        {0, false, 100.0f, {0, 0, 0, 0, 0}, 1},
        {-2, false, 100.0f, {0, 0, 0, 0, 0}, 1},
        {4, false, 0.9f, {0, 0, 0, 0, 0}, 0},
        {4, false, -0.99f, {0, 0, 0, 0, 0}, 0},
    };
    CBattleInfo& battle = Build(Row());
    AIWeightedGraph graph(&battle);
    for (const SCase& c : cases) {
        CInfluenceMap map;
        map.AddInfluence(graph, 1, c.reach, c.ignore, c.amount);
        EXPECT_EQ(Values(map, 5), c.values) << "reach " << c.reach << " amount " << c.amount;
        EXPECT_EQ(map.GetValues().size(), c.entries) << "reach " << c.reach << " amount " << c.amount;
    }
}

TEST_F(InfluenceMapTest, NegativeAmountTakesBackExactly) {
    CBattleInfo& battle = Build(Grid());
    AIWeightedGraph graph(&battle);
    CInfluenceMap map;
    for (int reach = 1; reach <= 7; ++reach) {
        map.AddInfluence(graph, 8, reach, false, 97.0f);
        map.AddInfluence(graph, 8, reach, false, -97.0f);
    }
    for (const auto& [area, value] : map.GetValues()) EXPECT_EQ(value, 0) << "area " << area;
    EXPECT_FALSE(map.GetValues().empty());
}

TEST_F(InfluenceMapTest, SpreadStopsAtAreasOutOfPlay) {
    CBattleInfo& battle = Build(Row());
    battle.GetArea(3)->SetStatus(1);
    AIWeightedGraph graph(&battle);
    CInfluenceMap map;
    map.AddInfluence(graph, 1, 4, false, 100.0f);
    EXPECT_EQ(Values(map, 5), (std::vector<int>{100, 75, 0, 0, 0}));
    EXPECT_EQ(map.GetValues().count(3), 0u);
    EXPECT_EQ(map.GetValues().count(4), 0u);
}

// The spread reaches the areas, at the steps, of the graph's own range search
// with every step costing 1: from every start (one out of play, one missing)
// and every reach, around a hole in the field.
TEST_F(InfluenceMapTest, SpreadFollowsTheRangeSearch) {
    CBattleInfo& battle = Build(Grid());
    for (int hole : {9, 10, 15}) battle.GetArea(hole)->SetStatus(1);
    AIWeightedGraph graph(&battle);
    for (int start : {1, 8, 9, 24, 99}) {
        for (int reach = 0; reach <= 8; ++reach) {
            SCOPED_TRACE("start " + std::to_string(start) + ", reach " + std::to_string(reach));
            AIPassOption option(battle, 0, 0);
            option.SetAllFlags();
            AreaSearchContext context;
            context.option = &option;
            SearchAreas(&battle, start, reach, graph, context, false);
            CInfluenceMap map;
            map.AddInfluence(graph, start, reach, false, 800.0f);
            std::map<int, int> expected;
            for (const auto& [area, cost] : context.costs) {
                const float share = reach <= 0 ? 0.0f : 1.0f - static_cast<float>(cost) / static_cast<float>(reach);
                expected[area] = static_cast<int>(share * 800.0f);
            }
            const std::map<int, int> spread(map.GetValues().begin(), map.GetValues().end());
            EXPECT_EQ(spread, expected);
        }
    }
}

TEST_F(InfluenceMapTest, FullUpdateSumsLegionsAndTellsFriendFromFoe) {
    pb::BattleArgs args = Row();
    Place(args, 1, 1, 1);          // 100, reach 4
    Place(args, 2, 5, 2, 11201);   // 40, reach 3
    Place(args, 3, 3, 3, 11201);   // 40, reach 3, friend of 1
    CBattleInfo& battle = Build(args);
    AIInfluenceMaps maps(battle);
    for (int faction : {1, 2, 3}) maps.GetFactionMap(faction);
    maps.RecordChange(1, 1, 5, 5);
    maps.Update(true);
    EXPECT_TRUE(maps.GetPending().empty());
    EXPECT_EQ(Values(maps.GetFactionMap(1), 5), (std::vector<int>{100, 75, 50, 25, 0}));
    EXPECT_EQ(Values(maps.GetFactionMap(2), 5), (std::vector<int>{0, 0, 13, 26, 40}));
    EXPECT_EQ(Values(maps.GetFactionMap(3), 5), (std::vector<int>{13, 26, 40, 26, 13}));
    // Faction 2's foes are 1 and 3; 1's foe is 2 alone.
    EXPECT_EQ(maps.GetEnemyInfluence(2, 2), 75 + 26);
    EXPECT_EQ(maps.GetEnemyInfluence(1, 4), 26);
    EXPECT_EQ(maps.GetEnemyInfluence(9, 4), 0);
    // Outside a conquest there is no agreement, so friends are one's own.
    EXPECT_EQ(maps.GetFriendlyInfluence(1, 2), 75);

    // A second rebuild starts from empty maps.
    maps.Update(true);
    EXPECT_EQ(maps.GetFactionMap(1).GetInfluence(1), 100);
}

// In a conquest, factions agreed above level 2 add to each other's friendly
// influence; any agreement above 0 ends their enmity.
TEST_F(InfluenceMapTest, FriendlyInfluenceCountsAgreedFactions) {
    struct SCase {
        int agreement;
        int friendly;  // faction 1 at area 4
        int enemy;
    };
    const SCase cases[] = {{2, 25, 0}, {3, 25 + 26, 0}, {0, 25, 26}};
    for (const SCase& c : cases) {
        pb::BattleArgs args = Row();
        Place(args, 1, 1, 1);
        Place(args, 2, 5, 2, 11201);
        CBattleInfo& battle = Build(args);
        battle.SetGameMode(1);
        SBattleRelation* relation = battle.CreateRelation(1, 2);
        ASSERT_NE(relation, nullptr);
        relation->Agreement = c.agreement;
        AIInfluenceMaps maps(battle);
        for (int faction : {1, 2}) maps.GetFactionMap(faction);
        maps.Update(true);
        EXPECT_EQ(maps.GetFriendlyInfluence(1, 4), c.friendly) << "agreement " << c.agreement;
        EXPECT_EQ(maps.GetEnemyInfluence(1, 4), c.enemy) << "agreement " << c.agreement;
    }
}

// A legion whose faction id was reset to 0 (or names no faction) spreads
// nothing and makes no map; the others are rebuilt as usual.
TEST_F(InfluenceMapTest, FullUpdateSkipsLegionsOfNoFaction) {
    pb::BattleArgs args = Row();
    Place(args, 1, 1, 1);
    Place(args, 2, 3, 2);
    Place(args, 3, 5, 2);
    CBattleInfo& battle = Build(args);
    battle.GetLegion(2)->SetFactionId(0);
    battle.GetLegion(3)->SetFactionId(7);
    AIInfluenceMaps maps(battle);
    maps.GetFactionMap(1);
    maps.Update(true);
    EXPECT_EQ(maps.FindFactionMap(0), nullptr);
    EXPECT_EQ(maps.FindFactionMap(7), nullptr);
    EXPECT_EQ(maps.FindFactionMap(2), nullptr);
    EXPECT_EQ(maps.GetFactionMap(1).GetInfluence(1), 100);
    EXPECT_EQ(maps.GetEnemyInfluence(1, 3), 0);
    EXPECT_EQ(maps.GetEnemyInfluence(0, 3), 0);
}

TEST_F(InfluenceMapTest, IncrementalUpdateAppliesRecordedChanges) {
    // The legion of faction 1 on area 1 is 100 / reach 4 now.
    struct SCase {
        const char* what;
        SInfluenceChange change;
        std::vector<int> values;  // faction 1 on areas 1..5 after the update
    };
    const SCase cases[] = {
        // Same power, other reach: skipped, the map keeps its stale spread.
        {"same power", {1, 1, 100, 2}, {10, 5, 0, 0, 0}},
        // Was 60 with the same reach: the difference is spread.
        {"power grew", {1, 1, 60, 4}, {50, 35, 20, 10, 0}},
        // Was 40 at reach 2: that is taken back, the 100 at reach 4 added.
        {"reach changed", {1, 1, 40, 2}, {70, 60, 50, 25, 0}},
        // Area 3 holds no legion of faction 1: its old 40 at reach 2 goes.
        {"legion left", {1, 3, 40, 2}, {10, -15, -40, -20, 0}},
        // Area 5 holds none and the change said so: nothing to do.
        {"nothing there", {1, 5, 0, 3}, {10, 5, 0, 0, 0}},
    };
    pb::BattleArgs args = Row();
    Place(args, 1, 1, 1);
    CBattleInfo& battle = Build(args);
    for (const SCase& c : cases) {
        AIInfluenceMaps maps(battle);
        // A stale spread of 10 at reach 2 from area 1.
        maps.GetFactionMap(1).AddInfluence(maps.GetGraph(), 1, 2, false, 10.0f);
        maps.RecordChange(c.change.factionId, c.change.areaId, c.change.power, c.change.reach);
        maps.Update(false);
        EXPECT_TRUE(maps.GetPending().empty()) << c.what;
        EXPECT_EQ(Values(maps.GetFactionMap(1), 5), c.values) << c.what;
    }
}

// Marches and a fall in strength, each recorded as the state before it;
// the incremental update ends where a full rebuild does.
TEST_F(InfluenceMapTest, IncrementalUpdateMatchesFullRebuild) {
    pb::BattleArgs args = Grid();
    Place(args, 1, 1, 1);
    Place(args, 2, 9, 1, 11201);
    Place(args, 3, 24, 2);
    Place(args, 4, 15, 2, 11201, 700);
    CBattleInfo& battle = Build(args);
    AIInfluenceMaps maps(battle);
    for (int faction : {1, 2}) maps.GetFactionMap(faction);
    maps.Update(true);

    struct SMove {
        int legion;
        int to;
        int strength;  // 0 keeps it
    };
    const SMove moves[] = {{1, 2, 0}, {3, 18, 0}, {2, 16, 500}, {1, 8, 0}, {4, 22, 0}, {3, 17, 300}};
    for (const SMove& move : moves) {
        CBattleLegionInfo* legion = battle.GetLegion(move.legion);
        CBattleAreaInfo* from = legion->GetArea();
        CBattleAreaInfo* to = battle.GetArea(move.to);
        ASSERT_EQ(to->GetLegion(), nullptr);
        maps.RecordChange(legion->GetFactionId(), from->GetId(), GetLegionPower(*legion), GetLegionReach(*legion));
        maps.RecordChange(legion->GetFactionId(), to->GetId(), 0, 0);
        legion->SetArea(to);
        if (move.strength > 0) legion->SetStrength(move.strength);
        maps.Update(false);

        AIInfluenceMaps rebuilt(battle);
        for (int faction : {1, 2}) rebuilt.GetFactionMap(faction);
        rebuilt.Update(true);
        EXPECT_EQ(Snapshot(maps, {1, 2}), Snapshot(rebuilt, {1, 2})) << "after legion " << move.legion;
    }
}

}  // namespace
