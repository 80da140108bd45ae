// Battles of older versions are upgraded while they load.
#include <gtest/gtest.h>

#include "battle/BattleTestSupport.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "model/CBattlePatchList.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;

class BattlePatchTest : public BattleModelTest {
protected:
    // Starts from the same small map-7 field each time and changes only the version, so whatever
    // differs after loading comes from the patches that version still has to take.
    pb::BattleArgs Versioned(int version) {
        pb::BattleArgs args = FieldBattle(7, SField{});
        args.set_version(version);
        return args;
    }
};

TEST_F(BattlePatchTest, TheListHoldsTheFourPatchesInVersionOrder) {
    const auto& patches = CBattlePatchList::Get();
    ASSERT_EQ(patches.size(), 4u);
    // A patch applies to battles whose version is below its own number: the river patch is 8, the
    // sea patch 9, the ship patch 10 and the camp patch 11. The order matters because an old
    // battle takes them one after another, so a version 7 battle goes through all four.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(patches[i]->GetVersion(), 8 + i);
    CBattlePatchList::Destroy();
    EXPECT_EQ(&CBattlePatchList::Get(), &CBattlePatchList::Get()) << "built again on the next use";
    EXPECT_EQ(CBattlePatchList::Get().size(), 4u);
}

TEST_F(BattlePatchTest, OldOceanBecomesTheSeaBelowVersionNine) {
    // The two ocean rows share type and layers and differ only in Id, so the IsWater check below
    // shows that the id decides what counts as sea. Both rows must exist for either outcome to
    // load.
    m_bundle.Load("Terrain", R"([{"Id": 10000, "TypeId": 10000, "Layers": [0]},
                                 {"Id": 1010100, "TypeId": 10100, "Layers": [0]},
                                 {"Id": 1010200, "TypeId": 10100, "Layers": [0]}])");
    // 8 is the last version that takes the patch, 9 the first that doesn't, and 11 the newest. The
    // saved version is 11 in each case, even where no terrain changed.
    for (const auto& [version, expected] : {std::pair{8, 1010200}, {9, 1010100}, {11, 1010100}}) {
        SCOPED_TRACE(version);
        pb::BattleArgs args = Versioned(version);
        FindGridArgs(args, 0)->set_terrainids(0, 1010100);
        Build(args);
        EXPECT_EQ(m_battle->GetGrid(0)->GetTerrain(0), expected);
        EXPECT_EQ(m_battle->GetGrid(0)->IsWater(), expected == 1010200);
        EXPECT_EQ(Save().version(), 11);
    }
}

TEST_F(BattlePatchTest, CampIdsNameTheirFirstStageBelowVersionEleven) {
    struct SCase {
        int version;
        int recorded;
        int loaded;  // 0: the building is dropped (no such terrain)
    };
    const SCase cases[] = {
        {10, 1230999, 1230100},                          // last digits 999: thousands kept, ends in 100
        {10, 1230300, 1230100}, {10, 1250301, 1250301},  // one above the range: unchanged
        {10, 1210100, 1210100}, {11, 1230999, 0},        // no patch: an unknown terrain
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.recorded);
        pb::BattleArgs args = Versioned(c.version);
        pb::BattleBuildingArgs* building = args.add_buildings();
        building->set_gridid(31);
        building->set_terrainid(c.recorded);
        Build(args);
        const CBattleBuildingInfo* built = m_battle->GetBuilding(31);
        // The unpatched id 1230999 matches no terrain, so there is no building to look into, and
        // the loop must move on before the pointer is used.
        if (c.loaded == 0) {
            EXPECT_EQ(built, nullptr);
            continue;
        }
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetTerrainSetting()->Id, c.loaded);
        // The field itself brings no buildings, so index 0 is the one added above. The upgraded id
        // is also what gets saved, which means the next load at version 11 finds a known terrain.
        EXPECT_EQ(Save().buildings(0).terrainid(), c.loaded);
    }
    // The composition: ocean first, then camps.
    CBattleInfo battle(m_host);
    // Version 7 lies below both 9 and 11, so each id passes through both id patches. Each is
    // changed by one of them: 1010100 becomes sea, and 1249300 keeps its thousands and ends in
    // 100.
    battle.SetVersion(7);
    EXPECT_EQ(ApplyTypeIdPatches(battle, 1010100), 1010200);
    EXPECT_EQ(ApplyTypeIdPatches(battle, 1249300), 1249100);
}

