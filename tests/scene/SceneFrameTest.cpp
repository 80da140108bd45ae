#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CForm.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "IEntity.h"
#include "SceneHarness.h"
#include "controller/EBattleEvent.h"
#include "dialogs/CSceneMessageBox.h"
#include "graphics/knGraphics.h"
#include "ports/IController.h"
#include "spine/SkeletonCache.h"
#include "support/GameFolders.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// The world: the whole screen red.
class CRedWorld : public IEntity {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Render(CKernel* /*kernel*/) override {
        knGraphics* device = knGraphics::GetInstance();
        device->RenderRect(0.0f, 0.0f, float(device->GetLogicalWidth()), float(device->GetLogicalHeight()),
                           kRed, 0);
    }
};

// A screen that paints the left half green, under its own form.
class CGreenHost : public CSceneTestHost {
public:
    void Render(CKernel* /*kernel*/) override {
        knGraphics* device = knGraphics::GetInstance();
        device->RenderRect(0.0f, 0.0f, float(device->GetLogicalWidth()) * 0.5f,
                           float(device->GetLogicalHeight()), kGreen, 0);
    }
};

}  // namespace

// The frame lays the world first, the screens over it and the GUI on top.
TEST(SceneFrameTest, WorldThenScreensThenForms) {
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
    harness.GetManager()->GetRegistry().Register("SceneGreenHost",
                                                 std::make_unique<CSceneCreator<CGreenHost>>());
    harness.GetKernel()->AddEntity("RedWorld", std::make_unique<CRedWorld>());
    ASSERT_NE(harness.Open("SceneGreenHost"), nullptr);
    harness.GetManager()->RemoveScene("SceneLogo");
    ASSERT_TRUE(
        harness.StepUntil([&] { return harness.Stack() == std::vector<std::string>{"SceneGreenHost"}; }));
    // Past the window's pop-in.
    harness.Wait(1.0f);

    const CSceneHarness::SPicture shot = harness.Screenshot();
    ASSERT_EQ(shot.width, CSceneHarness::kWidth);
    // Right edge: the world alone.
    EXPECT_EQ(shot.At(CSceneHarness::kWidth - 4, CSceneHarness::kHeight / 2), kRed);
    // Left edge: the screen over the world.
    EXPECT_EQ(shot.At(4, CSceneHarness::kHeight / 2), kGreen);
    // The centred window lies over both halves.
    const uint32_t left = shot.At(CSceneHarness::kWidth / 2 - 200, CSceneHarness::kHeight / 2 - 40);
    const uint32_t right = shot.At(CSceneHarness::kWidth / 2 + 200, CSceneHarness::kHeight / 2 - 40);
    EXPECT_NE(left, kGreen);
    EXPECT_NE(left, kRed);
    EXPECT_NE(right, kRed);
    EXPECT_EQ(left, right);
}

// The harness's fakes hear what the screens ask of sound and movies.
TEST(SceneFrameTest, SoundsAndMovieHooksAreRecorded) {
    CSceneHarness harness;
    auto* host = dynamic_cast<CSceneTestHost*>(harness.Open(CSceneTestHost::kName));
    ASSERT_NE(host, nullptr);
    harness.Wait(0.5f);
    harness.ClearSounds();
    harness.GetKernel()->PlaySound("sfx_switch1.wav");
    EXPECT_EQ(harness.GetSounds(), std::vector<std::string>{"audio/sfx_switch1.wav"});
    // An unbound click fires the element's movie hook once.
    harness.GetMovie().fired.clear();
    ASSERT_TRUE(harness.Click("btn_close"));
    EXPECT_EQ(harness.GetMovie().fired, std::vector<std::string>{"btn_close"});
}

