// The area: owner and city caches, city and province, legions held and
// standing, movies, the property snapshot, the buff reset and the debug text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "data/MapTables.h"
#include "defs/CBuffDefinitions.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;

// Six areas of 2 x 2 cells on map 7 (areas 1 2 3 over 4 5 6); cities 1 (areas
// 1 seat, 2), 2 (area 4 seat) and 3 (area 5, whose seat is missing); factions
// 1 (player, group 1), 2 (group 1) and 3 (group 2).
class BattleAreaTest : public BattleModelTest {
protected:
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 1);
        AddFaction(m_args, 3, 2);
        // Indexed by area id minus one. A 0 leaves the field unset in the record, so area 3 has
        // neither city nor owner and area 6 has an owner but no city.
        const int cities[] = {1, 1, 0, 2, 3, 0};
        const int owners[] = {1, 1, 0, 2, 3, 3};
        for (int id = 1; id <= 6; ++id) {
            pb::BattleAreaArgs* area = FindAreaArgs(m_args, id);
            if (cities[id - 1] != 0) area->set_cityid(cities[id - 1]);
            if (owners[id - 1] != 0) area->set_factionid(owners[id - 1]);
        }
        // Being primary is what makes an area the seat of its city. Area 5 is not marked, so city
        // 3 exists without a seat.
        FindAreaArgs(m_args, 1)->set_primary(true);
        FindAreaArgs(m_args, 4)->set_primary(true);
        m_args.set_refstageid(1);
    }
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
};

TEST_F(BattleAreaTest, OwnerChangesFollowIntoTheCityCachesOfASeat) {
    // Owner 77 is no faction of this battle. As long as the cache still reads 77, SetFactionId has
    // not written to it, which is how the call with the unchanged owner is told apart from a real
    // change.
    m_args.set_hascitycaches(true);
    pb::IntIntArgs* entry = m_args.add_cityfactioncaches();
    entry->set_value1(1);
    entry->set_value2(77);
    Build(m_args);
    auto& owners = m_battle->GetCityFactionCaches();
    auto& groups = m_battle->GetCityFactionGroupCaches();

    Area(1).SetFactionId(1);  // the current owner: nothing at all
    EXPECT_EQ(owners.at(1), 77);
    EXPECT_FALSE(groups.contains(1));

    // A change on the seat writes both caches: the owner 3 and the group of that faction, 2. The
    // group entry did not exist before this call.
    Area(1).SetFactionId(3);
    EXPECT_EQ(Area(1).GetFactionId(), 3);
    EXPECT_EQ(owners.at(1), 3);
    EXPECT_EQ(groups.at(1), 2);
    Area(1).SetFactionId(0);
    EXPECT_EQ(owners.at(1), 0);
    EXPECT_EQ(groups.at(1), 0) << "no owner, no group";

    Area(2).SetFactionId(2);  // not the seat
    EXPECT_EQ(owners.at(1), 0);

    m_host.editorMode = 1;
    Area(1).SetFactionId(2);
    EXPECT_EQ(owners.at(1), 0) << "the editor leaves the caches alone";
}

TEST_F(BattleAreaTest, WithoutCityCachesNothingIsCached) {
    Build(m_args);
    Area(1).SetFactionId(3);
    EXPECT_TRUE(m_battle->GetCityFactionCaches().empty());
}

TEST_F(BattleAreaTest, AGarrisonChangesSidesWithItsAreaOtherLegionsDoNot) {
    // Troop 31101 makes legion 1 a garrison, while legion 2 has the default troop. After both
    // areas pass to faction 3, legion 2 stays with faction 1 and simply stands on foreign ground.
    AddLegion(m_args, 1, 1, 1, 31101);
    AddLegion(m_args, 2, 2, 1);
    Build(m_args);
    ASSERT_TRUE(m_battle->GetLegion(1)->IsGarrison());
    Area(1).SetFactionId(3);
    Area(2).SetFactionId(3);
    EXPECT_EQ(m_battle->GetLegion(1)->GetFactionId(), 3);
    EXPECT_EQ(m_battle->GetLegion(2)->GetFactionId(), 1);
}

