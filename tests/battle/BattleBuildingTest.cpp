// Buildings: the record and its sparse save, the set-up of a type's
// facilities, strength and its ratio, the protector's shared strength and
// repair, upgrades and resets of facilities, garrisons, guard mode and the
// building's buff keys.
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CBattleFile.h"
#include "TestPaths.h"
#include "battle/BattleTestSupport.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/BattleCombat.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;

// Keeps a log of what the battle reports, in the order it arrives, so tests can check both that a
// notice was sent and that a quiet removal sent none.
class CRemovalHost : public CTestHost {
public:
    // The pointers serve for comparing addresses. What they point to may be gone by the time a
    // test looks at the log.
    std::vector<std::pair<int, void*>> notices;
    std::vector<int> removed;

    // The notice is logged before it is passed on, so the base class still does its own handling.
    void NotifyObservers(int event, void* data) override {
        notices.emplace_back(event, data);
        CTestHost::NotifyObservers(event, data);
    }
    // Keeps the id and not the reference, because the legion is on its way out and the log
    // outlives it.
    void OnLegionRemoved(CBattleLegionInfo& legion) override { removed.push_back(legion.GetId()); }
};

// Eight areas of 2 x 2 cells on map 7: 1 2 3 4 over 5 6 7 8, all of faction
// 1; area n's first cell is kFirstCell[n]. The tables give a keep that
// upgrades twice (the last stage names no type), a tower that garrisons, a
// fortress that protects its neighbours and outposts for them.
class BattleBuildingTest : public ::testing::Test {
protected:
    // Entry 0 is padding so that an area's id can be used as the index. Neighbours in a row are 2
    // apart and the lower row adds 60: area 3 starts at cell 4, area 7 at 64.
    static constexpr int kFirstCell[9] = {0, 0, 2, 4, 6, 60, 62, 64, 66};
    static constexpr int kKeep = 1300100;
    static constexpr int kKeep2 = 1300200;
    static constexpr int kTower = 1300300;
    static constexpr int kFortress = 1300500;
    static constexpr int kOutpost = 1300600;

    // The tables, host and displays are declared before the battle that uses them, so they are
    // built first and destroyed after it.
    CTableBundle m_bundle;
    CRemovalHost m_host;
    CRecordingDisplays m_displays;
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;

    // Fills the tables with small round numbers that the expected values below are worked out
    // from, then prepares a battle record that each test extends before calling Build().
    void SetUp() override {
        LoadStandardTables(m_bundle);
        // NextId links the keep's stages: 1300100, 1300200, 1300900. The last has a terrain row
        // but its TypeId 13009 has no type row, which gives the tests a building without a type
        // setting.
        m_bundle.Load("Terrain", R"([
            {"Id": 10000, "TypeId": 10000, "Layers": [0]},
            {"Id": 1300100, "TypeId": 13001, "Layers": [2], "NextId": 1300200},
            {"Id": 1300200, "TypeId": 13002, "Layers": [2], "NextId": 1300900},
            {"Id": 1300900, "TypeId": 13009, "Layers": [2]},
            {"Id": 1300300, "TypeId": 13003, "Layers": [2]},
            {"Id": 1300500, "TypeId": 13005, "Layers": [2]},
            {"Id": 1300600, "TypeId": 13006, "Layers": [2]}])");
        // OwnedFacilityIds is what set-up adds to a fresh building. 999 is listed for the keep
        // without having a facility row, so set-up must pass over it. The fortress sums to 100 +
        // 600 = 700 strength, an outpost to 600.
        m_bundle.Load("TerrainType", R"([
            {"Id": 10000, "Func": 0, "Compatible": true},
            {"Id": 13001, "Func": 2, "Level": 1, "Compatible": true, "OwnedFacilityIds": [701, 711, 741, 999]},
            {"Id": 13002, "Func": 2, "Level": 2, "Compatible": true, "OwnedFacilityIds": [702, 712, 720]},
            {"Id": 13003, "Func": 3, "Level": 1, "Compatible": true, "TroopId": 31101, "OwnedFacilityIds": [701]},
            {"Id": 13005, "Func": 1, "Level": 1, "Compatible": true, "OwnedFacilityIds": [730, 701]},
            {"Id": 13006, "Func": 5, "Level": 1, "Compatible": true, "OwnedFacilityIds": [701]}])");
        // Rows that share a Type are levels of one facility: 710, 711 and 712 are levels 0, 1 and
        // 2 of type 12. 740 has a negative level, 760 has no level-0 row beside it, and 750's
        // strength of 99 makes integer division lose a fraction.
        m_bundle.Load("Facility", R"([
            {"Id": 701, "Type": 10, "Level": 1, "Strength": 600, "IncomeCoin": 60, "IncomeCoinC": 6},
            {"Id": 702, "Type": 10, "Level": 2, "Strength": 1000},
            {"Id": 710, "Type": 12, "Level": 0, "Strength": 100},
            {"Id": 711, "Type": 12, "Level": 1, "Strength": 400, "BuffIds": [13001], "BuffIdsC": [13002],
             "IncomeCoin": 40, "IncomeTech": 20, "IncomeFood": 10, "IncomeCoinC": 4, "IncomeTechC": 2,
             "IncomeFoodC": 200},
            {"Id": 712, "Type": 12, "Level": 2, "Strength": 500},
            {"Id": 720, "Type": 13, "Level": 1},
            {"Id": 730, "Type": 11, "Level": 1, "Strength": 100},
            {"Id": 740, "Type": 14, "Level": -1, "Strength": 50},
            {"Id": 741, "Type": 14, "Level": 1, "Strength": 100},
            {"Id": 750, "Type": 15, "Level": 1, "Strength": 99},
            {"Id": 760, "Type": 16, "Level": 2, "Strength": 30}])");
        // The two host lists overlap in 5, so that a building with both troops shows whether
        // duplicates are dropped.
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 1, "HostFacilityTypes": [4, 5]},
            {"Id": 11201, "Category": 1, "TypeA": 1, "TypeB": 1, "HostFacilityTypes": [5, 6]},
            {"Id": 31101, "Category": 3, "TypeA": 1, "TypeB": 1},
            {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1}])");
        // 13001 and 13002 are the two buff columns of facility 711 and differ in their percent,
        // which tells which column was used. 13010 and 13011 differ in binding: the first reaches
        // buildings, the second must not.
        m_bundle.LoadBuffs(R"(<buffs>
            <buff id="13001" moment="1"><results><building func="Props.StrengthRecovery+" args="10"/></results></buff>
            <buff id="13002" moment="1"><results><building func="Props.StrengthRecovery+" args="25"/></results></buff>
            <buff id="13010" moment="1" binding="5">
              <results><building func="Props.ExtraStrengthPercent+" args="50"/></results></buff>
            <buff id="13011" moment="1" binding="2"/>
            </buffs>)");
        // The host has to know the tables before a battle is built on it, since loading looks up
        // terrain and facility rows.
        m_host.data = &m_bundle.data;
        SField field;
        field.w = 8;
        m_args = FieldBattle(7, field);
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
        for (int id = 1; id <= 8; ++id) FindAreaArgs(m_args, id)->set_factionid(1);
    }
    // Ends the battle while the host, displays and tables it refers to are still there.
    void TearDown() override { m_battle.reset(); }

    // Only writes to m_args; nothing reaches a battle until the next Build(). The returned record
    // can be filled in further until then.
    pb::BattleBuildingArgs* AddBuilding(int area, int terrain, std::vector<int> facilities = {}) {
        pb::BattleBuildingArgs* building = m_args.add_buildings();
        building->set_gridid(kFirstCell[area]);
        building->set_terrainid(terrain);
        for (int facility : facilities) building->add_facilityids(facility);
        return building;
    }
    // Drops the old battle before building the next on the same host and displays. Pointers and
    // references obtained through Area(), Building() or GetLegion() are dead after this call.
    // m_args is left as it was, so a test may change it and build again.
    CBattleInfo& Build() {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        m_battle->BuildFromArgs(m_args);
        m_battle->PostLoad();
        return *m_battle;
    }
    // Runs the set-up of buildings that are not marked inited: owned facilities, starting strength
    // and garrisons. Tests that mark their building inited often leave this out and work on the
    // loaded state.
    void Play() {
        m_battle->PrepareForPlay();
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
    }
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
    // Dereferences the lookup, so the area must have a building. A test for a missing one asks
    // GetBuilding() itself.
    CBattleBuildingInfo& Building(int area) { return *m_battle->GetBuilding(kFirstCell[area]); }
    // Keeps the building's own order, which the tests compare too: an upgraded facility has to
    // stay in its slot.
    static std::vector<int> FacilityIds(const CBattleBuildingInfo& building) {
        std::vector<const SFacilitySetting*> rows;
        building.GetFacilities(rows);
        std::vector<int> ids;
        for (const SFacilitySetting* row : rows) ids.push_back(row->Id);
        return ids;
    }
    // Runs one building result through the engine, as a buff on the building.
    static void Execute(CBattleBuildingInfo& building, const std::string& func, int v) {
        SBuffSetting setting;
        auto result = std::make_unique<SBuffResult>();
        result->Type = IBuffableObject::kObjBuilding;
        result->Func = func;
        result->Args = {v};
        result->Owner = &setting;
        setting.Results.push_back(std::move(result));
        ASSERT_TRUE(building.ApplyBuff(setting, nullptr)) << func;
    }
};

