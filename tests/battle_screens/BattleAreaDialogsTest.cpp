// The area bar's city, recruit and legion-info buttons on the demo battle:
// each opens its dialog by touches, and the dialog's command changes the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CElement.h"
#include "battle/dialogs/CSceneCity.h"
#include "battle/dialogs/CSceneLegionInfo.h"
#include "battle/dialogs/CSceneLegionMercenary.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle_screens/BattleHudFixture.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "input/knTouchTracker.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// The player's two cities: the capital at its cap, and one that may still grow.
constexpr int kCapitalArea = 101;
constexpr int kSecondCityArea = 103;
// Beside the second city: the field the second city's legion leaves for.
constexpr int kFieldArea = 104;
// The player's legion without a general, on a field beside the capital.
constexpr int kPlainLegionArea = 102;

// A troop card's soldier: its skeleton loaded and shown.
bool HasSoldier(const CElement* holder) {
    const auto* skeleton =
        holder != nullptr ? dynamic_cast<const CSkeletonAnimation*>(holder->FindElement("skel_animation")) : nullptr;
    return skeleton != nullptr && skeleton->IsVisible() && skeleton->GetDrawable() != nullptr;
}

class BattleAreaDialogs : public BattleHudFixture {
protected:
    void SetUp() override { Start(true); }

    CBattleFactionInfo* Player() const { return Battle()->GetPlayerFaction(); }
    CBattleAreaInfo* Area(int id) const { return Battle()->GetArea(id); }
    std::string TopName() const {
        CSceneBase* top = m_harness->Top();
        return top != nullptr ? top->GetSceneName() : std::string();
    }
    bool Shows(const std::string& path) const {
        const CElement* element = m_harness->Find(path);
        return element != nullptr && element->IsVisible();
    }
    std::string Text(const std::string& path) const {
        const auto* label = dynamic_cast<const CLabel*>(m_harness->Find(path));
        return label != nullptr ? label->GetStringValue() : std::string("<none>");
    }
    int Pushed(int type) const {
        return static_cast<int>(std::count(CommandLog().begin(), CommandLog().end(), type));
    }

    // Selects the area by a tap on the map, then taps the bar's button: the
    // button must be offered for that area.
    void TapFunction(int areaId, int index) {
        TapArea(areaId);
        m_harness->Wait(0.3f);
        ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), Area(areaId));
        const std::vector<int>& shown = m_hud->GetFunctionBar().GetShown();
        ASSERT_NE(std::find(shown.begin(), shown.end(), index), shown.end()) << "function " << index;
        ASSERT_TRUE(m_harness->Click("btn_func_" + std::to_string(index)));
        m_harness->Wait(0.4f);
    }
    // A touch at the element's screen centre, through the tracker and the kernel.
    void Tap(const CElement* element) {
        ASSERT_NE(element, nullptr);
        const SGuiRect& bounds = element->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }
    // Frames until the commands pushed have run and the player may act again.
    void Settle() {
        ASSERT_TRUE(WaitPlayerTurn(2400));
        m_harness->Wait(0.3f);
        // A drawn frame, as the game draws every one: the images the frames
        // without drawing let go load again.
        m_harness->Screenshot();
    }
};

TEST_F(BattleAreaDialogs, TheCityButtonOpensThePanelWhoseUpgradeRaisesTheCity) {
    CBattleBuildingInfo* building = Area(kSecondCityArea)->GetBuilding();
    ASSERT_NE(building, nullptr);
    ASSERT_NE(building->FindFacilityOfType(10), nullptr);
    ASSERT_EQ(building->FindFacilityOfType(10)->Level, 1);
    const int coin = Player()->GetCoin();

    TapFunction(kSecondCityArea, 1);
    ASSERT_EQ(TopName(), CSceneCity::kName);
    EXPECT_EQ(Text("lbl_city_level"), "Lv1(Max3)");
    ASSERT_TRUE(Shows("btn_upgrade"));
    Shoot("city_panel");

    ASSERT_TRUE(m_harness->Click("btn_upgrade"));
    m_harness->Wait(0.5f);
    ASSERT_NE(building->FindFacilityOfType(10), nullptr);
    EXPECT_EQ(building->FindFacilityOfType(10)->Level, 2);
    EXPECT_LT(Player()->GetCoin(), coin);
    // The panel stays and shows the new level.
    EXPECT_EQ(TopName(), CSceneCity::kName);
    EXPECT_EQ(Text("lbl_city_level"), "Lv2(Max3)");
    Shoot("city_panel_upgraded");
}

// The capital is at its cap: the panel opens on it without an upgrade.
TEST_F(BattleAreaDialogs, TheCityButtonOnTheCapitalShowsItAtItsCap) {
    TapFunction(kCapitalArea, 1);
    ASSERT_EQ(TopName(), CSceneCity::kName);
    EXPECT_EQ(Text("lbl_city_level"), "Lv3(Max3)");
    EXPECT_FALSE(Shows("btn_upgrade"));
}