TEST_F(BattlePatchTest, LegionsBelowVersionTenGainTheirShip) {
    pb::BattleArgs args = Versioned(9);
    AddFaction(args, 1, 1);
    args.add_legions()->set_id(1);
    args.mutable_legions(0)->set_areaid(1);  // no troop
    AddLegion(args, 2, 2, 1);                // one troop
    // This legion already carries troop 41101 beside its first troop. Its count must stay at 2
    // below, so the patch doesn't add a second ship.
    AddLegion(args, 3, 3, 1)->add_troops()->set_id(41101);
    pb::BattleLegionArgs* waiting = FindAreaArgs(args, 4)->add_sublegions();
    waiting->set_id(9);
    waiting->add_troops()->set_id(11201);
    Build(args, false);
    EXPECT_EQ(m_battle->GetLegion(1)->GetTroopCount(), 1);
    // GetTroop(1) is the ship both for the legion that came without troops and for the one that
    // came with one, so callers find it under the same index.
    EXPECT_EQ(m_battle->GetLegion(1)->GetTroop(1)->GetId(), 41101);
    EXPECT_EQ(m_battle->GetLegion(2)->GetTroop(1)->GetId(), 41101);
    EXPECT_EQ(m_battle->GetLegion(3)->GetTroopCount(), 2);
    std::vector<CBattleLegionInfo*> held;
    m_battle->GetArea(4)->GetSubLegions(held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->GetTroopCount(), 2) << "a waiting legion loads the same way";

    // Version 10 is the first that the ship patch leaves alone: legion 2, loaded from the same
    // args, keeps its single troop.
    args.set_version(10);
    Build(args, false);
    EXPECT_EQ(m_battle->GetLegion(2)->GetTroopCount(), 1);
}

TEST_F(BattlePatchTest, RiverMarkersOfVersionSevenBecomeRiverItems) {
    m_host.rivers[12] = {"river/r12.png", 64, 32, 12};
    pb::BattleArgs args = Versioned(7);
    SField field;
    field.w = 10;
    field.h = 5;
    field.bw = 5;
    field.bh = 5;
    args = FieldBattle(7, field);
    args.set_version(7);
    const auto note = [&args](int cell, const char* icon, int dx, int dy) {
        pb::BattleAnnotationArgs* annotation = args.add_annotations();
        annotation->set_gridid(cell);
        annotation->set_backicon(icon);
        annotation->set_offsetx(dx);
        annotation->set_offsety(dy);
    };
    // The digits after "river" are the id looked up among the host's rivers, here 12, and the
    // annotation's offset is added to the cell's centre: (275 + 4, 144 - 3) gives (279, 141).
    note(95, "river12", 4, -3);
    note(96, "flag", 0, 0);               // not a marker, but goes too
    note(97, "riverbank", 0, 0);          // no number: no item
    note(98, "river999999999999", 0, 0);  // does not fit an int
    Build(args);
    // Cell 95 on 30 columns sits at (275, 144).
    const CBattleRiverInfo* river = m_battle->GetRiver(12);
    ASSERT_NE(river, nullptr);
    EXPECT_EQ(river->GetPosition(), (SBattlePoint{279, 141}));
    // One item from four annotations: the flag, the name without a number and the number too large
    // for an int create nothing and don't stop the load.
    EXPECT_EQ(m_battle->GetRiverMap().size(), 1u);
    EXPECT_TRUE(m_battle->GetAnnotationMap().empty());
    EXPECT_GE(m_displays.requests.rivers, 1);
    const pb::BattleArgs saved = Save();
    EXPECT_EQ(saved.version(), 11);
    ASSERT_EQ(saved.rivers_size(), 1);
    EXPECT_EQ(saved.annotations_size(), 0);

    // Version 8 keeps its annotations.
    args.set_version(8);
    // The same four annotations go in again, so only the version decides between converting and
    // keeping them.
    Build(args);
    EXPECT_EQ(m_battle->GetAnnotationMap().size(), 4u);
    EXPECT_TRUE(m_battle->GetRiverMap().empty());
}

TEST_F(BattlePatchTest, RiverMarkerOffsetsTruncateTowardZero) {
    m_host.rivers[3] = {"river/r3.png", 10, 10, 3};
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.set_version(0);
    pb::BattleAnnotationArgs* annotation = args.add_annotations();
    annotation->set_gridid(30);  // column 0, row 1: centre (0, 48)
    annotation->set_backicon("river3");
    annotation->set_offsetx(-7);
    Build(args);
    ASSERT_NE(m_battle->GetRiver(3), nullptr);
    EXPECT_EQ(m_battle->GetRiver(3)->GetPosition(), (SBattlePoint{-7, 48}));

    // The pointer still refers to the annotation inside args, so this edit moves the marker for
    // the second build. Even rows sit half a cell to the left, which gives the fraction: -27.5 - 7
    // = -34.5. Rounding down would give -35.
    annotation->set_gridid(0);  // column 0, row 0: centre (-27.5, 0)
    Build(args);
    EXPECT_EQ(m_battle->GetRiver(3)->GetPosition(), (SBattlePoint{-34, 0})) << "-34.5 truncates to -34";
}

}  // namespace