// The first record fills every field and the second holds mostly defaults. Play() is not called,
// so what is saved is the loaded record with its corrections and not the outcome of a set-up.
TEST_F(BattleBuildingTest, RecordLoadsClampedAndSavesSparsely) {
    // Two of the four ids go: 999 has no row, and 712 is of type 12 like 711, which came first.
    // The offsets of 50 and -40 are cut to 32 and -32.
    pb::BattleBuildingArgs* full = AddBuilding(2, kKeep, {711, 999, 712, 701});
    full->set_offsetx(50);
    full->set_offsety(-40);
    full->set_titleid(9);
    full->set_troopids("11201+11101");
    full->set_maxlevel(4);
    full->set_emergentlevel(2);
    full->set_aiorder(2);
    full->set_aiinterest(3);
    full->set_aiattitude(4);
    full->set_aistrategy(5);
    full->set_warningrange(6);
    full->set_targetareaid(3);
    full->set_targetlegionid(77);
    full->set_defstrengthpercent(150);
    full->set_curstrengthpercent(40);
    full->set_strength(321);
    full->set_inited(true);
    pb::BattleBuildingArgs* plain = AddBuilding(5, kKeep);
    plain->set_targetareaid(99);
    // 100 is the default for both percents, so writing it explicitly must still leave the fields
    // out of the save.
    plain->set_defstrengthpercent(100);
    plain->set_curstrengthpercent(100);
    AddBuilding(6, 1234567);  // no terrain row: dropped
    Build();

    CBattleBuildingInfo& building = Building(2);
    EXPECT_EQ(building.GetOffsetX(), 32);
    EXPECT_EQ(building.GetOffsetY(), -32);
    EXPECT_EQ(building.GetId(), 2) << "a building answers its area's id";
    EXPECT_EQ(building.GetTroopIds(), (std::vector<int>{11201, 11101}));
    // The troops keep their order, 11201 before 11101, but the types are merged and sorted: {5, 6}
    // and {4, 5} give {4, 5, 6}.
    EXPECT_EQ(building.GetHostFacilityTypes(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(FacilityIds(building), (std::vector<int>{711, 701})) << "the first of a type stays";
    EXPECT_EQ(building.GetTargetArea(), &Area(3));
    EXPECT_EQ(Building(5).GetTargetArea(), nullptr);
    EXPECT_EQ(m_battle->GetBuilding(kFirstCell[6]), nullptr);

    const pb::BattleArgs saved = [&] {
        pb::BattleArgs args;
        m_battle->SaveToArgs(&args);
        return args;
    }();
    // Three records went in and two come out, as the one without a terrain row is gone.
    ASSERT_EQ(saved.buildings_size(), 2);
    // Starts from the full record and changes just the corrected fields, so any other field that
    // is lost or altered in the round trip shows up as a difference.
    pb::BattleBuildingArgs expected = *full;
    expected.set_offsetx(32);
    expected.set_offsety(-32);
    expected.clear_facilityids();
    expected.add_facilityids(711);
    expected.add_facilityids(701);
    std::string difference;
    google::protobuf::util::MessageDifferencer differ;
    differ.ReportDifferencesToString(&difference);
    EXPECT_TRUE(differ.Compare(saved.buildings(0), expected)) << difference;

    const pb::BattleBuildingArgs& sparse = saved.buildings(1);
    EXPECT_EQ(sparse.gridid(), kFirstCell[5]);
    EXPECT_EQ(sparse.terrainid(), kKeep);
    EXPECT_FALSE(sparse.has_defstrengthpercent());
    EXPECT_FALSE(sparse.has_curstrengthpercent());
    EXPECT_FALSE(sparse.has_targetareaid()) << "an unknown target area is none";
    EXPECT_FALSE(sparse.has_troopids());
    EXPECT_FALSE(sparse.has_inited());
    EXPECT_EQ(sparse.facilityids_size(), 0);
}

// Parts that are no number, are empty or do not fit an int are left out, and the rest keep their
// order. In "12++-3" the empty middle part goes while -3 keeps its sign. 99999999999 is above the
// int limit of 2147483647.
TEST_F(BattleBuildingTest, TroopListsSplitAtPlusAndJoinBack) {
    AddBuilding(2, kKeep);
    Build();
    CBattleBuildingInfo& building = Building(2);
    const struct {
        const char* text;
        std::vector<int> ids;
        const char* saved;
    } cases[] = {
        {"", {}, nullptr},        {"5+7", {5, 7}, "5+7"},        {"11101", {11101}, "11101"},
        {"5+x+7", {5, 7}, "5+7"}, {"12++-3", {12, -3}, "12+-3"}, {"99999999999+4", {4}, "4"},
    };
    for (const auto& c : cases) {
        // All cases use the same building, so each call has to replace the list of the case
        // before, the empty text included.
        building.SetTroopIds(c.text);
        EXPECT_EQ(building.GetTroopIds(), c.ids) << c.text;
        pb::BattleBuildingArgs record;
        building.SaveToArgs(&record);
        // An empty list leaves the field unset; it is not saved as an empty string.
        EXPECT_EQ(record.has_troopids(), c.saved != nullptr) << c.text;
        if (c.saved != nullptr) {
            EXPECT_EQ(record.troopids(), c.saved);
        }
    }
}

// Recorded facilities stay in front, and owned ones follow in the type's order unless their type
// is taken. Strength is the sum x def / 100 x cur / 100: 1100 at 200 and 50 percent gives 2200,
// then 1100; at 100 and 33 it gives 363.
TEST_F(BattleBuildingTest, SetUpAddsOwnedFacilitiesAndTheStartingStrength) {
    const struct {
        // A facility of negative level blocks its type without being listed or counted: with 740
        // on record, 741 is not added, and the strength is 600 + 400 with neither 50 nor 100 on
        // top.
        std::vector<int> record;
        int def;
        int cur;
        std::vector<int> facilities;
        int strength;
    } cases[] = {
        // 701 600 + 711 400 + 741 100; 999 names no row.
        {{}, 100, 50, {701, 711, 741}, 550},
        {{}, 200, 50, {701, 711, 741}, 1100},
        // 712 holds type 12 with level 2: the owned 711 is not added.
        {{712}, 100, 100, {712, 701, 741}, 1200},
        // A level-0 row of the type holds it too.
        {{710}, 100, 100, {710, 701, 741}, 800},
        // A negative level suppresses the owned facility of its type.
        {{740}, 100, 100, {701, 711}, 1000},
        {{}, 100, 33, {701, 711, 741}, 363},
    };
    for (const auto& c : cases) {
        m_args.clear_buildings();
        pb::BattleBuildingArgs* record = AddBuilding(2, kKeep, c.record);
        record->set_defstrengthpercent(c.def);
        record->set_curstrengthpercent(c.cur);
        Build();
        // The set-up happens here. Build() alone would leave the building with its recorded
        // facilities and no starting strength.
        Play();
        const CBattleBuildingInfo& building = Building(2);
        EXPECT_TRUE(building.IsInited());
        EXPECT_EQ(FacilityIds(building), c.facilities) << c.record.size();
        EXPECT_EQ(building.GetStrength(), c.strength);
    }
}

// The inited mark keeps set-up from running again. Otherwise the keep would gain 701 and 741
// beside 712, and the damage taken in play would be replaced by a starting strength.
TEST_F(BattleBuildingTest, ASetUpBuildingKeepsItsSavedState) {
    pb::BattleBuildingArgs* record = AddBuilding(2, kKeep, {712});
    record->set_inited(true);
    record->set_strength(321);
    Build();
    Play();
    EXPECT_EQ(FacilityIds(Building(2)), std::vector<int>{712});
    EXPECT_EQ(Building(2).GetStrength(), 321);

    // Saved mid-battle and loaded again: the same facilities and strength.
    Building(2).SetOwnStrength(250);
    pb::BattleArgs saved;
    m_battle->SaveToArgs(&saved);
    // The saved battle becomes the input, so the second round starts from what was written and not
    // from the record above.
    m_args = saved;
    Build();
    Play();
    EXPECT_EQ(FacilityIds(Building(2)), std::vector<int>{712});
    EXPECT_EQ(Building(2).GetStrength(), 250);
}

// Current strength is held between 0 and the base, which is the facilities' sum x def / 100. The
// extra percent changes only the maximum: 1000 with 50 gives 1500, yet a strength of 1400 is still
// cut to 1000. At -50 the maximum 49 lies below the base and the strength stays 99.
TEST_F(BattleBuildingTest, StrengthBoundsAndRatio) {
    const struct {
        std::vector<int> facilities;
        int def;
        int extra;
        int set;
        int strength;
        int base;
        int max;
        // The ratio is strength over the base, not over the extended maximum. A standing building
        // has at least 0.01, so 3 / 600 = 0.005 is raised, while a strength of 0 gives exactly 0.
        float ratio;
    } cases[] = {
        {{}, 100, 0, 500, 0, 0, 0, 0.0f},  // no facility strength: nothing to hold
        {{720}, 100, 0, 10, 0, 0, 0, 0.0f},
        {{701}, 100, 0, 300, 300, 600, 600, 0.5f},
        {{701}, 100, 0, -20, 0, 600, 600, 0.0f},
        {{701, 711}, 100, 50, 1400, 1000, 1000, 1500, 1.0f},  // the extra raises the max only
        {{701}, 1, 0, 5, 5, 6, 6, 5.0f / 6.0f},
        {{701}, 100, 0, 3, 3, 600, 600, 0.01f},  // the ratio's floor
        {{750}, 100, -50, 99, 99, 99, 49, 1.0f},
    };
    for (const auto& c : cases) {
        m_args.clear_buildings();
        pb::BattleBuildingArgs* record = AddBuilding(2, kKeep, c.facilities);
        record->set_inited(true);
        record->set_defstrengthpercent(c.def);
        Build();
        CBattleBuildingInfo& building = Building(2);
        // The extra percent is applied first so that SetStrength() does its clamping with it in
        // force.
        if (c.extra != 0) Execute(building, "Props.ExtraStrengthPercent+", c.extra);
        building.SetStrength(c.set);
        EXPECT_EQ(building.GetStrength(), c.strength) << c.set;
        EXPECT_EQ(building.GetBaseMaxStrength(), c.base);
        EXPECT_EQ(building.GetMaxStrength(), c.max);
        EXPECT_FLOAT_EQ(building.GetStrengthRatio(), c.ratio) << c.set;
    }
}

// Event condition 240 compares the strength ratio in whole percent, truncated.
TEST_F(BattleBuildingTest, EventConditionsReadTheStrengthRatio) {
    // Area 3 is left without a building, and its cases show that it counts as 0 percent.
    AddBuilding(2, kKeep, {701})->set_inited(true);
    AddBuilding(4, kKeep, {701})->set_inited(true);
    Build();
    Play();
    // 300 of 600 is exactly 50 percent, and 500 of 600 is 83.3 and compares as 83. The strengths
    // are set after Play(), on the finished buildings.
    Building(2).SetStrength(300);
    Building(4).SetStrength(500);
    IBattleEventHost host;
    CBattleEventRules rules(*m_battle, host);
    CBattleEventInfo* event = CBattleEventInfo::Create(*m_battle, 1);
    const struct {
        int area;
        int rule;
        int data;
        bool holds;
    } cases[] = {
        {2, 0, 50, true},
        {2, 10, 51, false},
        {4, 0, 83, true},  // 500 / 600 truncated
        {4, 10, 84, false},
        {3, 0, 0, true},  // no building
        {3, -10, -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules.CheckCondition(*event->NewCondition(2, c.area, 240, c.rule, c.data)), c.holds)
            << "area " << c.area << " rule " << c.rule << " data " << c.data;
    }
}

// A new percent scales the current strength along with the maximum: 400 x 200 / 100 = 800, then
// 800 x 50 / 200 = 200. The second step divides by the percent in force, not by 100.
TEST_F(BattleBuildingTest, DefencePercentRescalesAnInitialisedBuilding) {
    AddBuilding(2, kKeep, {701, 711})->set_inited(true);  // facilities 1000
    // Left without the inited mark on purpose. Its strength has not been set yet, so there is
    // nothing to scale and it stays 0.
    AddBuilding(3, kKeep, {701, 711});
    Build();
    Building(2).SetOwnStrength(400);
    Building(2).SetDefStrengthPercent(200);
    EXPECT_EQ(Building(2).GetStrength(), 800);
    Building(2).SetDefStrengthPercent(50);
    EXPECT_EQ(Building(2).GetStrength(), 200);
    Building(3).SetDefStrengthPercent(200);
    EXPECT_EQ(Building(3).GetStrength(), 0) << "not set up yet: no rescale";
}

// The gain is base x percent / 100 in whole numbers. 600 x 10 / 100 = 60 takes 100 to 160, and
// from 590 it stops at the maximum of 600. A zero or negative percent changes nothing; a negative
// one does not wear the building down.
TEST_F(BattleBuildingTest, RecoveryNeedsAWholePoint) {
    const struct {
        int facility;
        int recovery;
        int start;
        int after;
    } cases[] = {
        {750, 1, 50, 50},  // 99 x 1 < 100
        {750, 2, 50, 51},  // 198 / 100
        {701, 10, 100, 160}, {701, 10, 590, 600}, {701, 0, 100, 100}, {701, -5, 100, 100},
    };
    for (const auto& c : cases) {
        m_args.clear_buildings();
        AddBuilding(2, kKeep, {c.facility})->set_inited(true);
        Build();
        CBattleBuildingInfo& building = Building(2);
        building.SetStrength(c.start);
        Execute(building, "Props.StrengthRecovery+", c.recovery);
        building.RecoverStrength();
        EXPECT_EQ(building.GetStrength(), c.after) << c.facility << " " << c.recovery;
    }
}

// The fortress on area 2 protects every neighbouring area, each with an outpost.
class BattleProtectorTest : public BattleBuildingTest {
protected:
    // Area ids in the order GetNeighborAreas() gives them. CoveredStrengths() uses the same order,
    // so its entries line up with this list.
    std::vector<int> m_covered;

    // The base set-up must run first, as it loads the tables and the record these buildings go
    // into. Play() comes before the strengths are set, because the set-up it runs writes a
    // starting strength of its own.
    void SetUp() override {
        BattleBuildingTest::SetUp();
        AddBuilding(2, kFortress);
        for (int area : {1, 3, 6, 7}) AddBuilding(area, kOutpost);
        Build();
        for (CBattleAreaInfo* neighbor : Area(2).GetNeighborAreas()) m_covered.push_back(neighbor->GetId());
        // Fixes the layout the tests count on. Area 4 touches area 3 but not the fortress, which
        // is what lets an enemy threaten an outpost without threatening the protector.
        ASSERT_EQ(m_covered, (std::vector<int>{1, 3, 6, 7}));
        Play();
        ASSERT_EQ(Area(1).GetProtector(), &Area(2));
        ASSERT_EQ(Area(4).GetProtector(), nullptr);
        // SetOwnStrength() changes one building, so each outpost needs its own call. SetStrength()
        // would pass the value on to the others.
        for (int area : m_covered) Building(area).SetOwnStrength(100);
        Building(2).SetOwnStrength(100);
        // The percent is the same for all, but the gains differ with the base: 60 for an outpost
        // of 600 and 70 for the fortress of 700.
        for (int area : m_covered) Execute(Building(area), "Props.StrengthRecovery+", 10);
        Execute(Building(2), "Props.StrengthRecovery+", 10);
    }
    std::vector<int> CoveredStrengths() {
        std::vector<int> strengths;
        for (int area : m_covered) strengths.push_back(Building(area).GetStrength());
        return strengths;
    }
};

// Setting one outpost's strength sets all four, whichever one is addressed. The sharing goes
// neither to the protector nor from it.
TEST_F(BattleProtectorTest, ProtectedBuildingsShareOneStrength) {
    EXPECT_EQ(Building(2).GetBaseMaxStrength(), 700);
    Building(3).SetStrength(250);
    EXPECT_EQ(CoveredStrengths(), std::vector<int>(4, 250));
    EXPECT_EQ(Building(2).GetStrength(), 100) << "the protector keeps its own";
    Building(6).SetStrength(5000);
    EXPECT_EQ(CoveredStrengths(), std::vector<int>(4, 600)) << "each to its own maximum";
    // 650 lies above an outpost's 600 and within the fortress's 700, so a value leaking in either
    // direction would be noticed.
    Building(2).SetStrength(650);
    EXPECT_EQ(Building(2).GetStrength(), 650);
    EXPECT_EQ(CoveredStrengths(), std::vector<int>(4, 600));
}

// The repair of a group starts at the protector and is decided in two parts. The fortress looks at
// its own neighbours, while the outposts are repaired together or not at all.
TEST_F(BattleProtectorTest, TheProtectorRepairsItsAreasTogether) {
    Building(3).RepairStrength();
    EXPECT_EQ(CoveredStrengths(), std::vector<int>(4, 100)) << "a protected building waits for its protector";
    Building(2).RepairStrength();
    // 100 + 700 x 10 / 100 for the fortress, and 100 + 600 x 10 / 100 for each outpost.
    EXPECT_EQ(Building(2).GetStrength(), 170);
    EXPECT_EQ(CoveredStrengths(), std::vector<int>(4, 160));

    // An enemy next to area 3 (not next to the fortress) holds back every outpost.
    AddLegion(m_args, 40, 4, 2);
    pb::BattleArgs saved;
    // Saves the battle as repaired so far, so the second part goes on from 170 and 160. The
    // enemy's record is then copied in from m_args before the saved battle takes its place.
    m_battle->SaveToArgs(&saved);
    *saved.add_legions() = m_args.legions(m_args.legions_size() - 1);
    m_args = saved;
    Build();
    Play();
    ASSERT_NE(Area(4).GetLegion(), nullptr);
    // The recovery percents are buff state and not part of the save, so they have to be given
    // again after the rebuild.
    for (int area : m_covered) Execute(Building(area), "Props.StrengthRecovery+", 10);
    Execute(Building(2), "Props.StrengthRecovery+", 10);
    EXPECT_FALSE(Building(3).HasNoAdjacentEnemy());
    EXPECT_TRUE(Building(2).HasNoAdjacentEnemy());
    Building(2).RepairStrength();
    // The fortress has no enemy beside it and gains its 70 again: 170 + 70. The outposts stay at
    // 160 although only area 3 is threatened.
    EXPECT_EQ(Building(2).GetStrength(), 240);
    EXPECT_EQ(CoveredStrengths(), std::vector<int>(4, 160));
}

// Uses one legion on area 3 twice, first as a friend and then, with its faction changed, as an
// enemy. Its position is the same both times, so the faction alone decides.
TEST_F(BattleBuildingTest, AFriendOrAnEmptyNeighbourIsNoThreat) {
    AddBuilding(2, kKeep, {701})->set_inited(true);
    AddLegion(m_args, 11, 3, 1);
    Build();
    EXPECT_TRUE(Building(2).HasNoAdjacentEnemy());
    m_args.mutable_legions(0)->set_factionid(2);
    Build();
    EXPECT_FALSE(Building(2).HasNoAdjacentEnemy());
    Building(2).SetOwnStrength(100);
    // A repair would add 600 x 50 / 100 = 300. The strength staying at 100 shows that the
    // neighbour held it back, not a missing recovery.
    Execute(Building(2), "Props.StrengthRecovery+", 50);
    Building(2).RepairStrength();
    EXPECT_EQ(Building(2).GetStrength(), 100);
}

// Three turns begin and only the last one repairs. The first is stopped by the enemy next door,
// the second belongs to the other faction, and the third meets both conditions: 100 + 600 x 10 /
// 100 = 160.
TEST_F(BattleBuildingTest, TheOwnersTurnRepairsItsBuildings) {
    AddBuilding(2, kKeep, {701})->set_inited(true);
    AddLegion(m_args, 30, 3, 2);
    Build();
    Play();
    Building(2).SetOwnStrength(100);
    Execute(Building(2), "Props.StrengthRecovery+", 10);
    m_battle->GetFaction(1)->BeginTurn();
    EXPECT_EQ(Building(2).GetStrength(), 100) << "an enemy legion stands next to it";
    // The flag true asks for a quiet removal. The legion has to go before the later turns, or the
    // enemy beside the keep would explain an unchanged strength in them as well.
    ASSERT_TRUE(m_battle->RemoveLegion(30, true));
    m_battle->GetFaction(2)->BeginTurn();
    EXPECT_EQ(Building(2).GetStrength(), 100) << "not the owner's turn";
    m_battle->GetFaction(1)->BeginTurn();
    EXPECT_EQ(Building(2).GetStrength(), 160);
}

// An upgrade takes the next stage's terrain and raises facilities to the levels that stage owns,
// but only where the building has a lower level of the same type. 760 is of a type the next stage
// does not own and is left alone.
TEST_F(BattleBuildingTest, UpgradesRaiseLowerLevelsOnly) {
    AddBuilding(2, kKeep, {711, 701, 760})->set_inited(true);
    Build();
    Play();
    CBattleBuildingInfo& building = Building(2);
    ASSERT_TRUE(building.UpgradeBuildingType());
    EXPECT_EQ(building.GetTerrainSetting()->Id, kKeep2);
    // 712 and 702 replace their lower levels in place; 720's type is not added.
    EXPECT_EQ(FacilityIds(building), (std::vector<int>{712, 702, 760}));
    EXPECT_EQ(Area(2).GetTerrainTypes().front()->Id, 13002) << "the area's terrain list is rebuilt";

    // The next stage has no type setting: the terrain changes, the facilities do not.
    ASSERT_TRUE(building.UpgradeBuildingType());
    EXPECT_EQ(building.GetTerrainSetting()->Id, 1300900);
    // Terrain and type are separate rows: 1300900 exists, while its type 13009 does not. Code that
    // reads GetSetting() has to expect null here.
    EXPECT_EQ(building.GetSetting(), nullptr);
    EXPECT_EQ(FacilityIds(building), (std::vector<int>{712, 702, 760}));
    EXPECT_EQ(building.GetLevelFacility(), nullptr) << "no type setting, no level facility";
    // 1300900 has no NextId, so the chain ends and the call reports failure.
    EXPECT_FALSE(building.UpgradeBuildingType());
}

// Resetting undoes upgrades facility by facility and spares the one that carries the building's
// level, 702 of type 10.
TEST_F(BattleBuildingTest, ResetsFallBackToLevelZeroOrEmpty) {
    AddBuilding(2, kKeep, {712, 702, 760})->set_inited(true);
    Build();
    CBattleBuildingInfo& building = Building(2);
    EXPECT_EQ(building.GetLevelFacility()->Id, 702);
    building.SetOwnStrength(1600);
    building.ResetUpgradedFacilities();
    // 712 falls back to 710; 760 has no level-0 row and is emptied; 702 carries the level.
    EXPECT_EQ(FacilityIds(building), (std::vector<int>{710, 702}));
    EXPECT_EQ(building.FindFacilityOfType(16), nullptr);
    // 100 from 710 and 1000 from 702. The emptied slot adds nothing.
    EXPECT_EQ(building.GetBaseMaxStrength(), 1100);
    pb::BattleBuildingArgs record;
    building.SaveToArgs(&record);
    EXPECT_EQ(std::vector<int>(record.facilityids().begin(), record.facilityids().end()),
              (std::vector<int>{710, 702}));
    // An emptied slot takes a facility of its type again.
    const SFacilitySetting* row = m_bundle.data.GetFacilityTable().Map.at(760);
    // The second call fails because the type is taken again, so a building has at most one
    // facility of a type.
    EXPECT_TRUE(building.AddFacility(*row));
    EXPECT_FALSE(building.AddFacility(*row));
}

// A legion's "RobAreaIncome=" pays a share of the facilities' incomes and
// resets the upgraded ones, so a second raid yields the level facility's only.
TEST_F(BattleBuildingTest, ALegionRobsTheBuildingsIncomeOnce) {
    // Each income is half the sum over the facilities. In a field battle the coin is (60 + 40) x
    // 50 / 100 = 50 and the tech 20 x 50 / 100 = 10. Mode 1 reads the columns ending in C: (6 + 4)
    // / 2 = 5 coin and 200 / 2 = 100 food.
    const struct {
        const char* name;
        int gameMode;
        int legionArea;
        int legionFaction;
        bool done;
        int coin;  // after the first raid, then after the second
        int tech;
        int food;
        // After the first raid 711 has become 710, which has no income, and 701 still pays: 60 / 2
        // = 30 more coin, or 6 / 2 = 3 in mode 1.
        int coinAgain;
    } cases[] = {
        {"field battle", 0, 2, 1, true, 150, 110, 105, 180},
        {"conquest columns", 1, 2, 1, true, 105, 101, 200, 108},
        {"no building", 0, 3, 1, false, 100, 100, 100, 100},
        {"no faction", 0, 2, 9, false, 100, 100, 100, 100},
    };
    // Each case adds a building and a legion and changes the factions, so it starts from this
    // untouched copy.
    const pb::BattleArgs base = m_args;
    for (const auto& c : cases) {
        m_args = base;
        m_args.set_gamemode(c.gameMode);
        for (int i = 0; i < m_args.factions_size(); ++i) {
            m_args.mutable_factions(i)->set_coin(100);
            m_args.mutable_factions(i)->set_tech(100);
            m_args.mutable_factions(i)->set_food(100);
        }
        AddBuilding(2, kKeep, {701, 711})->set_inited(true);
        // Faction 9 was not added to the battle. The legion still loads, but a raid by it has
        // nobody to pay, so it must also leave the facilities as they are.
        AddLegion(m_args, 11, c.legionArea, c.legionFaction);
        Build();
        Play();
        SBuffResult rob;
        rob.Type = IBuffableObject::kObjLegion;
        rob.Func = "RobAreaIncome=";
        rob.Args = {50};
        CBattleLegionInfo* legion = m_battle->GetLegion(11);
        ASSERT_NE(legion, nullptr) << c.name;
        EXPECT_EQ(legion->ExecuteBuffResult(rob, nullptr), c.done) << c.name;
        CBattleFactionInfo& faction = *m_battle->GetFaction(1);
        EXPECT_EQ(faction.GetCoin(), c.coin) << c.name;
        EXPECT_EQ(faction.GetTech(), c.tech) << c.name;
        EXPECT_EQ(faction.GetFood(), c.food) << c.name;
        // A raid that fails must not reset anything, or the building would lose its upgrade
        // without a payment being made.
        const std::vector<int> facilities = c.done ? std::vector<int>{701, 710} : std::vector<int>{701, 711};
        EXPECT_EQ(FacilityIds(Building(2)), facilities) << c.name;
        legion->ExecuteBuffResult(rob, nullptr);
        EXPECT_EQ(faction.GetCoin(), c.coinAgain) << c.name;
    }
}

// These are the types that carry a building's level and are spared by a reset. Running from 0 to
// 40 covers the neighbours of each range as well, such as 20 and 35.
TEST_F(BattleBuildingTest, LevelFacilityTypes) {
    for (int type = 0; type <= 40; ++type) {
        const bool level = type == 10 || type == 19 || (type >= 21 && type <= 34);
        EXPECT_EQ(CBattleBuildingInfo::IsLevelFacilityType(type), level) << type;
    }
}

// Set-up puts a legion of the type's own troop on the tower's area. It replaces a legion standing
// there, but takes over its key mark, and its direction comes from the area.
TEST_F(BattleBuildingTest, ATowerGarrisonsItsArea) {
    AddBuilding(2, kTower);
    AddLegion(m_args, 5, 2, 1)->set_iskey(true);
    FindAreaArgs(m_args, 2)->set_legiondir(4);
    AddBuilding(3, kTower);
    Build();
    Play();
    CBattleLegionInfo* garrison = Area(2).GetLegion();
    ASSERT_NE(garrison, nullptr);
    EXPECT_EQ(m_battle->GetLegion(5), nullptr) << "the standing legion is removed";
    EXPECT_TRUE(m_host.removed.empty()) << "quietly";
    // 46 is the notice that opens a loud removal, as the next test shows. The replacement during
    // set-up must not send it.
    for (const auto& [event, data] : m_host.notices) EXPECT_NE(event, 46);
    ASSERT_NE(garrison->GetTroop(0), nullptr);
    // The main troop comes from the type's TroopId, and 41101 is added as the second one.
    EXPECT_EQ(garrison->GetTroop(0)->GetId(), 31101);
    ASSERT_NE(garrison->GetTroop(1), nullptr);
    EXPECT_EQ(garrison->GetTroop(1)->GetId(), 41101);
    EXPECT_EQ(garrison->GetSize(), 1);
    EXPECT_EQ(garrison->GetDir(), 4);
    EXPECT_TRUE(garrison->IsKey());
    EXPECT_EQ(garrison->GetFactionId(), 1);
    ASSERT_NE(Area(3).GetLegion(), nullptr);
    // The tower on area 3 had no legion to replace, so its garrison has no key mark to inherit.
    EXPECT_FALSE(Area(3).GetLegion()->IsKey());

    // Saved and loaded again, the set-up does not run twice.
    const int id = garrison->GetId();
    pb::BattleArgs saved;
    m_battle->SaveToArgs(&saved);
    m_args = saved;
    Build();
    Play();
    ASSERT_NE(Area(2).GetLegion(), nullptr);
    // The same id means the garrison was loaded and not raised anew. A second set-up would have
    // removed it and put another in its place.
    EXPECT_EQ(Area(2).GetLegion()->GetId(), id);
}

// With the flag false a removal is reported to the host and redraws the views. The order of the
// notices matters: 46 comes first, then 47 with the area the legion has left.
TEST_F(BattleBuildingTest, ALoudRemovalTellsTheControllerFirst) {
    AddLegion(m_args, 5, 2, 1);
    Build();
    const int visible = m_displays.visibleRefreshes;
    // An unknown id returns false and must have no effect. The exact counts below, one removed
    // legion, two notices and one refresh, would show it otherwise.
    EXPECT_FALSE(m_battle->RemoveLegion(99, false));
    EXPECT_TRUE(m_battle->RemoveLegion(5, false));
    EXPECT_EQ(m_host.removed, std::vector<int>{5});
    std::vector<std::pair<int, void*>> removal;
    // The host logs every event of the battle, so the two that belong to a removal are picked out,
    // in their order.
    for (const auto& notice : m_host.notices) {
        if (notice.first == 46 || notice.first == 47) removal.push_back(notice);
    }
    ASSERT_EQ(removal.size(), 2u);
    EXPECT_EQ(removal[0].first, 46);
    EXPECT_EQ(removal[1], (std::pair<int, void*>{47, &Area(2)}));
    EXPECT_EQ(Area(2).GetLegion(), nullptr);
    EXPECT_EQ(m_displays.visibleRefreshes, visible + 1);

    // A legion of the file whose area is missing leaves with the same notices.
    m_host.removed.clear();
    AddLegion(m_args, 6, 99, 1);
    Build();
    EXPECT_EQ(m_battle->GetLegion(6), nullptr);
    EXPECT_EQ(m_host.removed, std::vector<int>{6});
}

// Legions and buildings a load drops are not shown yet: each still leaves
// with its notices, but the views are rebuilt once for the whole load, not
// once for each (which made a load of many quadratic).
TEST_F(BattleBuildingTest, ALoadThatDropsManyRefreshesTheViewsOnce) {
    constexpr int kDropped = 40;
    for (int i = 0; i < kDropped; ++i) AddLegion(m_args, 100 + i, 900 + i, 1);
    const int before = m_displays.visibleRefreshes;
    // Does the work of Build() step by step, because the refresh count has to be read between
    // BuildFromArgs() and PostLoad().
    m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
    // Legions on areas that do not exist are dropped one at a time, and the load as a whole still
    // succeeds.
    ASSERT_TRUE(m_battle->BuildFromArgs(m_args));
    EXPECT_EQ(m_displays.visibleRefreshes, before);
    EXPECT_EQ(m_host.removed.size(), static_cast<std::size_t>(kDropped));
    m_battle->PostLoad();
    EXPECT_LE(m_displays.visibleRefreshes, before + 1);
    // After the load a removal refreshes them again.
    AddLegion(m_args, 5, 2, 1);
    Build();
    // Taken after the load is complete, so the refresh that a load may cause is not counted as the
    // removal's.
    const int visible = m_displays.visibleRefreshes;
    EXPECT_TRUE(m_battle->RemoveLegion(5, false));
    EXPECT_EQ(m_displays.visibleRefreshes, visible + 1);
}

// Mode 1 binds a legion that has no strategy of its own: it gets strategy 3, the area as its
// target and a mark that the building did it. Modes 0 and 2 undo this, but only where that mark is
// set, so a strategy given by someone else survives.
TEST_F(BattleBuildingTest, GuardModeBindsAndFreesTheLegion) {
    const struct {
        int mode;
        int strategy;
        bool fromBuilding;
        // In group mode the group's strategy decides whether the legion is free. With 4 there the
        // legion is left alone, and with 0 it is bound even though its own strategy was 5.
        bool groupMode;
        int groupStrategy;
        int strategyAfter;
        bool fromBuildingAfter;
        // The last case stays false although the legion is bound: it was already under the
        // building's orders, so the call changes nothing and sets no target.
        bool targetsItsArea;
    } cases[] = {
        {1, 0, false, false, 0, 3, true, true},
        {1, 2, false, false, 0, 2, false, false},
        {1, 0, false, true, 4, 0, false, false},  // its group's strategy counts
        {1, 5, false, true, 0, 3, true, true},
        {0, 3, true, false, 0, 0, false, false},
        {2, 3, true, false, 0, 0, false, false},
        {0, 3, false, false, 0, 3, false, false},  // not the building's doing
        {1, 3, true, false, 0, 3, true, false},
    };
    for (const auto& c : cases) {
        m_args.clear_legions();
        m_args.clear_buildings();
        AddBuilding(2, kKeep, {701})->set_inited(true);
        pb::BattleLegionArgs* record = AddLegion(m_args, 5, 2, 1);
        record->set_aistrategy(c.strategy);
        record->set_aifrombuilding(c.fromBuilding);
        Build();
        CBattleLegionInfo& legion = *m_battle->GetLegion(5);
        // Group mode and group strategy are set on the living legion after Build(), and before
        // SetGarrisonMode(), which reads them.
        legion.SetGroupMode(c.groupMode);
        legion.SetGroupAIStrategy(c.groupStrategy);
        Building(2).SetGarrisonMode(c.mode);
        EXPECT_EQ(Building(2).GetAIOrder(), c.mode);
        EXPECT_EQ(legion.GetAIStrategy(), c.strategyAfter) << c.mode << " " << c.strategy;
        EXPECT_EQ(legion.IsAIFromBuilding(), c.fromBuildingAfter) << c.mode << " " << c.strategy;
        EXPECT_EQ(legion.GetTargetArea() == &Area(2), c.targetsItsArea) << c.mode << " " << c.strategy;
    }
    m_args.clear_legions();
    Build();
    Building(2).SetGarrisonMode(1);
    EXPECT_EQ(Building(2).GetAIOrder(), 1) << "no legion: only the mode is stored";
}

// Two keys change strength by different measures. CurStrengthPercent+ takes its share of the
// current strength, divided by the defence percent; MaxStrengthPercent+ takes its share of the
// maximum: 1000 x 10 / 100 = 100, so 500 becomes 600.
TEST_F(BattleBuildingTest, ResultKeysChangeStrengthAndProps) {
    const struct {
        const char* func;
        int v;
        int def;
        int start;
        int strength;
        // The number shown to the player is the computed change before clamping. 8 x 10 / 1 = 80
        // is shown although the strength can only rise from 8 to 10, and -300 is shown although
        // 200 is all there is to lose.
        int prompt;
        int suffered;
        int recovery;
    } cases[] = {
        {"CurStrengthPercent+", 10, 200, 800, 840, 40, 100, 0},  // 800 x 10 / 200
        {"CurStrengthPercent+", 10, 1, 8, 10, 80, 100, 0},       // divisor 1; the maximum is 10
        {"MaxStrengthPercent+", 10, 100, 500, 600, 100, 100, 0},
        {"MaxStrengthPercent+", 50, 100, 800, 1000, 500, 100, 0},  // the prompt keeps d, the strength clamps
        {"MaxStrengthPercent+", -30, 100, 200, 0, -300, 100, 0},
        {"Props.SufferedDamage+", -15, 100, 0, 0, 0, 85, 0},
        {"Props.StrengthRecovery+", 7, 100, 0, 0, 0, 100, 7},
    };
    for (const auto& c : cases) {
        m_args.clear_buildings();
        pb::BattleBuildingArgs* record = AddBuilding(2, kKeep, {701, 711});
        record->set_inited(true);
        record->set_defstrengthpercent(c.def);
        Build();
        CBattleBuildingInfo& building = Building(2);
        building.SetOwnStrength(c.start);
        Execute(building, c.func, c.v);
        EXPECT_EQ(building.GetStrength(), c.strength) << c.func << " " << c.v;
        // Reading with [] yields 0 for a name that is not there, so the 0 in the Props cases
        // stands for no prompt.
        EXPECT_EQ(Area(2).GetNamedValues()["Strength"], c.prompt) << c.func << " " << c.v;
        EXPECT_TRUE(building.GetNamedValues().empty()) << "prompts are the area's";
        EXPECT_EQ(building.GetSufferedDamagePercent(), c.suffered);
        EXPECT_EQ(building.GetStrengthRecoveryPercent(), c.recovery);
    }
    // Suffered damage compounds: 100, then 85, then 85 - 12.
    Execute(Building(2), "Props.SufferedDamage+", -15);
    // The step is taken from the present value: 85 x 15 / 100 = 12.75, cut to 12, leaves 73. Plain
    // addition would give 70.
    Execute(Building(2), "Props.SufferedDamage+", -15);
    EXPECT_EQ(Building(2).GetSufferedDamagePercent(), 73);
    // A value is put there by hand because the results above leave the building's own list empty.
    // It lets the check below show that the reset clears the list.
    Building(2).GetNamedValues()["Strength"] = 5;
    Building(2).ResetBuffState();
    EXPECT_EQ(Building(2).GetSufferedDamagePercent(), 100);
    EXPECT_EQ(Building(2).GetStrengthRecoveryPercent(), 0);
    EXPECT_TRUE(Building(2).GetNamedValues().empty());
}

// A building answers conditions of its own kind and hands those of another kind to its area. The
// key must match the kind: HasLegion is known to the area but fails when asked of the building.
TEST_F(BattleBuildingTest, ConditionKeysAndTheAreaForOtherKinds) {
    pb::BattleBuildingArgs* record = AddBuilding(2, kKeep, {701, 711});
    record->set_inited(true);
    // 333 of 1000 gives a ratio that is not a whole percent. It has to equal 33 and not exceed it,
    // so the fraction is cut before the comparison.
    record->set_strength(333);
    AddLegion(m_args, 5, 2, 1);
    Build();
    CBattleBuildingInfo& building = Building(2);
    const auto check = [&](int type, const char* field, int rule, int data) {
        SBuffCondition condition;
        condition.Type = type;
        condition.Field = field;
        condition.Rule = rule;
        condition.Data = {data};
        condition.FirstData = data;
        return building.CheckCondition(condition);
    };
    const int b = IBuffableObject::kObjBuilding;
    EXPECT_TRUE(check(b, "Strength", kBuffRuleEq, 333));
    EXPECT_TRUE(check(b, "TerrainFunc", kBuffRuleEq, 2));
    EXPECT_TRUE(check(b, "StrengthPercent", kBuffRuleEq, 33));  // 0.333 x 100
    EXPECT_FALSE(check(b, "StrengthPercent", kBuffRuleGt, 33));
    EXPECT_TRUE(check(IBuffableObject::kObjArea, "HasLegion", kBuffRuleEq, 1)) << "the area answers";
    EXPECT_FALSE(check(b, "HasLegion", kBuffRuleEq, 1)) << "not a building key";
    // Changes the terrain to the row without a type. The condition then reads 0 for TerrainFunc
    // and does not fail on the missing setting.
    building.SetTerrain(1300900);
    EXPECT_TRUE(check(b, "TerrainFunc", kBuffRuleEq, 0)) << "no type setting";
}

// The list holds buffs bound to buildings first and then those of the facilities. Mode 0 takes
// 711's BuffIds and mode 1 its BuffIdsC; 701 has none. 13011, with its other binding, must not
// appear.
TEST_F(BattleBuildingTest, FacilityBuffsByGameModeAfterTheBoundOnes) {
    AddBuilding(2, kKeep, {711, 701})->set_inited(true);
    for (int mode : {0, 1}) {
        m_args.set_gamemode(mode);
        Build();
        IBuffableObject::TSettings active;
        Building(2).CollectActiveBuffs(active);
        std::vector<int> ids;
        for (const SBuffSetting* setting : active) ids.push_back(setting->Id);
        EXPECT_EQ(ids, (std::vector<int>{13010, mode == 1 ? 13002 : 13001})) << mode;

        // Fired at the recomputation: the bound buff and the facility's.
        Building(2).ResetBuffState();
        Building(2).TriggerBuffs(IBuffableObject::kMomentRecompute, nullptr);
        EXPECT_EQ(Building(2).GetExtraStrengthPercent(), 50);
        EXPECT_EQ(Building(2).GetStrengthRecoveryPercent(), mode == 1 ? 25 : 10);
        // 1000 x (100 + 50) / 100, from the extra percent alone. Recovery does not enter the
        // maximum.
        EXPECT_EQ(Building(2).GetMaxStrength(), 1500);
    }
}

// The snapshot is taken on the area and has to include the building standing there. Restoring
// brings back 20, not 0, because it returns to the moment of the snapshot and does not reset the
// props.
TEST_F(BattleBuildingTest, SnapshotsOfTheAreaCoverTheBuilding) {
    AddBuilding(2, kKeep, {701})->set_inited(true);
    Build();
    Area(2).RefreshTerrainTypes();
    Execute(Building(2), "Props.ExtraStrengthPercent+", 20);
    Area(2).SnapshotProps();
    // After this the extra percent is 50 and suffered damage 150. Both must go back, the one
    // changed before the snapshot and the one first changed after it.
    Execute(Building(2), "Props.ExtraStrengthPercent+", 30);
    Execute(Building(2), "Props.SufferedDamage+", 50);
    Area(2).RestoreProps();
    EXPECT_EQ(Building(2).GetExtraStrengthPercent(), 20);
    EXPECT_EQ(Building(2).GetSufferedDamagePercent(), 100);
}

TEST_F(BattleBuildingTest, RefreshGoesToTheBuildingsDisplay) {
    AddBuilding(2, kKeep, {701});
    Build();
    EXPECT_EQ(m_displays.made.buildings, 1);
    Area(2).RefreshTerrainTypes();
    // Counted after RefreshTerrainTypes(), so that a redraw it may ask for does not mix with the
    // two checked below.
    const int before = m_displays.requests.buildings;
    Building(2).Refresh();
    EXPECT_EQ(m_displays.requests.buildings, before + 1);
    Area(2).Refresh(false);
    EXPECT_EQ(m_displays.requests.buildings, before + 2) << "the area redraws its main building";
}

// The demo battle: its cities hold their walls and their legions, and the
// enemy's tower garrisons its area, is besieged and taken.
class DemoBuildingTest : public CPackedDemoTest {
protected:
    // Belongs to the derived class, so it is destroyed before the host and displays of the base
    // that it was built with.
    std::unique_ptr<CBattleInfo> m_battle;

    // Follows the same order as Build() and Play() above, with the record read from the packed
    // file. A failed load ends SetUp() as a fatal failure, and the test body is then not run.
    void SetUp() override {
        CPackedDemoTest::SetUp();
        pb::BattleArgs args;
        ASSERT_TRUE(CBattleFile::LoadBattle(testsupport::BinaryDir() + "/res/battle/battle1.btlx", &args));
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        m_battle->BuildFromArgs(args);
        m_battle->PostLoad();
        m_battle->PrepareForPlay();
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
    }
};

// Checks the set-up against real data: listed legions still stand on their areas, walls have their
// strength and level facility, and the tower on area 203 has received a garrison of faction 2.
TEST_F(DemoBuildingTest, CitiesKeepTheirLegionsAndTheTowerGarrisons) {
    for (const auto& [id, area] :
         std::vector<std::pair<int, int>>{{1, 101}, {3, 103}, {4, 201}, {6, 204}, {7, 301}}) {
        ASSERT_NE(m_battle->GetLegion(id), nullptr) << id;
        EXPECT_EQ(m_battle->GetLegion(id)->GetAreaLink(), m_battle->GetArea(area)) << id;
    }
    const struct {
        // Buildings are looked up by cell and legions by area, so the numbers here are cells and
        // not area ids.
        int cell;
        int strength;
        int level;
    } walls[] = {{66, 800, 612}, {73, 50, 611}, {130, 300, 610}, {137, 200, 620}};
    for (const auto& w : walls) {
        const CBattleBuildingInfo* building = m_battle->GetBuilding(w.cell);
        ASSERT_NE(building, nullptr) << w.cell;
        EXPECT_EQ(building->GetStrength(), w.strength) << w.cell;
        ASSERT_NE(building->GetLevelFacility(), nullptr) << w.cell;
        EXPECT_EQ(building->GetLevelFacility()->Id, w.level) << w.cell;
    }
    const CBattleLegionInfo* garrison = m_battle->GetArea(203)->GetLegion();
    ASSERT_NE(garrison, nullptr);
    EXPECT_TRUE(garrison->IsGarrison());
    EXPECT_EQ(garrison->GetFactionId(), 2);
}

// Takes one tower through a siege: damage, no repair while an enemy is next to it, a change of
// owner, and repair once the new owner's enemies around it are gone.
TEST_F(DemoBuildingTest, TheTowerIsBesiegedAndTaken) {
    CBattleAreaInfo& tower = *m_battle->GetArea(203);
    CBattleAreaInfo& field = *m_battle->GetArea(104);
    CBattleBuildingInfo& building = *tower.GetBuilding();
    const auto& neighbors = tower.GetNeighborAreas();
    ASSERT_NE(std::find(neighbors.begin(), neighbors.end(), &field), neighbors.end());
    // Fires the recompute buffs by hand, which gives the tower its 10 percent recovery. With no
    // recovery the unchanged strengths below would prove nothing about the siege.
    building.TriggerBuffs(IBuffableObject::kMomentRecompute, nullptr);
    EXPECT_EQ(building.GetStrengthRecoveryPercent(), 10) << "the keep's buff";

    // The player's legion stands before the tower and hits it; no repair while it stays.
    CBattleLegionInfo& besieger = *m_battle->GetLegion(2);
    besieger.SetArea(&field);
    EXPECT_FALSE(building.HasNoAdjacentEnemy());
    // The hit is passed through the extra strength percent before it is subtracted. Here it takes
    // off the full 150 and leaves 50.
    building.SetStrength(building.GetStrength() -
                         GetBuildingStrengthLoss(150, building.GetExtraStrengthPercent()));
    EXPECT_EQ(building.GetStrength(), 50);
    building.RepairStrength();
    EXPECT_EQ(building.GetStrength(), 50);
    // The second hit is larger than what is left, and SetStrength() stops at 0 and does not store
    // a negative value.
    building.SetStrength(building.GetStrength() -
                         GetBuildingStrengthLoss(150, building.GetExtraStrengthPercent()));
    EXPECT_EQ(building.GetStrength(), 0);
    EXPECT_FLOAT_EQ(building.GetStrengthRatio(), 0.0f);

    // Taken: the tower is the player's, but the enemy's legions next to it hold off the repair.
    tower.SetFactionId(1);
    // The building has no owner of its own to update; it answers with its area's faction. From
    // here on, faction 2's legions are the adjacent enemies and the besieger is a friend.
    EXPECT_EQ(building.GetFactionId(), 1);
    building.RepairStrength();
    EXPECT_EQ(building.GetStrength(), 0);
    // The ids are gathered first and the legions removed in a second loop, so the areas are not
    // changed while they are being searched.
    std::vector<int> defenders;
    for (CBattleAreaInfo* area : neighbors) {
        if (area->GetLegion() != nullptr && area->GetLegion()->GetFactionId() != 1)
            defenders.push_back(area->GetLegion()->GetId());
    }
    // Makes sure there was somebody to hold off the repair. Without a defender nearby, the
    // strength of 0 above would have another cause.
    ASSERT_FALSE(defenders.empty());
    for (int id : defenders) EXPECT_TRUE(m_battle->RemoveLegion(id, false));
    EXPECT_TRUE(building.HasNoAdjacentEnemy());
    building.RepairStrength();
    EXPECT_EQ(building.GetStrength(), 20) << "a tenth of 200 a round";
}

}  // namespace
