// The rogue randomisation's order of candidate cities and its pick of generals.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "model/rogue/BattleRogueRules.h"

namespace {

using namespace battletest;

// The terrain table holds one plain ground row and two building rows of different types, 11101 and
// 11005, so the candidate order can be checked on areas that differ only in their building. The
// battle itself comes from the base fixture.
class BattleRogueRulesTest : public BattleModelTest {
protected:
    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Terrain", R"([
            {"Id": 10000, "TypeId": 10000, "Layers": [0]},
            {"Id": 1110101, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100502, "TypeId": 11005, "Layers": [2]}])");
    }
    // The building goes through the same path as a loaded one: created on the cell, then filled
    // from a record that carries nothing but the terrain id. It stands on the area's first cell,
    // so the area must have at least one cell, as front() on an empty list is undefined.
    void PutBuilding(CBattleInfo& battle, int areaId, int terrainId) {
        pb::BattleBuildingArgs record;
        record.set_terrainid(terrainId);
        CBattleGridInfo* cell = battle.GetArea(areaId)->GetCells().front();
        CBattleBuildingInfo::Create(battle, *cell)->LoadFromArgs(record);
    }
};

// Area 1 gets the terrain that sorts last and area 3 none, so the expected order 3, 2, 1 is the
// exact reverse of the input. A function that left the list alone would fail on the first and last
// entries.
TEST_F(BattleRogueRulesTest, TerrainKeyOrdersBeforeTheDraw) {
    CBattleInfo& battle = Build(FieldBattle(7, SField{}));
    PutBuilding(battle, 1, 1100502);
    PutBuilding(battle, 2, 1110101);
    // Whatever the draws, key 2 x 10000 + draw sorts after key 1 x 10000 + draw,
    // and an area without a building (key 0) before both.
    for (uint32_t seed : {1u, 77u, 4242u, 99999u}) {
        battle.GetRandom().seed = seed;
        // The function reorders this vector in place, so it is built again for each seed.
        // Otherwise later seeds would start from a list that is already sorted.
        std::vector<CBattleAreaInfo*> areas = {battle.GetArea(1), battle.GetArea(2), battle.GetArea(3)};
        // A copy taken before the call. Stepping it by hand leaves the battle's generator alone
        // and shows where that one must end up.
        CRandom expected = battle.GetRandom();
        OrderRogueCandidates(areas, battle.GetRandom());
        EXPECT_EQ(areas[0]->GetId(), 3) << seed;
        EXPECT_EQ(areas[1]->GetId(), 2) << seed;
        EXPECT_EQ(areas[2]->GetId(), 1) << seed;
        // Three areas mean three draws of the same bound. The area without a building draws too,
        // although its place is fixed; skipping that draw would shift every later random step of
        // the battle.
        for (int i = 0; i < 3; ++i) expected.Next(10000);
        EXPECT_EQ(battle.GetRandom().seed, expected.seed) << "one draw per area";
    }
}

TEST(BattleRogueGeneral, PicksAmongTheUnusedOnly) {
    SGeneralSetting a;
    a.Id = 1;
    SGeneralSetting b;
    b.Id = 2;
    // The candidates are pointers to the two locals, so the checks below compare addresses and not
    // ids.
    const std::vector<const SGeneralSetting*> candidates = {&a, &b};
    std::set<int> used = {1};
    CRandom random;
    random.seed = 5;
    // General 1 is already in the used set, which leaves general 2 as the sole choice. The result
    // therefore doesn't depend on the seed.
    EXPECT_EQ(PickRogueGeneral(candidates, used, random), &b);
    // The pick adds its id to the caller's set. Repeated calls with one set thus hand out each
    // general at most once.
    EXPECT_EQ(used, (std::set<int>{1, 2}));
    // Both generals are used by now. The seed is kept to show that a pick with nobody to choose
    // returns null and leaves the generator where it was.
    const uint32_t seed = random.seed;
    EXPECT_EQ(PickRogueGeneral(candidates, used, random), nullptr);
    EXPECT_EQ(random.seed, seed) << "no draw without candidates";
    EXPECT_EQ(PickRogueGeneral({}, used, random), nullptr);
}

}  // namespace