// The second city's legion marches off; on the emptied city the recruit
// button hires a legion of the size tapped up, and it stands there.
TEST_F(BattleAreaDialogs, TheRecruitButtonHiresANewLegionOnAnEmptyCity) {
    TapArea(kSecondCityArea);
    TapArea(kFieldArea);
    ASSERT_EQ(Pushed(30), 1);
    Settle();
    CBattleAreaInfo* city = Area(kSecondCityArea);
    ASSERT_EQ(city->GetLegion(), nullptr);
    ASSERT_EQ(city->GetFaction(), Player());
    const int coin = Player()->GetCoin();

    TapFunction(kSecondCityArea, 6);
    auto* dialog = dynamic_cast<CSceneLegionMercenary*>(m_harness->Top());
    ASSERT_NE(dialog, nullptr);
    auto* troops = dynamic_cast<CRepeater*>(m_harness->Find("rpt_troops"));
    ASSERT_NE(troops, nullptr);
    ASSERT_GE(troops->GetItemCount(), 2);
    // Another troop than the first, then a second tap on it for size 2.
    CRepeaterItem* item = troops->GetItem(1);
    const int troopId = item->GetTag();
    Tap(item->FindElement("btn_troop"));
    m_harness->Wait(0.2f);
    Tap(item->FindElement("btn_troop"));
    m_harness->Wait(0.6f);
    const CElement* ok = m_harness->Find("btn_ok");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->IsEnabled());
    // The chosen size's card shows its two soldiers.
    const auto* soldiers = dynamic_cast<const CRepeater*>(item->FindElement("gbox_troop_card_1")->FindElement("rpt_troop_skel"));
    ASSERT_NE(soldiers, nullptr);
    ASSERT_EQ(soldiers->GetItemCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(HasSoldier(soldiers->GetItem(i))) << i;
    Shoot("recruit_dialog");

    ASSERT_TRUE(m_harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(70), 1);
    Settle();
    EXPECT_EQ(m_harness->Top(), m_hud);
    const CBattleLegionInfo* hired = city->GetLegion();
    ASSERT_NE(hired, nullptr);
    EXPECT_EQ(hired->GetFaction(), Player());
    ASSERT_NE(hired->GetTroop(0), nullptr);
    EXPECT_EQ(hired->GetTroop(0)->GetSetting()->Id, troopId);
    EXPECT_EQ(hired->GetSize(), 2);
    EXPECT_LT(Player()->GetCoin(), coin);
}

// On a city with a legion the button changes troops: the legion's own troop cannot be confirmed.
TEST_F(BattleAreaDialogs, TheChangeTroopButtonKeepsTheLegionsOwnTroopFromBeingConfirmed) {
    const CBattleLegionInfo* legion = Area(kSecondCityArea)->GetLegion();
    ASSERT_NE(legion, nullptr);
    TapFunction(kSecondCityArea, 11);
    ASSERT_NE(dynamic_cast<CSceneLegionMercenary*>(m_harness->Top()), nullptr);
    auto* troops = dynamic_cast<CRepeater*>(m_harness->Find("rpt_troops"));
    ASSERT_NE(troops, nullptr);
    CRepeaterItem* own = nullptr;
    for (int i = 0; i < troops->GetItemCount() && own == nullptr; ++i)
        if (troops->GetItem(i)->GetTag() == legion->GetTroop(0)->GetSetting()->Id) own = troops->GetItem(i);
    ASSERT_NE(own, nullptr);
    Tap(own->FindElement("btn_troop"));
    m_harness->Wait(0.2f);
    ASSERT_NE(m_harness->Find("btn_ok"), nullptr);
    EXPECT_FALSE(m_harness->Find("btn_ok")->IsEnabled());
    const CElement* used = own->FindElement("gbox_be_used");
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->IsVisible());
}

TEST_F(BattleAreaDialogs, TheLegionInfoButtonShowsTheLegionAndItsDismissRemovesIt) {
    // The capital's legion has a general: shown, and no dismissal.
    TapFunction(kCapitalArea, 12);
    ASSERT_EQ(TopName(), CSceneLegionInfo::kName);
    EXPECT_TRUE(Shows("gbox_legion_general_info"));
    EXPECT_FALSE(Shows("btn_dismiss"));
    // The troop's rows are named in the player's language.
    auto* props = dynamic_cast<CRepeater*>(m_harness->Find("rpt_props"));
    ASSERT_NE(props, nullptr);
    ASSERT_GT(props->GetItemCount(), 0);
    ASSERT_NE(props->GetItem(0)->FindElement("lbl_item_name"), nullptr);
    EXPECT_EQ(props->GetItem(0)->FindElement("lbl_item_name")->GetText(), "Strength");
    EXPECT_TRUE(HasSoldier(m_harness->Find("btn_troop_0")));
    Shoot("legion_info");
    m_harness->Top()->OnBack(Kernel());
    m_harness->Wait(0.4f);
    ASSERT_EQ(m_harness->Top(), m_hud);

    CBattleLegionInfo* plain = Area(kPlainLegionArea)->GetLegion();
    ASSERT_NE(plain, nullptr);
    const int legionId = plain->GetId();
    TapFunction(kPlainLegionArea, 12);
    ASSERT_EQ(TopName(), CSceneLegionInfo::kName);
    EXPECT_FALSE(Shows("gbox_legion_general_info"));
    ASSERT_TRUE(Shows("btn_dismiss"));
    ASSERT_TRUE(m_harness->Click("btn_dismiss"));
    m_harness->Wait(0.4f);
    ASSERT_EQ(TopName(), "SceneMessageBox");
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    m_harness->Wait(0.2f);
    EXPECT_EQ(Pushed(71), 1);
    Settle();
    EXPECT_EQ(Area(kPlainLegionArea)->GetLegion(), nullptr);
    EXPECT_EQ(Battle()->GetLegion(legionId), nullptr);
}

}  // namespace
