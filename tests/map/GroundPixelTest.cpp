#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "controller/CBattleGameController.h"
#include "graphics/knGraphics.h"
#include "input/knTouchTracker.h"
#include "kernel/KernelTestSupport.h"
#include "layers/CMapGroundLayer.h"
#include "layers/MinmapSystem.h"
#include "map/MapKernelFixture.h"
#include "model/CBattleInfo.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;

struct SRgb {
    int r = 0, g = 0, b = 0;
};

// The least and greatest value of each channel of a picture of the bundle.
struct SRange {
    SRgb low{255, 255, 255};
    SRgb high{0, 0, 0};
    bool Holds(const SRgb& c, int tolerance) const {
        return c.r >= low.r - tolerance && c.r <= high.r + tolerance && c.g >= low.g - tolerance &&
               c.g <= high.g + tolerance && c.b >= low.b - tolerance && c.b <= high.b + tolerance;
    }
};

bool ReadRange(const std::string& path, SRange& range) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        range.low = {std::min(range.low.r, int(rgba[i])), std::min(range.low.g, int(rgba[i + 1])),
                     std::min(range.low.b, int(rgba[i + 2]))};
        range.high = {std::max(range.high.r, int(rgba[i])), std::max(range.high.g, int(rgba[i + 1])),
                      std::max(range.high.b, int(rgba[i + 2]))};
    }
    return true;
}

// The demo battle's ground drawn by its map on the headless GLES2 device,
// with no tilt at zoom 1.
class GroundPixel : public MapKernelTest {
protected:
    CHeadlessDevice m_gl;
    CBattleGameMap* m_map = nullptr;
    std::vector<knRefPtr<knTexture>> m_held;

