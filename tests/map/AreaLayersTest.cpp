/*
 * Draws the map's area layers into a recording and checks the vertices that come out by position,
 * colour, count and order. A test sets state on the map or on an area's display, moves a layer's
 * clock with Update or UpdateArea, draws, and reads the result through Recorded(). That call hands
 * over what was drawn since the last one, so a bare Recorded() before drawing throws earlier
 * vertices away; without it two drawings would mix. Flat layers are searched by x and y, standing
 * pictures by x and z.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CMapModeTools.h"
#include "data/EmpireTables.h"
#include "displays/CBattleBuffDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "layers/CMapAreaBuffLayer.h"
#include "layers/CMapAreaCountrySymbolLayer.h"
#include "layers/CMapAreaFactionBorderLayer.h"
#include "layers/CMapAreaStatusLayers.h"
#include "layers/HexOutline.h"
#include "map/AreaLayerFixture.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using arealayers::AreaLayerFixture;

// Colours hold alpha in the top byte, then blue, green and red. These three are greys, so only
// their alpha and brightness tell them apart.
constexpr uint32_t kRimColour = 0x7f000000u;
constexpr uint32_t kStripeColour = 0x7fffffffu;
constexpr uint32_t kLockedColour = 0xc8080808u;

// The match is on all 32 bits, so the right hue at another alpha does not count.
int CountColour(const std::vector<knVertex>& vertices, uint32_t colour) {
    return static_cast<int>(std::count_if(vertices.begin(), vertices.end(),
                                          [colour](const knVertex& v) { return v.colour == colour; }));
}

// The corner is an offset from a cell's centre, not a map point. The index is not wrapped here;
// callers keep it in 0 to 5.
SPointF kHexCornersOf(int d) { return kHexCorners[d]; }

SPointF CentreOf(const CBattleGridInfo& cell) {
    const SBattlePointF c = cell.GetCenter();
    return {c.X, c.Y};
}

// The vertices within the distance of a point.
std::vector<knVertex> Near(const std::vector<knVertex>& vertices, SPointF point, float distance) {
    std::vector<knVertex> out;
    for (const knVertex& v : vertices) {
        // The distance is inclusive and leaves out z, so this suits only layers drawn flat on the
        // map. Standing pictures need NearBillboard.
        if (std::hypot(v.x - point.X, v.y - point.Y) <= distance) out.push_back(v);
    }
    return out;
}

float Extent(const std::vector<knVertex>& vertices) {
    // minmax_element returns the end iterator for an empty range, which must not be read. The 0
    // also serves the wave test as "nothing drawn".
    if (vertices.empty()) return 0.0f;
    const auto [low, high] = std::minmax_element(
        vertices.begin(), vertices.end(), [](const knVertex& a, const knVertex& b) { return a.x < b.x; });
    return high->x - low->x;
}

class AreaLayersTest : public AreaLayerFixture {
protected:
    // Status 0 is the plain state, the only one the fill test expects to be filled; 1 is locked
    // and 2 disabled.
    static int ShownStatusOf(const CBattleAreaInfo& area) { return Display(area).GetShownStatus(); }
};

// The point at the distance from the cell's centre toward the middle of edge d.
SPointF TowardEdge(const CBattleGridInfo& cell, int d, float distance) {
    const SPointF c = CentreOf(cell);
    const SPointF a = kHexCornersOf(d);
    const SPointF b = kHexCornersOf((d + 1) % 6);
    const float mx = (a.X + b.X) * 0.5f;
    const float my = (a.Y + b.Y) * 0.5f;
    // Dividing by the length turns the edge's middle into a direction, so the distance is in map
    // units. A middle at (30, 40) has length 50; distance 25 then lands at (15, 20) from the
    // centre.
    const float length = std::hypot(mx, my);
    return {c.X + mx / length * distance, c.Y + my / length * distance};
}

// The vertices of a standing picture (camera 1) over the map point: x
// along the ground, depth minus the map y.
std::vector<knVertex> NearBillboard(const std::vector<knVertex>& vertices, float x, float y, float distance) {
    std::vector<knVertex> out;
    for (const knVertex& v : vertices) {
        // Depth is the negated map y, so the sum is near 0 on a match: for y = 200, z may run from
        // -201 to -199. The vertex's own y is the picture's height and is not tested.
        if (std::fabs(v.x - x) <= distance && std::fabs(v.z + y) <= 1.0f) out.push_back(v);
    }
    return out;
}

// ---- Visible areas ----

TEST_F(AreaLayersTest, EveryVisibleAreaIsFilledOnceAtTheFillAlpha) {
    const std::vector<CBattleAreaInfo*>& visible = m_map->GetVisibleAreas();
    ASSERT_FALSE(visible.empty());
    // An area listed twice would also raise the expected total computed below, so the count alone
    // could not show the duplicate.
    EXPECT_EQ(std::set<CBattleAreaInfo*>(visible.begin(), visible.end()).size(), visible.size());

    m_map->SetTool(CMapAutoSkipTool::kId);
    m_map->SetLayerState("MapAreaFactionFillLayer", true);
    // One short update is enough: with the auto-skip tool the fill takes its full alpha at once
    // instead of fading in.
    Layer("MapAreaFactionFillLayer").Update(m_kernel, 1.0f / 60.0f);
    // The tool switches the strategic view on, where the overview draws the
    // fill; the layer's own drawing is looked at in the normal view.
    CBattleGameMap::SetStrategicView(false);
    Recorded();
    RenderLayer("MapAreaFactionFillLayer");
    const std::vector<knVertex> vertices = Recorded();

    // Four triangles per cell of every area that shows a living faction.
    size_t expected = 0;
    for (const CBattleAreaInfo* area : visible) {
        const CBattleFactionInfo* faction = Display(*area).GetShownFaction();
        if (ShownStatusOf(*area) != 0 || faction == nullptr || faction->IsFailed()) continue;
        // The shift binds before the or. 90 is 0x5a, so a draw colour of 0xffcc6633 becomes
        // 0x5acc6633: the faction's own alpha is replaced.
        const uint32_t colour = 90u << 24 | (GetFactionDrawColor(*faction) & 0xffffffu);
        for (const CBattleGridInfo* cell : area->GetCells()) {
            expected += 12;
            // Drawn once: four triangles lie on the cell, in its faction's colour.
            const SPointF c = CentreOf(*cell);
            int onCell = 0;
            for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
                const float x = (vertices[i].x + vertices[i + 1].x + vertices[i + 2].x) / 3.0f;
                const float y = (vertices[i].y + vertices[i + 1].y + vertices[i + 2].y) / 3.0f;
                // The triangle's centroid decides which cell it belongs to, because neighbouring
                // hexes share corners. With centres more than 50 apart, no centroid can count for
                // two cells.
                if (std::hypot(x - c.X, y - c.Y) > 25.0f) continue;
                ++onCell;
                EXPECT_EQ(vertices[i].colour, colour);
            }
            EXPECT_EQ(onCell, 4) << cell->GetId();
        }
    }
    // Without this, a map with no fillable area would pass with nothing checked.
    ASSERT_GT(expected, 0u);
    // The loop looks only at cells that should be filled; the total also catches triangles drawn
    // for skipped areas or elsewhere.
    EXPECT_EQ(vertices.size(), expected);
    for (const knVertex& v : vertices) EXPECT_EQ(v.colour >> 24, 90u);
}

// ---- Disabled and locked ----

TEST_F(AreaLayersTest, ADisabledRegionHasNoRimAlongTheMarginALockedOneKeepsItsOutline) {
    // Area 101 lies in the grid's top row: cell 66 has no upper neighbours;
    // cell 68's right neighbour (69) is area 102.
    CBattleGridInfo& corner = Cell(66);
    CBattleGridInfo& inland = Cell(68);
    ASSERT_EQ(corner.GetNeighbor(0), nullptr);
    ASSERT_EQ(corner.GetNeighbor(5), nullptr);
    ASSERT_EQ(inland.GetNeighbor(4), &Cell(69));
    CBattleAreaInfo& area = Area(101);
    struct SCase {
        int status;
        const char* layer;
        uint32_t colour;
        float radius;  // the middle of the rim or the line
        // Tolerance around the sampled point. Along the sampled direction the rim is searched from
        // 15 to 33 (24 with 9 either way) and the line from 25.2 to 30.2.
        float reach;
    };
    const SCase cases[] = {{2, "MapAreaDisabledLayer", kRimColour, 24.0f, 9.0f},
                           {1, "MapAreaLockedLayer", kLockedColour, 27.7f, 2.5f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.layer);
        Display(area).SetShownStatus(c.status);
        Recorded();
        // Both layers are drawn for both statuses, so that the last check can show the layer of
        // the other status stays silent.
        for (const char* layer : {"MapAreaDisabledLayer", "MapAreaLockedLayer"}) RenderLayer(layer);
        const std::vector<knVertex> vertices = Recorded();
        // The colour filter matters: the disabled layer also records its fill, whose vertices
        // could lie within reach of a point where no rim is.
        const auto drawnToward = [&](const CBattleGridInfo& cell, int d) {
            return CountColour(Near(vertices, TowardEdge(cell, d, c.radius), c.reach), c.colour) > 0;
        };
        // Edge 4 leads to another area, so both statuses draw there.
        EXPECT_TRUE(drawnToward(inland, 4));
        // Inside the region: nothing between cells 66 and 67.
        EXPECT_FALSE(drawnToward(corner, 4));
        // Along the margin: the locked outline only.
        EXPECT_EQ(drawnToward(corner, 0), c.status == 1);
        EXPECT_EQ(drawnToward(corner, 5), c.status == 1);
        // The other status draws nothing.
        EXPECT_EQ(CountColour(vertices, c.status == 1 ? kRimColour : kLockedColour), 0);
    }
}

TEST_F(AreaLayersTest, ALoneDisabledCellDrawsItsSixRimsBeforeItsFill) {
    CBattleAreaInfo& lone = Area(103);
    Isolate(lone, 131, Area(104));
    // With a single cell, all six edges face other areas, which makes the vertex total exact. The
    // cell must not lie on the grid's margin, where the disabled layer leaves the rim out.
    ASSERT_EQ(lone.GetCells().size(), 1u);
    Display(lone).SetShownStatus(2);
    Recorded();
    RenderLayer("MapAreaDisabledLayer");
    const std::vector<knVertex> vertices = Recorded();
    // Six variant-0 rims of four quads, then six fans of four triangles.
    ASSERT_EQ(vertices.size(), 6u * 4u * 6u + 6u * 4u * 3u);
    // Vertices 0 to 143 are the rims (6 rims, 4 quads, 6 vertices a quad) and 144 to 215 the fill
    // (6 fans, 4 triangles, 3 vertices). Recording keeps the drawing order, so the split by index
    // proves the rims come first.
    for (size_t i = 0; i < vertices.size(); ++i)
        EXPECT_EQ(vertices[i].colour, i < 144 ? kRimColour : kStripeColour) << i;
    const SPointF centre = CentreOf(Cell(131));
    // Each fill triangle starts at the cell's centre and has its second vertex on a circle of
    // radius 32.
    for (size_t i = 144; i < vertices.size(); i += 3) {
        EXPECT_FLOAT_EQ(vertices[i].x, centre.X);
        EXPECT_NEAR(std::hypot(vertices[i + 1].x - centre.X, vertices[i + 1].y - centre.Y), 32.0f, 0.3f);
    }
}

// ---- Faction fill fading ----

TEST_F(AreaLayersTest, TheFillShowsAtOnceForTheAutoSkipToolAndFadesInWhenZoomedOut) {
    auto& fill = dynamic_cast<CMapAreaFactionFillLayer&>(Layer("MapAreaFactionFillLayer"));
    m_map->SetLayerState("MapAreaFactionFillLayer", true);
    m_map->SetTool(CMapAutoSkipTool::kId);
    // A fade at 180 per second would reach only 1.8 in this step, so reading 90 proves the jump.
    fill.Update(m_kernel, 0.01f);
    EXPECT_FLOAT_EQ(fill.GetAlpha(), 90.0f);

    m_map->SetTool(CMapGameTool::kId);
    CEntityCamera* camera = Camera();
    const float zoom = camera->GetZoom();
    // The camera's zoom stays as it is and the threshold moves. Set above the zoom, it makes the
    // view count as zoomed out; set to half the zoom further down, it makes the same view count as
    // zoomed in.
    camera->SetStrategicZoom(zoom * 1.5f);
    // Shown again: the fade starts from nothing.
    m_map->SetLayerState("MapAreaFactionFillLayer", false);
    fill.Update(m_kernel, 0.1f);
    m_map->SetLayerState("MapAreaFactionFillLayer", true);
    // The fade gains 180 per second: 0.125 s gives 22.5, then 45, then 0.25 s more gives 90. The
    // last step would add another 90 but is held at the limit.
    const std::pair<float, float> steps[] = {{0.125f, 22.5f}, {0.125f, 45.0f}, {0.25f, 90.0f}, {0.5f, 90.0f}};
    for (const auto& [dt, alpha] : steps) {
        fill.Update(m_kernel, dt);
        EXPECT_NEAR(fill.GetAlpha(), alpha, 1e-3f);
    }
    camera->SetStrategicZoom(zoom * 0.5f);
    // Leaving the zoomed-out view clears the fill in one update; there is no fade out.
    fill.Update(m_kernel, 0.1f);
    EXPECT_FLOAT_EQ(fill.GetAlpha(), 0.0f);
}

// ---- Reachable wave ----

TEST_F(AreaLayersTest, ReachableAreasShowWhenTheWaveArrivesAndGrowFor50Ms) {
    CBattleAreaInfo& from = Area(101);
    ASSERT_NE(from.GetLegion(), nullptr);
    m_map->SetSelectedArea(&from);
    CBattleAreaInfo& nearArea = Area(204);
    CBattleAreaInfo& farArea = Area(304);
    const SBattlePoint origin = from.GetCenterPos();
    // The offset (300, 400) is a distance of 500. The wave covers 1000 per second, so it arrives
    // here after 0.5 s and at the far area, 1500 away, after 1.5 s.
    nearArea.SetCenterPos({origin.X + 300, origin.Y + 400});
    farArea.SetCenterPos({origin.X + 1500, origin.Y});
    // Clearing comes after the selection, so that no mark set earlier is left beside the two set
    // below.
    for (CBattleAreaInfo* area : Battle().GetAreaList()) Display(*area).SetReachable(false);
    for (CBattleAreaInfo* area : {&nearArea, &farArea}) {
        Display(*area).SetReachable(true);
        Display(*area).SetReachWaveTime(0.0f);
    }
    auto& layer = Layer("MapAreaReachableLayer");
    // Draws one area alone and returns the width of what lies within 200 of its centre, or 0 when
    // nothing was drawn.
    const auto drawnAt = [&](const CBattleAreaInfo& area) {
        Recorded();
        auto* areaLayer = dynamic_cast<CMapAreaLayer*>(&layer);
        areaLayer->DrawArea(const_cast<CBattleAreaInfo&>(area));
        const SBattlePoint c = area.GetCenterPos();
        return Extent(Near(Recorded(), {float(c.X), float(c.Y)}, 200.0f));
    };
    // The wave time of each marked area grows with the layer's walk; the
    // marks are read straight from the displays.
    const auto advance = [&](float seconds) {
        // Both areas get the same step, so their separate wave times stay equal and the test can
        // reason with one clock.
        for (CBattleAreaInfo* area : {&nearArea, &farArea}) {
            auto* areaLayer = dynamic_cast<CMapAreaLayer*>(&layer);
            areaLayer->UpdateArea(*area, seconds);
        }
    };
    // 10 ms before the arrival at 0.5 s.
    advance(0.49f);
    EXPECT_EQ(drawnAt(nearArea), 0.0f);
    advance(0.035f);  // 25 ms past the arrival: half size
    const float half = drawnAt(nearArea);
    EXPECT_GT(half, 0.0f);
    advance(0.025f);  // 50 ms past: full size
    const float full = drawnAt(nearArea);
    EXPECT_NEAR(half / full, 0.5f, 0.02f);
    // The clock is now at 0.65 s: the near mark has stopped growing and the wave is still short of
    // the far area.
    advance(0.1f);
    EXPECT_FLOAT_EQ(drawnAt(nearArea), full);
    EXPECT_EQ(drawnAt(farArea), 0.0f);
    // 0.65 s have passed, so this 0.9 s step brings the clock to 1.55 s, 50 ms after the far
    // arrival, when the mark has its full size.
    advance(1.5f - 0.65f + 0.05f);
    EXPECT_NEAR(drawnAt(farArea), full, 0.01f * full);
}

// ---- Marks ----

TEST_F(AreaLayersTest, AnAreaBothEmbattleAbleAndExchangeableShowsOnlyTheExchangeEffect) {
    CBattleAreaInfo& area = Area(103);
    CBattleAreaDisplay& display = Display(area);
    const SBattlePoint c = area.GetCenterPos();
    struct SCase {
        bool embattle, exchange;
        bool embattleDrawn, exchangeDrawn;
    };
    // The third row is the one that matters: with both marks set, the embattle layer must hold
    // back. The others show that either mark works alone.
    const SCase cases[] = {{true, false, true, false},
                           {false, true, false, true},
                           {true, true, false, true},
                           {false, false, false, false}};
    for (const SCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.embattle << k.exchange);
        display.SetEmbattleable(k.embattle);
        display.SetExchangeable(k.exchange);
        Recorded();
        // Each layer is drawn and read on its own. Since reading empties the recording, the
        // embattle picture cannot be mistaken for the exchange one at the same spot.
        dynamic_cast<CMapAreaLayer&>(Layer("MapAreaEmbattleLayer")).DrawArea(area);
        EXPECT_EQ(!NearBillboard(Recorded(), float(c.X), float(c.Y), 100.0f).empty(), k.embattleDrawn);
        dynamic_cast<CMapAreaLayer&>(Layer("MapAreaExchangeableLayer")).DrawArea(area);
        EXPECT_EQ(!NearBillboard(Recorded(), float(c.X), float(c.Y), 100.0f).empty(), k.exchangeDrawn);
    }
}

// ---- Faction borders ----

TEST_F(AreaLayersTest, TheGlowPulsesBetween64And255At200PerSecond) {
    // A layer of the test's own, so its pulse starts at 64 and is moved only by the updates below.
    CMapAreaFactionBorderLayer border(m_map);
    EXPECT_FLOAT_EQ(border.GetPulse(), 64.0f);
    // The pulse moves 200 per second and is clamped at the ends, not reflected. From 254, 0.01 s
    // would give 256, so it stops at 255 and turns; from 155, 0.5 s would give 55, so it stops at
    // 64 and turns again.
    const struct {
        float dt, pulse, direction;
    } steps[] = {{0.5f, 164.0f, 1.0f},  {0.45f, 254.0f, 1.0f}, {0.01f, 255.0f, -1.0f},
                 {0.5f, 155.0f, -1.0f}, {0.5f, 64.0f, 1.0f},   {0.25f, 114.0f, 1.0f}};
    for (const auto& step : steps) {
        border.Update(m_kernel, step.dt);
        EXPECT_NEAR(border.GetPulse(), step.pulse, 0.01f);
        EXPECT_EQ(border.GetPulseDirection(), step.direction);
    }
    // The pulse is cut to a whole number for the alpha: 114.9 gives 114, which is 0x72. Rounding
    // would give 0x73.
    EXPECT_EQ(CMapAreaFactionBorderLayer::GlowColour(114.9f), 0x72ffffffu);
}

TEST_F(AreaLayersTest, BordersRunAlongFactionEdgesInTheFactionsLineColour) {
    // Cells 71 (area 102) and 72 (area 201) meet across 71's edge 4.
    CBattleGridInfo& west = Cell(71);
    CBattleGridInfo& east = Cell(72);
    ASSERT_EQ(west.GetNeighbor(4), &east);
    const CBattleFactionInfo* westFaction = Display(Area(102)).GetShownFaction();
    const CBattleFactionInfo* eastFaction = Display(Area(201)).GetShownFaction();
    ASSERT_NE(westFaction, nullptr);
    ASSERT_NE(eastFaction, nullptr);
    // Two areas of one faction would have no border between them, and the colour checks could not
    // tell the sides apart.
    ASSERT_NE(westFaction, eastFaction);
    const auto* grid = dynamic_cast<const CBattleGridDisplay*>(west.GetDisplay());
    ASSERT_EQ(grid->GetEdgeKind(4), CBattleGridDisplay::kEdgeFaction);

    Recorded();
    RenderLayer("MapAreaFactionBorderLayer");
    const std::vector<knVertex> vertices = Recorded();
    const SPointF a = CentreOf(west);
    const SPointF b = CentreOf(east);
    // Each side's band lies on its own side of the shared edge.
    // The inner side of each band lies 12 from its cell's centre.
    const std::vector<knVertex> westSide = Near(vertices, {a.X + 14.0f, a.Y}, 3.0f);
    // Mirrored, because the shared edge lies to the left of the east cell. The search covers 11 to
    // 17 from the centre, which takes in the band's inner side at 12.
    const std::vector<knVertex> eastSide = Near(vertices, {b.X - 14.0f, b.Y}, 3.0f);
    ASSERT_FALSE(westSide.empty());
    ASSERT_FALSE(eastSide.empty());
    // The mask is a bitwise and, not a blend: it lowers the alpha to 0x8f and clears the two low
    // bits of each colour digit. 0xffcc6633 becomes 0x8fcc4400.
    for (const knVertex& v : westSide) EXPECT_EQ(v.colour, GetFactionDrawColor(*westFaction) & 0x8fccccccu);
    for (const knVertex& v : eastSide) EXPECT_EQ(v.colour, GetFactionDrawColor(*eastFaction) & 0x8fccccccu);
    // No band inside an area: cells 70 and 71 are both area 102.
    const SPointF inner = CentreOf(Cell(70));
    EXPECT_TRUE(Near(vertices, {(inner.X + a.X) * 0.5f, inner.Y}, 4.0f).empty());
}

// ---- Key symbols ----

TEST_F(AreaLayersTest, AMovingLegionGetsNoMarkerUntilItStandsAtItsAnchor) {
    CBattleAreaInfo& area = Area(102);
    CBattleLegionInfo* legion = area.GetLegion();
    ASSERT_NE(legion, nullptr);
    ASSERT_FALSE(area.IsKey());
    legion->SetSymbol(2);
    auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
    ASSERT_NE(display, nullptr);
    const SBattlePoint anchor = area.GetCenterPos();
    auto& layer = dynamic_cast<CMapAreaLayer&>(Layer("MapAreaKeySymbolLayer"));
    const auto marked = [&] {
        Recorded();
        layer.DrawArea(area);
        return !Recorded().empty();
    };
    // SetPoint takes the map's y second and its x third.
    display->SetPoint(0.0f, float(anchor.Y), float(anchor.X));
    EXPECT_TRUE(marked());
    display->SetPoint(0.0f, float(anchor.Y) + 12.0f, float(anchor.X) - 30.0f);
    EXPECT_FALSE(marked());
    // Going back to the anchor brings the marker back, so the position is judged anew at each
    // drawing and not remembered.
    display->SetPoint(0.0f, float(anchor.Y), float(anchor.X));
    EXPECT_TRUE(marked());
}

// ---- Country plates ----

TEST_F(AreaLayersTest, ShowingTheCountryPlatesAgainRestartsTheirHalfSecondFade) {
    auto& plates = dynamic_cast<CMapAreaCountrySymbolLayer&>(Layer("MapAreaCountrySymbolLayer"));
    ASSERT_NE(Battle().GetPlayerFaction(), nullptr);
    m_map->SetLayerState("MapAreaCountrySymbolLayer", true);
    // The fade lasts 0.5 s, so 0.4 s gives 0.8 of 255, which is alpha 204.
    plates.Update(m_kernel, 0.4f);
    ASSERT_FALSE(plates.GetCapitals().empty());
    // The capitals of the other factions carry a plate at the fade's alpha.
    const auto alphas = [&] {
        Recorded();
        RenderLayer("MapAreaCountrySymbolLayer");
        std::set<uint32_t> out;
        // Collects the distinct alphas. The checks ask whether one is present, not whether it is
        // the only one, since other vertices may carry other values.
        for (const knVertex& v : Recorded()) out.insert(v.colour >> 24);
        return out;
    };
    EXPECT_EQ(alphas().count(204u), 1u);
    m_map->SetLayerState("MapAreaCountrySymbolLayer", false);
    plates.Update(m_kernel, 0.2f);
    // Hiding resets the timer outright. Had it merely run backwards, 0.2 s would still be left of
    // the 0.4.
    EXPECT_FLOAT_EQ(plates.GetFadeTimer(), 0.0f);
    m_map->SetLayerState("MapAreaCountrySymbolLayer", true);
    // 0.1 s from zero gives 0.2 of 255, which is 51. A timer that went on from 0.4 would already
    // show 255.
    plates.Update(m_kernel, 0.1f);
    std::set<uint32_t> faded = alphas();
    EXPECT_EQ(faded.count(51u), 1u);
    EXPECT_EQ(faded.count(204u), 0u);
    plates.Update(m_kernel, 0.4f);
    faded = alphas();
    EXPECT_EQ(faded.count(51u), 0u);
    EXPECT_EQ(faded.count(255u), 1u);
}

// ---- Buffs ----

// A buff owner standing at a given x.
class CPointOwner : public IBuffableDisplay {
public:
    float x = 0.0f;
    void GetAnchorPoint(float point[3]) const override {
        point[0] = 0.0f;
        point[1] = 0.0f;
        // The map's x goes in the third slot, the same order as SetPoint uses.
        point[2] = x;
    }
};

TEST_F(AreaLayersTest, TheMiddleBuffDrawnOnTopChangesEveryTwoSeconds) {
    SBuffDisplaySetting setting;
    setting.Index = 0;
    setting.Icon = "border_1.png";
    // The displays are given raw pointers to the setting and the owners. Both are declared before
    // them and so destroyed after them, and unique_ptr keeps each owner's address fixed while the
    // vector grows.
    std::vector<std::unique_ptr<CPointOwner>> owners;
    std::vector<std::unique_ptr<CBattleBuffDisplay>> buffs;
    std::vector<CBattleBuffDisplay*> middle;
    for (int i = 0; i < 3; ++i) {
        owners.push_back(std::make_unique<CPointOwner>());
        owners.back()->x = 1000.0f * float(i + 1);
        buffs.push_back(std::make_unique<CBattleBuffDisplay>(owners.back().get(), &setting, 1));
        middle.push_back(buffs.back().get());
    }
    ASSERT_NE(buffs.front()->GetIcon(), nullptr);
    // Which owner's icon is drawn last, on top.
    const auto top = [&](float clock, const std::vector<CBattleBuffDisplay*>& group) {
        Recorded();
        // Only the middle group is filled, so the last vertex recorded belongs to one of its
        // icons.
        CMapAreaBuffLayer::DrawGroups({}, group, {}, clock);
        const std::vector<knVertex> vertices = Recorded();
        // Owners stand at 1000, 2000 and 3000. A last vertex at 2010 gives 2 after the cut, so
        // owner 1; it must not lie left of its owner's x, or the cut would name the one before. -1
        // matches no owner.
        return vertices.empty() ? -1 : static_cast<int>(vertices.back().x / 1000.0f) - 1;
    };
    // The top owner is (whole two-second spans + 2) modulo 3. At 4.1 two spans have passed, giving
    // 4 modulo 3, so owner 1; at 6.5 three spans give 5 modulo 3, so owner 2.
    const std::pair<float, int> clocks[] = {{0.0f, 2}, {1.9f, 2}, {2.0f, 0}, {3.9f, 0}, {4.1f, 1}, {6.5f, 2}};
    for (const auto& [clock, owner] : clocks) EXPECT_EQ(top(clock, middle), owner) << clock;
    // With one display nothing changes.
    const std::vector<CBattleBuffDisplay*> one = {middle[1]};
    for (float clock : {0.0f, 2.5f, 4.5f}) EXPECT_EQ(top(clock, one), 1) << clock;
}

TEST_F(AreaLayersTest, AFactionColourStoredAsArgbDrawsInTheRenderersByteOrder) {
    // The demo sides: the player's blue must not come out orange.
    const struct {
        // ARGB held in a signed int, so an opaque colour is negative. Drawing swaps red and blue
        // and leaves alpha and green in place; the last row has four different bytes to show this,
        // and that alpha is not forced to 0xff.
        int stored;
        uint32_t drawn;
    } rows[] = {
        {-13408564, 0xffcc6633u},  // 0xff3366cc, blue
        {-3394765, 0xff3333ccu},   // 0xffcc3333, red
        {-13391275, 0xff55aa33u},  // 0xff33aa55, green
        {0x11223344, 0x11443322u},
    };
    CBattleFactionInfo* faction = Battle().GetPlayerFaction();
    ASSERT_NE(faction, nullptr);
    const int kept = faction->GetColor();
    for (const auto& row : rows) {
        faction->SetColor(row.stored);
        EXPECT_EQ(GetFactionDrawColor(*faction), row.drawn) << row.stored;
    }
    // Puts the faction's own colour back. The loop uses EXPECT, which does not leave the test, so
    // this line runs even after a mismatch.
    faction->SetColor(kept);
}

}  // namespace
