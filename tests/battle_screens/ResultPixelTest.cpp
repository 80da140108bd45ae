/*
 * Draws the battle screen with the victory screen on top into an offscreen device and reads one
 * pixel back to check the title's colour. The device starts first, then the screens are
 * registered, the battle is opened and switched to mode 6, and the victory screen is opened and
 * stepped until its form is ready. The inner block ends the harness while the device is still
 * running, and gl.Stop follows it.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "app/AppTestSupport.h"
#include "battle/CMapBattleScreen.h"
#include "battle/CSceneBattleVictory.h"
#include "controller/CBattleGameController.h"
#include "data/SBag.h"
#include "graphics/knGraphics.h"
#include "model/CBattleInfo.h"
#include "runtime/CEntityScheduler.h"
#include "spine/SkeletonCache.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"

namespace {

// The arena's finish drawn by the kernel's own frame over the battle screen.
TEST(ResultPixelTest, TheArenaFinishTitleIsDrawnOverTheBattle) {
    spine::SkeletonCache::AllowRecreateForTests();
    CTempWritableFolder folder;
    CHeadlessDevice gl;
    if (!gl.Start(1334, 750)) MF_SKIP_OR_FAIL("no headless EGL context: " << gl.Error());
    ASSERT_TRUE(SetScreenCreator("SceneBattleGame", [] {
        return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
    }));
    UseTableScreens(BattleScreenNames());
    // A destructor does the clean-up so that the registrations are also undone when an ASSERT
    // returns early.
    struct SForget {
        ~SForget() {
            ForgetTableScreens(BattleScreenNames());
            ForgetScreenCreator("SceneBattleGame");
        }
    } forget;
    {
        CSceneHarness harness([](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        ASSERT_NE(harness.Open("SceneBattleGame"), nullptr);
        auto* controller =
            dynamic_cast<CBattleGameController*>(harness.GetKernel()->GetBattleGameController());
        ASSERT_NE(controller, nullptr);
        // The battle comes some steps after the screen opens, and the next line dereferences it.
        ASSERT_TRUE(harness.StepUntil([controller] { return controller->GetBattle() != nullptr; }, 1200));
        controller->GetBattle()->SetGameMode(6);
        // The arguments carry the bag's address, so the bag has to stay in scope while the screen
        // is in use. It is empty: no reward is shown here.
        SBag bag;
        CVarSet arguments;
        CVarSet::AddPointer(arguments, &bag);
        CSceneBase* victory = harness.Open(CSceneBattleVictory::kName, arguments);
        ASSERT_NE(victory, nullptr);
        harness.Wait(1.0f);
        // The deadline only bounds a hang: a loaded machine loads them late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Each pass gives loading 10 ms of real time and then runs one step, so the loop does not
        // spin through its steps.
        while (!victory->GetForm()->IsReady() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            harness.Step();
        }
        // The loop also ends at the deadline, so readiness is checked again.
        ASSERT_TRUE(victory->GetForm()->IsReady());
        harness.GetKernel()->Draw();
        const CElement* title = victory->FindElement("img_victory_title");
        ASSERT_NE(title, nullptr);
        const SGuiRect& b = title->GetScreenBounds();
        // Bounds are scaled to device pixels, with the X scale for both axes. At scale 1, a title
        // at x 400 and 500 wide is read at x 430.
        const float scale = gl.Device()->GetScaleX();
        // Left of the caption, inside the frame: the title's gold.
        const uint32_t pixel = gl.Context().ReadPixel(static_cast<int>((b.x + b.w * 0.06f) * scale),
                                                      static_cast<int>((b.y + b.h * 0.5f) * scale));
        // Red is the lowest byte: a pixel whose low bytes read 0x70C0E0 gives red 0xE0, green 0xC0
        // and blue 0x70.
        const int r = static_cast<int>(pixel & 0xFF);
        const int g = static_cast<int>(pixel >> 8 & 0xFF);
        const int blue = static_cast<int>(pixel >> 16 & 0xFF);
        // The finish title's gold (#E0C070), not the plain title strip's darker one.
        EXPECT_NEAR(r, 0xE0, 12);
        // A tolerance of 12 accepts red from 212 to 236, green from 180 to 204 and blue from 100
        // to 124.
        EXPECT_NEAR(g, 0xC0, 12);
        EXPECT_NEAR(blue, 0x70, 12);
    }
    gl.Stop();
}

}  // namespace
