/*
 * Draws single cells, bands and whole area layers on a headless GLES2 device and reads the pixels
 * back. Each test draws inside Frame, which starts from black, and then samples map positions
 * through Pixel, which converts them with the same camera. The camera has no tilt and zoom 1, so
 * offsets in map units are also distances in pixels. The geometry behind the samples is a hexagon
 * with corners 32 from the centre and flat sides at 27.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "CMapModeTools.h"
#include "displays/CBattleGridDisplay.h"
#include "layers/CHexBandMesh.h"
#include "layers/CMapAreaFactionBorderLayer.h"
#include "map/AreaLayerFixture.h"
#include "model/faction/CBattleFactionInfo.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;

struct SRgb {
    int r = 0, g = 0, b = 0;
    // A channel must exceed 8 of 255, so faint traces near black do not count as drawn.
    bool Lit() const { return r > 8 || g > 8 || b > 8; }
};

// The area layers drawn on the headless GLES2 device over black, through
// the map camera with no tilt at zoom 1.
class AreaLayerPixelTest : public arealayers::AreaLayerFixture {
protected:
    CHeadlessDevice m_gl;
    bool m_running = false;

    bool InstallDevice() override {
        m_running = m_gl.Start(kWidth, kHeight);
        // The result is also kept in m_running, because the base SetUp simply returns on false and
        // the derived one has to tell the two cases apart.
        return m_running;
    }
    void RemoveDevice() override { m_gl.Stop(); }

    void SetUp() override {
        AreaLayerFixture::SetUp();
        // Checked before the camera is touched, since without a device the base SetUp has created
        // no map or battle.
        if (!m_running) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
            return;
        }
        CEntityCamera* camera = Camera();
        // Tilt and zoom would change the size of a cell on the screen, and every sample offset in
        // these tests assumes one pixel per map unit. The zoom limits are set before the zoom so
        // that 1 lies between them.
        camera->SetTiltByZoom(false);
        camera->SetMapBounds(-2000.0f, -2000.0f, 6000.0f, 6000.0f, 0.0f);
        camera->SetMinZoom(0.1f);
        camera->SetMaxZoom(4.0f);
        camera->SetZoom(1.0f, true);
        LookAtCell(Cell(131));
    }

    void LookAtCell(const CBattleGridInfo& cell) {
        const SBattlePointF c = cell.GetCenter();
        Camera()->LookAt(true, c.X, c.Y);
        // The view is updated at once and a frame is run, so that drawing and the later pixel
        // lookup use the same camera position.
        Camera()->UpdateView();
        Frames(1);
    }
    // One frame over black with the drawing of the callback.
    template <class F>
    void Frame(F draw) {
        knGL2Graphics* device = m_gl.Device();
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        // Clearing to opaque black makes the expected result of a blended colour simply the colour
        // scaled by its alpha.
        device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        draw();
        device->EndFrame();
    }
    SRgb Pixel(float worldX, float worldY) const {
        // WorldToScreen writes the screen position back into its arguments. They are this
        // function's own copies, so the caller's values stay as they were.
        Camera()->WorldToScreen(worldX, worldY);
        const uint32_t c = m_gl.Context().ReadPixel(static_cast<int>(worldX), static_cast<int>(worldY));
        // The lowest byte of the pixel is red, then green, then blue; alpha is ignored.
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
};

::testing::AssertionResult Near(const SRgb& actual, const SRgb& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not (" << expected.r << ", "
           << expected.g << ", " << expected.b << ")";
}

// The colour over black of a packed colour at an alpha (0..255).
SRgb OverBlack(uint32_t colour, int alpha) {
    // Takes the lowest byte and scales it, so red must be the low byte of the packed colour. A
    // channel of 255 at alpha 90 gives 90, and one of 128 gives 45.
    const auto channel = [alpha](uint32_t c) { return int(std::lround(double(c & 0xFF) * alpha / 255.0)); };
    return {channel(colour), channel(colour >> 8), channel(colour >> 16)};
}

TEST_F(AreaLayerPixelTest, AFilledCellCoversItsHexagonAndNothingBeyond) {
    const CBattleGridInfo& cell = Cell(131);
    const auto* grid = dynamic_cast<const CBattleGridDisplay*>(cell.GetDisplay());
    ASSERT_NE(grid, nullptr);
    Frame([&] {
        // The fill is drawn directly and not through a layer, so the camera has to be applied here
        // first.
        Camera()->ApplyCamera(0);
        grid->DrawFill(0xffffffffu);
    });
    const SBattlePointF c = cell.GetCenter();
    EXPECT_TRUE(Pixel(c.X, c.Y).Lit());
    // Listed in order round the hexagon, so that each entry and the next one are the ends of one
    // side.
    static constexpr float kCorners[6][2] = {{0, -32}, {-27.5f, -16}, {-27.5f, 16},
                                             {0, 32},  {27.5f, 16},   {27.5f, -16}};
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(d);
        const float* k = kCorners[d];
        const float length = std::hypot(k[0], k[1]);
        // Samples 1.5 units inside the corner: for the first one, at distance 32, that is 30.5
        // from the centre.
        EXPECT_TRUE(Pixel(c.X + k[0] * (1.0f - 1.5f / length), c.Y + k[1] * (1.0f - 1.5f / length)).Lit());
        const float* next = kCorners[(d + 1) % 6];
        const float mx = (k[0] + next[0]) * 0.5f;
        const float my = (k[1] + next[1]) * 0.5f;
        const float m = std::hypot(mx, my);
        // Samples 2 units beyond the middle of the side. For the upright sides, whose middle is at
        // 27.5, that is 29.5 from the centre.
        EXPECT_FALSE(Pixel(c.X + mx * (1.0f + 2.0f / m), c.Y + my * (1.0f + 2.0f / m)).Lit());
    }
    // Counted on the screen: at zoom 1 a map unit is a pixel.
    float sx = c.X;
    float sy = c.Y;
    Camera()->WorldToScreen(sx, sy);
    float ex = c.X + 100.0f;
    float ey = c.Y;
    Camera()->WorldToScreen(ex, ey);
    EXPECT_NEAR(ex - sx, 100.0f, 0.5f);
    std::vector<uint8_t> pixels;
    // The window of 80 by 80 pixels is centred on the cell and holds the whole hexagon, which is
    // 55 wide and 64 high.
    ASSERT_TRUE(m_gl.Context().ReadPixels(int(sx) - 40, int(sy) - 40, 80, 80, pixels));
    int lit = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) lit += pixels[i] > 8 ? 1 : 0;
    // The hexagon is a 55 by 32 rectangle, 1760, plus two triangles of 440 each, 2640 in all. The
    // tolerance of 53 is about 2 percent, for pixels cut by the edge.
    EXPECT_NEAR(lit, 2640, 53);
}

TEST_F(AreaLayerPixelTest, TheFactionFillIsTheFactionColourAtAlpha90OnEveryCellOfTheArea) {
    CBattleAreaInfo& area = Area(101);
    ASSERT_EQ(area.GetCells().size(), 6u);
    const CBattleFactionInfo* faction = Display(area).GetShownFaction();
    ASSERT_NE(faction, nullptr);
    // Pixels can be read only on the screen, so the view is moved to the area before its six cells
    // are sampled.
    LookAtCell(*area.GetCells().front());
    m_map->SetTool(CMapAutoSkipTool::kId);
    m_map->SetLayerState("MapAreaFactionFillLayer", true);
    Layer("MapAreaFactionFillLayer").Update(m_kernel, 0.01f);
    CBattleGameMap::SetStrategicView(false);
    Frame([&] { RenderLayer("MapAreaFactionFillLayer"); });
    // The battle stores 0xAARRGGBB: red is the third byte from the bottom.
    const auto stored = static_cast<uint32_t>(faction->GetColor());
    // Red and blue change places, because OverBlack wants red in the low byte. A stored 0xFF204080
    // becomes 0x804020, which at alpha 90 gives (11, 23, 45).
    const SRgb expected = OverBlack((stored >> 16 & 0xFFu) | (stored & 0xFF00u) | (stored & 0xFFu) << 16, 90);
    for (const CBattleGridInfo* cell : area.GetCells()) {
        const SBattlePointF c = cell->GetCenter();
        EXPECT_TRUE(Near(Pixel(c.X, c.Y), expected, 1)) << cell->GetId();
        // The second sample lies off the centre but still within the flat sides, which shows that
        // the colour is even across the cell.
        EXPECT_TRUE(Near(Pixel(c.X + 20.0f, c.Y + 10.0f), expected, 1)) << cell->GetId();
    }
}

TEST_F(AreaLayerPixelTest, ALoneDisabledCellIsARoundBlob) {
    CBattleAreaInfo& lone = Area(103);
    // Area 103 keeps only cell 131, so no neighbour of the same area can join its shape.
    Isolate(lone, 131, Area(104));
    Display(lone).SetShownStatus(2);
    Frame([&] { RenderLayer("MapAreaDisabledLayer"); });
    const SBattlePointF c = Cell(131).GetCenter();
    int litInside = 0;
    int litOutside = 0;
    for (int i = 0; i < 48; ++i) {
        // 48 steps of 7.5 degrees make a full circle. Radius 30 is already past the middle of the
        // flat sides, and 34 is past the corners.
        const double a = i * std::numbers::pi / 24.0;
        litInside += Pixel(c.X + float(30.0 * std::cos(a)), c.Y + float(30.0 * std::sin(a))).Lit() ? 1 : 0;
        litOutside += Pixel(c.X + float(34.0 * std::cos(a)), c.Y + float(34.0 * std::sin(a))).Lit() ? 1 : 0;
    }
    // The stripes are lit about half the way round.
    EXPECT_GE(litInside, 12);
    EXPECT_EQ(litOutside, 0);
}

TEST_F(AreaLayerPixelTest, ABandCodeWithoutAPieceLeavesNoPixel) {
    CHexBandMesh band(Resources()->GetImage("border_1.png"), 2, 20.0f, 16.0f, 0.0f);
    const SBattlePointF c = Cell(131).GetCenter();
    const auto litRing = [&] {
        int lit = 0;
        for (int i = 0; i < 48; ++i) {
            const double a = i * std::numbers::pi / 24.0;
            lit += Pixel(c.X + float(20.0 * std::cos(a)), c.Y + float(20.0 * std::sin(a))).Lit() ? 1 : 0;
        }
        return lit;
    };
    // Code 0 is the control: all 48 samples lit show that the image and the drawing work and that
    // the six edges join without a gap. The zero for code 4 then comes from the code itself, as
    // each pass starts on a cleared frame.
    for (int code : {0, 4}) {
        SCOPED_TRACE(code);
        Frame([&] {
            Camera()->ApplyCamera(0);
            for (int d = 0; d < 6; ++d) band.DrawEdge({c.X, c.Y}, d, code);
        });
        if (code == 0) {
            EXPECT_EQ(litRing(), 48);
        } else {
            EXPECT_EQ(litRing(), 0);
        }
    }
}

TEST_F(AreaLayerPixelTest, FactionBordersRunAlongTheEdgeBetweenCells71And72InEachSidesLineColour) {
    const CBattleGridInfo& west = Cell(71);
    const CBattleGridInfo& east = Cell(72);
    ASSERT_EQ(west.GetArea()->GetId(), 102);
    ASSERT_EQ(east.GetArea()->GetId(), 201);
    LookAtCell(west);
    Frame([&] { RenderLayer("MapAreaFactionBorderLayer"); });
    const SBattlePointF a = west.GetCenter();
    const SBattlePointF b = east.GetCenter();
    const auto expected = [](const CBattleGridInfo& cell) {
        const CBattleFactionInfo* faction = Display(*cell.GetArea()).GetShownFaction();
        // The line colour goes in unchanged, with red already in the low byte. The alpha 0x8f is
        // 143 of 255, so a full channel shows as 143.
        return OverBlack(CMapAreaFactionBorderLayer::LineColour(*faction), 0x8f);
    };
    // Each sample is 18 from its own cell's centre towards the other cell, 9.5 short of the shared
    // edge, so it hits the line on that cell's side.
    EXPECT_TRUE(Near(Pixel(a.X + 18.0f, a.Y), expected(west)));
    EXPECT_TRUE(Near(Pixel(b.X - 18.0f, b.Y), expected(east)));
    // Nothing in the cells' middles or between two cells of one area.
    EXPECT_FALSE(Pixel(a.X, a.Y).Lit());
    // 27.5 to the west is the edge shared with the next cell of the same area, where no border
    // belongs.
    EXPECT_FALSE(Pixel(a.X - 27.5f, a.Y).Lit());
}

}  // namespace