namespace {

using namespace battletest;

// Three cities side by side: city 1 (area 1, no building, so always the
// capital), city 2 (areas 2 and 5) and city 3 (areas 3 and 6).
class BattleRogueRandomizeTest : public BattleModelTest {
protected:
    // The base tables are loaded first and then replaced by small ones, so that the outcome of a
    // draw can be told from a few rows. The host also gets a game controller, since the battle is
    // not randomised without one.
    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Terrain", R"([
            {"Id": 10000, "TypeId": 10000, "Layers": [0]},
            {"Id": 1110101, "TypeId": 11101, "Layers": [2]},
            {"Id": 1110102, "TypeId": 11101, "Layers": [2]},
            {"Id": 1110201, "TypeId": 11101, "Layers": [2]},
            {"Id": 1110301, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100401, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100402, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100403, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100501, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100502, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100503, "TypeId": 11005, "Layers": [2]}])");
        m_bundle.Load("TerrainType", R"([
            {"Id": 10000, "Func": 0, "Compatible": true},
            {"Id": 11101, "Func": 1, "Level": 1, "Compatible": true},
            {"Id": 11005, "Func": 1, "Level": 1, "Compatible": true}])");
        // Category 1 has one troop for each nation of the two generals, which lets a test match
        // troop and general by nation. The single row of category 2 with a quality is 11201. Rows
        // 40101 and 41101 carry neither nation nor quality.
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "Quality": 1, "Nation": 1},
            {"Id": 12101, "Category": 1, "TypeA": 2, "Quality": 1, "Nation": 2},
            {"Id": 11201, "Category": 2, "TypeA": 3, "Quality": 2},
            {"Id": 40101, "Category": 1, "TypeA": 1},
            {"Id": 41101, "Category": 2, "TypeA": 2}])");
        LoadGenerals("[0, 0, 2]");
        m_host.gameController = true;
    }
    // The argument is JSON text pasted into both rows, so it must be a complete array such as "[0,
    // 0, 2]". The third entry steers the ship: 2 leads to troop 11201, while a missing, negative
    // or too large entry leaves the ordinary ship. Two generals are just enough for the two enemy
    // city centres of the record.
    void LoadGenerals(const std::string& advantages) {
        m_bundle.Load("General", R"([
            {"Id": 2001, "CanRogue": true, "Nation": 1, "Quality": 1, "Advantages": )" + advantages + R"(},
            {"Id": 2002, "CanRogue": true, "Nation": 2, "Quality": 1, "Advantages": )" + advantages + R"(}])");
    }
    // Builds a fresh record for each call, so a test may change its copy. Game mode 4 makes it a
    // rogue battle, and the buildings on cells 2 and 4 stand on areas 2 and 3. Legions 10 and 12
    // hold those city centres; legion 11 stands on area 5, outside a centre.
    static pb::BattleArgs Record() {
        SField field;
        pb::BattleArgs args = FieldBattle(7, field);
        args.set_gamemode(4);
        // Indexed by area id minus one. Area 5, for example, reads cities[4] and belongs to city
        // 2. Areas 1 to 3 are the primary areas of their cities, areas 4 to 6 the second ones.
        const int cities[] = {1, 2, 3, 1, 2, 3};
        for (int area = 1; area <= 6; ++area) {
            pb::BattleAreaArgs* record = FindAreaArgs(args, area);
            record->set_cityid(cities[area - 1]);
            record->set_primary(area <= 3);
        }
        for (const int cell : {2, 4}) {
            pb::BattleBuildingArgs* building = args.add_buildings();
            building->set_gridid(cell);
            building->set_terrainid(1110101);
        }
        AddFaction(args, 1, 1);
        AddFaction(args, 2, 2);
        AddLegion(args, 10, 2, 2);
        AddLegion(args, 11, 5, 2);
        AddLegion(args, 12, 3, 2);
        return args;
    }
};

