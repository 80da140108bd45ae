#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "RegisterCreators.h"
#include "SceneHarness.h"
#include "SkipOrFail.h"
#include "TestPaths.h"
#include "online/CSceneLoading.h"
#include "online/CSceneLogo.h"
#include "platform/knScreenshot.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

int CountColour(const CSceneHarness::SPicture& picture, uint32_t colour) {
    int count = 0;
    for (int y = 0; y < picture.height; y += 10) {
        for (int x = 0; x < picture.width; x += 10) count += picture.At(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Pixels of the rectangle (GUI screen points) that pass the test.
template <class Test>
int CountIn(const CSceneHarness::SPicture& picture, const SGuiRect& points, const Test& test) {
    const float scale = 1.0f / CGuiManager::GetContentScale();
    int count = 0;
    for (int y = int(points.y * scale); y < int((points.y + points.h) * scale); ++y) {
        for (int x = int(points.x * scale); x < int((points.x + points.w) * scale); ++x) {
            const uint32_t c = picture.At(x, y);
            count += test(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)) ? 1 : 0;
        }
    }
    return count;
}

bool Red(int r, int g, int b) { return r > 150 && g < 100 && b < 100; }
bool Green(int r, int g, int b) { return g > r + 30 && g > b + 30; }
// White text or a yellow dot; the window's own panel is a dull blue grey.
bool Bright(int r, int g, int b) { return r > 180 && g > 150 && (b < 130 || b > 180); }

// A dialog over the battle screen shows in its title band the bar with the
// title and, beside the bar, its plain window: neither the back button's
// picture nor the gold and medal counts of the full-screen title bar.
void ExpectPlainTitleBand(CSceneHarness& harness, const char* windowId) {
    const CElement* window = harness.Find(windowId);
    const CElement* bar = harness.Find("img_title_back");
    ASSERT_NE(window, nullptr) << windowId;
    ASSERT_NE(bar, nullptr) << windowId;
    const CSceneHarness::SPicture picture = harness.Screenshot();
    ASSERT_GT(picture.width, 0);
    const SGuiRect& w = window->GetScreenBounds();
    const SGuiRect& b = bar->GetScreenBounds();
    ASSERT_GT(w.x + w.w - 4.0f, b.x + b.w + 4.0f) << windowId;
    EXPECT_EQ(CountIn(picture, b, Red), 0) << windowId;
    const SGuiRect beside{b.x + b.w + 4.0f, w.y + 2.0f, w.x + w.w - b.x - b.w - 8.0f, b.h - 4.0f};
    EXPECT_EQ(CountIn(picture, beside, Bright), 0) << windowId;
}

// The battle the logo leads into while it lives, as "--battle battle1" names it.
struct SFirstBattle {
    SFirstBattle() { CSceneLogo::SetFirstBattle("battle/battle1.btlx", 1); }
    ~SFirstBattle() { CSceneLogo::SetFirstBattle("", 0); }
    SFirstBattle(const SFirstBattle&) = delete;
    SFirstBattle& operator=(const SFirstBattle&) = delete;
};

// A picture of the README, written where scripts/screenshots.sh takes its
// small copy; the copy under docs/ may lag behind the look, not be missing.
void WriteReadmeShot(const std::string& name, const CSceneHarness::SPicture& picture) {
    const std::filesystem::path folder = std::filesystem::path(testsupport::BinaryDir()) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(
        WritePngScreenshot((folder / (name + ".png")).string(), picture.width, picture.height, picture.rgba))
        << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SourceDir() + "/docs/" + name + ".png"))
        << "docs/" << name << ".png is missing: run scripts/screenshots.sh --docs";
}

