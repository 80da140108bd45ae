// The hexagon geometry of the cells, their terrain layers and the passages.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle/BattleTestSupport.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattlePassageInfo.h"
#include "util/CBezierCurve.h"

namespace {

using namespace battletest;

// A 30-column map (id 7) fully covered with cells, one area per 5 x 4 block.
class BattleGridTest : public BattleModelTest {
protected:
    void SetUp() override {
        BattleModelTest::SetUp();
        SField field;
        field.w = 30;
        field.h = 20;
        field.bw = 5;
        field.bh = 4;
        m_args = FieldBattle(7, field);
    }
    pb::BattleArgs m_args;
};

TEST_F(BattleGridTest, CellPositionsAndNeighboursOnThirtyColumns) {
    Build(m_args);
    const CBattleGridInfo* odd = m_battle->GetGrid(95);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetColumn(), 5);
    EXPECT_EQ(odd->GetRow(), 3);
    EXPECT_FLOAT_EQ(odd->GetCenter().X, 275.0f);
    EXPECT_FLOAT_EQ(odd->GetCenter().Y, 144.0f);
    EXPECT_EQ(odd->GetNeighbor(0)->GetId(), 65);
    EXPECT_EQ(odd->GetNeighbor(3)->GetId(), 126);

    const CBattleGridInfo* even = m_battle->GetGrid(64);
    EXPECT_FLOAT_EQ(even->GetCenter().X, 192.5f);
    EXPECT_FLOAT_EQ(even->GetCenter().Y, 96.0f);
    EXPECT_EQ(even->GetNeighbor(0)->GetId(), 33);

    // An even row's left-edge cell has nothing up left, left or down left.
    const CBattleGridInfo* edge = m_battle->GetGrid(60);
    for (int direction : {0, 1, 2}) EXPECT_EQ(edge->GetNeighbor(direction), nullptr) << direction;
    for (int direction : {3, 4, 5}) EXPECT_NE(edge->GetNeighbor(direction), nullptr) << direction;
    // An odd row's left-edge cell lacks only its left neighbour.
    const CBattleGridInfo* oddEdge = m_battle->GetGrid(90);
    EXPECT_EQ(oddEdge->GetNeighbor(1), nullptr);
    EXPECT_EQ(oddEdge->GetNeighbor(0)->GetId(), 60);
}

TEST_F(BattleGridTest, EveryNeighbourIsOneStepAwayAndLeadsBack) {
    // The whole 30 x 20 map, and a 10 x 6 patch of the 100 x 80 map: the
    // neighbours of a map much larger than its cells are looked up one by one.
    struct SCase {
        const char* name;
        int mapId;
        SField field;
    };
    SField patch;
    patch.cols = 100;
    patch.x0 = 40;
    patch.y0 = 30;
    patch.w = 10;
    patch.h = 6;
    SField full;
    full.w = 30;
    full.h = 20;
    full.bw = 5;
    full.bh = 4;
    for (const SCase& c : {SCase{"full map", 7, full}, SCase{"patch of a large map", 9, patch}}) {
        Build(FieldBattle(c.mapId, c.field));
        ASSERT_EQ(m_battle->GetGridMap().size(), static_cast<std::size_t>(c.field.w * c.field.h)) << c.name;
        int linked = 0;
        for (const auto& [id, cell] : m_battle->GetGridMap()) {
            std::set<const CBattleGridInfo*> seen;
            for (int direction = 0; direction < 6; ++direction) {
                const CBattleGridInfo* neighbor = cell->GetNeighbor(direction);
                int columnStep = 0;
                int rowStep = 0;
                CBattleGridInfo::GetDirectionStep(direction, cell->GetRow() % 2 == 0, &columnStep, &rowStep);
                EXPECT_EQ(neighbor, m_battle->GetGridAt(cell->GetColumn() + columnStep, cell->GetRow() + rowStep))
                    << c.name << " " << id << " dir " << direction;
                if (neighbor == nullptr) continue;
                ++linked;
                const float dx = neighbor->GetCenter().X - cell->GetCenter().X;
                const float dy = neighbor->GetCenter().Y - cell->GetCenter().Y;
                EXPECT_NEAR(std::hypot(dx, dy), 55.0, 0.5) << c.name << " " << id << " dir " << direction;
                EXPECT_EQ(neighbor->GetNeighbor((direction + 3) % 6), cell.get())
                    << c.name << " " << id << " dir " << direction;
                EXPECT_TRUE(seen.insert(neighbor).second);
            }
        }
        // Each inner edge of the hexagon grid is linked from both sides.
        const int w = c.field.w;
        const int h = c.field.h;
        const int edges = (w - 1) * h + (h - 1) * (2 * w - 1);
        EXPECT_EQ(linked, 2 * edges) << c.name;
    }
}

