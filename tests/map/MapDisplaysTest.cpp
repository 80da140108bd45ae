#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CBattleFile.h"
#include "TestPaths.h"
#include "battle/BattleTestSupport.h"
#include "defs/SSkeletonSetting.h"
#include "displays/CBattleAnnotationDisplay.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuffDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleEffectDisplay.h"
#include "displays/CBattleFactionDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CBattleRiverDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "file/knFileUtilsLinux.h"
#include "map/MapTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "movie/AreaGradualChangers.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"

namespace {

namespace pb = Game::ProtoBuf;
using battletest::CTableBundle;
using battletest::CTestHost;

constexpr int kCols = 30;

struct SAreaSetup {
    int faction = 0;
    int city = 1;
    int status = 0;
};

struct SFactionSetup {
    int id = 0;
    int country = 0;
    bool player = false;
    int group = 0;
};

// A battle drawn through the map's displays: the refresh queue is current
// and drained as the map does each frame.
class MapDisplays : public maptest::MapTest {
protected:
    CTableBundle m_bundle;
    CTestHost m_host;
    CMapDisplayFactory m_factory;
    std::unique_ptr<CDisplayRefreshQueue> m_queue = std::make_unique<CDisplayRefreshQueue>();
    std::unique_ptr<CBattleInfo> m_battle;
    // The host's random answers during the first refresh of the displays.
    std::deque<int> m_drawsAtRefresh;

    void SetUp() override {
        MapTest::SetUp();
        battletest::LoadStandardTables(m_bundle);
        m_bundle.Load("Country", R"([{"Id": 1, "Style": 4, "Flag": 4}, {"Id": 2, "Style": 7, "Flag": 7}])");
        m_host.data = &m_bundle.data;
        CDisplayRefreshQueue::SetCurrent(m_queue.get());
    }
    void TearDown() override {
        m_battle.reset();
        m_queue.reset();
        CBattleAreaDisplay::SetGroundInvalidator(nullptr);
        CBattleTroopDisplay::SetMovieIdleTest(nullptr);
        CBattleGeneralDisplay::SetSpeechSource(nullptr);
        CBattleTroopDisplay::SetSkinStyleSource(nullptr);
        MapTest::TearDown();
    }

    // Rows of area ids, one character per cell from column 0; '0' leaves the cell out.
    CBattleInfo& Build(const std::vector<std::string>& rows, const std::vector<SAreaSetup>& areas,
                       const std::vector<SFactionSetup>& factions, int groundTerrain = 10000,
                       const std::vector<pb::BattleBuildingArgs>& buildings = {},
                       const std::vector<pb::BattleLegionArgs>& legions = {},
                       const std::vector<pb::BattleAnnotationArgs>& annotations = {}) {
        pb::BattleArgs args;
        args.set_version(11);
        args.set_mapid(7);
        args.set_refstageid(1);
        args.mutable_rect()->set_x(0);
        args.mutable_rect()->set_y(0);
        args.mutable_rect()->set_width(static_cast<int>(rows[0].size()));
        args.mutable_rect()->set_height(static_cast<int>(rows.size()));
        for (const SFactionSetup& f : factions) {
            pb::BattleFactionArgs* faction =
                battletest::AddFaction(args, f.id, f.group != 0 ? f.group : f.id, f.player);
            if (f.country != 0) faction->set_countryid(f.country);
        }
        for (std::size_t i = 0; i < areas.size(); ++i) {
            pb::BattleAreaArgs* area = args.add_areas();
            area->set_id(static_cast<int>(i) + 1);
            area->set_cityid(areas[i].city);
            if (areas[i].faction != 0) area->set_factionid(areas[i].faction);
            if (areas[i].status != 0) area->set_status(areas[i].status);
        }
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (std::size_t column = 0; column < rows[row].size(); ++column) {
                const int area = rows[row][column] - '0';
                if (area == 0) continue;
                pb::BattleGridArgs* cell = args.add_grids();
                cell->set_id(static_cast<int>(column + row * kCols));
                cell->set_areaid(area);
                for (int terrain : {groundTerrain, 0, 0, 0}) cell->add_terrainids(terrain);
            }
        }
        for (const pb::BattleBuildingArgs& building : buildings) *args.add_buildings() = building;
        for (const pb::BattleLegionArgs& legion : legions) *args.add_legions() = legion;
        for (const pb::BattleAnnotationArgs& annotation : annotations) *args.add_annotations() = annotation;
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_factory);
        m_battle->BuildFromArgs(args);
        m_battle->PostLoad();
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->Refresh(false);
        m_host.draws = m_drawsAtRefresh;
        m_queue->Drain();
        return *m_battle;
    }

    CBattleGridDisplay& Grid(int column, int row) const {
        auto* display =
            dynamic_cast<CBattleGridDisplay*>(m_battle->GetGrid(column + row * kCols)->GetDisplay());
        EXPECT_NE(display, nullptr);
        return *display;
    }
    CBattleAreaDisplay& Area(int id) const {
        auto* display = dynamic_cast<CBattleAreaDisplay*>(m_battle->GetArea(id)->GetDisplay());
        EXPECT_NE(display, nullptr);
        return *display;
    }
};

// ---- Edges ----

constexpr int kRight = 4;
const std::vector<std::string> kThreeAreas = {"11223", "11223", "11223"};
// Cell (2, 1) alone in area 2: both corner cells of the edge from (1, 1) lie in area 1.
const std::vector<std::string> kInlet = {"11113", "11213", "11113"};
// Cell (1, 1) alone in area 1: its edge's corner cells lie in area 2.
const std::vector<std::string> kIsland = {"22223", "21223", "22223"};

