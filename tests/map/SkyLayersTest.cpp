/*
 * Checks the map's sky, river, margin, terrain and passage layers by their state and by the
 * vertices they hand to a recording device, with no real drawing. A case usually adds a layer to
 * the map, starts the demo battle, sets the state the layer reads and then compares the layer's
 * values or what one render put down. Tables of cases often share one kernel and map, so layers
 * are removed between cases where a fresh one is needed. Flags that are static or kept by the
 * kernel are put back afterwards, because later cases would see them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "data/MapTables.h"
#include "defs/CRiverDefinitions.h"
#include "displays/CBattleEffectDisplay.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "layers/CMapSkyLayers.h"
#include "layers/CMapTerrainLayers.h"
#include "map/SkyLayersFixture.h"
#include "model/BattleDisplayRules.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattlePassageInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "systems/CCommonRes.h"

namespace {

using skytest::SkyLayersBase;

// A recording device whose vertex buffers exist, counting the strips drawn from them.
class CStripRecorder : public knRecordingGraphics {
public:
    int strips = 0;
    // Each call gives the same non-zero handle, so buffers can't be told apart here; tests go by
    // the number of strips.
    unsigned CreateVertexBuffer() override { return 1; }
    void DrawVertexBuffer44(unsigned buffer, int count) override {
        ++strips;
        knRecordingGraphics::DrawVertexBuffer44(buffer, count);
    }
};

// The same over a recording device, with what a layer's render put down.
class SkyLayers : public SkyLayersBase {
protected:
    CStripRecorder m_device;

    knGraphics* StartDevice() override {
        // The fixture has already saved the earlier device and restores it at teardown. This one
        // has to be in place before the kernel starts.
        knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        return &m_device;
    }

    // The vertices the layer's render put down, with the program of each.
    struct SDrawn {
        std::string program;
        knVertex vertex;
    };
    std::vector<SDrawn> Render(ILayer& layer) {
        // Vertices still waiting from earlier drawing are flushed out first, and the number of
        // flushes is noted after that. What is recorded from that index on belongs to this render
        // alone.
        m_device.Flush();
        const size_t first = m_device.GetFlushes().size();
        layer.PreRender(m_kernel);
        layer.Render(m_kernel);
        m_device.Flush();
        std::vector<SDrawn> drawn;
        for (size_t f = first; f < m_device.GetFlushes().size(); ++f) {
            const knRecordingGraphics::FlushRecord& flush = m_device.GetFlushes()[f];
            for (const knDrawRecord& run : flush.records) {
                // A run drawn without a program gets an empty name, so a filter by program name
                // passes over it.
                const std::string name = run.program != nullptr ? run.program->GetName() : "";
                for (int i = run.first; i < run.first + run.count; ++i) {
                    SDrawn entry{name, {}};
                    // A run may count more vertices than the flush recorded. The entry is then
                    // kept with a default vertex, so the size of the result still equals the
                    // number of vertices asked for.
                    if (i < static_cast<int>(flush.vertices.size())) entry.vertex = flush.vertices[i];
                    drawn.push_back(entry);
                }
            }
        }
        return drawn;
    }
};

// ---- Clouds ----

TEST_F(SkyLayers, CloudsDriftAndWrapEachOffsetOnItsOwnSide) {
    struct SCase {
        float seconds;
        float u1, u2, v1, v2;
    };
    // U1 reaches 1 at 200 s: just before it has not wrapped, just after once.
    const SCase cases[] = {
        {100.0f, 0.5f, -0.5f, 0.2f, 0.2f},
        {199.5f, 0.9975f, -0.9925f, 0.394f, 0.399f},
        {200.5f, 0.0025f, -0.0075f, 0.406f, 0.401f},
    };
    for (const SCase& c : cases) {
        // A new layer for each case starts its offsets at zero. It needs neither a place in the
        // map nor a running battle to drift.
        CMapCloudLayer layer(m_map);
        Run(layer, m_kernel, c.seconds, 0.5f);
        EXPECT_NEAR(layer.GetScrollU1(), c.u1, 1e-3f) << c.seconds;
        EXPECT_NEAR(layer.GetScrollU2(), c.u2, 1e-3f) << c.seconds;
        EXPECT_NEAR(layer.GetScrollV1(), c.v1, 1e-3f) << c.seconds;
        EXPECT_NEAR(layer.GetScrollV2(), c.v2, 1e-3f) << c.seconds;
    }
}

TEST_F(SkyLayers, CloudFrameFitsTheLoadedBattleAndFadesItsBandsInward) {
    CMapCloudLayer* clouds = Add(std::make_unique<CMapCloudLayer>(m_map));
    // The layer is added before the battle starts because the load event is what builds its
    // meshes.
    EXPECT_FALSE(clouds->IsBuilt());
    CBattleInfo& battle = Start();
    ASSERT_TRUE(clouds->IsBuilt()) << "the battle's load event builds the frame";
    const CBattleInfo::SRect& grid = battle.GetRect();
    float left = static_cast<float>(grid.X) * 55.0f - 27.5f;
    if (grid.Y % 2 == 0) left -= 27.5f;
    const float top = static_cast<float>(grid.Y) * 48.0f - 72.0f;
    // The extra 27.5 makes room for the rows shifted by half a cell: a grid 10 cells wide spans
    // 577.5, not 550.
    const float right = left + static_cast<float>(grid.Width) * 55.0f + 27.5f;
    const float bottom = top + static_cast<float>(grid.Height) * 48.0f + 88.0f;
    // The opaque frame runs from the grid's rectangle out 1000 on every side.
    float minX = 1e9f, maxX = -1e9f;
    for (const knVertex& v : clouds->GetOuterMesh()) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        EXPECT_EQ(v.colour >> 24, 0xffu);
    }
    EXPECT_FLOAT_EQ(minX, left - 1000.0f);
    EXPECT_FLOAT_EQ(maxX, right + 1000.0f);
    struct SBand {
        const char* name;
        const std::array<knVertexTwoTex, 32>* mesh;
        float width;
    };
    const SBand bands[] = {{"inner", &clouds->GetInnerBand(), 72.0f},
                           {"wide", &clouds->GetWideBand(), 150.0f}};
    for (const SBand& band : bands) {
        for (const knVertexTwoTex& v : *band.mesh) {
            // The exact comparison works only while the layer computes its edges to the same float
            // values as the lines above; the inner edges below get a tolerance instead.
            const bool onEdge = v.x == left || v.x == right || v.y == top || v.y == bottom;
            // Both ends of a band are white and only the alpha differs, 0xd2 at the outer edge and
            // 0 at the inner one, so the band fades without changing its tint.
            EXPECT_EQ(v.colour, onEdge ? 0xd2ffffffu : 0x00ffffffu) << band.name << " " << v.x << "," << v.y;
            EXPECT_TRUE(v.x >= left && v.x <= right && v.y >= top && v.y <= bottom) << band.name;
            const bool onInnerEdge = std::fabs(v.x - (left + band.width)) < 0.01f ||
                                     std::fabs(v.x - (right - band.width)) < 0.01f ||
                                     std::fabs(v.y - (top + band.width)) < 0.01f ||
                                     std::fabs(v.y - (bottom - band.width)) < 0.01f;
            // No vertex may float between the two edges, or the fade would no longer be one even
            // slope across the band.
            EXPECT_TRUE(onEdge || onInnerEdge) << band.name << " " << v.x << "," << v.y;
        }
    }
}

TEST_F(SkyLayers, CloudShadowsShowOnlyBelowTenDegreesOfTiltAndWithTheEffectLevel) {
    Start();
    // The octaves already cached complete inside the layer's requests.
    std::vector<knRefPtr<knTexture>> octaves;
    for (int i = 0; i < CMapCloudShadowLayer::kOctaves; ++i) {
        octaves.push_back(m_device.LoadTexture("cloud/Octave" + std::to_string(i) + ".png", true));
        ASSERT_TRUE(octaves.back()) << i;
    }
    struct SCase {
        float tilt;
        int level;
        int alpha;  // -1: nothing drawn
    };
    // The alpha falls evenly from 255 at no tilt to nothing at 10 degrees, with the fraction cut:
    // 5 degrees gives 127.5, so 127, and 9.9 gives 2.55, so 2. Levels 0 and 2 show the shadows;
    // level 1 doesn't, even when the camera is flat.
    const SCase cases[] = {{0.0f, 2, 255}, {5.0f, 2, 127}, {9.9f, 0, 2},
                           {10.0f, 2, -1}, {15.0f, 2, -1}, {0.0f, 1, -1}};
    for (const SCase& c : cases) {
        m_kernel->ApplyGameEffect(c.level);
        // The layer is made after the effect level is applied and removed at the end of the case,
        // so no case inherits the state of the one before.
        CMapCloudShadowLayer* shadows = Add(std::make_unique<CMapCloudShadowLayer>(m_map));
        ASSERT_TRUE(shadows->IsReady());
        Camera()->SetTilt(c.tilt, true);
        shadows->Update(m_kernel, 1.0f / 60.0f);
        int drawn = 0;
        for (const SDrawn& d : Render(*shadows)) {
            if (d.program != "cloud") continue;
            ++drawn;
            EXPECT_EQ(static_cast<int>(d.vertex.colour >> 24), c.alpha) << c.tilt;
            EXPECT_EQ(d.vertex.colour & 0xffffffu, 0xc8c8c8u);
        }
        // Six vertices are the two triangles of a single quad.
        EXPECT_EQ(drawn, c.alpha < 0 ? 0 : 6) << c.tilt << " level " << c.level;
        m_map->RemoveLayer(shadows);
    }
}

// In the stack the shadow layer is one of the kernel's resource listeners,
// listed once however often it is added; out of it, it is not.
TEST_F(SkyLayers, CloudShadowsAreAResourceListenerWhileInTheStack) {
    Start();
    // Counting the entries, rather than just looking for one, is what catches a listener that was
    // added twice.
    const auto listed = [this](const ResourceLoaded* listener) {
        const auto& listeners = m_kernel->GetResourceListeners();
        return std::count(listeners.begin(), listeners.end(), listener);
    };
    CMapCloudShadowLayer* shadows = Add(std::make_unique<CMapCloudShadowLayer>(m_map));
    // The listener list holds base pointers, so the address is converted once here. After
    // RemoveLayer the map no longer keeps the layer, and the pointer serves for comparison only.
    const ResourceLoaded* listener = shadows;
    EXPECT_EQ(listed(listener), 1);
    m_kernel->AddResourceListener(shadows);
    EXPECT_EQ(listed(listener), 1);
    m_map->RemoveLayer(shadows);
    EXPECT_EQ(listed(listener), 0);
}

TEST_F(SkyLayers, CloudShadowsWithoutTheirProgramNeverBecomeReady) {
    // The failure has to be arranged before the layer is constructed, since its shader is asked
    // for straight afterwards with no update between.
    m_device.FailShader("cloud");
    CMapCloudShadowLayer shadows(m_map);
    EXPECT_EQ(shadows.GetShader(), 0);
    EXPECT_FALSE(shadows.IsReady());
    EXPECT_FALSE(shadows.WillDraw());
}

// ---- Effects ----

TEST_F(SkyLayers, AFinishedEffectStaysWhilePausedAndGoesOnTheNextUpdate) {
    Start();
    CMapEffectLayer* layer = Add(std::make_unique<CMapEffectLayer>(m_map, 0));
    // The index names the effect layer the display belongs to. Putting it in the finish state
    // makes it ready for removal without waiting for an animation to run out.
    const auto effect = [this](int index, bool finished) {
        auto display = std::make_unique<CBattleEffectDisplay>(m_map, nullptr, 0, 1.0f, index, "");
        if (finished) display->PlayAnimation(CBattleEffectDisplay::kStateFinish, 0.0f);
        return m_map->AddEffect(std::move(display));
    };
    IAnimatedDisplay* running = effect(0, false);
    IAnimatedDisplay* done = effect(0, true);
    IAnimatedDisplay* otherLayer = effect(1, true);
    // The pause holds back the removal itself: the finished effect is still among the three after
    // this update.
    m_controller->SetPaused(true);
    layer->Update(m_kernel, 0.1f);
    EXPECT_EQ(m_map->GetEffects().size(), 3u);
    m_controller->SetPaused(false);
    layer->Update(m_kernel, 0.1f);
    // The layer with index 0 clears only its own finished effects. The one of index 1 is finished
    // too but stays, and the survivors keep their order.
    std::vector<IAnimatedDisplay*> left;
    for (const auto& e : m_map->GetEffects()) left.push_back(e.get());
    EXPECT_EQ(left, (std::vector<IAnimatedDisplay*>{running, otherLayer})) << done;
}

// ---- Day and night ----

TEST_F(SkyLayers, NightTintsAtOnceAtTheStartAndFadesOverASecondLater) {
    CBattleInfo& battle = Start();
    struct SStep {
        int time;
        float seconds;
        float blend;
    };
    struct SCase {
        const char* name;
        int editor;
        std::vector<SStep> steps;
    };
    // The first step of a case sets the blend at once; later changes move it by 1 a second and
    // stop at 0 or 1. At dusk 0.5 s gives 0.5, at dawn 0.25 s brings 1 down to 0.75. In the editor
    // there is no fade: 0.1 s is enough for a full change.
    const SCase cases[] = {
        {"starts at night", 0, {{1, 1.0f / 60.0f, 1.0f}}},
        {"starts by day", 0, {{0, 1.0f / 60.0f, 0.0f}}},
        {"dusk", 0, {{0, 0.1f, 0.0f}, {1, 0.5f, 0.5f}, {1, 0.5f, 1.0f}, {1, 1.0f, 1.0f}}},
        {"dawn", 0, {{1, 0.1f, 1.0f}, {0, 0.25f, 0.75f}, {0, 1.0f, 0.0f}}},
        {"editor", 1, {{0, 0.1f, 0.0f}, {1, 0.1f, 1.0f}, {0, 0.1f, 0.0f}}},
    };
    for (const SCase& c : cases) {
        m_kernel->SetBattleEditor(c.editor);
        // Only a layer that has not been updated yet jumps to the battle's time, so each case
        // needs a new one.
        CMapTimeLayer* time = Add(std::make_unique<CMapTimeLayer>(m_map));
        for (const SStep& step : c.steps) {
            battle.SetTime(step.time);
            // A time shorter than half a step still gets one update: 1/60 s over steps of 0.05 s
            // rounds to 0 and is raised to 1.
            Run(*time, m_kernel, step.seconds, 0.05f);
            EXPECT_NEAR(time->GetNightBlend(), step.blend, 1e-3f) << c.name << " at " << step.time;
        }
        m_map->RemoveLayer(time);
    }
    m_kernel->SetBattleEditor(0);
}

TEST_F(SkyLayers, TheTintAndTheNightPictureFollowTheBlend) {
    Start();
    CMapTimeLayer* time = Add(std::make_unique<CMapTimeLayer>(m_map));
    struct SCase {
        float blend;
        uint32_t colour;  // 0: nothing drawn
        bool pictureShown;
    };
    const SCase cases[] = {
        {1.0f, CMapTimeLayer::kNightColour, true},
        // Halfway, each byte truncated: red 0x44 + (0x13 - 0x44) / 2 = 43.5 gives 0x2b.
        {0.5f, 0x3344502bu, true},
        {0.0f, 0u, false},
    };
    for (const SCase& c : cases) {
        // The blend is set directly and no update follows, so the battle's own time can't move it
        // before the render.
        time->SetNightBlend(c.blend);
        const std::vector<SDrawn> drawn = Render(*time);
        if (c.colour == 0u) {
            EXPECT_TRUE(drawn.empty()) << c.blend;
        } else {
            ASSERT_FALSE(drawn.empty()) << c.blend;
            for (const SDrawn& d : drawn) EXPECT_EQ(d.vertex.colour, c.colour) << std::hex << d.vertex.colour;
        }
        EXPECT_EQ(m_scene.night->IsVisible(), c.pictureShown) << c.blend;
        // The alpha matters only while the picture is shown; at blend 0 it is hidden and its alpha
        // is left unchecked.
        if (c.pictureShown) {
            EXPECT_FLOAT_EQ(m_scene.night->GetAlpha(), c.blend);
        }
    }
}

}  // namespace

// ---- Rivers ----

TEST_F(SkyLayers, RiverPicturesAreTintedByTheSelectionAndTheWaterFollowsTheEffectLevel) {
    CMapRiverLayer* rivers = Add(std::make_unique<CMapRiverLayer>(m_map));
    CBattleInfo& battle = Start();
    ASSERT_FALSE(battle.GetRiverCourses().empty());
    // The settings come from the game's tables.
    CBattleRiverInfo* first = CBattleRiverInfo::Create(battle, 1);
    ASSERT_NE(first, nullptr);
    // The rectangle includes its last column and row, hence the - 1. It covers the whole map so
    // that nothing is left out for being off screen.
    m_map->SetVisibleRect({0, 0, battle.GetGridCols() - 1, battle.GetGridRows() - 1});
    struct SCase {
        bool selected;
        int level;
        uint32_t tint;
        bool water;
    };
    // Red is the lowest byte, so 0xffffff00 is white without red. The last two cases differ in the
    // level alone, which shows that the water depends on it and the selection tint doesn't.
    const SCase cases[] = {
        {false, 2, 0xffffffffu, true}, {true, 2, 0xffffff00u, true}, {true, 1, 0xffffff00u, false}};
    for (const SCase& c : cases) {
        m_kernel->ApplyGameEffect(c.level);
        m_map->SetSelectedRiver(c.selected ? first : nullptr);
        // The count runs on over the device's whole life, so it starts again at zero before each
        // render.
        m_device.strips = 0;
        std::vector<uint32_t> tints;
        for (const SDrawn& d : Render(*rivers)) tints.push_back(d.vertex.colour);
        ASSERT_EQ(tints.size(), 6u) << "one picture";
        for (uint32_t tint : tints) EXPECT_EQ(tint, c.tint) << std::hex << tint;
        // The water is one strip for each river course, drawn from a vertex buffer. It is counted
        // by the device and adds nothing to the six vertices of the picture.
        EXPECT_EQ(m_device.strips, c.water ? static_cast<int>(battle.GetRiverCourses().size()) : 0)
            << c.level;
    }
    // Numbers above 1000 take the setting of their last three digits.
    CBattleRiverInfo* again = CBattleRiverInfo::Create(battle, 1001);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSetting().Id, 1);
}

// ---- Margin, terrain, passages, skip range ----

TEST_F(SkyLayers, TheMarginStripesEveryCellInViewOutsideTheBattleGrid) {
    CMapMarginLayer* margin = Add(std::make_unique<CMapMarginLayer>(m_map));
    CBattleInfo& battle = Start();
    const CBattleInfo::SRect& grid = battle.GetRect();
    struct SCase {
        CBattleMap::SGridRect view;
        int outside;
    };
    const int lastColumn = battle.GetGridCols() - 1;
    const int lastRow = battle.GetGridRows() - 1;
    // The expected number is the cells in view less those of the battle grid. In the second case
    // the view is one column wider than the grid, so one cell for each grid row lies outside.
    const SCase cases[] = {
        // Wholly inside the battle grid: nothing.
        {{grid.X, grid.Y, grid.X + grid.Width - 1, grid.Y + grid.Height - 1}, 0},
        // One column to its left, as tall as the grid.
        {{grid.X - 1, grid.Y, grid.X + grid.Width - 1, grid.Y + grid.Height - 1}, grid.Height},
        {{0, 0, lastColumn, lastRow}, (lastColumn + 1) * (lastRow + 1) - grid.Width * grid.Height},
    };
    for (const SCase& c : cases) {
        m_map->SetVisibleRect(c.view);
        const std::vector<SDrawn> drawn = Render(*margin);
        // Four triangles a hexagon.
        EXPECT_EQ(static_cast<int>(drawn.size()), c.outside * 12) << c.view.firstColumn;
        for (const SDrawn& d : drawn) EXPECT_EQ(d.vertex.colour, CMapMarginLayer::kStripeColour);
    }
    // The strategic view is a static switch shared by the whole program, so it is turned off again
    // before the test ends.
    CBattleGameMap::SetStrategicView(true);
    EXPECT_TRUE(Render(*margin).empty());
    CBattleGameMap::SetStrategicView(false);
}

TEST_F(SkyLayers, TerrainLayersDrawTheirObjectsExceptInTheStrategicView) {
    CBattleInfo& battle = Start();
    auto* res = dynamic_cast<CCommonRes*>(m_kernel->GetResource());
    ASSERT_NE(res, nullptr);
    // A terrain object whose picture is missing isn't drawn, so the atlases must be loaded before
    // anything is counted.
    ASSERT_TRUE(res->LoadAtlases());
    m_map->SetVisibleRect({0, 0, battle.GetGridCols() - 1, battle.GetGridRows() - 1});
    // The list of visible cells is rebuilt from the rectangle, so this has to follow
    // SetVisibleRect.
    m_map->RefreshVisibleObjects();
    for (int index = 0; index < 4; ++index) {
        CMapTerrainLayer* terrain = Add(std::make_unique<CMapTerrainLayer>(m_map, index));
        EXPECT_EQ(terrain->GetName(), "MapTerrainLayer" + std::to_string(index));
        int objects = 0;
        for (const CBattleGridInfo* cell : m_map->GetVisibleCells()) {
            SBattleTerrainDraw plan;
            // The expectation uses the planning rule and the picture lookup directly: a cell
            // counts when it has something to draw at this index and its icon has an image.
            if (PlanTerrainDraw(*cell, index, index > 0, false, &plan) &&
                res->GetImage(plan.terrain->Icon) != nullptr)
                ++objects;
        }
        EXPECT_EQ(static_cast<int>(Render(*terrain).size()), objects * 6) << index;
        // Render leaves the layer's own camera applied, which shows that the layer chose it before
        // drawing.
        EXPECT_EQ(Camera()->GetAppliedCamera(), terrain->GetCameraIndex());
        CBattleGameMap::SetStrategicView(true);
        EXPECT_TRUE(Render(*terrain).empty()) << index;
        CBattleGameMap::SetStrategicView(false);
        // Without this check the comparison could pass with zero objects on both sides. Only index
        // 1 is known to have some in the demo battle.
        if (index == 1) {
            EXPECT_GT(objects, 0) << "the demo's forests and hills";
        }
    }
}

TEST_F(SkyLayers, TheSelectedPassagePulsesOnceASecondAndTheOthersRest) {
    CBattleInfo& battle = Start();
    CMapPassageLayer* passages = Add(std::make_unique<CMapPassageLayer>(m_map));
    CBattlePassageInfo* selected = CBattlePassageInfo::Create(battle, 20, 21);
    CBattlePassageInfo* other = CBattlePassageInfo::Create(battle, 40, 41);
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(other, nullptr);
    // A phase left over from an earlier selection: the first update must bring it back to 0.
    other->SetHighlightPhase(0.3f);
    m_map->SetSelectedPassage(selected);
    // Steps of 0.1 s: up to 0.5, back down to 0, up again.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, 0.1f};
    for (float value : expected) {
        passages->Update(m_kernel, 0.1f);
        EXPECT_NEAR(selected->GetHighlightPhase(), value, 1e-4f);
        EXPECT_EQ(other->GetHighlightPhase(), 0.0f);
    }
}

TEST_F(SkyLayers, TheTerrainEffectLayerEndsTheSkippedRange) {
    CMapTerrainEffectLayer* end = Add(std::make_unique<CMapTerrainEffectLayer>(m_map));
    // The skip flag is static and shared by the layers. Rendering this layer has to clear it even
    // though drawing is being skipped, or the layers after it would stay undrawn.
    ILayer::SetSkipDraw(true);
    Render(*end);
    EXPECT_FALSE(ILayer::IsSkipDraw());
}
