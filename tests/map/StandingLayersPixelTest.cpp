/*
 * Draws one legion's plate through the model layer on a real GLES2 device and judges the finished
 * pixels, not the vertices. The fixture puts its headless device in before the kernel starts,
 * builds a battle with one legion and makes that legion the map's whole visible list. The tests
 * change the legion, call Frame, turn plate coordinates into screen pixels and compare the colours
 * found there. What is read belongs to the last frame drawn, so a change to the legion needs a new
 * Frame before it can be seen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "HeadlessDevice.h"
#include "SkipOrFail.h"
#include "displays/CBattleLegionDisplay.h"
#include "layers/CMapLegionLayer.h"
#include "map/StandingLayersFixture.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr int kWidth = 1334;
constexpr int kHeight = 750;

// Compares the three low bytes one at a time and ignores the top one, the alpha. The tolerance is
// inclusive: with 3, a channel of 0x25 matches 0x22 to 0x28.
bool Near(uint32_t pixel, uint32_t colour, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xffu);
        const int b = static_cast<int>((colour >> shift) & 0xffu);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The legion plate drawn on a headless GLES2 device over black, untilted at
// zoom 1, through the model layer's own draw.
class LegionPlatePixels : public layertest::StandingLayers {
protected:
    CHeadlessDevice m_gl;
    knGraphics* m_outside = nullptr;
    CMapLegionModelLayer* m_models = nullptr;
    CBattleLegionInfo* m_legion = nullptr;

    knGraphics* Device() override {
        m_outside = knGraphics::GetInstance();
        return m_gl.Start(kWidth, kHeight) ? m_gl.Device() : nullptr;
    }
    void SetUp() override {
        StandingLayers::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be asked for here.
        if (HasFatalFailure()) return;
        // With a null device the base returned before it made the kernel and the map, so this
        // check must come before Look uses the camera.
        if (!m_gl.IsRunning()) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        }
        Look(1.0f);
        pb::BattleArgs args = Field();
        battletest::AddFaction(args, 1, 1, true);
        pb::BattleLegionArgs* legion = battletest::AddLegion(args, 1, 1, 1);
        if (GeneralId() > 0) legion->mutable_general()->set_id(GeneralId());
        Build(args);
        m_legion = m_battle->GetLegion(1);
        ASSERT_NE(m_legion, nullptr);
        auto* display = dynamic_cast<CBattleLegionDisplay*>(m_legion->GetDisplay());
        display->AddVisibleCount(1);
        display->OnRefresh();
        // The map takes ownership of the layer; the raw pointer is good until TearDown resets the
        // map.
        m_models = m_map->AddLayer(std::make_unique<CMapLegionModelLayer>(m_map.get()));
        m_map->Legions() = {m_legion};
    }
    // The general leading the legion; none when 0.
    virtual int GeneralId() const { return 0; }
    void TearDown() override {
        // The base goes first, so that map, battle and kernel are taken down while their device
        // still runs. Only then is the device stopped and the earlier instance put back.
        StandingLayers::TearDown();
        m_gl.Stop();
        knGraphics::SetInstance(m_outside);
    }

    void Frame() {
        knGL2Graphics* device = m_gl.Device();
        device->BindScreenFramebuffer();
        device->BeginFrame(false);
        // Clearing to opaque black keeps a colour of the frame before from being counted in this
        // one.
        device->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_models->Render(m_kernel);
        device->EndFrame();
    }
    // The screen point of a plate point (map X plus dx, height) of the legion.
    void PlatePoint(float dx, float h, int* x, int* y) const {
        const auto* display = dynamic_cast<const CBattleLegionDisplay*>(m_legion->GetDisplay());
        // Map Y runs along negative engine Z, and plate points lie 10 units further that way: a
        // legion at map Y 30 gives Z -40.
        const knVec2 p = Camera()->GetEngineCamera(1).WorldToScreen(
            {display->GetMapX() + dx, h, -10.0f - display->GetMapY()});
        *x = static_cast<int>(std::lround(p.x));
        *y = static_cast<int>(std::lround(p.y));
    }
};

TEST_F(LegionPlatePixels, TheStrengthBarEndsAtEightTenthsOfTheFractionInThePlayersColour) {
    knImage* bar = Res()->GetImage("bt15_troophp_fore.png");
    ASSERT_NE(bar, nullptr);
    const float s = 1.3f;
    const uint32_t colour = 0xffeb9025u;
    int startX = 0;
    int row = 0;
    // The bar's upper half, clear of the morale board drawn over its lower one.
    PlatePoint(-9.0f * s, 5.0f * s + bar->GetSrcH() * 0.8f * s * 0.25f, &startX, &row);
    for (const float f : {1.0f, 0.5f, 0.25f}) {
        SCOPED_TRACE(f);
        m_legion->SetStrength(
            static_cast<int>(std::lround(f * static_cast<float>(m_legion->GetMaxStrength()))));
        Frame();
        int endX = 0;
        int unused = 0;
        // A full bar is 0.8 of the picture's width at scale 1.3, and the fraction shortens it: a
        // picture 100 wide ends 104, 52 and 26 units from the start.
        PlatePoint(-9.0f * s + bar->GetSrcW() * s * 0.8f * f, 5.0f * s, &endX, &unused);
        int last = -1;
        // Scans on to the screen's edge, so last is the rightmost match. The bar ends one pixel
        // after it, hence last + 1 below.
        for (int x = startX; x < kWidth; ++x) {
            if (Near(m_gl.Context().ReadPixel(x, row), colour, 3)) last = x;
        }
        ASSERT_GE(last, 0) << "no bar on row " << row;
        EXPECT_NEAR(last + 1, endX, 1.5);
        EXPECT_GT(endX - startX, 10);
    }
}

TEST_F(LegionPlatePixels, EachMoralePipShowsTheColourOfThePipCount) {
    const float s = 1.3f;
    for (const int pips : {1, 4, 8}) {
        SCOPED_TRACE(pips);
        m_legion->SetMorale(pips * m_legion->GetProps().MaxMorale / 8, true);
        // A pip stands for an eighth of the highest morale, so 4 pips ask for half. If the layer
        // counts otherwise, the pixel checks below would mean nothing.
        ASSERT_EQ(CMapLegionLayer::GetMoralePips(*m_legion), pips);
        Frame();
        // The count picks one colour for all lit pips: at 4, pips 0 to 3 must show it and pips 4
        // to 7 must not.
        const uint32_t colour = CMapLegionModelLayer::kPipColours[static_cast<std::size_t>(pips)];
        for (int i = 0; i < 8; ++i) {
            int x = 0;
            int y = 0;
            // The middle of pip i, low on the board.
            PlatePoint((-7.0f + 2.4f * static_cast<float>(i)) * s + 1.5f * 0.8f * s,
                       8.0f * s + 6.0f * 0.8f * s, &x, &y);
            EXPECT_EQ(Near(m_gl.Context().ReadPixel(x, y), colour, 2), i < pips)
                << "pip " << i << " at " << x << "," << y << ": " << std::hex
                << m_gl.Context().ReadPixel(x, y);
        }
    }
}

// A legion's general over the plate, with the demo's real portraits: the
// look he wears is the portrait drawn, in front of its back disc.
class GeneralPortraitPixels : public LegionPlatePixels {
protected:
    int GeneralId() const override { return 101; }
    // Loaded after the fixture's own General rows, which name no real portrait. Row 1011 is tied
    // to general 101 by its BaseId.
    void LoadTables() override {
        m_bundle.Load("General", R"([
            {"Id": 101, "Type": 1, "Quality": 3, "Icon": "general_1001.png"},
            {"Id": 1011, "Type": 2, "BaseId": 101, "Quality": 3, "Icon": "general_10011.png"}])");
    }
    // Pixels across the portrait's middle row near the colour.
    int CountAcross(uint32_t colour) const {
        const float s = 1.3f;
        int x = 0;
        int y = 0;
        PlatePoint(-17.0f * s, 2.0f * s, &x, &y);
        // Looks at 33 pixels centred on the point, with a wider tolerance than the bar and pip
        // tests use.
        int count = 0;
        for (int dx = -16; dx <= 16; ++dx)
            count += Near(m_gl.Context().ReadPixel(x + dx, y), colour, 16) ? 1 : 0;
        return count;
    }
};

TEST_F(GeneralPortraitPixels, ThePortraitOfTheWornLookIsDrawnOverItsBack) {
    // The face, and the rings of the own look and of the worn one.
    const uint32_t face = 0xffa0c8e8u;
    const uint32_t ownRing = 0xff3030a0u;
    const uint32_t lookRing = 0xffa05030u;
    CBattleGeneralInfo* general = m_legion->GetGeneralInfo();
    ASSERT_NE(general, nullptr);
    struct SRow {
        int skin;
        uint32_t shown;
        uint32_t hidden;
    };
    // Skin 0 leaves the general his own look. The ring of the look not worn must be absent, or the
    // portrait did not change with the skin.
    const SRow rows[] = {{0, ownRing, lookRing}, {1011, lookRing, ownRing}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.skin);
        general->SetSkin(row.skin);
        Frame();
        EXPECT_GT(CountAcross(face), 4) << "no portrait over the back";
        EXPECT_GT(CountAcross(row.shown), 0);
        EXPECT_EQ(CountAcross(row.hidden), 0);
    }
}

}  // namespace