TEST_F(BattleGridTest, LookupsStayInsideTheMap) {
    // Cells beyond the map's columns exist in the record but are never found by position.
    pb::BattleGridArgs* stray = m_args.add_grids();
    stray->set_id(600);  // would be column 0 of row 20, past the last row
    Build(m_args);
    EXPECT_NE(m_battle->GetGrid(600), nullptr);
    EXPECT_EQ(m_battle->GetGridAt(0, 20), nullptr);
    EXPECT_EQ(m_battle->GetGridAt(-1, 1), nullptr) << "id 29 exists, column -1 does not";
    EXPECT_EQ(m_battle->GetGridAt(30, 0), nullptr) << "id 30 exists, column 30 does not";
    EXPECT_EQ(m_battle->GetGridAt(29, 0)->GetId(), 29);
    std::vector<CBattleGridInfo*> block;
    m_battle->GetGridsInRect(block, 28, 18, 40, 40);
    std::vector<int> ids;
    for (const CBattleGridInfo* cell : block) ids.push_back(cell->GetId());
    EXPECT_EQ(ids, (std::vector<int>{568, 569, 598, 599}));
}

TEST_F(BattleGridTest, TerrainLayersKeepOnlyAllowedTerrains) {
    pb::BattleGridArgs* cell = FindGridArgs(m_args, 31);
    cell->clear_terrainids();
    // Layer 0 unknown, hills on layer 1 (allowed), hills on layer 2 (not allowed), a town on 3 (not allowed).
    for (int terrain : {0, 1030000, 1030000, 1050100, 1020000}) cell->add_terrainids(terrain);
    pb::PointArgs* offset = cell->add_terrainoffsets();
    offset->set_x(2);
    Build(m_args);
    const CBattleGridInfo* loaded = m_battle->GetGrid(31);
    EXPECT_EQ(loaded->GetTerrain(0), CBattleGridInfo::kDefaultGroundTerrain);
    EXPECT_EQ(loaded->GetTerrain(1), 1030000);
    EXPECT_EQ(loaded->GetTerrain(2), 0);
    EXPECT_EQ(loaded->GetTerrain(3), 0);
    EXPECT_TRUE(loaded->HasTerrainType(10300));
    EXPECT_FALSE(loaded->HasTerrainType(10000));
    const pb::BattleArgs saved = Save();
    const pb::BattleGridArgs* written = nullptr;
    for (const pb::BattleGridArgs& g : saved.grids()) {
        if (g.id() == 31) written = &g;
    }
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::vector<int>(written->terrainids().begin(), written->terrainids().end()),
              (std::vector<int>{1000000, 1030000, 0, 0}));
    ASSERT_EQ(written->terrainoffsets_size(), 4) << "all four offsets once one is not zero";
    EXPECT_EQ(written->terrainoffsets(0).x(), 2);
    EXPECT_EQ(written->terrainoffsets(3).ByteSizeLong(), 0u);
}