// A window's frame loads its watermark on the loader's thread; the headless
// frame waits for it, so the window shows on the first frame after opening.
TEST(SceneFrameTest, AWindowWithALoadedTextureShowsAtOnce) {
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
    const std::filesystem::path folder = testsupport::GameTempRoot() / "mf_scene_window_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "layout_window.xml";
    std::ofstream(file)
        << "<Layouts><TmpWindow id=\"form_window_test\" width=\"400\" height=\"200\"/></Layouts>\n";
    ASSERT_TRUE(CGuiManager::GetInstance()->LoadLayoutFile(file.string()));
    std::filesystem::remove_all(folder);

    CVarSet arguments;
    CVarSet::AddString(arguments, "form_window_test");
    CSceneBase* host = harness.Open(CSceneTestHost::kName, arguments);
    ASSERT_NE(host, nullptr);
    harness.Step();
    auto* form = dynamic_cast<CForm*>(host->GetForm());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsShowing());
}

// A game started after another one shut down in the same process still loads
// sheet pictures on the loader's thread, so a form's icon is drawn; the
// skeleton cache is back for its figures too.
TEST(SceneFrameTest, ASecondGameOfTheProcessDrawsItsIcons) {
    {
        CSceneHarness first({}, true);
        if (!first.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << first.GetDeviceError());
        first.Step();
    }
    CSceneHarness harness({}, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << harness.GetDeviceError());
    EXPECT_NE(spine::SkeletonCache::instance(), nullptr);
    const std::filesystem::path folder = testsupport::GameTempRoot() / "mf_scene_icon_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "layout_icon.xml";
    std::ofstream(file)
        << "<Layouts><Form id=\"form_icon_test\" width=\"1334\" height=\"750\">"
           "<Image id=\"img_coin\" image=\"ui_ico_coin.png\" drawmode=\"stretch\" width=\"240\""
           " height=\"240\" halign=\"left\" valign=\"top\"/></Form></Layouts>\n";
    ASSERT_TRUE(CGuiManager::GetInstance()->LoadLayoutFile(file.string()));
    std::filesystem::remove_all(folder);

    CVarSet arguments;
    CVarSet::AddString(arguments, "form_icon_test");
    ASSERT_NE(harness.Open(CSceneTestHost::kName, arguments), nullptr);
    harness.GetManager()->RemoveScene("SceneLogo");
    harness.Wait(1.0f);
    const CSceneHarness::SPicture shot = harness.Screenshot();
    ASSERT_EQ(shot.width, CSceneHarness::kWidth);
    // The coin's gold inside the icon's square.
    int gold = 0;
    for (int y = 0; y < 240; y += 4) {
        for (int x = 0; x < 240; x += 4) {
            const uint32_t pixel = shot.At(x, y);
            const uint32_t r = pixel & 0xFFu, g = (pixel >> 8) & 0xFFu, b = (pixel >> 16) & 0xFFu;
            if (r > 180 && g > 130 && g < 210 && b < 100) ++gold;
        }
    }
    EXPECT_GT(gold, 100);
}

// The harness notes the message boxes that open and hears the battle
// controller a test watches.
TEST(SceneFrameTest, BoxesOpenedAndBattleEventsAreRecorded) {
    // The controller outlives the harness that watches it.
    IController controller;
    CSceneHarness harness;
    auto* host = dynamic_cast<CSceneBase*>(harness.Open(CSceneTestHost::kName));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(ShowMessageBox(host, 42, "title_key", "text_key", false, true), nullptr);
    harness.Step();
    ASSERT_EQ(harness.GetBoxes().size(), 1u);
    EXPECT_EQ(harness.GetBoxes()[0].scene, CSceneMessageBox::kName);
    EXPECT_EQ(harness.GetBoxes()[0].id, 42);
    EXPECT_EQ(harness.GetBoxes()[0].titleKey, "title_key");
    EXPECT_EQ(harness.GetBoxes()[0].text, "text_key");
    harness.Step();
    EXPECT_EQ(harness.GetBoxes().size(), 1u) << "a box is noted once";

    EXPECT_FALSE(harness.WatchBattle()) << "no battle controller yet";
    harness.GetKernel()->SetBattleController(&controller);
    ASSERT_TRUE(harness.WatchBattle());
    controller.NotifyObservers(BattleEvent::kCommandPushed, nullptr);
    EXPECT_EQ(harness.GetBattleEvents().Count(BattleEvent::kCommandPushed), 1);
    harness.GetKernel()->SetBattleController(nullptr);
}