TEST_F(MapDisplays, EdgesBetweenAreasTakeTheStrongestBorderAndItsOutlineCode) {
    const std::vector<SFactionSetup> factions = {{1, 1}, {2, 1}, {3, 2}};
    const std::vector<SFactionSetup> withPlayer = {{1, 1, true}, {2, 1}, {3, 2}};
    struct SCase {
        const char* what;
        std::vector<std::string> rows;
        std::vector<SAreaSetup> areas;
        std::vector<SFactionSetup> factions;
        int ground;
        int kind;
        int code;
    } cases[] = {
        {"one country, no player", kThreeAreas, {{1, 1}, {2, 1}, {3, 1}}, factions, 10000, 0, 0},
        {"one side the player's", kThreeAreas, {{1, 1}, {2, 1}, {3, 1}}, withPlayer, 10000, 3, 0},
        {"cities differ", kThreeAreas, {{1, 1}, {1, 2}, {1, 1}}, factions, 10000, 1, 0},
        {"provinces differ", kThreeAreas, {{1, 1}, {1, 3}, {1, 1}}, factions, 10000, 2, 0},
        {"faction wins", kThreeAreas, {{1, 1}, {3, 3}, {1, 1}}, factions, 10000, 3, 0},
        {"sea on both sides", kThreeAreas, {{1, 1}, {1, 3}, {1, 1}}, factions, 1010200, 0, 0},
        {"both corners inside", kInlet, {{1, 1}, {3, 1}, {1, 1}}, factions, 10000, 3, 8},
        {"no corner inside", kIsland, {{1, 1}, {3, 1}, {1, 1}}, factions, 10000, 3, 0},
        {"city border, both corners inside", kInlet, {{1, 1}, {1, 2}, {1, 1}}, factions, 10000, 1, 8},
        {"disabled side", kInlet, {{1, 1, 2}, {3, 1}, {1, 1}}, factions, 10000, 3, 0},
        {"unowned beside owned", kThreeAreas, {{0, 1}, {1, 1}, {1, 1}}, factions, 10000, 3, 0},
    };
    for (const SCase& c : cases) {
        Build(c.rows, c.areas, c.factions, c.ground);
        EXPECT_EQ(Grid(1, 1).GetEdgeKind(kRight), c.kind) << c.what;
        EXPECT_EQ(Grid(1, 1).GetEdgeCode(kRight), c.code) << c.what;
    }
}

TEST_F(MapDisplays, CellsInsideOneAreaAndAtTheMapEdgeHaveNoBorders) {
    Build(kThreeAreas, {{1, 1}, {3, 3}, {1, 1}}, {{1, 1}, {3, 2}});
    const CBattleGridDisplay& inner = Grid(0, 1);
    EXPECT_EQ(inner.GetEdgeKind(kRight), 0);
    // Column 0 has no left neighbours.
    EXPECT_EQ(inner.GetEdgeKind(1), 0);
    // The far side of the faction border sees the same border.
    EXPECT_EQ(Grid(2, 1).GetEdgeKind(1), 3);
    EXPECT_EQ(Grid(1, 1).GetShownFactionId(), 1);
}

// ---- Bounds ----

TEST_F(MapDisplays, AreaBoundsStartFromTheFirstCell) {
    // Area 1 is the single cell (2, 4); area 2 the cell (0, 0), centred at x = -27.5.
    Build({"20000", "00000", "00000", "00000", "00100"}, {{1, 1}, {1, 1}}, {{1, 1}, {2, 1}});
    // Area 3 has no cells.
    CBattleAreaInfo::Create(*m_battle, 3, 1);
    struct SCase {
        int area;
        SDisplayRect bounds;
    } cases[] = {
        {1, {27.5f, 128.0f, 110.0f, 128.0f}},
        {2, {-82.5f, -64.0f, 110.0f, 128.0f}},
        {3, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const SCase& c : cases) {
        const SDisplayRect r = Area(c.area).GetBounds();
        EXPECT_FLOAT_EQ(r.x, c.bounds.x) << c.area;
        EXPECT_FLOAT_EQ(r.y, c.bounds.y) << c.area;
        EXPECT_FLOAT_EQ(r.width, c.bounds.width) << c.area;
        EXPECT_FLOAT_EQ(r.height, c.bounds.height) << c.area;
    }
    // A faction's bounds cover the cells of all its areas; none without areas.
    const auto factionBounds = [&](int id) {
        auto* display = dynamic_cast<CBattleFactionDisplay*>(m_battle->GetFaction(id)->GetDisplay());
        EXPECT_NE(display, nullptr);
        return display != nullptr ? display->GetAreaBounds() : SDisplayRect{-1.0f, -1.0f, -1.0f, -1.0f};
    };
    const SDisplayRect owned = factionBounds(1);
    EXPECT_FLOAT_EQ(owned.x, -82.5f);
    EXPECT_FLOAT_EQ(owned.y, -64.0f);
    EXPECT_FLOAT_EQ(owned.width, 220.0f);
    EXPECT_FLOAT_EQ(owned.height, 320.0f);
    const SDisplayRect none = factionBounds(2);
    EXPECT_FLOAT_EQ(none.width, 0.0f);
    EXPECT_FLOAT_EQ(none.height, 0.0f);
    // The centre is the mean of the cells' centres.
    EXPECT_FLOAT_EQ(Area(1).GetCentre()[2], 82.5f);
    EXPECT_FLOAT_EQ(Area(1).GetCentre()[1], 192.0f);
}

// ---- Gradual changers ----

TEST_F(MapDisplays, AFactionChangerBlinksTheBorderBetweenTheOldAndTheNewOwner) {
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}});
    ASSERT_EQ(Grid(1, 1).GetEdgeKind(kRight), 3);
    CBattleAreaFactionGradualChanger changer(1, 3, *m_battle->GetArea(2));
    changer.ApplyOld();
    EXPECT_EQ(Area(2).GetShownFactionId(), 1);
    EXPECT_EQ(Grid(1, 1).GetEdgeKind(kRight), 0);
    // The model is unchanged meanwhile.
    EXPECT_EQ(m_battle->GetArea(2)->GetFactionId(), 3);
    changer.ApplyNew();
    EXPECT_EQ(Grid(1, 1).GetEdgeKind(kRight), 3);
    EXPECT_EQ(changer.GetKey(), "BattleAreaFaction-2,1,3");
}

TEST_F(MapDisplays, ChangersWithEqualValuesChangeNothing) {
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}});
    int invalidated = 0;
    CBattleAreaDisplay::SetGroundInvalidator([&](CBattleAreaInfo&) { ++invalidated; });
    CBattleAreaStatusGradualChanger status(0, 0, *m_battle->GetArea(2));
    CBattleAreaFactionGradualChanger faction(3, 3, *m_battle->GetArea(2));
    for (IGradualChanger* changer : std::vector<IGradualChanger*>{&status, &faction}) {
        changer->ApplyOld();
        changer->ApplyNew();
    }
    EXPECT_EQ(invalidated, 0);
    EXPECT_EQ(Area(2).GetShownStatus(), 0);
    EXPECT_EQ(Area(2).GetShownFactionId(), 3);

    CBattleAreaStatusGradualChanger lock(0, 2, *m_battle->GetArea(2));
    lock.ApplyNew();
    EXPECT_EQ(Area(2).GetShownStatus(), 2);
    EXPECT_EQ(invalidated, 1);
}

