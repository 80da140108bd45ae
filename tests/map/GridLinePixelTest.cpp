/*
 * Draws one cell's hexagon lines on a real headless device and reads pixels back to check the
 * line's width and brightness. Device swaps the headless device in for the fixture, Frame clears
 * and draws, and Screen turns map points into the pixels to read. The device that was current
 * before is put back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HeadlessDevice.h"
#include "SkipOrFail.h"
#include "layers/CMapGridLayer.h"
#include "map/GridLayersFixture.h"

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;

// Sums the three colour channels, 0 to 765, and leaves out the top byte; the thresholds are
// therefore written as 3 times a channel level.
int Brightness(uint32_t pixel) {
    return static_cast<int>(pixel & 0xffu) + static_cast<int>((pixel >> 8) & 0xffu) +
           static_cast<int>((pixel >> 16) & 0xffu);
}

// The hexagon lines of one cell drawn on a headless GLES2 device over black
// through the layer's own update and draw.
class GridLinePixels : public gridtest::GridLayers {
protected:
    CHeadlessDevice m_gl;
    knGraphics* m_outside = nullptr;
    CMapGridHexaLayer* m_layer = nullptr;
    CBattleGridInfo* m_cell = nullptr;

    knGraphics* Device() override {
        m_outside = knGraphics::GetInstance();
        return m_gl.Start(kWidth, kHeight) ? m_gl.Device() : nullptr;
    }
    void SetUp() override {
        GridLayers::SetUp();
        if (HasFatalFailure()) return;
        if (!m_gl.IsRunning()) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        }
        Start(Field());
        m_layer = m_cells->AddLayer(std::make_unique<CMapGridHexaLayer>(m_cells.get()));
        m_cell = Battle().GetGrid(2 + 30);
        ASSERT_NE(m_cell, nullptr);
        m_cells->Cells() = {m_cell};
    }
    void TearDown() override {
        // The map and its layers must go while the device still runs; only then is it stopped and
        // the earlier one put back.
        GridLayers::TearDown();
        m_gl.Stop();
        knGraphics::SetInstance(m_outside);
    }
    void Frame() {
        knGL2Graphics* device = m_gl.Device();
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_layer->Render(m_kernel);
        device->EndFrame();
    }
    // The screen pixel of a map point through camera 0.
    void Screen(float x, float y, int* sx, int* sy) const {
        const knVec2 p = Camera()->GetEngineCamera(0).WorldToScreen({x, y, 0.0f});
        *sx = static_cast<int>(std::lround(p.x));
        *sy = static_cast<int>(std::lround(p.y));
    }
};

TEST_F(GridLinePixels, TheLeftEdgeOfACellIsAThreePixelWhiteLineAtEveryZoom) {
    const SPointF centre = m_cell->GetCenter();
    for (const float zoom : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        Look(zoom, centre.X, centre.Y);
        m_layer->Update(m_kernel, 1.0f / 60.0f);
        Frame();
        int x = 0, y = 0;
        Screen(centre.X - 27.5f, centre.Y, &x, &y);
        // Lit pixels across the line on its row.
        int lit = 0;
        // Seventeen pixels are sampled across the line. Even at zoom 0.5 the opposite side is 27.5
        // pixels away, outside the window.
        for (int dx = -8; dx <= 8; ++dx) lit += Brightness(m_gl.Context().ReadPixel(x + dx, y)) > 3 * 60 ? 1 : 0;
        // The line need not fall on whole pixels, so one more or one fewer than three is accepted.
        EXPECT_GE(lit, 2);
        EXPECT_LE(lit, 4);
        const uint32_t middle = m_gl.Context().ReadPixel(x, y);
        EXPECT_GT(Brightness(middle), 3 * 150) << std::hex << middle;
        // The cell's inside stays black.
        Screen(centre.X, centre.Y, &x, &y);
        EXPECT_LT(Brightness(m_gl.Context().ReadPixel(x, y)), 10);
    }
}

}  // namespace