// The game as it starts, headless with a drawing device: the logo, the
// loading screen, the main menu and its options window, each as it is drawn.
TEST(StartupFlowTest, TheGameGoesFromTheLogoThroughTheLoadingScreenToTheMainMenuAndItsOptions) {
    CSceneHarness harness([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << harness.GetDeviceError());
    // The agreement was accepted on an earlier run.
    harness.GetKernel()->GetSettings().SetInt("ShowAgreement", 0);
    ISceneManager* scenes = harness.GetManager();
    const int samples = (harness.kWidth / 10 + 1) * (harness.kHeight / 10 + 1);

    // The logo, fully faded in, on white.
    ASSERT_TRUE(harness.StepUntil([&] {
        auto* logo = dynamic_cast<CSceneLogo*>(scenes->FindScene("SceneLogo"));
        return logo != nullptr && logo->GetLogoAlpha() == 255;
    }));
    const CSceneHarness::SPicture logo = harness.Screenshot();
    EXPECT_EQ(logo.At(10, 10), kWhite);
    EXPECT_EQ(logo.At(1320, 740), kWhite);
    EXPECT_NE(logo.At(667, 375), kWhite);
    EXPECT_GT(CountColour(logo, kWhite), samples / 2);

    // The loading screen's cover: the logo has gone under it.
    ASSERT_TRUE(harness.StepUntil([&] {
        auto* loading = dynamic_cast<CSceneLoading*>(scenes->GetModalScene());
        return loading != nullptr && loading->GetState() != CSceneLoading::kCovering;
    }));
    EXPECT_EQ(scenes->FindScene("SceneLogo"), nullptr);
    const CSceneHarness::SPicture cover = harness.Screenshot();
    EXPECT_NE(cover.At(10, 10), kWhite);
    EXPECT_LT(CountColour(cover, kWhite), samples / 10);

    // The day's gift opens by itself over the new player's menu; its close button leaves it.
    ASSERT_TRUE(harness.StepUntil([&] { return scenes->GetModalScene() == nullptr; }));
    ASSERT_TRUE(harness.StepUntil([&] { return scenes->FindScene("SceneDailyGift") != nullptr; }));
    harness.Wait(0.6f);
    const CSceneHarness::SPicture gift = harness.Screenshot();
    const CElement* claim = harness.Find("btn_synthesis");
    ASSERT_NE(claim, nullptr);
    EXPECT_GT(CountIn(gift, claim->GetScreenBounds(), Green), 0) << "today's gift can be claimed";
    WriteReadmeShot("dailygift", gift);
    ASSERT_TRUE(harness.Click("inner_winbtn_close"));

    // The main menu: its field, its mode cards and its bar.
    ASSERT_TRUE(harness.StepUntil([&] { return harness.Stack() == std::vector<std::string>{"SceneMain"}; }));
    harness.Wait(0.5f);
    EXPECT_EQ(scenes->FindScene("SceneLoading"), nullptr);
    EXPECT_EQ(CGuiManager::GetInstance()->GetFadeState(), CGuiManager::kFadeNone);
    const CSceneHarness::SPicture menu = harness.Screenshot();
    EXPECT_LT(CountColour(menu, kWhite), samples / 10);
    EXPECT_LT(CountColour(menu, kBlack), samples / 10);
    int sameAsCover = 0;
    for (int y = 0; y < menu.height; y += 10) {
        for (int x = 0; x < menu.width; x += 10) sameAsCover += menu.At(x, y) == cover.At(x, y) ? 1 : 0;
    }
    EXPECT_LT(sameAsCover, samples / 10);
    for (const char* card : {"btn_campaign", "btn_conquest", "btn_empire", "btn_pvp", "btn_option"}) {
        const CElement* element = harness.Find(card);
        ASSERT_NE(element, nullptr) << card;
        EXPECT_GT(CountIn(menu, element->GetScreenBounds(), Bright), 0) << card << " shows its caption";
    }
    WriteReadmeShot("menu", menu);

    // The options open over the menu and their close button leaves it again.
    ASSERT_TRUE(harness.Click("btn_option"));
    harness.Wait(0.6f);
    ASSERT_EQ(harness.Top()->GetName(), "SceneOption");
    const CSceneHarness::SPicture options = harness.Screenshot();
    const CElement* window = harness.Find("sld_music");
    ASSERT_NE(window, nullptr);
    EXPECT_GT(CountIn(options, window->GetScreenBounds(), Green), 0) << "the music bar shows its level";
    WriteReadmeShot("options", options);
    ASSERT_TRUE(harness.Click("inner_winbtn_close"));
    ASSERT_TRUE(harness.StepUntil([&] { return harness.Stack() == std::vector<std::string>{"SceneMain"}; }));
}

// With a battle named (as "--battle NAME" names one) the logo leads straight
// into it, under the player's first round notice.
TEST(StartupFlowTest, ANamedBattleGoesFromTheLogoThroughTheLoadingScreenIntoTheBattle) {
    const SFirstBattle named;
    CSceneHarness harness([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << harness.GetDeviceError());
    ISceneManager* scenes = harness.GetManager();
    const int samples = (harness.kWidth / 10 + 1) * (harness.kHeight / 10 + 1);
    ASSERT_TRUE(harness.StepUntil(
        [&] { return dynamic_cast<CSceneLoading*>(scenes->GetModalScene()) != nullptr; }, 1200));
    ASSERT_TRUE(harness.StepUntil([&] { return scenes->GetModalScene() == nullptr; }, 1200));
    const std::vector<std::string> stack = harness.Stack();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.front(), "SceneBattleGame");
    EXPECT_EQ(scenes->FindScene("SceneMain"), nullptr);
    EXPECT_NE(harness.GetKernel()->GetEntity("BattleGameMap"), nullptr);
    if (harness.Top()->GetName() == "SceneBattleRound") {
        ASSERT_TRUE(harness.Click("btn_ok"));
    }
    ASSERT_TRUE(
        harness.StepUntil([&] { return harness.Stack() == std::vector<std::string>{"SceneBattleGame"}; }));
    harness.Step();
    const CSceneHarness::SPicture battle = harness.Screenshot();
    EXPECT_GT(samples - CountColour(battle, 0u) - CountColour(battle, kBlack), samples / 20);
    EXPECT_LT(CountColour(battle, kWhite), samples / 10);
}

// The round notice and the pause menu over the demo battle, as drawn: their
// window hides the map and the HUD wherever the dialog lies.
TEST(StartupFlowTest, TheBattleDialogsShowTheirOwnWindowOverTheMap) {
    const SFirstBattle named;
    CSceneHarness harness([](CEntityFactory& factory) { RegisterCreators(factory); }, true);
    if (!harness.HasDevice()) MF_SKIP_OR_FAIL("no headless context: " << harness.GetDeviceError());
    ISceneManager* scenes = harness.GetManager();
    ASSERT_TRUE(harness.StepUntil([&] { return scenes->FindScene("SceneLogo") != nullptr; }));
    ASSERT_TRUE(harness.StepUntil(
        [&] { return dynamic_cast<CSceneLoading*>(scenes->GetModalScene()) != nullptr; }, 1200));
    ASSERT_TRUE(harness.StepUntil(
        [&] {
            return scenes->GetModalScene() == nullptr && harness.Top() != nullptr &&
                   harness.Top()->GetName() == "SceneBattleRound";
        },
        1200));
    harness.Wait(0.5f);
    ExpectPlainTitleBand(harness, "img_round_back");
    // The demo battle shows the bottom tip: it lies on the window, not on the map.
    const CElement* bottom = harness.Find("group_bottom");
    ASSERT_NE(bottom, nullptr);
    ASSERT_TRUE(bottom->IsVisible());
    EXPECT_EQ(CountIn(harness.Screenshot(), bottom->GetScreenBounds(), Green), 0);

    ASSERT_TRUE(harness.Click("btn_ok"));
    ASSERT_TRUE(
        harness.StepUntil([&] { return harness.Stack() == std::vector<std::string>{"SceneBattleGame"}; }));
    ASSERT_NE(harness.Open("SceneBattlePause"), nullptr);
    harness.Wait(0.5f);
    ExpectPlainTitleBand(harness, "img_pause_back");
}

}  // namespace