TEST(GradualChangerKeys, NameTheAreaAndBothValues) {
    CTableBundle bundle;
    battletest::LoadStandardTables(bundle);
    CTestHost host;
    host.data = &bundle.data;
    CBattleInfo battle(host);
    CBattleAreaInfo* area = CBattleAreaInfo::Create(battle, 12, 0);
    EXPECT_EQ(CBattleAreaStatusGradualChanger(0, 2, *area).GetKey(), "BattleAreaStatus-12,0,2");
    // Without a map display the changers show nothing and do not fail.
    CBattleAreaStatusGradualChanger(0, 2, *area).ApplyNew();
}

// ---- Rivers ----

TEST_F(MapDisplays, ARiverPictureTakesTheSettingOfItsIdBelow1000) {
    m_host.rivers[7] = {"r7", 100, 40, 7};
    Build(kThreeAreas, {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}});
    CBattleRiverInfo* river = CBattleRiverInfo::Create(*m_battle, 1007);
    ASSERT_NE(river, nullptr);
    EXPECT_EQ(river->GetSetting().Id, 7);
    river->SetPosition({200, 100});
    auto* display = dynamic_cast<CBattleRiverDisplay*>(river->GetDisplay());
    ASSERT_NE(display, nullptr);
    display->OnRefresh();
    EXPECT_EQ(display->GetRect()[0], 150);
    EXPECT_EQ(display->GetRect()[1], 80);
    EXPECT_EQ(display->GetRect()[2], 100);
    EXPECT_EQ(display->GetRect()[3], 40);
}

CBattleRiverNodeInfo& Course(CBattleInfo& battle, const std::vector<std::array<int, 3>>& nodes) {
    pb::BattleRiverNodeArgs record;
    for (const auto& [x, y, w] : nodes) {
        pb::RiverNodeArgs* node = record.add_nodes();
        node->set_x(x);
        node->set_y(y);
        node->set_w(w);
    }
    return *CBattleRiverNodeInfo::Create(battle, false, record);
}

TEST_F(MapDisplays, AStraightRiverIsOneFadingQuadFromItsFirstNode) {
    Build(kThreeAreas, {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}});
    CBattleRiverNodeInfo& course = Course(*m_battle, {{{0, 0, 20}}, {{100, 0, 20}}});
    const SRiverMesh mesh = BuildRiverMesh(course, 512.0f, 512.0f);
    EXPECT_FLOAT_EQ(mesh.rect.x, -10.0f);
    EXPECT_FLOAT_EQ(mesh.rect.y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.rect.width, 120.0f);
    EXPECT_FLOAT_EQ(mesh.rect.height, 0.0f);
    EXPECT_FLOAT_EQ(mesh.length, 100.0f);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // The model's box agrees, negative left included.
    EXPECT_EQ(course.GetBox().left, -10);
    EXPECT_EQ(course.GetBox().right, 110);
    int faded = 0;
    for (const SRiverVertex& v : mesh.vertices) {
        const bool atEnd = v.x > 50.0f;
        EXPECT_EQ((v.colour >> 24) == 0, atEnd) << v.x;
        faded += atEnd ? 1 : 0;
        // Along the stream the texture runs a tenth of the length.
        EXPECT_FLOAT_EQ(v.u / v.q, atEnd ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(v.groundU, (v.x + 55.0f) / 512.0f);
    }
    EXPECT_EQ(faded, 3);
    // Across: 0.5 -/+ W / 20 on the two banks.
    EXPECT_FLOAT_EQ(mesh.vertices[0].v, -0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].v, 1.5f);
    // One node gives only the rectangle.
    CBattleRiverNodeInfo& single = Course(*m_battle, {{{-30, 5, 8}}});
    const SRiverMesh one = BuildRiverMesh(single, 512.0f, 512.0f);
    EXPECT_TRUE(one.vertices.empty());
    EXPECT_FLOAT_EQ(one.rect.x, -34.0f);
    EXPECT_FLOAT_EQ(one.rect.y, 5.0f);
}

bool SegmentsCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    const auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const double d1 = side(x3, y3, x4, y4, x1, y1), d2 = side(x3, y3, x4, y4, x2, y2);
    const double d3 = side(x1, y1, x2, y2, x3, y3), d4 = side(x1, y1, x2, y2, x4, y4);
    return d1 * d2 < 0 && d3 * d4 < 0;
}

TEST_F(MapDisplays, ARiverThatTurnsBackKeepsEachBankOnItsSide) {
    Build(kThreeAreas, {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}});
    // The mean of 170 and -170 degrees points the middle node's banks the wrong way round.
    CBattleRiverNodeInfo& course =
        Course(*m_battle, {{{0, 0, 20}}, {{-100, 18, 20}}, {{-200, 0, 20}}, {{-100, -40, 20}}});
    const SRiverMesh mesh = BuildRiverMesh(course, 512.0f, 512.0f);
    ASSERT_EQ(mesh.banks.size(), 4u);
    EXPECT_EQ(mesh.vertices.size(), 18u);
    for (std::size_t i = 0; i + 1 < mesh.banks.size(); ++i) {
        const SRiverMesh::SBank& a = mesh.banks[i];
        const SRiverMesh::SBank& b = mesh.banks[i + 1];
        EXPECT_FALSE(SegmentsCross(a.x1, a.y1, b.x1, b.y1, a.x2, a.y2, b.x2, b.y2)) << "segment " << i;
    }
}

// ---- Buff displays ----

