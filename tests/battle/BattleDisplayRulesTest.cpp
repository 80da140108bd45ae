// What an area's display shows through a capture, its centre, the flag skin
// of a building, the placing of terrain images and the fill of a cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/knLog.h"
#include "battle/BattleTestSupport.h"
#include "model/BattleDisplayRules.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace {

using namespace battletest;

// The map's side: what was redrawn, in order.
class CRecordingSink : public IBattleAreaShownSink {
public:
    // Each entry is a word and an id, such as "cell 30", in the order the calls arrive. Tests read
    // front() and back() for the order and use Count() for the numbers.
    std::vector<std::string> calls;

    void RefreshCellNow(CBattleGridInfo& cell) override { calls.push_back("cell " + std::to_string(cell.GetId())); }
    void InvalidateGround(CBattleAreaInfo& area) override { calls.push_back("ground " + std::to_string(area.GetId())); }
    void RefreshFlagStyle(CBattleBuildingInfo& building) override {
        calls.push_back("flag " + std::to_string(building.GetCell().GetId()));
    }
    // rfind with start 0 can match only at the beginning, so this is a starts-with test: "ground "
    // counts "ground 1" and "ground 12" but not "cell 1".
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

class BattleDisplayRulesTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CTestHost m_host;
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;
    CRecordingSink m_sink;

    // Prepares tables and the battle record but builds no battle, so a test can still edit m_args
    // before it calls Play(). Faction 1 owns area 1, and area 2 is left without an owner for the
    // unowned case.
    void SetUp() override {
        LoadStandardTables(m_bundle);
        // Two rows carry a special role: 1090000 has no icon, so its layer has nothing to draw,
        // and 1050100 names layer 2 as hidden, which the building tests rely on.
        m_bundle.Load("Terrain", R"([
            {"Id": 10000, "TypeId": 10000, "Layers": [0], "Icon": "ground.png"},
            {"Id": 1030000, "TypeId": 10300, "Layers": [1], "Icon": "hill.png"},
            {"Id": 1020000, "TypeId": 10200, "Layers": [2], "Icon": "wood.png"},
            {"Id": 1090000, "TypeId": 10900, "Layers": [3]},
            {"Id": 1050100, "TypeId": 10501, "Layers": [2], "HiddenLayers": [2]}])");
        // The flag numbers differ so that the skin name tells the factions apart: country 1 gives
        // "Style3" and country 2 gives "Style5".
        m_bundle.Load("Country", R"([{"Id": 1, "Flag": 3}, {"Id": 2, "Flag": 5}])");
        m_host.data = &m_bundle.data;
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true)->set_countryid(1);
        AddFaction(m_args, 2, 2)->set_countryid(2);
        FindAreaArgs(m_args, 1)->set_factionid(1);
    }
    void TearDown() override { m_battle.reset(); }

    // Builds the battle from m_args as it stands now; later edits of the record do not reach it. A
    // second call replaces the battle, so references taken from the first one must not be used
    // after it.
    CBattleInfo& Play() {
        m_battle = std::make_unique<CBattleInfo>(m_host);
        m_battle->BuildFromArgs(m_args);
        m_battle->PostLoad();
        m_battle->PrepareForPlay();
        return *m_battle;
    }
};