// Three loads on one host: a new record, the same record again and the saved result of the first.
// The first is checked field by field, the other two by comparing the serialised save, which also
// covers values not named here.
TEST_F(BattleRogueRandomizeTest, FixedSeedGivesTheSameBattleAndAReloadKeepsIt) {
    CBattleInfo& battle = Build(Record());
    EXPECT_EQ(m_host.randomized, 1);
    ASSERT_NE(battle.GetPlayerFaction(), nullptr);
    EXPECT_EQ(battle.GetPlayerFaction()->GetId(), 1);
    EXPECT_TRUE(battle.GetPlayerFaction()->IsPlayer());
    EXPECT_EQ(battle.GetPlayerFaction()->GetCapitalId(), 1);
    EXPECT_EQ(battle.GetLegion(11), nullptr) << "a legion near the capital outside a city centre leaves";
    // Area 4 has no building or legion of its own. It belongs to city 1 and follows its capital to
    // the player's faction, while the areas of cities 2 and 3 go to the enemy.
    EXPECT_EQ(battle.GetArea(4)->GetFactionId(), 1);
    for (const int areaId : {2, 3, 5, 6}) EXPECT_EQ(battle.GetArea(areaId)->GetFactionId(), 2) << areaId;
    for (const int legionId : {10, 12}) {
        const CBattleLegionInfo* legion = battle.GetLegion(legionId);
        ASSERT_NE(legion, nullptr) << legionId;
        ASSERT_NE(legion->GetGeneralInfo(), nullptr) << "a city centre always gets a general";
        // The general's row is looked up by id because the draw decides which of the two generals
        // this legion got. The troop must then match that row's nation, whichever it was.
        const SGeneralSetting* general = m_bundle.data.GetGeneralTable().Map.at(legion->GetGeneralId());
        ASSERT_NE(legion->GetTroop(0), nullptr);
        EXPECT_EQ(legion->GetTroop(0)->GetSetting()->Nation, general->Nation) << "troop and general of one nation";
        ASSERT_NE(legion->GetTroop(1), nullptr);
        EXPECT_EQ(legion->GetTroop(1)->GetId(), 11201) << "the ship of the general's quality";
        EXPECT_EQ(legion->GetAIAttitude(), 2);
        EXPECT_EQ(legion->GetAIStrategy(), 3);
        EXPECT_EQ(legion->GetSize(), 3);
        EXPECT_EQ(legion->GetFactionId(), 2);
        // The target is the legion's own area, so a garrison starts by holding its place.
        EXPECT_EQ(legion->GetTargetArea(), legion->GetAreaLink());
    }
    const std::string first = Save().SerializeAsString();

    Build(Record());
    EXPECT_EQ(Save().SerializeAsString(), first) << "same seed, same battle";

    // The save goes through its bytes and back, as a stored battle would. The host's counter is
    // not reset between builds, so it stands at three after this load.
    pb::BattleArgs saved;
    ASSERT_TRUE(saved.ParseFromString(first));
    Build(saved);
    EXPECT_EQ(m_host.randomized, 3) << "the flag is set on every rogue load";
    EXPECT_EQ(Save().SerializeAsString(), first) << "a saved rogue battle is not randomised again";
}

// Counts new legions over many seeds, because the chance of a guard can't be read from a single
// battle. The two cases differ only in which area of the city is the seat.
TEST_F(BattleRogueRandomizeTest, GuardsJoinALegionOfACityAtThirtyInAHundredOnlyOnItsSeat) {
    // A row of twelve areas: the capital is area 1; areas 7, 8 and 9 form a
    // city far from it, whose seat is area 8 or area 9. A legion stands on
    // area 8 and may call guards onto 7 and 9.
    const auto record = [](int seat, uint32_t seed) {
        // One row of blocks of one cell each, so area n consists of cell n - 1. The building cells
        // below rely on this: the capital's area 1 is cell 0, and a seat on area 8 is cell 7.
        SField field;
        field.w = 12;
        field.h = 1;
        field.bw = 1;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        args.set_gamemode(4);
        args.set_gameseed(seed);
        FindAreaArgs(args, 1)->set_cityid(1);
        FindAreaArgs(args, 1)->set_primary(true);
        for (const int area : {7, 8, 9}) FindAreaArgs(args, area)->set_cityid(2);
        FindAreaArgs(args, seat)->set_primary(true);
        // The capital's building sorts first whatever the draws.
        pb::BattleBuildingArgs* capital = args.add_buildings();
        capital->set_gridid(0);
        capital->set_terrainid(1110101);
        pb::BattleBuildingArgs* city = args.add_buildings();
        city->set_gridid(seat - 1);
        city->set_terrainid(1110102);
        AddFaction(args, 1, 1);
        AddFaction(args, 2, 2);
        AddLegion(args, 10, 8, 2);
        return args;
    };
    // The bounds are inclusive limits on the total over all seeds of a case. They are wide enough
    // for chance, but 95 lies below 130, so a legion that used the other case's rate would fall
    // outside its range.
    struct SCase {
        const char* name;
        int seat;
        int low;
        int high;
    };
    // 300 battles, two neighbours each: about 180 guards at 30 in 100, about 60 at 10.
    const SCase cases[] = {{"the legion on the seat", 8, 130, 230},
                           {"the legion beside the seat", 9, 25, 95}};
    for (const SCase& c : cases) {
        int guards = 0;
        // The seeds are fixed, so the totals are the same on each run and the test can't fail now
        // and then. With independent draws the spread is about 11 around 180 and about 7 around
        // 60, which leaves the limits more than four spreads away.
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            CBattleInfo& battle = Build(record(c.seat, seed));
            for (const int area : {7, 9}) {
                const CBattleLegionInfo* legion = battle.GetArea(area)->GetLegion();
                // Legion 10 comes from the record and is not a guard. Any other legion on the two
                // neighbouring areas was made by the randomisation.
                if (legion != nullptr && legion->GetId() != 10) ++guards;
            }
        }
        EXPECT_GE(guards, c.low) << c.name;
        EXPECT_LE(guards, c.high) << c.name;
    }
}