TEST_F(BattleAreaTest, CityAreasAndProvinces) {
    Build(m_args);
    EXPECT_EQ(Area(1).GetCityArea(), &Area(1)) << "a seat is its own city area";
    EXPECT_EQ(Area(2).GetCityArea(), &Area(1));
    EXPECT_EQ(Area(5).GetCityArea(), nullptr) << "city 3 has no seat";
    EXPECT_EQ(Area(3).GetCityId(), 0) << "no city named: the neutral city 0";
    // The primary areas are 1 and 4, the seats of cities 1 and 2.
    EXPECT_EQ(m_battle->GetPrimaryAreas().size(), 2u);

    // Stage 1 plays conquest 5: province 1 lists cities 1 and 2.
    ASSERT_NE(Area(2).GetProvinceSetting(), nullptr);
    EXPECT_EQ(Area(2).GetProvinceSetting()->Id, 1);
    EXPECT_EQ(Area(4).GetProvinceSetting()->Id, 1);
    EXPECT_EQ(Area(5).GetProvinceSetting(), nullptr);

    m_args.set_refstageid(2);  // no such stage
    Build(m_args);
    EXPECT_EQ(Area(2).GetProvinceSetting(), nullptr);
}

TEST_F(BattleAreaTest, CreateLegionOnlyOnAFreeArea) {
    AddLegion(m_args, 1, 1, 1);
    Build(m_args);
    EXPECT_EQ(Area(1).CreateLegion(11201), nullptr);
    // The refused call leaves no half-made legion behind in the battle's map.
    EXPECT_EQ(m_battle->GetLegionMap().size(), 1u);

    CBattleLegionInfo* legion = Area(5).CreateLegion(11201);
    ASSERT_NE(legion, nullptr);
    EXPECT_EQ(legion->GetAreaLink(), &Area(5));
    EXPECT_EQ(Area(5).GetLegion(), legion);
    EXPECT_EQ(legion->GetFactionId(), 3);
    EXPECT_EQ(legion->GetTroop(0)->GetId(), 11201);
    // The caller names the first troop only. CreateLegion adds 41101 as the second itself, which
    // fills the legion, so AddTroop then returns null.
    EXPECT_EQ(legion->GetTroop(1)->GetId(), 41101);
    EXPECT_EQ(legion->AddTroop(11101), nullptr) << "no third troop";
    EXPECT_EQ(m_battle->GetLegion(legion->GetId()), legion);
}

TEST_F(BattleAreaTest, SubLegionsAreKeptByIdAndReplaced) {
    pb::BattleAreaArgs* area = FindAreaArgs(m_args, 3);
    // The ids come as 7, 2, 7. They are kept sorted, so 2 is listed and saved first, and the
    // second 7 takes the place of the first.
    for (const auto& [id, troop] : {std::pair{7, 11101}, {2, 11201}, {7, 31101}}) {
        pb::BattleLegionArgs* legion = area->add_sublegions();
        legion->set_id(id);
        legion->add_troops()->set_id(troop);
    }
    Build(m_args);
    std::vector<CBattleLegionInfo*> held;
    EXPECT_EQ(Area(3).GetSubLegions(held), 2);
    EXPECT_EQ(held[0]->GetId(), 2);
    EXPECT_EQ(held[1]->GetTroop(0)->GetId(), 31101) << "the later legion 7 replaced the first";
    EXPECT_EQ(m_battle->GetLegion(7), nullptr) << "waiting legions are not on the map";

    const pb::BattleArgs saved = Save();
    // The saved areas are counted from zero, so index 2 is area 3.
    const pb::BattleAreaArgs& written = saved.areas(2);
    ASSERT_EQ(written.sublegions_size(), 2);
    EXPECT_EQ(written.sublegions(0).id(), 2);
    EXPECT_EQ(written.sublegions(1).id(), 7);
}

TEST_F(BattleAreaTest, QueuedMoviesPlayAtTheNextRefreshUnlessSkipped) {
    Build(m_args);
    Area(2).QueueMovie(std::make_unique<CMovieInfo>(5));
    Area(2).QueueMovie(std::make_unique<CMovieInfo>(6));
    // A movie queued while the host is skipping is dropped at once and not kept for later, so 7
    // never counts.
    m_host.skipping = true;
    Area(2).QueueMovie(std::make_unique<CMovieInfo>(7));
    m_host.skipping = false;
    ASSERT_EQ(Area(2).GetPendingMovieCount(), 2u);
    EXPECT_EQ(Area(2).TakePendingMovie()->GetId(), 5) << "oldest first";
    // Movie 5 was taken out by hand, so one movie is left for the refresh to play. It also empties
    // the queue, and taking from the empty queue gives null.
    Area(2).Refresh(false);
    EXPECT_EQ(m_host.moviesPlayed, 1);
    EXPECT_EQ(Area(2).GetPendingMovieCount(), 0u);
    EXPECT_EQ(Area(2).TakePendingMovie(), nullptr);
}