TEST_F(MapDisplays, AreaBuffDisplaysFollowTheBuffsThatNameADisplaySetting) {
    m_bundle.Load("BuffDisplay", R"([{"Id": 20001, "Type": 1, "Index": -1, "Icon": "a.png"},
                                     {"Id": 20002, "Type": 1, "Index": 2, "Icon": "b.png"},
                                     {"Id": 20003, "Type": 1, "Index": 0, "Icon": "c.png"}])");
    m_bundle.LoadBuffs(R"(<buffs><buff id="20001"/><buff id="20002"/><buff id="20003"/>)"
                       R"(<buff id="20009" display="777"/></buffs>)");
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}});
    CBattleAreaInfo& area = *m_battle->GetArea(1);
    for (int id : {20002, 20009, 29999, 20001, 20003}) area.CBattleBuffableInfo::InsertBuff(id, 0);
    area.Refresh(false);
    m_queue->Drain();
    std::vector<CBattleBuffDisplay*> all, below, middle, above;
    EXPECT_EQ(Area(1).GetBuffDisplays(all), 3);
    Area(1).GetLayeredBuffDisplays(below, middle, above);
    ASSERT_EQ(below.size(), 1u);
    ASSERT_EQ(middle.size(), 1u);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(below[0]->GetLayer(), -1);
    EXPECT_EQ(above[0]->GetLayer(), 2);
    EXPECT_EQ(below[0]->GetDrawOrder(), 2147483647);
    // A buff that goes takes its display with it; the others stay.
    CBattleBuffDisplay* kept = above[0];
    area.CBattleBuffableInfo::RemoveBuff(20001, false);
    area.Refresh(false);
    m_queue->Drain();
    EXPECT_EQ(Area(1).GetBuffDisplays(all), 2);
    Area(1).GetLayeredBuffDisplays(below, middle, above);
    EXPECT_TRUE(below.empty());
    EXPECT_EQ(above[0], kept);
}

// ---- Buildings ----

pb::BattleBuildingArgs Town(int gridId, int strengthPercent, bool inited) {
    pb::BattleBuildingArgs town;
    town.set_gridid(gridId);
    town.set_terrainid(1050100);
    town.set_curstrengthpercent(strengthPercent);
    if (inited) town.set_inited(true);
    return town;
}

TEST_F(MapDisplays, BuildingsClampTheirStrengthAndWaveTheirFlagsOutOfStep) {
    m_drawsAtRefresh = {120, 470};
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000,
          {Town(0, 150, false), Town(2 + kCols, 40, false)});
    const auto display = [&](int gridId) {
        auto* building = dynamic_cast<CBattleBuildingDisplay*>(m_battle->GetBuilding(gridId)->GetDisplay());
        EXPECT_NE(building, nullptr);
        return building;
    };
    CBattleBuildingDisplay* full = display(0);
    CBattleBuildingDisplay* weak = display(2 + kCols);
    EXPECT_FLOAT_EQ(full->GetStrengthRatio(), 1.0f);
    EXPECT_FLOAT_EQ(weak->GetStrengthRatio(), 0.4f);
    ASSERT_NE(full->GetFlag(), nullptr);
    ASSERT_NE(weak->GetFlag(), nullptr);
    EXPECT_FLOAT_EQ(full->GetFlag()->GetStartDelay(), 0.12f);
    EXPECT_FLOAT_EQ(weak->GetFlag()->GetStartDelay(), 0.47f);
    // The flag shows while the area shows a faction with a country.
    EXPECT_TRUE(full->GetFlag()->IsVisible());
    // A second refresh keeps the flag.
    CBattleSpineDisplay* flag = full->GetFlag();
    full->OnRefresh();
    EXPECT_EQ(full->GetFlag(), flag);
    // The area's buff effects stand on its building.
    float point[3];
    Area(1).GetEffectPosition(point);
    EXPECT_FLOAT_EQ(point[2], -27.5f);
    EXPECT_FLOAT_EQ(point[1], 0.0f);
}

TEST_F(MapDisplays, ZoomingInSwapsTheOrnamentForItsMiniFormAndBack) {
    std::string terrain;
    for (const auto& [table, json] : battletest::StandardBattleTables()) {
        if (table == "Terrain") terrain = json;
    }
    const std::string plain = R"({"Id": 1050100, "TypeId": 10501, "Layers": [2]})";
    const std::size_t at = terrain.find(plain);
    ASSERT_NE(at, std::string::npos);
    terrain.replace(at, plain.size(), R"({"Id": 1050100, "TypeId": 10501, "Layers": [2], "Skel": "tower"})");
    m_bundle.Load("Terrain", terrain);
    const std::string xml = R"(<skeletons><skeleton name="tower" skel="tower" atlas="tower"/>)"
                            R"(<skeleton name="[mini]tower" skel="tower_mini" atlas="tower"/></skeletons>)";
    auto text = std::make_unique<char[]>(xml.size() + 1);
    std::copy(xml.begin(), xml.end(), text.get());
    text[xml.size()] = '\0';
    m_bundle.data.LoadSkeletonSettings(std::move(text));
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000, {Town(0, 100, false)});
    auto* town = dynamic_cast<CBattleBuildingDisplay*>(m_battle->GetBuilding(0)->GetDisplay());
    ASSERT_NE(town, nullptr);
    const auto ornament = [&] {
        return town->GetOrnament() != nullptr && town->GetOrnament()->GetSetting() != nullptr
                   ? town->GetOrnament()->GetSetting()->Name
                   : std::string("none");
    };
    EXPECT_EQ(ornament(), "tower");
    Camera()->SetZoom(1.5f, false);
    town->UpdateModel(0.0f);
    EXPECT_EQ(ornament(), "tower");
    Camera()->SetZoom(0.8f, false);
    town->UpdateModel(0.0f);
    EXPECT_TRUE(town->IsZoomedIn());
    EXPECT_EQ(ornament(), "[mini]tower");
    // A refresh in between keeps the mini form.
    town->OnRefresh();
    EXPECT_EQ(ornament(), "[mini]tower");
    Camera()->SetZoom(1.5f, false);
    town->UpdateModel(0.0f);
    EXPECT_EQ(ornament(), "tower");
}