// Takes away one input at a time and checks that the load still succeeds and that the steps which
// don't need the input still run. A bad ship index costs just the ship, while a missing enemy
// faction or controller stops the whole randomisation.
TEST_F(BattleRogueRandomizeTest, MissingPiecesSkipTheirStep) {
    struct SCase {
        const char* name;
        const char* advantages;
        bool dropEnemy;
        bool controller;
        bool emptyPools;
    };
    // The three flags are dropEnemy, controller and emptyPools, in that order. The case with empty
    // pools has to stay last: it replaces the troop table, and the loop doesn't load the full one
    // again for a later case.
    const SCase cases[] = {
        {"ship index above the pools", "[0, 0, 9]", false, true, false},
        {"negative ship index", "[0, 0, -2]", false, true, false},
        {"fewer than three advantages", "[0, 0]", false, true, false},
        {"no enemy faction", "[0, 0, 2]", true, true, false},
        {"no game controller", "[0, 0, 2]", false, false, false},
        {"empty troop pools", "[0, 0, 2]", false, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadGenerals(c.advantages);
        if (c.emptyPools) {
            // Neither row has a nation or a quality, so no troop can be drawn for a general. Troop
            // 11101 stays in the table because the legions of the record already use it.
            m_bundle.Load("Troop", R"([
                {"Id": 11101, "Category": 1, "TypeA": 1},
                {"Id": 41101, "Category": 2, "TypeA": 2}])");
        }
        m_host.gameController = c.controller;
        pb::BattleArgs args = Record();
        // Faction 2 was added last, so this removes the enemy and leaves the player's faction. The
        // legions still name faction 2, and legion 10 must be there after the load all the same.
        if (c.dropEnemy) args.mutable_factions()->RemoveLast();
        CBattleInfo& battle = Build(args);
        const CBattleLegionInfo* legion = battle.GetLegion(10);
        ASSERT_NE(legion, nullptr);
        ASSERT_NE(legion->GetTroop(1), nullptr);
        EXPECT_EQ(legion->GetTroop(1)->GetId(), CBattleLegionInfo::kShipTroop) << "the ordinary ship";
        // Worked out from the case: the three ship cases and the empty pools still count as
        // randomised. For those the player faction is set and legion 11 has left; without an enemy
        // or a controller both stay as the record had them.
        const bool randomised = c.controller && !c.dropEnemy;
        EXPECT_EQ(battle.GetPlayerFaction() != nullptr, randomised);
        // Empty pools also leave the legion without a general, although the general table is full.
        // Giving a general and giving his troops go together.
        EXPECT_EQ(legion->GetGeneralInfo() != nullptr, randomised && !c.emptyPools);
        if (c.emptyPools) {
            EXPECT_EQ(legion->GetTroop(0)->GetId(), 11101) << "no pool, no new troop type";
        }
        EXPECT_EQ(battle.GetLegion(11) == nullptr, randomised);
    }
}

}  // namespace