TEST_F(BattleAreaTest, RefreshWithNeighboursRedrawsTheAdjacentAreas) {
    Build(m_args);
    const int before = m_displays.requests.areas;
    const int cellsBefore = m_displays.requests.grids;
    // The area itself and four neighbours make 5 area requests, and with 4 cells each 20 cell
    // requests. The later refresh without neighbours adds one area, hence 6 in all.
    Area(2).Refresh(true);
    // Area 2 touches 1, 3, 5 and 6; area 4 lies down left, out of reach of odd rows.
    EXPECT_EQ(m_displays.requests.areas - before, 1 + 4);
    EXPECT_EQ(m_displays.requests.grids - cellsBefore, 4 + 4 * 4);
    Area(2).Refresh(false);
    EXPECT_EQ(m_displays.requests.areas - before, 6);
}

TEST_F(BattleAreaTest, PropsSnapshotRestoresExactlyTheSnapshot) {
    Build(m_args);
    BattleAreaProps& props = Area(1).GetProps();
    props.ExtraCoinIncome = 10;
    props.ExtraTroopIdLevels[11101] = 2;
    Area(1).SnapshotProps();
    props.ExtraCoinIncome = 99;
    props.IgnoreFunc = true;
    props.CityAreaBuffs.push_back(4);
    // A second snapshot must not overwrite the first, or the restore would bring back the changed
    // values. Restoring uses the snapshot up, so the next RestoreProps leaves the 3 in place.
    Area(1).SnapshotProps();  // already taken: keeps the first
    Area(1).RestoreProps();
    EXPECT_EQ(props.ExtraCoinIncome, 10);
    EXPECT_FALSE(props.IgnoreFunc);
    EXPECT_TRUE(props.CityAreaBuffs.empty());
    EXPECT_EQ(props.ExtraTroopIdLevels.at(11101), 2);
    props.ExtraCoinIncome = 3;
    Area(1).RestoreProps();  // none taken
    EXPECT_EQ(props.ExtraCoinIncome, 3);
}

TEST_F(BattleAreaTest, ResetBuffStateDropsPermanentInstancesAndEveryProp) {
    m_bundle.LoadBuffs(
        R"(<buffs><buff id="20001"/><buff id="20002" round="2"/><buff id="20003" count="1"/></buffs>)");
    ASSERT_NE(m_bundle.data.GetBuffDefinitions().Find(20003), nullptr);
    // Both copies of 20001 go, as its definition has neither a round nor a count limit. Those with
    // a limit stay, and so does 29999, which has no definition at all. The order of the remaining
    // ones is kept.
    for (int id : {20001, 20002, 20001, 29999, 20003}) {
        FindAreaArgs(m_args, 1)->add_buffs()->set_id(id);
    }
    Build(m_args);
    CBattleAreaInfo& area = Area(1);
    area.GetProps().ExtraMarchCostMobility = 4;
    area.GetProps().CityFuncBuffs[1].push_back(3);
    area.GetProps().IgnoreCoc = true;
    area.ResetBuffState();
    std::vector<int> left;
    for (const auto& buff : area.GetBuffs()) left.push_back(buff->Id);
    EXPECT_EQ(left, (std::vector<int>{20002, 29999, 20003}));
    EXPECT_EQ(area.GetProps().ExtraMarchCostMobility, 0);
    EXPECT_TRUE(area.GetProps().CityFuncBuffs.empty());
    EXPECT_FALSE(area.GetProps().IgnoreCoc);
}

TEST_F(BattleAreaTest, DebugTextOfAnUnownedAreaAndOfACity) {
    pb::BattleBuildingArgs* building = m_args.add_buildings();
    building->set_gridid(0);
    building->set_terrainid(1050100);
    building->set_strength(12);
    m_args.mutable_factions(0)->set_coin(300);
    Build(m_args);
    // The terrain line is printed only after this call has filled the list, so area 6 below shows
    // none. The list holds types, not terrain ids: 1050100 appears as 10501.
    Area(3).RefreshTerrainTypes();
    EXPECT_EQ(Area(3).GetDebugText(), "[Area] 3\n  Terrains=10000\n  Props=BattleAreaProps");
    Area(6).SetFactionId(0);
    EXPECT_EQ(Area(6).GetDebugText(), "[Area] 6\n  Props=BattleAreaProps") << "no terrain list yet";

    Area(1).RefreshTerrainTypes();
    const std::string text = Area(1).GetDebugText();
    // A search from the back that may start no later than position 0 finds the text only at the
    // very beginning, so this is a test for the prefix.
    EXPECT_EQ(text.rfind("[Area] 1\n  Terrains=10501,10000\n  Props=BattleAreaProps", 0), 0u) << text;
    EXPECT_NE(text.find("\n----------------------------------------\n[Faction] 1"), std::string::npos);
    EXPECT_NE(text.find("Coin=300%, Tech=0"), std::string::npos);
    EXPECT_NE(text.find("[Building] 1050100\n  Strength=12%"), std::string::npos);
}

}  // namespace