    void SetUp() override {
        KernelTest::SetUp();
        if (!m_gl.Start(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
            return;
        }
        m_map = StartKernelWithMap<CBattleGameMap>();
        ASSERT_NE(m_map, nullptr);
        CBattleGameMap::SetStrategicView(false);
        ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
        // The pictures in the device's cache, so that the ground's loads
        // complete at once as cached ones do.
        knGraphics* device = knGraphics::GetInstance();
        for (const char* name :
             {"map_sea.xxx", "sea_noist.xxx", "newWater/map1_alpha-1.xxx", "newWater/shadow_sea.xxx",
              "newWater/deep_sea.xxx", "newWater/foam.xxx", "newWater/7657-normal.xxx", "newWater/mw.xxx",
              "newWater/ms.xxx", "newWater/map1_foam.xxx", "map/map1_1.pvr", "map/map1_2.pvr"}) {
            m_held.push_back(device->LoadTexture(name, true));
            ASSERT_TRUE(m_held.back()) << name;
        }
        CEntityCamera* camera = Camera();
        camera->SetTiltByZoom(false);
        camera->SetMapBounds(-2000.0f, -2000.0f, 6000.0f, 6000.0f, 0.0f);
        camera->SetMinZoom(0.1f);
        camera->SetMaxZoom(4.0f);
        camera->SetZoom(1.0f, true);
        camera->LookAt(true, 400.0f, 185.0f);
        camera->UpdateView();
    }
    void TearDown() override {
        m_held.clear();
        knTouchTracker::GetInstance().Clear();
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        CMapGroundLayer::SetNewWater(true);
        m_gl.Stop();
    }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    // Builds the ground anew and draws the map over black.
    void DrawGround() {
        CMapGroundLayer* ground = FindGroundLayer(m_map);
        ASSERT_NE(ground, nullptr);
        ground->CreateGround();
        ASSERT_TRUE(ground->IsTexturesReady());
        ASSERT_EQ(ground->GetPendingSheetCount(), 0u);
        knGL2Graphics* device = m_gl.Device();
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_map->RenderTree(m_kernel);
        device->EndFrame();
    }
    // The centre of ground tile (column, row) on the screen.
    SRgb TilePixel(int column, int row) const {
        float x = static_cast<float>(column * 62 - 55 + 31);
        float y = static_cast<float>(row * 62 - 32 + 31);
        Camera()->WorldToScreen(x, y);
        const uint32_t c = m_gl.Context().ReadPixel(static_cast<int>(x), static_cast<int>(y));
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
};

constexpr int kConquestMode = 1;

std::string Show(const SRgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

TEST_F(GroundPixel, ASeaTileShowsTheSeaPictureAndALandTileItsSheet) {
    SRange sea;
    SRange land;
    ASSERT_TRUE(ReadRange(CPackedBundle::GetRoot() + "/map_sea.png", sea));
    ASSERT_TRUE(ReadRange(CPackedBundle::GetRoot() + "/map/map1_1.png", land));
    ASSERT_TRUE(ReadRange(CPackedBundle::GetRoot() + "/map/map1_2.png", land));
    // The plain pass, then the water passes over the same tiles.
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water passes" : "plain pass");
        CMapGroundLayer::SetNewWater(water);
        DrawGround();
        EXPECT_EQ(FindGroundLayer(m_map)->IsSeaWave(), water);
        // Tile (0, 0) is sea, (3, 3) land, (16, 3) deep sea.
        const SRgb shallow = TilePixel(0, 0);
        const SRgb open = TilePixel(16, 3);
        const SRgb field = TilePixel(3, 3);
        // The shaded sea darkens with the depth and carries waves: only
        // its hue is the sea picture's there.
        const int tolerance = water ? 60 : 3;
        EXPECT_TRUE(sea.Holds(shallow, tolerance)) << Show(shallow);
        EXPECT_TRUE(sea.Holds(open, tolerance)) << Show(open);
        EXPECT_GT(open.b, open.g);
        EXPECT_GT(open.g, open.r);
        EXPECT_TRUE(land.Holds(field, water ? 12 : 3)) << Show(field);
        EXPECT_FALSE(sea.Holds(field, 3)) << Show(field);
    }
}

}  // namespace

namespace {

// The strategic view draws the overview pieces in place of the tiles: inside
// the battle's grid the same ground within a few levels, on both sides of
// the seam of two pieces; outside it the striped outside cells lie over the
// ground. The faction fill, which the pieces' overlays carry, is kept off.
TEST_F(GroundPixel, PiecesMatchTheNormalViewAcrossTheirSeam) {
    // The strategic view is a conquest's.
    m_map->GetBattle()->SetGameMode(kConquestMode);
    CMapGroundLayer::SetNewWater(false);
    m_map->SetLayerState("MapAreaFactionFillLayer", false);
    DrawGround();
    const MinmapSystem& overview = *FindGroundLayer(m_map)->GetOverviews().front();
    ASSERT_GE(overview.GetColumns(), 2);
    const float seam = overview.GetOriginX() + overview.GetStep();
    std::vector<std::pair<float, float>> points;
    for (float dx : {-40.0f, -3.0f, -1.5f, -0.5f, 0.5f, 1.5f, 3.0f, 40.0f})
        for (float y : {100.0f, 185.0f, 300.0f}) points.emplace_back(seam + dx, y);
    for (float x : {120.0f, 162.0f, 700.0f}) points.emplace_back(x, 185.0f);
    const auto read = [this](float x, float y) {
        Camera()->WorldToScreen(x, y);
        const uint32_t c = m_gl.Context().ReadPixel(static_cast<int>(x), static_cast<int>(y));
        return SRgb{int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    };
    std::vector<SRgb> normal;
    for (const auto& [x, y] : points) normal.push_back(read(x, y));
    // Across cell (3, 1), outside the battle's grid.
    std::vector<SRgb> outsideNormal;
    for (int i = 0; i < 24; ++i) outsideNormal.push_back(read(148.0f + static_cast<float>(i) * 1.5f, 48.0f));
    CBattleGameMap::SetStrategicView(true);
    knGL2Graphics* device = m_gl.Device();
    device->BindScreenFramebuffer();
    device->BeginFrame(false);
    device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
    m_map->RenderTree(m_kernel);
    device->EndFrame();
    CBattleGameMap::SetStrategicView(false);
    // The stripes over the ground there, on some of its pixels.
    int striped = 0;
    for (int i = 0; i < 24; ++i) {
        const SRgb outside = read(148.0f + static_cast<float>(i) * 1.5f, 48.0f);
        const SRgb& before = outsideNormal[static_cast<size_t>(i)];
        if (std::abs(outside.r - before.r) + std::abs(outside.b - before.b) > 12) ++striped;
    }
    EXPECT_GT(striped, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const SRgb piece = read(points[i].first, points[i].second);
        SCOPED_TRACE(std::to_string(points[i].first) + ", " + std::to_string(points[i].second));
        // The grain of the land changes by some 20 levels a pixel: the
        // pieces' own filtering at their first texels gives up to 4.
        EXPECT_NEAR(piece.r, normal[i].r, 4) << Show(piece) << " " << Show(normal[i]);
        EXPECT_NEAR(piece.g, normal[i].g, 4) << Show(piece) << " " << Show(normal[i]);
        EXPECT_NEAR(piece.b, normal[i].b, 4) << Show(piece) << " " << Show(normal[i]);
    }
}

// A campaign stage never shows the strategic view: its ground renders no
// overview pieces, and so holds no render textures for them.
TEST_F(GroundPixel, ACampaignGroundRendersNoOverviewPieces) {
    ASSERT_NE(m_map->GetBattle()->GetGameMode(), kConquestMode);
    DrawGround();
    const CMapGroundLayer* ground = FindGroundLayer(m_map);
    ASSERT_FALSE(ground->GetOverviews().empty());
    const MinmapSystem& overview = *ground->GetOverviews().front();
    ASSERT_GT(overview.GetCount(), 0);
    for (const MinmapSystem::SPiece& piece : overview.GetPieces()) {
        EXPECT_FALSE(piece.GroundRendered);
        EXPECT_EQ(piece.Ground, nullptr);
        EXPECT_EQ(piece.Overlay, nullptr);
    }
}

}  // namespace

namespace {

// Pieces marked stale (an area changed hands, a new "GameEffect") are
// rendered again by the kernel's step after a frame was drawn to the
// screen: they show the same ground as those rendered at load.
TEST_F(GroundPixel, PiecesRenderedAgainAfterAFrameShowTheSameGround) {
    m_map->GetBattle()->SetGameMode(kConquestMode);
    CMapGroundLayer::SetNewWater(false);
    // Zoomed out past the strategic zoom, the map's own step shows the view.
    CEntityCamera* camera = Camera();
    camera->SetZoom(camera->GetStrategicZoom() * 0.9f, true);
    camera->LookAt(true, 400.0f, 185.0f);
    camera->UpdateView();
    m_map->Update(m_kernel, 1.0f / 30.0f);
    ASSERT_TRUE(CBattleGameMap::IsStrategicView());
    m_map->SetLayerState("MapAreaFactionFillLayer", false);
    // Rendered at load, then a frame drawn to the screen.
    DrawGround();
    knGL2Graphics* device = m_gl.Device();
    const auto drawStrategic = [&] {
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_map->RenderTree(m_kernel);
        device->EndFrame();
    };
    std::vector<std::pair<float, float>> points;
    for (float x : {120.0f, 300.0f, 520.0f, 700.0f})
        for (float y : {100.0f, 185.0f, 300.0f}) points.emplace_back(x, y);
    const auto read = [this](float x, float y) {
        Camera()->WorldToScreen(x, y);
        const uint32_t c = m_gl.Context().ReadPixel(static_cast<int>(x), static_cast<int>(y));
        return SRgb{int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    };
    // One step and frame first: the step sets the view's layers for the
    // ground built anew.
    m_map->Update(m_kernel, 0.0f);
    drawStrategic();
    std::vector<SRgb> atLoad;
    for (const auto& [x, y] : points) atLoad.push_back(read(x, y));
    InvalidateOverviewPieces(m_map);
    m_map->Update(m_kernel, 0.0f);
    for (const MinmapSystem::SPiece& piece : FindGroundLayer(m_map)->GetOverviews().front()->GetPieces())
        EXPECT_TRUE(piece.GroundRendered);
    drawStrategic();
    CBattleGameMap::SetStrategicView(false);
    int lit = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const SRgb again = read(points[i].first, points[i].second);
        SCOPED_TRACE(std::to_string(points[i].first) + ", " + std::to_string(points[i].second));
        EXPECT_NEAR(again.r, atLoad[i].r, 2) << Show(again) << " " << Show(atLoad[i]);
        EXPECT_NEAR(again.g, atLoad[i].g, 2) << Show(again) << " " << Show(atLoad[i]);
        EXPECT_NEAR(again.b, atLoad[i].b, 2) << Show(again) << " " << Show(atLoad[i]);
        if (atLoad[i].r + atLoad[i].g + atLoad[i].b > 30) ++lit;
    }
    // The ground at load is no black picture itself.
    EXPECT_GT(lit, 0);
}

}  // namespace