TEST_F(MapDisplays, AFlagHidesWhileItsAreaShowsNoFaction) {
    Build(kThreeAreas, {{0, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000, {Town(0, 100, false)});
    auto* town = dynamic_cast<CBattleBuildingDisplay*>(m_battle->GetBuilding(0)->GetDisplay());
    ASSERT_NE(town, nullptr);
    EXPECT_FALSE(town->GetFlag()->IsVisible());
    // A change of owner on the map shows it.
    Area(1).SetShownFaction(3);
    EXPECT_TRUE(town->GetFlag()->IsVisible());
}

// ---- Legions and troops ----

pb::BattleLegionArgs Legion(int id, int area, int faction) {
    pb::BattleLegionArgs legion;
    legion.set_id(id);
    legion.set_areaid(area);
    legion.set_factionid(faction);
    legion.add_troops()->set_id(11101);
    return legion;
}

class LegionDisplays : public MapDisplays {
protected:
    CBattleLegionDisplay* m_legion = nullptr;
    CBattleTroopDisplay* m_troop = nullptr;

    void SetUp() override {
        MapDisplays::SetUp();
        // Troops with strength, so that a legion can be alive.
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Strength": 1000},
            {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 1000}])");
        Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000, {}, {Legion(5, 1, 1)});
        CBattleLegionInfo* legion = m_battle->GetLegion(5);
        ASSERT_NE(legion, nullptr);
        m_legion = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
        ASSERT_NE(m_legion, nullptr);
        ASSERT_NE(legion->GetTroop(0), nullptr);
        m_troop = dynamic_cast<CBattleTroopDisplay*>(legion->GetTroop(0)->GetDisplay());
        ASSERT_NE(m_troop, nullptr);
    }
    CBattleLegionInfo& Model() const { return m_legion->GetLegion(); }
};

TEST_F(LegionDisplays, ALegionStandsOnItsAreaAndItsTroopFollowsIt) {
    const SBattlePoint centre = m_battle->GetArea(1)->GetCenterPos();
    EXPECT_FLOAT_EQ(m_legion->GetMapX(), static_cast<float>(centre.X));
    EXPECT_FLOAT_EQ(m_legion->GetMapY(), static_cast<float>(centre.Y));
    EXPECT_FLOAT_EQ(m_troop->GetMapX(), m_legion->GetMapX());
    ASSERT_NE(m_legion->GetFlag(), nullptr);
    EXPECT_TRUE(m_legion->GetFlag()->IsVisible());
    // Shown only while something counts it visible (outside the editor).
    EXPECT_FALSE(m_legion->IsShown());
}

TEST_F(LegionDisplays, AMarchStepLandsOnItsTargetAndTurnsOnlyWhereItMoves) {
    struct SCase {
        float x, y, step;
        int dirBefore;
        bool arrived;
        int dirAfter;
    } cases[] = {
        // A step past the target ends on it.
        {300.0f, 0.0f, 1000.0f, 0, true, 0},
        // Toward smaller X: mirrored; toward larger Y: bit 1.
        {-300.0f, 400.0f, 10.0f, 0, false, 3},
        // Straight up (dX = 0) keeps bit 0 and clears bit 1.
        {0.0f, -500.0f, 10.0f, 3, false, 1},
    };
    for (const SCase& c : cases) {
        m_legion->SetPoint(0.0f, 0.0f, 0.0f);
        Model().SetDir(c.dirBefore);
        if (c.x == 0.0f) m_legion->SetPoint(0.0f, 0.0f, c.x);
        EXPECT_EQ(m_legion->MoveTowards(c.x, c.y, true, c.step, false), c.arrived) << c.x;
        EXPECT_EQ(Model().GetDir(), c.dirAfter) << c.x;
        if (c.arrived) {
            EXPECT_FLOAT_EQ(m_legion->GetMapX(), c.x);
            EXPECT_FLOAT_EQ(m_legion->GetMapY(), c.y);
        } else {
            const float dx = m_legion->GetMapX(), dy = m_legion->GetMapY();
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), c.step, 1e-3f) << c.x;
        }
        EXPECT_FLOAT_EQ(m_troop->GetMapY(), m_legion->GetMapY());
    }
    // At the target already.
    EXPECT_TRUE(m_legion->MoveTowards(m_legion->GetMapX(), m_legion->GetMapY(), true, 1.0f, false));
}

TEST_F(LegionDisplays, DelayedStatesAreQueuedAtTheGameSpeed) {
    m_kernel->GetSettings().SetInt("GameSpeed", 2);
    // Every troop of the legion (the land troop and its ship).
    const int troops = static_cast<int>(m_legion->GetTroopDisplays().size());
    ASSERT_GE(troops, 1);
    EXPECT_EQ(m_legion->MakeAllUnitsToAnimation(30, 1.0f), troops);
    ASSERT_EQ(m_troop->GetQueuedStates().size(), 1u);
    EXPECT_FLOAT_EQ(m_troop->GetQueuedStates()[0].delay, 0.8f);
    // Without a delay the state is entered at once.
    EXPECT_EQ(m_legion->MakeAllUnitsToAnimation(20, 0.0f), troops);
    EXPECT_EQ(m_troop->GetCurrentState(), 20);
    EXPECT_FALSE(m_legion->AreAllUnitsWaiting());
    // A filter that refuses reaches nobody.
    EXPECT_EQ(m_legion->MakeAllUnitsToAnimation(10, 0.0f, [](CBattleTroopDisplay&) { return false; }), 0);
}

TEST_F(LegionDisplays, AHurtUnitReturnsToDieWaitOrWeakByItsLegion) {
    struct SCase {
        int strength;
        bool weak;
        int back;
    } cases[] = {{0, false, 50}, {100, false, 10}, {100, true, 80}};
    for (const SCase& c : cases) {
        Model().SetStrength(c.strength);
        m_legion->SetWeakMarks(c.weak, false);
        m_troop->OnRefresh();
        m_troop->EnterStateNow(40);
        EXPECT_EQ(m_troop->GetPendingState(), c.back) << c.strength << c.weak;
        EXPECT_FLOAT_EQ(m_troop->GetPendingDelay(), 0.4f);
    }
    // Dying fades the legion out after 0.3 s.
    Model().SetStrength(0);
    m_troop->EnterStateNow(50);
    EXPECT_FLOAT_EQ(m_legion->GetFadeRate(), -1.0f);
    m_legion->Update(0.3f);
    EXPECT_FLOAT_EQ(m_legion->GetAlpha(), 1.0f);
    m_legion->Update(0.5f);
    EXPECT_FLOAT_EQ(m_legion->GetAlpha(), 0.5f);
}

