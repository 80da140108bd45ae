/*
 * Draws the map's hexagon-line, city-border, annotation and strategy-arrow layers without a screen
 * and checks the vertices they emit. A test starts a battle, adds one layer to the map, fills in
 * by hand the visible cells or annotations it needs, sets the zoom with Look, and then steps
 * Update and records Render. The recorded vertices are narrowed to one image with OfImage and
 * measured with ExtentOf. Start has to come first, since it creates the map the layers are added
 * to. Display settings, the strategic view flag and the ribbon cache are shared beyond one test,
 * so tests that change them put them back or clear them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CGameStrategy.h"
#include "StrategyArrows.h"
#include "displays/CBattleLegionDisplay.h"
#include "layers/CHexLineMesh.h"
#include "layers/CMapBorderLayers.h"
#include "layers/CMapGridLayer.h"
#include "layers/CMapStrategicLayer.h"
#include "layers/MapDisplaySettings.h"
#include "map/GridLayersFixture.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

namespace pb = Game::ProtoBuf;
using gridtest::GridLayers;

constexpr float kFrame = 1.0f / 60.0f;
// Cells in a row of the field's grid: a cell's id is column + row * 30, so column 2 of row 1 is
// cell 32.
constexpr int kColumns = 30;

// Starts inside out, so the first vertex sets all four sides. Bottom is the smallest y and top the
// largest.
struct SExtent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    // With no vertices right is still below left, and the width is 0 instead of a huge negative
    // number; tests rely on this for images that are not drawn.
    float Width() const { return right > left ? right - left : 0.0f; }
};

SExtent ExtentOf(const std::vector<knVertex>& v) {
    SExtent e;
    for (const knVertex& p : v) {
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.bottom = std::min(e.bottom, p.y);
        e.top = std::max(e.top, p.y);
    }
    return e;
}

// The vertices drawn from the image's texture.
std::vector<knVertex> OfImage(const std::vector<knVertex>& v, const knImage* image) {
    std::vector<knVertex> out;
    // The image's rectangle as shares of its texture: 64 pixels starting at 128 in a texture 512
    // wide run from u 0.25 to 0.375.
    const float u0 = image->GetSrcX() / image->GetTexW(), u1 = (image->GetSrcX() + image->GetSrcW()) / image->GetTexW();
    const float v0 = image->GetSrcY() / image->GetTexH(), v1 = (image->GetSrcY() + image->GetSrcH()) / image->GetTexH();
    for (const knVertex& p : v) {
        // Corner vertices sit exactly on the rectangle's sides, so a slack of 1e-4 keeps rounding
        // from dropping them.
        if (p.u >= u0 - 1e-4f && p.u <= u1 + 1e-4f && p.v >= v0 - 1e-4f && p.v <= v1 + 1e-4f) out.push_back(p);
    }
    return out;
}

// ---- Hexagon lines ----

class GridHexaLines : public GridLayers {
protected:
    CMapGridHexaLayer* m_layer = nullptr;
    CBattleGridInfo* m_cell = nullptr;

    void SetUp() override {
        GridLayers::SetUp();
        // A fatal failure in the base set-up ends only that function, so it is checked here before
        // anything uses the kernel or the controller.
        if (HasFatalFailure() || m_kernel == nullptr) return;
        Start(Field());
        m_layer = m_cells->AddLayer(std::make_unique<CMapGridHexaLayer>(m_cells.get()));
        m_cell = Battle().GetGrid(2 + 1 * kColumns);
        ASSERT_NE(m_cell, nullptr);
        // With a single visible cell, all the vertices recorded from the layer belong to that
        // cell.
        m_cells->Cells() = {m_cell};
    }
    void TearDown() override {
        // The settings object outlives the test, so the bold value the rows changed is set back
        // for the tests that follow.
        SMapDisplaySettings::Get().GridLineBold = 1;
        GridLayers::TearDown();
    }
};

TEST_F(GridHexaLines, LinesKeepTheirScreenWidthAtEveryZoom) {
    struct SRow {
        int bold;
        float zoom;
        float pixels;
    };
    // Each row changes the zoom: the quads are rebuilt only then.
    const SRow rows[] = {{1, 0.5f, 3.0f}, {1, 1.0f, 3.0f}, {1, 2.0f, 3.0f}, {0, 1.0f, 2.0f}, {0, 0.5f, 2.0f}};
    const SPointF centre = m_cell->GetCenter();
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "bold " << row.bold << " zoom " << row.zoom);
        // Written before the zoom changes: a new bold value alone does not rebuild the quads, and
        // the row would measure the previous width.
        SMapDisplaySettings::Get().GridLineBold = row.bold;
        Look(row.zoom);
        m_layer->Update(m_kernel, kFrame);
        const std::vector<knVertex> v = RecordVertices([&] { m_layer->Render(m_kernel); });
        ASSERT_EQ(v.size(), 18u) << "three edges of two triangles";
        // The middle quad is the cell's vertical left edge.
        const std::vector<knVertex> edge(v.begin() + 6, v.begin() + 12);
        const SExtent e = ExtentOf(edge);
        // Width in map units times zoom is width in pixels: a 3-pixel line is 6 units wide at zoom
        // 0.5 and 1.5 units at zoom 2.
        EXPECT_NEAR(e.Width() * row.zoom, row.pixels, 1e-3f);
        // A cell is 55 units wide, which puts its left side 27.5 from the centre; that side runs
        // from 16 above to 16 below it, 32 in all.
        EXPECT_NEAR((e.left + e.right) * 0.5f, centre.X - 27.5f, 1e-3f);
        EXPECT_NEAR(e.top - e.bottom, 32.0f, 1e-3f);
    }
    EXPECT_EQ(m_recorder.GetFlushes().back().records.front().textures[0],
              Res()->GetTexture(CCommonRes::kImageLine));
}

// ---- City and province borders ----

TEST_F(GridLayers, CityLinesRunAlongEverySideBetweenTwoCitiesAndNowhereElse) {
    // Cities: areas 1 and 4 (the west two columns) against the rest.
    pb::BattleArgs args = Field();
    // Only the city ids are set apart, so the province layer has no border of its own to draw on
    // the same field.
    for (int area = 1; area <= 6; ++area)
        battletest::FindAreaArgs(args, area)->set_cityid(area == 1 || area == 4 ? 1 : 2);
    Start(args);
    auto* city = m_cells->AddLayer(std::make_unique<CMapAreaCityLayer>(m_cells.get()));
    auto* province = m_cells->AddLayer(std::make_unique<CMapAreaProvinceLayer>(m_cells.get()));
    ASSERT_EQ(CMapAreaCityLayer::GetLine(), city->GetLineMesh());
    // The top byte is alpha: 0x46 is 70 of 255 for the overview line, against 0x64, or 100, for
    // the line checked further down.
    EXPECT_EQ(CMapAreaCityLayer::GetOverviewLine()->GetColor(), 0x46ffffffu);
    std::vector<SPointF> borders, inner;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            CBattleGridInfo* cell = Battle().GetGrid(column + row * kColumns);
            m_cells->Cells().push_back(cell);
            for (int d = 0; d < 6; ++d) {
                const CBattleGridInfo* next = cell->GetNeighbor(d);
                // Both cells of a pair list each other. Taking the pair only from the lower id
                // records each shared side once, and a null neighbour marks the edge of the grid.
                if (next == nullptr || next->GetId() < cell->GetId()) continue;
                // Halfway between two neighbouring centres is the middle of the side they share,
                // 27.5 units from each for two cells in one row.
                const SPointF mid{(cell->GetCenter().X + next->GetCenter().X) * 0.5f,
                                  (cell->GetCenter().Y + next->GetCenter().Y) * 0.5f};
                (cell->GetArea()->GetCityId() != next->GetArea()->GetCityId() ? borders : inner).push_back(mid);
            }
        }
    }
    // Without this check a field with no borders would pass the loop over them unnoticed.
    ASSERT_FALSE(borders.empty());
    Look(1.0f);
    const std::vector<knVertex> v = RecordVertices([&] { city->Render(m_kernel); });
    ASSERT_FALSE(v.empty());
    // Quads whose centre line passes within a few units of the point.
    const auto near = [&](SPointF p) {
        int hits = 0;
        for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
            // The mean of the six vertices is the quad's centre: the two corners counted twice are
            // the ends of the shared diagonal, so they pull equally in opposite directions.
            float x = 0.0f, y = 0.0f;
            for (std::size_t j = i; j < i + 6; ++j) {
                x += v[j].x / 6.0f;
                y += v[j].y / 6.0f;
            }
            // Half the quad's own extent counts as on it.
            float reach = 0.0f;
            // The farthest vertex gives half the diagonal. For a quad 32 long and 3 wide that is
            // about 16.07, well under the 27.66 between the middles of two adjoining sides of a
            // cell, so such a quad does not count for the next side.
            for (std::size_t j = i; j < i + 6; ++j) reach = std::max(reach, std::hypot(v[j].x - x, v[j].y - y));
            const float d = std::hypot(p.X - x, p.Y - y);
            hits += d < reach ? 1 : 0;
        }
        return hits;
    };
    for (const SPointF& p : borders) EXPECT_GT(near(p), 0) << "border at " << p.X << ", " << p.Y;
    for (const SPointF& p : inner) EXPECT_EQ(near(p), 0) << "no border at " << p.X << ", " << p.Y;
    for (const knVertex& q : v) ASSERT_EQ(q.colour, 0x64ffffffu);
    EXPECT_TRUE(RecordVertices([&] { province->Render(m_kernel); }).empty()) << "one province";

    // The flag is static. The check between the two calls is an EXPECT, which carries on after a
    // failure, so the flag is cleared either way.
    CBattleGameMap::SetStrategicView(true);
    EXPECT_TRUE(RecordVertices([&] { city->Render(m_kernel); }).empty());
    CBattleGameMap::SetStrategicView(false);
}

// ---- Annotations ----

class GridAnnotations : public GridLayers {
protected:
    CMapGridAnnotationLayer* m_layer = nullptr;
    // Seconds the present layer has been stepped. RunTo takes times counted from the layer's
    // start, so a test that builds again must set this to 0, or RunTo would take too few steps or
    // none.
    float m_time = 0.0f;

    // The field with the annotations, all drawn by a layer of order 1.
    void Build(const std::vector<pb::BattleAnnotationArgs>& annotations) {
        pb::BattleArgs args = Field();
        for (const pb::BattleAnnotationArgs& a : annotations) *args.add_annotations() = a;
        Start(args);
        m_layer = m_cells->AddLayer(std::make_unique<CMapGridAnnotationLayer>(m_cells.get(), 1));
        for (const pb::BattleAnnotationArgs& a : annotations) {
            CBattleGridInfo* cell = Battle().GetGrid(a.gridid());
            // A failed ASSERT here leaves only Build; the calling test carries on.
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(cell->GetAnnotation(), nullptr);
            m_cells->Annotations().push_back(cell->GetAnnotation());
        }
        Look(1.0f);
    }
    static pb::BattleAnnotationArgs Note(int cell, const std::string& icon, float scale, int curvature = 0) {
        pb::BattleAnnotationArgs a;
        a.set_gridid(cell);
        a.set_backicon(icon);
        a.set_scale(scale);
        a.set_curvature(curvature);
        // Matches the order 1 that Build gives the layer.
        a.set_zorder(1);
        return a;
    }
    void RunTo(float seconds) {
        // Steps whole frames until the time is reached, so 0.74 s ends after 45 frames at 0.75 s.
        // The slack of 1e-4 stops rounding in the sum from adding a frame when the target is a
        // whole number of frames.
        while (m_time + 1e-4f < seconds) {
            m_layer->Update(m_kernel, kFrame);
            m_time += kFrame;
        }
    }
    std::vector<knVertex> Drawn(const std::string& image) {
        knImage* sprite = Res()->GetImage(image);
        EXPECT_NE(sprite, nullptr) << image;
        // OfImage reads the image's rectangle, so a missing image is reported above and yields no
        // vertices instead of a null access.
        if (sprite == nullptr) return {};
        return OfImage(RecordVertices([&] { m_layer->Render(m_kernel); }), sprite);
    }
    SPointF Centre(int cell) const { return Battle().GetGrid(cell)->GetCenter(); }
};

TEST_F(GridAnnotations, ArrowsGrowForHalfASecondThenFightMarksPopIn) {
    // Columns 1 and 4 of one row are 165 units apart, which lets the test sort vertices by whether
    // they lie within 60 units of the arrow's cell.
    const int arrowCell = 1 + kColumns, fightCell = 4 + kColumns;
    Build({Note(arrowCell, "anno_arrow", 2.0f), Note(fightCell, "anno_fight_red", 1.5f)});
    knImage* arrow = Res()->GetImage("anno_arrow.png");
    knImage* fight = Res()->GetImage("anno_fight_red.png");
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(fight, nullptr);
    struct SRow {
        float time;
        float arrowShare;  // of the full chord; < 0: shorter than full
        float fightShare;  // of the full mark; < 0: on its way
    };
    // The times rise because the one layer keeps running from row to row. The arrow is full by 0.5
    // s, while the mark is absent at the 0.74 row, part way at 1.0 and full at 1.25.
    const SRow rows[] = {{0.1f, -1.0f, 0.0f}, {0.5f, 1.0f, 0.0f},  {0.74f, 1.0f, 0.0f},
                         {1.0f, 1.0f, -1.0f}, {1.25f, 1.0f, 1.0f}, {3.0f, 1.0f, 1.0f}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.time << " s");
        RunTo(row.time);
        std::vector<knVertex> all = RecordVertices([&] { m_layer->Render(m_kernel); });
        std::vector<knVertex> arrows, fights;
        for (const knVertex& p : all) (std::fabs(p.x - Centre(arrowCell).X) < 60.0f ? arrows : fights).push_back(p);
        const float chord = arrow->GetSrcW() * 2.0f;
        const float arrowWidth = ExtentOf(OfImage(arrows, arrow)).Width();
        if (row.arrowShare < 0.0f) {
            EXPECT_GT(arrowWidth, 0.0f);
            EXPECT_LT(arrowWidth, chord * 0.9f);
        } else {
            EXPECT_NEAR(arrowWidth, chord * row.arrowShare, 0.5f);
        }
        const float full = fight->GetSrcW() * 1.5f;
        const float fightWidth = ExtentOf(OfImage(fights, fight)).Width();
        if (row.fightShare < 0.0f) {
            EXPECT_GT(fightWidth, 0.05f * full);
            // A popping mark may be smaller or larger than its final size, so only its distance
            // from full is checked.
            EXPECT_GT(std::fabs(fightWidth - full), 0.02f * full) << "still popping";
        } else {
            EXPECT_NEAR(fightWidth, full * row.fightShare, full * 0.01f);
        }
    }
    EXPECT_TRUE(m_layer->IsMarksShown());
}

TEST_F(GridAnnotations, ACurvatureOutsideAThousandLeavesTheArrowStraight) {
    struct SRow {
        int curvature;
        bool bent;
    };
    // The limit itself still bends: -1000 is curved, while 1500 and -1500 are drawn straight.
    const SRow rows[] = {{0, false}, {1500, false}, {-1500, false}, {400, true}, {-1000, true}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.curvature);
        CMapGridAnnotationLayer::ClearRibbonCache();
        // The old map goes before Build, because Start replaces the battle whose annotations that
        // map still points to.
        m_cells.reset();
        m_time = 0.0f;
        Build({Note(2 + kColumns, "anno_arrow", 2.0f, row.curvature)});
        RunTo(0.6f);
        knImage* arrow = Res()->GetImage("anno_arrow.png");
        const std::vector<knVertex> v = Drawn("anno_arrow.png");
        ASSERT_FALSE(v.empty());
        // A straight ribbon reaches half the image's height, times the scale of 2, to either side
        // of the cell's centre.
        const float half = arrow->GetSrcH() * 0.5f * 2.0f;
        const SExtent e = ExtentOf(v);
        const float cy = Centre(2 + kColumns).Y;
        // The bend may go up or down with the sign of the curvature, so the larger of the two
        // distances counts.
        const float reach = std::max(e.top - cy, cy - e.bottom);
        if (row.bent) {
            EXPECT_GT(reach, half + 5.0f);
        } else {
            EXPECT_NEAR(reach, half, 1e-3f);
        }
    }
}

TEST_F(GridAnnotations, ANegativeScaleSwapsTheArrowsEndsAndMirrorsMarksInXOnly) {
    const int arrowCell = 1 + kColumns, fightCell = 4 + kColumns;
    for (const float scale : {1.0f, -1.0f}) {
        SCOPED_TRACE(scale);
        CMapGridAnnotationLayer::ClearRibbonCache();
        m_cells.reset();
        m_time = 0.0f;
        Build({Note(arrowCell, "anno_arrow", scale), Note(fightCell, "anno_fight_red", scale)});
        // Two seconds is past both the arrow's growth and the mark's pop, so final shapes are
        // compared.
        RunTo(2.0f);
        // The ribbon's texture starts (its smallest u) at its start.
        const std::vector<knVertex> arrow = Drawn("anno_arrow.png");
        ASSERT_FALSE(arrow.empty());
        const knVertex start = *std::min_element(arrow.begin(), arrow.end(),
                                                 [](const knVertex& a, const knVertex& b) { return a.u < b.u; });
        // At scale 1 the ribbon starts left of the centre and both sides are false; at -1 it
        // starts on the right and both are true.
        EXPECT_EQ(start.x > Centre(arrowCell).X, scale < 0.0f);

        knImage* image = Res()->GetImage("anno_fight_red.png");
        const std::vector<knVertex> mark = Drawn("anno_fight_red.png");
        ASSERT_FALSE(mark.empty());
        const float uLeft = image->GetSrcX() / image->GetTexW();
        const float vTop = image->GetSrcY() / image->GetTexH();
        const knVertex leftmost = *std::min_element(
            mark.begin(), mark.end(), [](const knVertex& a, const knVertex& b) { return a.x < b.x; });
        const knVertex lowest = *std::min_element(
            mark.begin(), mark.end(), [](const knVertex& a, const knVertex& b) { return a.y < b.y; });
        // Unmirrored, the leftmost vertex carries the image's left u. At scale -1 it carries the
        // right one, so the comparison is false on both sides. The smallest y keeps the image's
        // top v at either sign.
        EXPECT_EQ(std::fabs(leftmost.u - uLeft) < 1e-4f, scale > 0.0f) << "mirrored in x";
        EXPECT_NEAR(lowest.v, vTop, 1e-4f) << "never in y";
    }
    // Removing the layers must empty the shared ribbon cache without a call to ClearRibbonCache.
    m_cells->RemoveAllLayers();
    EXPECT_EQ(CMapGridAnnotationLayer::GetCachedRibbons(), 0u);
}

// ---- Strategy arrows ----

class StrategicArrows : public GridLayers {
protected:
    CGameStrategy m_strategy;
    CMapStrategicLayer* m_layer = nullptr;
    // Kept as a member because the rebuild test moves the zoom on from this value in tiny steps.
    float m_zoom = 0.5f;

    void SetUp() override {
        GridLayers::SetUp();
        if (HasFatalFailure() || m_kernel == nullptr) return;
        pb::BattleArgs args = Field();
        battletest::AddFaction(args, 1, 1, true);
        battletest::AddLegion(args, 1, 1, 1);
        // Areas 1 and 3 a row apart, 220 units.
        battletest::FindAreaArgs(args, 1)->mutable_centerpos()->set_x(40);
        // Both areas get y 30, so the arrow runs along x and the tests can read its length from x
        // alone.
        battletest::FindAreaArgs(args, 1)->mutable_centerpos()->set_y(30);
        battletest::FindAreaArgs(args, 3)->mutable_centerpos()->set_x(260);
        battletest::FindAreaArgs(args, 3)->mutable_centerpos()->set_y(30);
        Start(args);
        // Auto mode is what makes arrows grow over time; with it off they are finished after a
        // single step.
        m_controller->SetAutoMode(true);
        m_layer = m_cells->AddLayer(std::make_unique<CMapStrategicLayer>(m_cells.get()));
        SStrategyArrow arrow;
        arrow.FromAreaId = 1;
        arrow.ToAreaId = 3;
        arrow.LegionId = 1;
        // The node holds a copy of the local arrow, so tests must read its progress through
        // Arrow().
        m_strategy.GetArrowNodes().push_back(SStrategyArrowNode{false, {arrow}});
        Look(m_zoom);
    }
    SStrategyArrow& Arrow() { return m_strategy.GetArrowNodes()[0].Arrows[0]; }
    CBattleLegionDisplay& Legion() {
        return *dynamic_cast<CBattleLegionDisplay*>(Battle().GetLegion(1)->GetDisplay());
    }
    void Step(float seconds) {
        // Counts from the call, unlike RunTo, and rounds up to whole frames.
        for (float t = 0.0f; t + 1e-4f < seconds; t += kFrame) m_layer->Update(m_kernel, kFrame);
    }
};

TEST_F(StrategicArrows, AnArrowShowsAFifthOfASecondAfterItIsBuiltAndIsFullHalfASecondLater) {
    knImage* image = Res()->GetImage("anno_arrow.png");
    ASSERT_NE(image, nullptr);
    float full = 0.0f;
    struct SRow {
        float until;  // seconds since the arrow was made
        int state;
        bool drawn;
    };
    // The rows lie on both sides of the two changes, the end of the wait at 0.2 s and the end of
    // the growth at 0.7 s.
    const SRow rows[] = {{0.1f, SStrategyArrow::kWaiting, false},
                         {0.3f, SStrategyArrow::kGrowing, true},
                         {0.6f, SStrategyArrow::kGrowing, true},
                         {0.75f, SStrategyArrow::kDone, true}};
    float elapsed = -kFrame;  // the first step builds it
    std::vector<float> lengths;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.until);
        // The first call covers 0.1 s and one frame more: 7 frames, of which one builds the arrow
        // and six make up the 0.1 s. The later rows take 12, 18 and 9 frames.
        Step(row.until - elapsed);
        elapsed = row.until;
        EXPECT_EQ(Arrow().State, row.state);
        const std::vector<knVertex> v = OfImage(RecordVertices([&] { m_layer->Render(m_kernel); }), image);
        EXPECT_EQ(!v.empty(), row.drawn);
        lengths.push_back(ExtentOf(v).Width());
        EXPECT_TRUE(Legion().IsStrategicShown());
        if (row.state == SStrategyArrow::kWaiting) {
            EXPECT_GT(Legion().GetStrategicAlpha(), 0.0f);
        }
        if (row.state == SStrategyArrow::kDone) {
            EXPECT_EQ(Legion().GetStrategicAlpha(), 0.0f);
        }
    }
    full = lengths.back();
    EXPECT_LT(lengths[1], lengths[2]);
    EXPECT_LT(lengths[2], full);
    // The legion's icon rides the tip.
    EXPECT_NEAR(Legion().GetStrategicX(), Arrow().Start.X + Arrow().PathEnd.X, 1e-3f);
    // PathEnd is measured from Start, not from the map's origin; it is positive because area 3
    // lies to the right of area 1.
    EXPECT_GT(Arrow().PathEnd.X, 0.0f);
}

// Between its ends the growth is eased (t squared): the tip covers that part
// of the full arrow, and the rider's icon fades by the same amount.
TEST_F(StrategicArrows, TheGrowingTipFollowsTheEasedGrowthBetweenItsEnds) {
    struct SSample {
        float growth;
        float endX;
        float alpha;
    };
    std::vector<SSample> samples;
    // The bound of 120 frames, two seconds, ends the loop if the arrow never finishes, and the
    // state check after it then fails.
    for (int frame = 0; frame < 120 && Arrow().State != SStrategyArrow::kDone; ++frame) {
        Step(kFrame);
        m_layer->Render(m_kernel);
        if (Arrow().State == SStrategyArrow::kGrowing && Arrow().Growth > 0.05f && Arrow().Growth < 0.95f)
            samples.push_back({Arrow().Growth, Arrow().PathEnd.X, Legion().GetStrategicAlpha()});
    }
    ASSERT_EQ(Arrow().State, SStrategyArrow::kDone);
    const float full = Arrow().PathEnd.X;
    // The samples are divided by this length, so it must be clearly above zero.
    ASSERT_GT(full, 100.0f);
    ASSERT_GE(samples.size(), 10u);
    for (const SSample& sample : samples) {
        SCOPED_TRACE(sample.growth);
        // At growth 0.5 the tip is a quarter of the way along and the icon's alpha is 0.75.
        const float eased = sample.growth * sample.growth;
        EXPECT_NEAR(sample.endX / full, eased, 0.02f);
        EXPECT_NEAR(sample.alpha, 1.0f - eased, 0.02f);
    }
}

TEST_F(StrategicArrows, AFinishedArrowIsRebuiltOnlyWhenTheIconSizeChangesByATenThousandth) {
    Step(1.0f);
    ASSERT_EQ(Arrow().State, SStrategyArrow::kDone);
    // dm / dz = -0.3 / z^2 at zoom z: -1.2 at 0.5.
    struct SRow {
        float zoomStep;
        bool rebuilt;
    };
    // At a slope of -1.2 a zoom step of 0.00005 changes the size by 0.00006, under the limit of
    // 0.0001. The next step of 0.0002 adds 0.00024 and passes it, and an unchanged zoom rebuilds
    // nothing.
    const SRow rows[] = {{0.00005f, false}, {0.0002f, true}, {0.0f, false}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.zoomStep);
        m_zoom += row.zoomStep;
        Look(m_zoom);
        // Emptied by hand as a probe: the strip is filled again only if the step rebuilds the
        // arrow.
        Arrow().Strip.clear();
        Step(kFrame);
        EXPECT_EQ(!Arrow().Strip.empty(), row.rebuilt);
    }
}

TEST_F(StrategicArrows, WithoutAnimationArrowsAreFullAtOnceAndNothingDrawsWhenSwitchedOff) {
    m_controller->SetAutoMode(false);
    Step(kFrame);
    EXPECT_EQ(Arrow().State, SStrategyArrow::kDone);
    EXPECT_FALSE(Arrow().Strip.empty());
    knImage* image = Res()->GetImage("anno_arrow.png");
    EXPECT_FALSE(OfImage(RecordVertices([&] { m_layer->Render(m_kernel); }), image).empty());
    // The switch is a shared setting, so it is turned on again once the empty drawing has been
    // checked.
    SMapDisplaySettings::Get().StrategicArrowsEnabled = 0;
    EXPECT_TRUE(RecordVertices([&] { m_layer->Render(m_kernel); }).empty());
    SMapDisplaySettings::Get().StrategicArrowsEnabled = 1;
}

}  // namespace
