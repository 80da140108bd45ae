#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "battle/CMapBattleScreen.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleAreaDisplay.h"
#include "graphics/knGraphics.h"
#include "layers/CMapAreaFactionBorderLayer.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "support/SkipOrFail.h"

namespace {

// The program's battle screen on the demo battle, drawn by the kernel's own
// frame on the headless device, as a headless run's screenshot is.
TEST(BattleScreenshot, FactionBordersRunAlongTheEdgeOfCells71And72InEachSidesLineColour) {
    ASSERT_TRUE(SetScreenCreator("SceneBattleGame", [] {
        return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
    }));
    CSceneHarness harness([](CEntityFactory& factory) { RegisterMapCreators(factory); }, true);
    if (!harness.HasDevice()) {
        MF_SKIP_OR_FAIL("no headless EGL context");
        return;
    }
    auto* screen = dynamic_cast<CMapBattleScreen*>(harness.Open("SceneBattleGame"));
    ASSERT_NE(screen, nullptr);
    CBattleGameMap* map = screen->GetMap();
    ASSERT_NE(map, nullptr);
    auto* controller = dynamic_cast<CBattleGameController*>(harness.GetKernel()->GetBattleGameController());
    ASSERT_NE(controller, nullptr);
    controller->SetPaused(true);
    // The borders are probed over black: the ground, terrain, river, night
    // and cloud layers are hidden (the view's own refresh keeps the rest).
    for (const char* name : {"MapGroundLayer", "MapTerrainLayer0", "MapTerrainLayer1", "MapRiverLayer",
                             "MapTerrainLayer2", "MapTerrainLayer3", "MapMarginLayer", "MapTerrainEffectLayer",
                             "MapTimeLayer", "MapCloudShadowLayer", "MapCloudLayer"})
        ASSERT_TRUE(map->SetLayerState(name, false)) << name;
    for (int i = 0; i < 30; ++i) harness.Step();
    CBattleInfo* battle = map->GetBattle();
    ASSERT_NE(battle, nullptr);
    const CBattleGridInfo* west = battle->GetGrid(71);
    const CBattleGridInfo* east = battle->GetGrid(72);
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    ASSERT_EQ(west->GetArea()->GetId(), 102);
    ASSERT_EQ(east->GetArea()->GetId(), 201);

    const CSceneHarness::SPicture picture = harness.Screenshot();
    ASSERT_EQ(picture.width, 1334);
    const auto* camera = dynamic_cast<const CEntityCamera*>(harness.GetKernel()->GetCamera());
    ASSERT_NE(camera, nullptr);
    // The middle of each side's band, 20 from its cell's centre toward the other.
    const auto probe = [&](const CBattleGridInfo& cell, float dx) {
        const SBattlePointF c = cell.GetCenter();
        float x = c.X + dx;
        float y = c.Y;
        camera->WorldToScreen(x, y);
        // Screen points to the device's pixels.
        const knGraphics* device = knGraphics::GetInstance();
        return picture.At(static_cast<int>(x * device->GetScaleX()),
                          static_cast<int>(y * device->GetScaleY()));
    };
    const auto expected = [](const CBattleGridInfo& cell) {
        const auto* display = dynamic_cast<const CBattleAreaDisplay*>(cell.GetArea()->GetDisplay());
        const uint32_t line = CMapAreaFactionBorderLayer::LineColour(*display->GetShownFaction());
        // Over black at the line's alpha.
        const int alpha = static_cast<int>(line >> 24);
        uint32_t out = 0;
        for (int shift : {0, 8, 16})
            out |= static_cast<uint32_t>(std::lround(double(line >> shift & 0xFF) * alpha / 255.0)) << shift;
        return out;
    };
    const auto near = [](uint32_t actual, uint32_t wanted) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(int(actual >> shift & 0xFF) - int(wanted >> shift & 0xFF)) > 3) return false;
        }
        return true;
    };
    EXPECT_NE(expected(*west), expected(*east));
    EXPECT_TRUE(near(probe(*west, 20.0f), expected(*west))) << std::hex << probe(*west, 20.0f);
    EXPECT_TRUE(near(probe(*east, -20.0f), expected(*east))) << std::hex << probe(*east, -20.0f);
    // No border between two cells of one area (70 and 71): only the grey of
    // the grid's own line, if any.
    const uint32_t inner = probe(*west, -27.5f);
    EXPECT_TRUE(near(inner, (inner & 0xffu) * 0x010101u)) << std::hex << inner;
    EXPECT_FALSE(near(inner, expected(*west))) << std::hex << inner;
}

}  // namespace