namespace {

// The table lacks the other rogue terrains that the fixture normally offers. A building whose new
// terrain has no row must keep a valid one, both in the running battle and in the save, where a
// terrain id of 0 would leave nothing to load.
TEST_F(BattleRogueRandomizeTest, UnknownRogueTerrainKeepsTheBuilding) {
    m_bundle.Load("Terrain", R"([
        {"Id": 10000, "TypeId": 10000, "Layers": [0]},
        {"Id": 1110101, "TypeId": 11101, "Layers": [2]}])");
    CBattleInfo& battle = Build(Record());
    for (const int areaId : {2, 3}) {
        const CBattleBuildingInfo* building = battle.GetArea(areaId)->GetCells().front()->GetBuilding();
        ASSERT_NE(building, nullptr) << areaId;
        ASSERT_NE(building->GetTerrainSetting(), nullptr) << areaId;
    }
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.buildings_size(), 2);
    for (const pb::BattleBuildingArgs& building : saved.buildings()) EXPECT_NE(building.terrainid(), 0);
}

}  // namespace

namespace {

// Ten cities of three areas in two rows, far enough apart that legions
// stay, guards come, ambushes lie on the rough ground of the cities' far
// areas and buildings of higher levels roll treasures. The digest of the
// saved battles over many seeds pins every draw: a step that draws in
// another order, or one draw more or less, changes it.
class BattleRogueGoldenTest : public BattleRogueRandomizeTest {
protected:
    // Must be a multiple of three, since each city takes three columns side by side. Fifteen gives
    // five cities in each row.
    static constexpr int kColumns = 15;

    // Replaces the terrain tables of the base fixture after it has run. The building types now
    // have levels 1, 2, 4 and 6 instead of a uniform 1, and terrain 1040000 on layer 1 is the
    // rough ground.
    void SetUp() override {
        BattleRogueRandomizeTest::SetUp();
        m_bundle.Load("Terrain", R"([
            {"Id": 10000, "TypeId": 10000, "Layers": [0]},
            {"Id": 1040000, "TypeId": 10400, "Layers": [1]},
            {"Id": 1110101, "TypeId": 11101, "Layers": [2]},
            {"Id": 1110102, "TypeId": 11101, "Layers": [2]},
            {"Id": 1110201, "TypeId": 11102, "Layers": [2]},
            {"Id": 1110301, "TypeId": 11103, "Layers": [2]},
            {"Id": 1100401, "TypeId": 11102, "Layers": [2]},
            {"Id": 1100402, "TypeId": 11102, "Layers": [2]},
            {"Id": 1100403, "TypeId": 11103, "Layers": [2]},
            {"Id": 1100501, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100502, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100503, "TypeId": 11005, "Layers": [2]}])");
        m_bundle.Load("TerrainType", R"([
            {"Id": 10000, "Func": 0, "Compatible": true},
            {"Id": 10400, "Func": 0, "Compatible": true},
            {"Id": 11101, "Func": 1, "Level": 1, "Compatible": true},
            {"Id": 11102, "Func": 1, "Level": 4, "Compatible": true},
            {"Id": 11103, "Func": 1, "Level": 6, "Compatible": true},
            {"Id": 11005, "Func": 1, "Level": 2, "Compatible": true}])");
        m_bundle.Load("Item", R"([
            {"Id": 1001, "Category": 0},
            {"Id": 7101, "Category": 6, "DropRngs": [1, 12]},
            {"Id": 7102, "Category": 6, "DropRngs": [5, 60]},
            {"Id": 7103, "Category": 6, "DropRngs": [1, 100]}])");
    }
    // Builds the same field for each seed, so the battles differ by their draws alone. Each area
    // starts with a legion of faction 2, numbered 100 plus the area id, that is 101 to 130.
    static pb::BattleArgs GoldenRecord(uint32_t seed) {
        SField field;
        field.w = kColumns * 2;
        field.h = 4;
        pb::BattleArgs args = FieldBattle(7, field);
        args.set_gamemode(4);
        args.set_gameseed(seed);
        for (int area = 1; area <= field.AreaCount(); ++area) {
            const int row = (area - 1) / kColumns;
            const int column = (area - 1) % kColumns;
            pb::BattleAreaArgs* record = FindAreaArgs(args, area);
            // Area 20 has index 19, so it lies in row 1 and column 4. Its city is 1 * 5 + 4 / 3 +
            // 1 = 7, and it is not primary, as 4 % 3 is 1.
            record->set_cityid(row * (kColumns / 3) + column / 3 + 1);
            record->set_primary(column % 3 == 0);
        }
        for (pb::BattleGridArgs& cell : *args.mutable_grids()) {
            const int column = (cell.areaid() - 1) % kColumns;
            // Overwrites the second terrain entry of the cell. The setter of a repeated field
            // doesn't append, so the field record must already have that entry.
            if (column % 3 == 2) cell.set_terrainids(1, 1040000);
        }
        for (int area = 1; area <= field.AreaCount(); ++area) {
            // Passes the first area of each city, the same areas that are marked primary above.
            // Ten buildings result, one for each city.
            if ((area - 1) % kColumns % 3 != 0) continue;
            pb::BattleBuildingArgs* building = args.add_buildings();
            building->set_gridid(FindAreaCell(args, area));
            building->set_terrainid(1110101);
        }
        pb::BattleGoalArgs* goal = args.add_goals();
        goal->set_id(1);
        goal->set_condition(11);
        goal->set_parameterx(1);
        AddFaction(args, 1, 1);
        AddFaction(args, 2, 2);
        for (int area = 1; area <= field.AreaCount(); ++area) AddLegion(args, 100 + area, area, 2);
        return args;
    }
    // Takes the first cell in record order, so the building's place depends on the order of the
    // grids. The result -1 stands for an area without cells, which the areas of this field don't
    // produce.
    static int FindAreaCell(const pb::BattleArgs& args, int area) {
        for (const pb::BattleGridArgs& cell : args.grids()) {
            if (cell.areaid() == area) return cell.id();
        }
        return -1;
    }
};

