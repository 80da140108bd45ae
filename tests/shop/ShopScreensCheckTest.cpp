/*
 * Opens each listed shop screen, saves a picture of it, runs CheckScreen over it and closes it
 * with the back key. The states share one harness and one profile, so medals, the privilege and
 * the activity are set up once before the first, and each round removes leftover scenes for the
 * next. Faults are gathered over the whole run and reported together at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenCheck.h"
#include "TestPaths.h"
#include "daily/CEntityActivity.h"
#include "platform/knScreenshot.h"
#include "shop/CSceneItemShop.h"
#include "shop/CSceneLimitTimeGift.h"
#include "shop/CScenePrivilegeInfo.h"
#include "shop/ShopFixture.h"
#include "support/SkipOrFail.h"
#include "widgets/CRepeater.h"

namespace {

// The shop screens drawn over the new player's profile in the states the
// battle walk cannot reach (every store tab, a filled stock, running gifts,
// owned privileges), each looked at as a player would.
class ShopScreensCheckTest : public CShopTest {
protected:
    // Replaces the fixture's SetUp without calling it, as the harness is built with an argument of
    // its own here; the server's time therefore has to be set again.
    void SetUp() override {
        m_game = std::make_unique<CFrontHarness>(true);
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
    }
    void Shoot(const std::string& name) {
        const CSceneHarness::SPicture picture = Game()->Screenshot();
        const std::filesystem::path folder = std::filesystem::path(testsupport::BinaryDir()) / "shop_screens";
        // An existing folder is no error, so each call may ask for it.
        std::filesystem::create_directories(folder);
        WritePngScreenshot((folder / (name + ".png")).string(), picture.width, picture.height, picture.rgba);
    }
};

TEST_F(ShopScreensCheckTest, EveryShopScreenIsWholeInEachOfItsStates) {
    // Asked before anything is set up, as the pictures need a device.
    if (!Game()->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << Game()->GetDeviceError());
    Corps().SetMedal(500);
    Corps().AddPrivilege(1);
    auto* activity = m_game->Entity<CEntityActivity>("Activity");
    ASSERT_NE(activity, nullptr);
    activity->SetServerActivity(901, CFrontHarness::kNoon - 3600, CFrontHarness::kNoon + 86400, "");
    struct SState {
        const char* name;
        std::function<CSceneBase*()> open;
    };
    const auto store = [this](int typeTab, int topTab) {
        // The tabs are captured by value: this function is run later from the list, when the outer
        // call's parameters are gone.
        return [this, typeTab, topTab]() -> CSceneBase* {
            CScenePurchase* screen = OpenStore(0);
            if (screen == nullptr) return nullptr;
            screen->SelectTypeTab(typeTab);
            // Top tab 0 is not selected by hand: store(3, 0) shows what SelectTypeTab(3) leaves,
            // while store(3, 2) moves on to the third top tab.
            if (topTab > 0) screen->SelectTopTab(topTab);
            return screen;
        };
    };
    const auto shop = [this](int argument) {
        return [this, argument]() -> CSceneBase* {
            CVarSet arguments;
            CVarSet::AddInt(arguments, argument);
            return OpenScreen<CSceneItemShop>(CSceneItemShop::kName, arguments);
        };
    };
    const auto buyMany = [this](int productId) {
        return [this, productId]() -> CSceneBase* {
            // The store opens first, beneath the window; the clean-up after each state removes it
            // if it is still there.
            OpenStore(0);
            CVarSet arguments;
            CVarSet::AddPointer(arguments, const_cast<SPaySetting*>(Row(productId)));
            return OpenScreen<CScenePurchaseBuyMany>(CScenePurchaseBuyMany::kName, arguments);
        };
    };
    const std::vector<SState> states = {
        {"store_medals", store(0, 0)},
        {"store_generals", store(1, 0)},
        {"store_gift_bags", store(2, 0)},
        {"store_supplies", store(3, 0)},
        {"store_chests", store(3, 1)},
        {"store_troops", store(3, 2)},
        {"buy_many_general_pack", buyMany(11)},
        {"buy_many_supplies", buyMany(15)},
        {"item_shop_gold", shop(0)},
        {"item_shop_merit", shop(101)},
        {"item_shop_honour", shop(203)},
        {"privileges", [this] { return OpenScreen<CScenePrivilegeInfo>(CScenePrivilegeInfo::kName); }},
        {"limited_time_gifts",
         [this] { return OpenScreen<CSceneLimitTimeGift>(CSceneLimitTimeGift::kName); }},
    };
    std::vector<std::string> faults;
    for (const SState& state : states) {
        SCOPED_TRACE(state.name);
        CSceneBase* screen = state.open();
        ASSERT_NE(screen, nullptr);
        // With the 0.4 seconds in OpenScreen this gives a full second before the picture.
        Game()->Wait(0.6f);
        Shoot(state.name);
        for (const std::string& fault : CheckScreen(*Game(), *screen))
            faults.push_back(std::string(state.name) + ": " + fault);
        // Esc closes each screen, to the bottom of the stack.
        const std::string name = screen->GetName();
        // Up to four back keys, half a second apart. The scene is looked up by its copied name
        // each time, as the pointer may be dead once the screen has closed.
        for (int i = 0; i < 4 && Game()->GetManager()->FindScene(name) != nullptr; ++i) {
            Kernel()->OnBackKey();
            Game()->Wait(0.5f);
        }
        EXPECT_EQ(Game()->GetManager()->FindScene(name), nullptr) << state.name << " stays on Esc";
        for (const char* other : {CScenePurchase::kName, "SceneTip", "SceneMessageBox"}) {
            if (Game()->GetManager()->FindScene(other) != nullptr) Game()->GetManager()->RemoveScene(other);
        }
        Game()->Wait(0.3f);
    }
    std::string lines;
    for (const std::string& fault : faults) lines += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
}

}  // namespace