TEST_F(BattleDisplayRulesTest, CaptureSwitchesTheShownFactionAndRedrawsAround) {
    // Area 1 (cells 0, 1, 30, 31) with its main building on cell 0.
    pb::BattleBuildingArgs* building = m_args.add_buildings();
    building->set_gridid(0);
    building->set_terrainid(1050100);
    CBattleInfo& battle = Play();
    CBattleAreaInfo& area = *battle.GetArea(1);
    ASSERT_NE(area.GetBuilding(), nullptr);
    CBattleAreaShownState shown(area, m_sink);
    const int neighbors = static_cast<int>(area.GetNeighborAreas().size());
    // Works out the expected number of cell redraws from the grid itself: one for each cell of the
    // area plus one for each existing neighbour of that cell. A neighbour touched by several cells
    // is counted once per touch, because the redraws are not merged. Cells at the map's edge have
    // fewer than six neighbours.
    int cellRefreshes = 0;
    for (const CBattleGridInfo* cell : area.GetCells()) {
        ++cellRefreshes;
        for (int direction = 0; direction < 6; ++direction) cellRefreshes += cell->GetNeighbor(direction) ? 1 : 0;
    }

    // The first refresh takes the owner; its ground and the neighbours' once.
    shown.OnRefresh();
    EXPECT_EQ(shown.GetShownFactionId(), 1);
    EXPECT_EQ(shown.GetOwnerFaction(), battle.GetFaction(1));
    EXPECT_EQ(m_sink.Count("cell "), cellRefreshes);
    EXPECT_EQ(m_sink.calls.front(), "cell 0");
    // The first refresh changes two shown values, and each change redraws the area's own ground
    // and that of its neighbours. With three neighbours that makes 2 * (1 + 3) = 8 calls.
    EXPECT_EQ(m_sink.Count("ground "), 2 * (1 + neighbors)) << "for the faction, then for the status";
    EXPECT_EQ(m_sink.calls.back(), "ground " + std::to_string(area.GetNeighborAreas().back()->GetId()));
    EXPECT_EQ(m_sink.Count("flag "), 1);

    // The same value again changes nothing.
    m_sink.calls.clear();
    shown.SetShownFaction(1);
    shown.OnRefresh();
    EXPECT_TRUE(m_sink.calls.empty());

    // The capture shows 1 and 2 by turns and 2 at the end.
    area.SetFactionId(2);
    for (int step : {2, 1, 2}) {
        m_sink.calls.clear();
        shown.SetShownFaction(step);
        EXPECT_EQ(m_sink.Count("cell "), cellRefreshes) << step;
        EXPECT_EQ(m_sink.Count("ground "), 1 + neighbors) << step;
        // For a change of faction the flag comes last, after the cells and the grounds. In the
        // first refresh above the status pass follows, which is why the last call there was a
        // ground.
        EXPECT_EQ(m_sink.calls.back(), "flag 0") << step;
        EXPECT_EQ(GetFlagSkin(shown.GetShownFaction()), step == 1 ? "Style3" : "Style5");
    }
    // The ending refresh finds nothing left to change.
    m_sink.calls.clear();
    // The owner is 2 and the last step already showed 2, so the refresh compares equal and makes
    // no calls.
    shown.OnRefresh();
    EXPECT_TRUE(m_sink.calls.empty());
    EXPECT_EQ(shown.GetOwnerFaction(), battle.GetFaction(2));
}

TEST_F(BattleDisplayRulesTest, FirstRefreshOfAnUnownedAreaRedrawsOnlyTheGround) {
    CBattleInfo& battle = Play();
    CBattleAreaInfo& area = *battle.GetArea(2);
    CBattleAreaShownState shown(area, m_sink);
    // With no owner the shown faction stays 0, so the faction part causes no redraw. One ground
    // pass is left, half of what the owned area gets on its first refresh.
    shown.OnRefresh();
    EXPECT_EQ(shown.GetShownFactionId(), 0);
    EXPECT_EQ(shown.GetShownFaction(), nullptr);
    EXPECT_EQ(m_sink.Count("cell "), 0);
    EXPECT_EQ(m_sink.Count("ground "), 1 + static_cast<int>(area.GetNeighborAreas().size()));
    // A status change redraws the cells and the ground again.
    m_sink.calls.clear();
    shown.SetShownStatus(3);
    EXPECT_GT(m_sink.Count("cell "), 0);
    EXPECT_EQ(m_sink.Count("ground "), 1 + static_cast<int>(area.GetNeighborAreas().size()));
    // No faction means an empty skin name, so callers may pass the null that GetShownFaction()
    // returns for an unowned area.
    EXPECT_EQ(GetFlagSkin(nullptr), "");
}