TEST_F(LegionDisplays, AWeakUnitRestsInWeakAndLeavesItOnlyWithoutAMovie) {
    bool movieIdle = false;
    CBattleTroopDisplay::SetMovieIdleTest([&] { return movieIdle; });
    Model().SetStrength(100);
    m_troop->EnterStateNow(10);
    m_legion->SetWeakMarks(false, true);
    m_troop->OnRefresh();
    m_troop->Update(0.01f);
    EXPECT_EQ(m_troop->GetCurrentState(), 80);
    m_legion->SetWeakMarks(false, false);
    m_troop->OnRefresh();
    m_troop->Update(0.01f);
    EXPECT_EQ(m_troop->GetCurrentState(), 80);
    movieIdle = true;
    m_troop->Update(0.01f);
    EXPECT_EQ(m_troop->GetCurrentState(), 10);
}

TEST_F(LegionDisplays, AUnitWithoutWait1RestsAgainFor5To30Seconds) {
    Model().SetStrength(100);
    m_troop->EnterStateNow(10);
    m_troop->SetIdleTimer(-0.01f);
    m_host.draws = {17};
    m_troop->Update(0.02f);
    EXPECT_FLOAT_EQ(m_troop->GetIdleTimer(), -17.0f);
    // A unit busy elsewhere waits 10 to 30 s once it is back.
    m_troop->EnterStateNow(20);
    m_host.draws = {12};
    m_troop->Update(0.02f);
    EXPECT_FLOAT_EQ(m_troop->GetIdleTimer(), -12.0f);
}

TEST(LegionLayout, SizesTakeTheirEntriesAndNeverReadPastTheTable) {
    std::vector<std::array<float, 3>> layout;
    for (int i = 0; i < 6; ++i) layout.push_back({static_cast<float>(i), 1.0f, 0.0f});
    struct SCase {
        std::size_t tableSize;
        int count;
        std::vector<float> entries;
    } cases[] = {
        {6, 1, {0}},
        {6, 2, {1, 2}},
        {6, 3, {3, 4, 5}},
        {6, 4, {0, 1, 2, 3}},
        // Size 3 past a table of four entries starts from 0.
        {4, 3, {0, 1, 2}},
        // More units than entries: the table's entries only.
        {2, 4, {0, 1}},
        {0, 2, {}},
    };
    for (const SCase& c : cases) {
        const std::vector<std::array<float, 3>> table(layout.begin(),
                                                      layout.begin() + static_cast<long>(c.tableSize));
        const std::vector<CBattleTroopDisplay::SPlacement> placements =
            CBattleTroopDisplay::SelectPlacements(table, c.count);
        std::vector<float> heights;
        for (const auto& placement : placements) heights.push_back(placement.height);
        EXPECT_EQ(heights, c.entries) << c.tableSize << " " << c.count;
    }
}

TEST_F(MapDisplays, AGeneralSaysOnePartAndFadesOutAfterFiveSeconds) {
    pb::BattleLegionArgs legion = Legion(5, 1, 1);
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000, {}, {legion});
    CBattleLegionInfo* model = m_battle->GetLegion(5);
    ASSERT_NE(model, nullptr);
    CBattleGeneralInfo general(*model, 0);
    auto* display = dynamic_cast<CBattleGeneralDisplay*>(general.GetDisplay());
    ASSERT_NE(display, nullptr);
    m_host.draws = {2};
    display->SetSpeech("one|two|three");
    EXPECT_EQ(display->GetSpeech(), "three");
    display->Update(4.9f);
    EXPECT_FLOAT_EQ(display->GetSpeechAlpha(), 1.0f);
    display->Update(0.1f);
    display->Update(0.25f);
    EXPECT_NEAR(display->GetSpeechAlpha(), 0.3f, 1e-5f);
    display->Update(0.25f);
    EXPECT_TRUE(display->GetSpeech().empty());
    // A cool-down holds the next speech back.
    display->SetCoolDown(1.0f);
    EXPECT_FALSE(display->TryStartSpeech("again"));
    display->Update(1.5f);
    EXPECT_TRUE(display->TryStartSpeech("again"));
}

// ---- Skeleton displays ----

// The demo troop skeleton, read from the content folder.
class SkeletonDisplays : public MapDisplays {
protected:
    const SSkeletonSetting* m_setting = nullptr;

    void SetUp() override {
        MapDisplays::SetUp();
        const std::string xml =
            R"(<skeletons><skeleton name="troop_infantry" skel="troop_infantry" atlas="troop_infantry" )"
            R"(skin="Day" scale="0.7" mix="0.1"/></skeletons>)";
        auto text = std::make_unique<char[]>(xml.size() + 1);
        std::copy(xml.begin(), xml.end(), text.get());
        text[xml.size()] = '\0';
        m_bundle.data.LoadSkeletonSettings(std::move(text));
        m_setting = m_bundle.data.FindSkeletonSetting("troop_infantry");
        ASSERT_NE(m_setting, nullptr);
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
        spine::SkeletonCache::AllowRecreateForTests();
    }
    void TearDown() override {
        m_battle.reset();
        spine::SkeletonCache::destroy();
        // Later cases make their own cache.
        spine::SkeletonCache::AllowRecreateForTests();
        MapDisplays::TearDown();
    }
    // Skeletons load in the background and arrive in a later frame.
    void WaitForSkeletons(const std::vector<const IAnimatedDisplay*>& displays) {
        const auto loaded = [&] {
            for (const IAnimatedDisplay* display : displays) {
                if (display->GetSkeleton() == nullptr) return false;
            }
            return true;
        };
        // The deadline only bounds a hang: a loaded machine loads them late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!loaded() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static float Duration(const IAnimatedDisplay& display, const char* name) {
        const spine::SkeletonDrawable* drawable = display.GetSkeleton();
        if (drawable == nullptr) return -1.0f;
        const spine::Animation* animation = drawable->getSkeleton()->GetData().FindAnimation(name);
        return animation != nullptr ? animation->GetDuration() : -1.0f;
    }
};

pb::BattleAnnotationArgs Annotation(int gridId, float minTime, float maxTime) {
    pb::BattleAnnotationArgs annotation;
    annotation.set_gridid(gridId);
    annotation.set_castskel("troop_infantry");
    annotation.set_castmintime(minTime);
    annotation.set_castmaxtime(maxTime);
    return annotation;
}