TEST_F(BattleGridTest, OpenWaterFollowsTheCellAndItsNeighbours) {
    // A sea patch: cell 95 and its six neighbours.
    const std::vector<int> patch = {95, 65, 66, 94, 96, 125, 126};
    for (int id : patch) FindGridArgs(m_args, id)->set_terrainids(0, 1010200);
    Build(m_args);
    CBattleGridInfo* center = m_battle->GetGrid(95);
    EXPECT_TRUE(center->IsOpenWater());
    EXPECT_TRUE(m_battle->GetGrid(65)->IsWater());
    EXPECT_FALSE(m_battle->GetGrid(65)->IsOpenWater()) << "it has land neighbours";

    const int areaRefreshes = m_displays.requests.areas;
    m_battle->GetGrid(126)->SetTerrain(0, 10000);
    EXPECT_FALSE(center->IsOpenWater()) << "a neighbour turned to land";
    EXPECT_GT(m_displays.requests.areas, areaRefreshes) << "the cell's area refreshes";
    m_battle->GetGrid(126)->SetTerrain(0, 1010200);
    EXPECT_TRUE(center->IsOpenWater());
    m_battle->GetGrid(95)->SetTerrain(0, 0);
    EXPECT_EQ(center->GetTerrain(0), CBattleGridInfo::kDefaultGroundTerrain);
    EXPECT_FALSE(center->IsOpenWater());
}

TEST_F(BattleGridTest, GroundTrianglesScaleTheirTextureCoordinates) {
    Build(m_args);
    // Map 7 has a ground scale of 2; cell 64 sits at (192.5, 96).
    const CBattleGridInfo::TGroundTriangles triangles = m_battle->GetGrid(64)->GetGroundTriangles(512, 256);
    EXPECT_FLOAT_EQ(triangles[0].x, 220.0f);
    EXPECT_FLOAT_EQ(triangles[0].y, 80.0f);
    EXPECT_FLOAT_EQ(triangles[0].u, 220.0f / 2 / 512);
    EXPECT_FLOAT_EQ(triangles[0].v, 80.0f / 2 / 256);
    // The last triangle joins corners 0, 2 and 4.
    EXPECT_FLOAT_EQ(triangles[10].x, 192.5f);
    EXPECT_FLOAT_EQ(triangles[10].y, 128.0f);
    EXPECT_FLOAT_EQ(triangles[11].x, 165.0f);
    EXPECT_FLOAT_EQ(triangles[11].y, 80.0f);
}

// ---- Passages ----

TEST_F(BattleGridTest, APassageBetweenTheSameCellsReplacesTheOldOne) {
    Build(m_args);
    CBattlePassageInfo::Create(*m_battle, 10, 20)->SetCurvature(1);
    CBattlePassageInfo::Create(*m_battle, 10, 21);
    CBattlePassageInfo::Create(*m_battle, 20, 10)->SetCurvature(2);
    ASSERT_EQ(m_battle->GetPassages().size(), 2u);
    EXPECT_EQ(m_battle->FindPassage(10, 20)->GetCurvature(), 2);
    EXPECT_EQ(m_battle->FindPassage(20, 10)->GetCurvature(), 2);

    // Passages to a missing cell never match and never replace each other.
    CBattlePassageInfo::Create(*m_battle, 10, 5000);
    CBattlePassageInfo::Create(*m_battle, 10, 5000);
    EXPECT_EQ(m_battle->GetPassages().size(), 4u);
    EXPECT_EQ(m_battle->FindPassage(10, 5000), nullptr);
    EXPECT_FALSE(m_battle->RemovePassage(10, 5000));
    EXPECT_TRUE(m_battle->RemovePassage(21, 10));
    EXPECT_EQ(m_battle->GetPassages().size(), 3u);

    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.passages_size(), 3);
    EXPECT_EQ(saved.passages(0).srcgridid(), 20);
    EXPECT_EQ(saved.passages(1).srcgridid(), 10);
    EXPECT_FALSE(saved.passages(1).has_targridid()) << "the missing cell is not written";
}

