/*
 * Draws single sky and river layers on a headless GLES2 device and checks the colours that really
 * land in the framebuffer. A case adds its layer, starts the demo battle, aims the camera where
 * ground positions matter, draws one frame over a known clear colour and reads pixels back. The
 * layer goes in before the battle starts, so that it hears the load event. Without a GL context
 * the fixture leaves its setup early, so a case has to test the device before it touches the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "HeadlessDevice.h"
#include "SkipOrFail.h"
#include "displays/CBattleRiverDisplay.h"
#include "layers/CMapSkyLayers.h"
#include "layers/CMapTerrainLayers.h"
#include "map/SkyLayersFixture.h"
#include "model/area/CBattleRiverInfo.h"

namespace {

using skytest::SkyLayersBase;

struct SRgb {
    int r = 0, g = 0, b = 0;
};

// The sky layers drawn on the headless GLES2 device and read back.
class SkyLayersPixels : public SkyLayersBase {
protected:
    static constexpr int kWidth = 1334;
    static constexpr int kHeight = 750;
    CHeadlessDevice m_gl;

    // A null return makes SetUp stop before the kernel, controller and map are made. The test body
    // still runs then, with a null map, which is why each case begins with the IsRunning check.
    knGraphics* StartDevice() override { return m_gl.Start(kWidth, kHeight) ? m_gl.Device() : nullptr; }
    void StopDevice() override { m_gl.Stop(); }

    // The camera flat over the point at zoom 1.
    void Look(float x, float y) {
        // The wide bounds leave room for points outside the battle grid. Tilt by zoom is switched
        // off so that setting the zoom can't tilt the view again, and the view is updated last,
        // once all the values are in place.
        CEntityCamera* camera = Camera();
        camera->SetMapBounds(-4000.0f, -4000.0f, 10000.0f, 10000.0f, 0.0f);
        camera->SetTiltByZoom(false);
        camera->SetMinZoom(0.1f);
        camera->SetMaxZoom(8.0f);
        camera->SetZoom(1.0f, false);
        camera->SetTilt(0.0f, true);
        camera->LookAt(true, x, y);
        camera->UpdateView();
    }
    // The clear colour is the background that the layer blends over, so a caller can work out the
    // expected result. The flush sends the batched vertices to the framebuffer before the frame
    // ends and a pixel is read.
    void Frame(ILayer& layer, float r, float g, float b) {
        knGL2Graphics* device = m_gl.Device();
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        device->ClearBuffers(r, g, b, 1.0f, true);
        layer.PreRender(m_kernel);
        layer.Render(m_kernel);
        device->Flush();
        device->EndFrame();
    }
    SRgb Pixel(int x, int y) const {
        const uint32_t c = m_gl.Context().ReadPixel(x, y);
        // Red sits in the lowest byte: 0xff60a0d0 reads as r 0xd0, g 0xa0, b 0x60. The alpha byte
        // is dropped.
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
    // The screen pixel of a ground point.
    SRgb At(float x, float y) const {
        // The call overwrites x and y, which are this method's own copies, with screen
        // coordinates.
        Camera()->WorldToScreen(x, y);
        return Pixel(static_cast<int>(x), static_cast<int>(y));
    }
    // How far the pixels of a run down the screen at the ground x lie from
    // black, on average (the sum of the three channels).
    float Cover(float x, float y0, int rows) const {
        // Averaging over a run of rows evens out the cloud picture's light and dark spots, which
        // could upset a comparison of single pixels. The result lies between 0 for black and 765
        // for white; rows must be above zero.
        float sum = 0.0f;
        for (int i = 0; i < rows; ++i) {
            const SRgb p = At(x, y0 + static_cast<float>(i));
            sum += static_cast<float>(p.r + p.g + p.b);
        }
        return sum / static_cast<float>(rows);
    }
};

TEST_F(SkyLayersPixels, CloudsAreOpaqueBeyondTheGridAndTheirBandsThinInward) {
    if (!m_gl.IsRunning()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
    CMapCloudLayer* clouds = m_map->AddLayer(std::make_unique<CMapCloudLayer>(m_map));
    CBattleInfo& battle = Start();
    ASSERT_TRUE(clouds->IsBuilt());
    // Red 0xd0, green 0xa0, blue 0x60.
    battle.SetCloudColor(0xff60a0d0u);
    const CBattleInfo::SRect& grid = battle.GetRect();
    // Cells are 55 wide and 48 apart in height, and an even first row starts half a cell further
    // left. With X = 2 and Y = 4, left is 110 - 27.5 - 27.5 = 55 and top is 192 - 72 = 120; with Y
    // = 3, left is 82.5.
    float left = static_cast<float>(grid.X) * 55.0f - 27.5f;
    if (grid.Y % 2 == 0) left -= 27.5f;
    const float top = static_cast<float>(grid.Y) * 48.0f - 72.0f;
    const float middle = top + (static_cast<float>(grid.Height) * 48.0f + 88.0f) * 0.5f;
    // The screen's middle, 667, stands for left + 200. The outermost samples, left - 300 and left
    // + 220, then fall at 167 and 687, both on the screen.
    Look(left + 200.0f, middle);

    // Beyond the edge: the cloud colour (shaded by the cloud picture) over
    // any background alike.
    Frame(*clouds, 0.0f, 0.0f, 0.0f);
    const SRgb onBlack = At(left - 300.0f, middle);
    // The same pixel over a second background: if the cloud let anything through, red and blue
    // would differ between the two frames.
    Frame(*clouds, 1.0f, 0.0f, 1.0f);
    const SRgb onMagenta = At(left - 300.0f, middle);
    EXPECT_NEAR(onBlack.r, onMagenta.r, 2);
    EXPECT_NEAR(onBlack.g, onMagenta.g, 2);
    EXPECT_NEAR(onBlack.b, onMagenta.b, 2);
    const SRgb cloud{0xd0, 0xa0, 0x60};
    // The cloud picture may darken the colour by up to a quarter, with 3 allowed for rounding
    // upward: red 208 may read from 156 to 211.
    EXPECT_TRUE(onBlack.r >= cloud.r * 3 / 4 && onBlack.r <= cloud.r + 3) << onBlack.r;
    EXPECT_TRUE(onBlack.g >= cloud.g * 3 / 4 && onBlack.g <= cloud.g + 3) << onBlack.g;
    EXPECT_TRUE(onBlack.b >= cloud.b * 3 / 4 && onBlack.b <= cloud.b + 3) << onBlack.b;
    EXPECT_GT(onBlack.r, onBlack.g);
    EXPECT_GT(onBlack.g, onBlack.b);

    // Inside: the bands' cover falls from the edge inward and is gone past
    // the wide band.
    Frame(*clouds, 0.0f, 0.0f, 0.0f);
    const float y0 = middle - 40.0f;
    // One band is 72 wide and the other 150. The samples at 4 and 50 lie under both, the one at
    // 110 under the wide band alone, and the one at 220 under neither.
    const float atEdge = Cover(left + 4.0f, y0, 80);
    const float inner = Cover(left + 50.0f, y0, 80);
    const float wide = Cover(left + 110.0f, y0, 80);
    const float past = Cover(left + 220.0f, y0, 80);
    EXPECT_GT(atEdge, inner);
    EXPECT_GT(inner, wide);
    EXPECT_GE(wide, past);
    // The order alone would also hold for very faint bands, so the edge must reach a clear
    // brightness and the far sample must be practically black.
    EXPECT_GT(atEdge, 150.0f);
    EXPECT_LT(past, 1.0f);
}

TEST_F(SkyLayersPixels, TheSelectedRiverIsDrawnWithoutRed) {
    if (!m_gl.IsRunning()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
    CMapRiverLayer* rivers = m_map->AddLayer(std::make_unique<CMapRiverLayer>(m_map));
    CBattleInfo& battle = Start();
    CBattleRiverInfo* river = CBattleRiverInfo::Create(battle, 1);
    ASSERT_NE(river, nullptr);
    river->SetPosition({400, 300});
    auto* display = dynamic_cast<CBattleRiverDisplay*>(river->GetDisplay());
    ASSERT_NE(display, nullptr);
    display->OnRefresh();
    // The picture alone: no water pass.
    m_kernel->ApplyGameEffect(1);
    Look(400.0f, 300.0f);
    struct SCase {
        bool selected;
        bool red;
    };
    // Both cases expect green and blue at the centre, so the selection can't pass by merely hiding
    // or darkening the picture: red alone has to go.
    for (const SCase c : {SCase{false, true}, SCase{true, false}}) {
        m_map->SetSelectedRiver(c.selected ? river : nullptr);
        Frame(*rivers, 0.0f, 0.0f, 0.0f);
        // The picture (512 x 128) is centred on its point.
        const SRgb p = At(400.0f, 300.0f);
        // Half the picture is 256 by 64. The points 200 to each side therefore lie on it, while
        // the point 100 away vertically lies off it and keeps the black of the clear.
        EXPECT_EQ(At(400.0f - 200.0f, 300.0f).b > 20, true) << c.selected;
        EXPECT_EQ(At(400.0f + 200.0f, 300.0f).b > 20, true) << c.selected;
        EXPECT_EQ(At(400.0f, 300.0f - 100.0f).b, 0) << c.selected;
        EXPECT_GT(p.g, 20) << c.selected;
        EXPECT_GT(p.b, 20) << c.selected;
        if (c.red) {
            EXPECT_GT(p.r, 20);
        } else {
            EXPECT_LE(p.r, 1);
        }
    }
}

TEST_F(SkyLayersPixels, TheNightTintOverWhiteIsTheNightColourAtItsAlpha) {
    if (!m_gl.IsRunning()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
    CMapTimeLayer* time = m_map->AddLayer(std::make_unique<CMapTimeLayer>(m_map));
    CBattleInfo& battle = Start();
    battle.SetTime(1);
    // A new layer takes the battle's time at once on its first update, so one short step is enough
    // for the full tint.
    time->Update(m_kernel, 1.0f / 60.0f);
    ASSERT_FLOAT_EQ(time->GetNightBlend(), 1.0f);
    Frame(*time, 1.0f, 1.0f, 1.0f);
    // white x (1 - 0x66 / 255) + night colour x 0x66 / 255.
    const float a = 102.0f / 255.0f;
    // The alpha is 0.4, so white leaves 153 in each channel. Adding 7.6, 16.8 and 22.4 and cutting
    // the fraction gives 160, 169 and 175.
    const SRgb expected{static_cast<int>(255.0f * (1.0f - a) + 0x13 * a),
                        static_cast<int>(255.0f * (1.0f - a) + 0x2a * a),
                        static_cast<int>(255.0f * (1.0f - a) + 0x38 * a)};
    // Two opposite corners and the middle, to show that the tint covers the whole 1334 by 750
    // screen.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{667, 375}, std::pair{1320, 740}}) {
        const SRgb p = Pixel(x, y);
        EXPECT_NEAR(p.r, expected.r, 2) << x;
        EXPECT_NEAR(p.g, expected.g, 2) << x;
        EXPECT_NEAR(p.b, expected.b, 2) << x;
    }
}

}  // namespace
