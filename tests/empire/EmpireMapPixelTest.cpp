#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "empire/EmpireMapKernelFixture.h"
#include "empire/map/CPolyMapFeatureCity.h"
#include "empire/map/CPolyMapLayerSpot.h"
#include "platform/knScreenshot.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;

struct SRgb {
    int r = 0, g = 0, b = 0;
};

// The demo empire drawn by its map entity on the headless GLES2 device.
class EmpireMapPixel : public EmpireMapKernelTest {
protected:
    CHeadlessDevice m_gl;

    void SetUp() override {
        EmpireMapKernelTest::SetUp();
        if (!m_gl.Start(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
            return;
        }
        StartMap();
    }
    void TearDown() override {
        EmpireMapKernelTest::TearDown();
        m_gl.Stop();
    }
    void Draw() {
        knGL2Graphics* device = m_gl.Device();
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_map->Render(m_kernel);
        device->EndFrame();
    }
    // The frame as a picture beside the test's temporary files, to look at.
    void Save(const std::string& name) const {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(m_gl.Context().ReadPixels(0, 0, kWidth, kHeight, rgba));
        EXPECT_TRUE(WritePngScreenshot(::testing::TempDir() + name, kWidth, kHeight, rgba));
    }
    SRgb At(float worldX, float worldY) const {
        Camera()->WorldToScreen(worldX, worldY);
        const uint32_t c = m_gl.Context().ReadPixel(static_cast<int>(worldX), static_cast<int>(worldY));
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
};

std::string Show(const SRgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Zoomed in on the home: the ground is drawn everywhere (no black), the
// home's blue roof shows at its marker; the open sea far off is blue.
TEST_F(EmpireMapPixel, ZoomedInTheHomeCityAndTheGroundShow) {
    View(1.0f, 800.0f, 700.0f);
    Draw();
    Save("empire_map_zoomed_in.png");
    for (float x : {300.0f, 800.0f, 1300.0f})
        for (float y : {400.0f, 900.0f}) {
            const SRgb c = At(x, y);
            EXPECT_GT(c.r + c.g + c.b, 60) << "ground at " << x << "," << y << " " << Show(c);
        }
    // The roof of the home's level-1 marker, just above its point.
    const CPolyMapFeatureCity* home = m_map->GetSpotLayer()->FindCity(1001);
    const SRgb roof = At(static_cast<float>(home->GetX()), static_cast<float>(home->GetY()) - 4.0f);
    EXPECT_GT(roof.b, roof.r + 40) << Show(roof);
}

// Zoomed out the provinces lie over the ground in their countries' colours
// once faded in: the west blue, the east red.
TEST_F(EmpireMapPixel, ZoomedOutTheProvincesShowTheirCountries) {
    View(0.4f, 1364.0f, 806.0f);
    for (int tick = 0; tick < 12; ++tick) m_map->OnUpdate(m_kernel, 0.1f);
    Draw();
    Save("empire_map_zoomed_out.png");
    const SRgb west = At(450.0f, 500.0f);
    const SRgb east = At(2300.0f, 900.0f);
    EXPECT_GT(west.b, west.r) << Show(west);
    EXPECT_GT(east.r, east.b) << Show(east);
}

}  // namespace