TEST_F(BattleDisplayRulesTest, CentreOfTheCellsAndOfAnAreaWithoutCells) {
    CBattleInfo& battle = Play();
    CBattleAreaInfo& area = *battle.GetArea(1);
    CBattleAreaShownState shown(area, m_sink);
    shown.OnRefresh();
    float x = 0.0f;
    float y = 0.0f;
    for (const CBattleGridInfo* cell : area.GetCells()) {
        x += cell->GetCenter().X;
        y += cell->GetCenter().Y;
    }
    // The centre is the plain average of the cell centres; the divisor is 4 because area 1 has the
    // cells 0, 1, 30 and 31.
    EXPECT_FLOAT_EQ(shown.GetCenter().X, x / 4.0f);
    EXPECT_FLOAT_EQ(shown.GetCenter().Y, y / 4.0f);
    EXPECT_EQ(shown.GetCenter().Z, 0.0f);

    // Two cells side by side of one row: the point between them.
    CBattleAreaInfo* pair = CBattleAreaInfo::Create(battle, 60, 0);
    battle.GetGrid(2)->SetArea(pair);
    battle.GetGrid(3)->SetArea(pair);
    // ComputeCenter is called without a refresh first; its argument is the centre held so far,
    // which matters only when the area has no cells.
    const SBattleCenter between = CBattleAreaShownState(*pair, m_sink).ComputeCenter({});
    EXPECT_FLOAT_EQ(between.X, (battle.GetGrid(2)->GetCenter().X + battle.GetGrid(3)->GetCenter().X) / 2.0f);
    EXPECT_FLOAT_EQ(between.Y, battle.GetGrid(2)->GetCenter().Y);

    // No cells: the centre stays where it was (no division by zero).
    CBattleAreaInfo* empty = CBattleAreaInfo::Create(battle, 61, 0);
    const SBattleCenter kept = CBattleAreaShownState(*empty, m_sink).ComputeCenter({5.5f, 6.0f, 0.0f});
    EXPECT_EQ(kept.X, 5.5f);
    EXPECT_EQ(kept.Y, 6.0f);
}

TEST_F(BattleDisplayRulesTest, TerrainImagesArePlacedFlatOrStanding) {
    pb::BattleGridArgs* cell = FindGridArgs(m_args, 35);
    cell->clear_terrainids();
    for (int terrain : {10000, 1030000, 1020000, 1090000}) cell->add_terrainids(terrain);
    // The position in the list is the layer, for terrains and offsets alike. Only layer 1 is
    // shifted, by (10, -4), so a mix-up of layers would show in the coordinates.
    for (int layer = 0; layer < 4; ++layer) {
        pb::PointArgs* offset = cell->add_terrainoffsets();
        offset->set_x(layer == 1 ? 10 : 0);
        offset->set_y(layer == 1 ? -4 : 0);
    }
    CBattleInfo& battle = Play();
    const CBattleGridInfo& grid = *battle.GetGrid(35);
    const SBattlePointF center = grid.GetCenter();
    // Expected result for one layer. Flat images keep the vertical position in y with depth 0;
    // standing ones have y 0 and the negated position in depth. With a centre at Y 50 and the
    // offset -4, flat gives y 46 and standing gives depth -46.
    struct SCase {
        int layer;
        bool standing;
        bool rain;
        bool drawn;
        float x;
        float y;
        float depth;
        bool ripples;
    };
    // Ripples need rain, a standing image and layer 1 together: the cases drop the standing, then
    // the rain, then change the layer, and each loses the ripples.
    const SCase cases[] = {
        {1, false, true, true, center.X + 10, center.Y - 4, 0.0f, false},
        {1, true, true, true, center.X + 10, 0.0f, -(center.Y - 4), true},
        {1, true, false, true, center.X + 10, 0.0f, -(center.Y - 4), false},
        {2, true, true, true, center.X, 0.0f, -center.Y, false},
        {0, false, false, true, center.X, center.Y, 0.0f, false},
        {3, false, false, false, 0, 0, 0, false},  // no icon
    };
    for (const SCase& c : cases) {
        SBattleTerrainDraw draw;
        ASSERT_EQ(PlanTerrainDraw(grid, c.layer, c.standing, c.rain, &draw), c.drawn) << c.layer;
        // When nothing is drawn the contents of draw carry no meaning, so they are not compared.
        if (!c.drawn) continue;
        EXPECT_FLOAT_EQ(draw.x, c.x) << c.layer;
        EXPECT_FLOAT_EQ(draw.y, c.y) << c.layer;
        EXPECT_FLOAT_EQ(draw.depth, c.depth) << c.layer;
        EXPECT_EQ(draw.rainRipples, c.ripples) << c.layer << " " << c.standing;
    }
}