TEST_F(SkeletonDisplays, AnAnnotationCastsOnItsCadenceOrNever) {
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000, {}, {},
          {Annotation(0, 2.0f, 2.0f), Annotation(1, -1.0f, -1.0f)});
    const auto display = [&](int gridId) {
        CBattleAnnotationInfo* annotation = m_battle->GetAnnotation(gridId);
        EXPECT_NE(annotation, nullptr);
        auto* shown = dynamic_cast<CBattleAnnotationDisplay*>(annotation->GetDisplay());
        EXPECT_NE(shown, nullptr);
        // The first update runs the refresh that loads the skeleton.
        shown->RequestRefresh();
        shown->Update(0.0f);
        return shown;
    };
    CBattleAnnotationDisplay* casting = display(0);
    CBattleAnnotationDisplay* resting = display(1);
    WaitForSkeletons({casting, resting});
    ASSERT_NE(casting->GetSkeleton(), nullptr);
    EXPECT_EQ(casting->GetSkeleton()->getLastAnimationName(), "Wait");
    EXPECT_FLOAT_EQ(casting->GetCastTimer(), -2.0f);
    EXPECT_FLOAT_EQ(resting->GetCastTimer(), CBattleAnnotationDisplay::kNoCast);
    const float cast = Duration(*casting, "Cast");
    ASSERT_GT(cast, 0.0f);
    for (int round = 0; round < 2; ++round) {
        casting->Update(1.99f);
        EXPECT_EQ(casting->GetSkeleton()->getLastAnimationName(), "Wait") << round;
        casting->Update(0.02f);
        EXPECT_EQ(casting->GetSkeleton()->getLastAnimationName(), "Cast") << round;
        EXPECT_FLOAT_EQ(casting->GetCastTimer(), cast) << round;
        casting->Update(cast);
        EXPECT_EQ(casting->GetSkeleton()->getLastAnimationName(), "Wait") << round;
        EXPECT_FLOAT_EQ(casting->GetCastTimer(), -2.0f) << round;
    }
    resting->Update(100.0f);
    EXPECT_EQ(resting->GetSkeleton()->getLastAnimationName(), "Wait");
}

TEST_F(SkeletonDisplays, AnEffectPlaysOnceAtItsTimeScaleThenFinishes) {
    m_kernel->GetSettings().SetInt("GameSpeed", 2);
    CBattleEffectDisplay fast(nullptr, m_setting, 0, 2.0f, 0, "");
    CBattleEffectDisplay layered(nullptr, m_setting, 70, 1.0f, 49, "");
    WaitForSkeletons({&fast, &layered});
    ASSERT_NE(fast.GetSkeleton(), nullptr);
    EXPECT_EQ(fast.GetCurrentState(), 70);
    EXPECT_EQ(fast.GetPendingState(), CBattleEffectDisplay::kStateFinish);
    EXPECT_FLOAT_EQ(fast.GetPendingDelay(), Duration(fast, "Cast") / 2.0f / 1.25f);
    EXPECT_FALSE(fast.IsFinished());
    fast.Update(fast.GetPendingDelay());
    EXPECT_TRUE(fast.IsFinished());
    // A time scale of 0 plays at 1.
    EXPECT_FLOAT_EQ(CBattleEffectDisplay(nullptr, m_setting, 0, 0.0f, 0, "").GetTimeScale(), 1.0f);
    // Layer 49 asks for "Cast1", which the skeleton lacks: it finishes at once.
    ASSERT_NE(layered.GetSkeleton(), nullptr);
    EXPECT_TRUE(layered.IsFinished());
    // Without a setting it never draws and never finishes.
    CBattleEffectDisplay empty(nullptr, nullptr, 0, 1.0f, 0, "");
    empty.Update(10.0f);
    EXPECT_FALSE(empty.IsFinished());
    EXPECT_FALSE(empty.IsVisible());
}

// The demo troop skeletons behind a troop table of their own: a three-unit
// layout, and skin references to a setting that exists and to one that does not.
class TroopSkeletons : public SkeletonDisplays {
protected:
    void SetUp() override {
        SkeletonDisplays::SetUp();
        const std::string xml =
            R"(<skeletons><skeleton name="troop_infantry" skel="troop_infantry" atlas="troop_infantry" )"
            R"(skin="Day" ref-skins="Style1,troop_archer,Style2,no_such_setting"/>)"
            R"(<skeleton name="troop_archer" skel="troop_archer" atlas="troop_archer" skin="Day"/></skeletons>)";
        auto text = std::make_unique<char[]>(xml.size() + 1);
        std::copy(xml.begin(), xml.end(), text.get());
        text[xml.size()] = '\0';
        m_bundle.data.ClearSkeletonSettings();
        m_bundle.data.LoadSkeletonSettings(std::move(text));
        // Tables are read from the bundle, skeletons from the content folder.
        knFileUtilsLinux::SetBundleRoot(m_bundle.GetRoot().string());
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Strength": 1000, "Skeleton": "troop_infantry",
             "LayoutArgs": [0.0, 0.0, 1.0, -10.0, 4.0, 0.9, 10.0, -4.0, 0.9, -14.0, 6.0, 0.8, 0.0, -6.0, 0.8, 14.0, 2.0, 0.8]},
            {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 1000}])");
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
    }
};