TEST_F(BattleGridTest, AStraightPassageSpacesItsDotsEvenly) {
    Build(m_args);
    // Cells 62 and 64 are 110 apart on row 2; the offsets shorten it to 100.
    pb::BattlePassageArgs record;
    record.set_srcgridid(62);
    record.set_targridid(64);
    record.set_srcoffsetx(5);
    record.set_taroffsetx(-5);
    CBattlePassageInfo* passage = CBattlePassageInfo::Create(*m_battle, 62, 64);
    passage->LoadFromArgs(record);
    // Width 10 at scale 1: spacing 15, 100 / 15 -> 6 dots, 100 / 6 apart from the start.
    const auto& dots = passage->GetDots();
    ASSERT_EQ(dots.size(), 6u);
    const float startX = m_battle->GetGrid(62)->GetCenter().X + 5.0f;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        EXPECT_NEAR(dots[i].X, startX + 100.0f * i / 6.0f, 0.01f) << i;
        EXPECT_FLOAT_EQ(dots[i].Y, 96.0f);
    }
    EXPECT_FLOAT_EQ(passage->GetDotAlpha(false), 1.0f);
    passage->SetHighlightPhase(0.5f);
    EXPECT_FLOAT_EQ(passage->GetDotAlpha(true), 0.6f);

    // At display scale 1.5 the image spans 15 pixels: spacing 20, 5 dots.
    m_displays.scale = 1.5f;
    passage->RebuildDots();
    EXPECT_EQ(passage->GetDots().size(), 5u);
}

TEST_F(BattleGridTest, ACurvedPassageSpacesItsDotsByArcLength) {
    Build(m_args);
    pb::BattlePassageArgs record;
    record.set_curvature(60);
    CBattlePassageInfo* passage = CBattlePassageInfo::Create(*m_battle, 62, 69);
    passage->LoadFromArgs(record);
    const auto& dots = passage->GetDots();
    ASSERT_GE(dots.size(), 20u);
    // The same chord between neighbouring dots all along, and a bend away from the line.
    const auto gap = [&dots](std::size_t i) {
        return std::hypot(dots[i + 1].X - dots[i].X, dots[i + 1].Y - dots[i].Y);
    };
    for (std::size_t i = 1; i + 1 < dots.size(); ++i) EXPECT_NEAR(gap(i), gap(0), 0.2) << i;
    EXPECT_GT(dots[dots.size() / 2].Y, 96.0f + 50.0f);
    EXPECT_FLOAT_EQ(dots[0].X, m_battle->GetGrid(62)->GetCenter().X) << "the first dot is the start";
}

TEST_F(BattleGridTest, PassageStylesKeepTheLastImageThatExists) {
    m_displays.images["edot3.png"] = 20.0f;
    Build(m_args);
    CBattlePassageInfo* passage = CBattlePassageInfo::Create(*m_battle, 62, 64);
    EXPECT_EQ(passage->GetMarker(), "edot1.png");
    passage->SetStyle(3);
    EXPECT_EQ(passage->GetMarker(), "edot3.png");
    passage->SetStyle(4);
    EXPECT_EQ(passage->GetStyle(), 4);
    EXPECT_EQ(passage->GetMarker(), "edot3.png");

    // Without a marker image there is nothing to draw.
    m_displays.images.clear();
    CBattlePassageInfo* bare = CBattlePassageInfo::Create(*m_battle, 62, 66);
    bare->RebuildDots();
    EXPECT_TRUE(bare->GetMarker().empty());
    EXPECT_TRUE(bare->GetDots().empty());
}

TEST(BezierCurve, ArcLengthOfAStraightAndAQuarterCircleLikeCurve) {
    const CBezierCurve line({0, 0}, {10, 0}, {20, 0}, {30, 0});
    EXPECT_NEAR(line.GetLength(), 30.0, 1e-6);
    EXPECT_NEAR(line.ParameterAtLength(15.0, 0.3), 0.5, 1e-3);
    // A cubic close to a quarter circle of radius 100 (control distance 55.23).
    const CBezierCurve arc({100, 0}, {100, 55.228f}, {55.228f, 100}, {0, 100});
    EXPECT_NEAR(arc.GetLength(), 157.08, 0.1);
}

}  // namespace