// One FNV-1a pass over the bytes: xor first, then multiply, with the product wrapping at 64 bits.
// The digest is passed in and returned, so calls can be chained over several battles and their
// order counts.
uint64_t Fold(uint64_t digest, const std::string& bytes) {
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed.
        // Without it the digest would differ between platforms.
        digest ^= static_cast<unsigned char>(byte);
        digest *= 1099511628211ull;
    }
    return digest;
}

// Chains the saves of 40 seeded battles into one digest. It also depends on the saved form: a new
// field in the save changes the number even when no draw has moved.
TEST_F(BattleRogueGoldenTest, SeededBattlesKeepTheirDrawsInOrder) {
    uint64_t digest = 14695981039346656037ull;
    int treasures = 0;
    int ambushes = 0;
    int guards = 0;
    int elites = 0;
    int keys = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        CBattleInfo& battle = Build(GoldenRecord(seed));
        ASSERT_NE(battle.GetPlayerFaction(), nullptr) << seed;
        for (const CBattleAreaInfo* area : battle.GetAreaList()) {
            treasures += static_cast<int>(area->GetTreasureItems().size());
            keys += area->IsKey() ? 1 : 0;
            const CBattleLegionInfo* legion = area->GetLegion();
            if (legion == nullptr) continue;
            // Ids above 130 lie beyond the legions of the record, so such a legion was made by the
            // randomisation.
            guards += legion->GetTroop(0) != nullptr && legion->GetId() > 130 ? 1 : 0;
            elites += legion->GetExtraBuffId() == 400100 ? 1 : 0;
        }
        ambushes += static_cast<int>(m_host.withdrawn.size());
        // The list belongs to the host, which outlives each battle. Left uncleared, the entries of
        // one seed would be counted again for all later seeds.
        m_host.withdrawn.clear();
        digest = Fold(digest, Save().SerializeAsString());
    }
    // A digest can't tell that a step never ran. These counts make sure that every listed step
    // happened at least once, so that a change of the tables can't quietly empty the test.
    EXPECT_GT(treasures, 0) << "the digest covers the treasure draws";
    EXPECT_GT(ambushes, 0) << "the digest covers the ambushes";
    EXPECT_GT(guards, 0) << "the digest covers the guards";
    EXPECT_GT(elites, 0) << "the digest covers the elite legions";
    EXPECT_GT(keys, 0) << "the digest covers the key cities";
    EXPECT_EQ(digest, 3401847050937887876ull) << "the seeded battles changed";
}

}  // namespace