TEST_F(BattleDisplayRulesTest, MainBuildingHidesItsLayersOnEveryCellOfItsArea) {
    // These are the area's cells without the building, which stands on cell 31. The hiding must
    // therefore come from the area's main building and not from the cell's own. Layer 2 disappears
    // while the hill on layer 1 is still drawn.
    for (int id : {0, 1, 30}) {
        pb::BattleGridArgs* cell = FindGridArgs(m_args, id);
        cell->clear_terrainids();
        for (int terrain : {10000, 1030000, 1020000, 0}) cell->add_terrainids(terrain);
    }
    pb::BattleBuildingArgs* building = m_args.add_buildings();
    building->set_gridid(31);
    building->set_terrainid(1050100);
    CBattleInfo& battle = Play();
    SBattleTerrainDraw draw;
    for (int id : {0, 1, 30}) {
        EXPECT_FALSE(PlanTerrainDraw(*battle.GetGrid(id), 2, false, false, &draw)) << id;
        EXPECT_TRUE(PlanTerrainDraw(*battle.GetGrid(id), 1, false, false, &draw)) << id;
    }
    // A terrain id of 0 in the list means an empty layer, so the lookup gives null.
    EXPECT_EQ(GetLayerTerrain(*battle.GetGrid(0), 3), nullptr);
}

TEST_F(BattleDisplayRulesTest, MissingImageIsTracedOncePerIcon) {
    CBattleInfo& battle = Play();
    // The log level is global to the process. It is lowered so that debug lines are written, and
    // put back afterwards so that other tests keep their output.
    const kn::LogLevel level = kn::GetLogLevel();
    kn::SetLogLevel(kn::LogLevel::Debug);
    testing::internal::CaptureStderr();
    // Four frames with two icons make eight calls, yet the log must hold just two lines: the trace
    // is remembered per icon, not per call.
    for (int frame = 0; frame < 4; ++frame) {
        TraceMissingTerrainImage(battle, "hill.png");
        TraceMissingTerrainImage(battle, "wood.png");
    }
    const std::string log = testing::internal::GetCapturedStderr();
    kn::SetLogLevel(level);
    EXPECT_EQ(log, "[debug] hill.png missing\n[debug] wood.png missing\n");
}

TEST(BattleHexagonFill, FourTrianglesAroundTheCentre) {
    const auto vertices = GetHexagonFill({100.0f, 50.0f}, 0x80FF0000u);
    // The corners lie 27.5 to the side and 16 or 32 up or down from (100, 50). Three triangles cut
    // off the right-lower, left-lower and top corners, and the fourth fills the middle. All four
    // run in the same turning direction, which matters if back faces are culled.
    const float expected[12][2] = {{127.5f, 34}, {127.5f, 66}, {100, 82}, {100, 82}, {72.5f, 66}, {72.5f, 34},
                                   {72.5f, 34},  {100, 18},    {127.5f, 34}, {127.5f, 34}, {100, 82}, {72.5f, 34}};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].color, 0x80FF0000u);
        EXPECT_EQ(vertices[i].u, 1.0f);
        EXPECT_EQ(vertices[i].v, 1.0f);
    }
}

}  // namespace