TEST_F(TroopSkeletons, AThreeUnitLegionLaysOutItsUnitsAndFollowsOnlyKnownSkinReferences) {
    pb::BattleLegionArgs legion = Legion(5, 1, 1);
    legion.set_size(3);
    Build(kThreeAreas, {{1, 1}, {3, 1}, {1, 1}}, {{1, 1}, {3, 2}}, 10000, {}, {legion});
    CBattleLegionInfo* model = m_battle->GetLegion(5);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetTroop(0), nullptr);
    auto* troop = dynamic_cast<CBattleTroopDisplay*>(model->GetTroop(0)->GetDisplay());
    ASSERT_NE(troop, nullptr);
    ASSERT_EQ(model->GetSize(), 3);
    ASSERT_EQ(troop->GetExtraUnits().size(), 2u);
    std::vector<float> heights;
    for (const CBattleTroopDisplay* unit : troop->GetDrawList())
        heights.push_back(unit->GetPlacement().height);
    // Entries 3 to 5, drawn by height offset.
    EXPECT_EQ(heights, (std::vector<float>{-6.0f, 2.0f, 6.0f}));
    EXPECT_FLOAT_EQ(troop->GetPlacement().x, -14.0f);

    CBattleSpineDisplay archer(m_bundle.data.FindSkeletonSetting("troop_archer"), 10, "", false);
    CBattleSpineDisplay infantry(m_bundle.data.FindSkeletonSetting("troop_infantry"), 10, "", false);
    WaitForSkeletons({troop, &archer, &infantry});
    ASSERT_NE(archer.GetSkeleton(), nullptr);
    ASSERT_NE(infantry.GetSkeleton(), nullptr);
    const auto data = [](const IAnimatedDisplay& display) {
        return display.GetSkeleton() != nullptr ? &display.GetSkeleton()->getSkeleton()->GetData() : nullptr;
    };
    EXPECT_EQ(data(*troop), data(infantry));

    CBattleGeneralInfo general(*model, 0);
    int style = 1;
    CBattleTroopDisplay::SetSkinStyleSource([&](const CBattleGeneralInfo&) { return style; });
    // Style 1 refers to a known setting: its skeleton, without a skin.
    troop->TrySwitchSkeleton();
    WaitForSkeletons({troop});
    EXPECT_EQ(data(*troop), data(archer));
    // Style 2 refers to a setting the table lacks: the plain skeleton with the
    // skin, which it does not have.
    style = 2;
    troop->TrySwitchSkeleton();
    WaitForSkeletons({troop});
    EXPECT_EQ(data(*troop), data(infantry));
    EXPECT_TRUE(troop->IsSkinMissing());
}

// ---- Relation colours ----

TEST_F(MapDisplays, RelationColoursFollowThePlayersGroupAndAgreements) {
    Build(kThreeAreas, {{1, 1}, {2, 1}, {3, 1}},
          {{1, 1, true, 1}, {2, 1, false, 1}, {3, 2, false, 3}, {4, 2, false, 4}});
    CBattleInfo& battle = *m_battle;
    battle.CreateRelation(3, 1)->Agreement = 2;
    struct SCase {
        int faction;
        uint32_t dark;
        uint32_t light;
    } cases[] = {
        {1, 0xffa14d04u, 0xffeb9025u},
        {2, 0xff048b04u, 0xff12ba12u},
        {3, 0xff0b95a0u, 0xff1ac2d1u},
        {4, 0xff041da1u, 0xff1939d7u},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(GetRelationColor(battle.GetFaction(c.faction), 0), c.dark) << c.faction;
        EXPECT_EQ(GetRelationColor(battle.GetFaction(c.faction), 1), c.light) << c.faction;
    }
    // Without a player faction every faction is grey.
    Build(kThreeAreas, {{1, 1}, {2, 1}, {3, 1}},
          {{1, 1, false, 1}, {2, 1, false, 1}, {3, 2, false, 3}, {4, 2, false, 4}});
    EXPECT_EQ(GetRelationColor(m_battle->GetFaction(3), 0), 0xff868686u);
}

TEST(MiniPrefix, IsStrippedOnlyFromTheFront) {
    EXPECT_EQ(StripMiniPrefix("[mini]city"), "city");
    EXPECT_EQ(StripMiniPrefix("city[mini]x"), "city[mini]x");
    EXPECT_EQ(StripMiniPrefix("ab"), "ab");
}

// ---- The demo battle ----

class DemoMapDisplays : public battletest::CPackedDemoTest {
protected:
    CMapDisplayFactory m_factory;
    CDisplayRefreshQueue m_queue;

    void SetUp() override {
        CPackedDemoTest::SetUp();
        CDisplayRefreshQueue::SetCurrent(&m_queue);
    }
    void TearDown() override { CDisplayRefreshQueue::SetCurrent(nullptr); }
};

TEST_F(DemoMapDisplays, TheDemoBattleBuildsWithMapDisplaysThatRefreshThroughTheQueue) {
    pb::BattleArgs args;
    ASSERT_TRUE(CBattleFile::LoadBattle(testsupport::BinaryDir() + "/res/battle/battle1.btlx", &args));
    CBattleInfo battle(m_host, &m_factory);
    battle.BuildFromArgs(args);
    battle.PostLoad();
    battle.Refresh();
    ASSERT_GT(m_queue.GetSize(), 0u);
    m_queue.Drain();
    EXPECT_EQ(m_queue.GetSize(), 0u);

    int factionEdges = 0;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        auto* display = dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay());
        ASSERT_NE(display, nullptr) << area->GetId();
        EXPECT_FALSE(display->IsRefreshPending());
        EXPECT_EQ(display->GetShownFactionId(), area->GetFactionId()) << area->GetId();
        for (CBattleGridInfo* cell : area->GetCells()) {
            auto* grid = dynamic_cast<CBattleGridDisplay*>(cell->GetDisplay());
            ASSERT_NE(grid, nullptr);
            for (int d = 0; d < CBattleGridInfo::kDirectionCount; ++d)
                factionEdges += grid->GetEdgeKind(d) == 3 ? 1 : 0;
        }
        if (CBattleLegionInfo* legion = area->GetLegion()) {
            auto* shown = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
            ASSERT_NE(shown, nullptr);
            EXPECT_FLOAT_EQ(shown->GetMapX(), static_cast<float>(area->GetCenterPos().X));
        }
        if (CBattleBuildingInfo* building = area->GetBuilding()) {
            EXPECT_NE(dynamic_cast<CBattleBuildingDisplay*>(building->GetDisplay()), nullptr);
        }
    }
    EXPECT_GT(factionEdges, 0);

    // A change of owner reaches the map at the next drain.
    CBattleAreaInfo* area = battle.GetAreaList().front();
    CBattleFactionInfo* other = nullptr;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        if (id != area->GetFactionId()) other = faction.get();
    }
    ASSERT_NE(other, nullptr);
    area->SetFactionId(other->GetId());
    area->Refresh(true);
    auto* display = dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay());
    EXPECT_TRUE(display->IsRefreshPending());
    m_queue.Drain();
    EXPECT_EQ(display->GetShownFactionId(), other->GetId());
}

}  // namespace
