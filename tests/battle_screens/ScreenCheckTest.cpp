#include <algorithm>
#include <string>
#include <vector>

#include "AllScreensFixture.h"
#include "ScreenCheck.h"
#include "builders/ItemBuilders.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

// Every real screen of the game, opened the way a player meets it: over the
// demo battle at the player's first turn, drawn, then looked at as a player
// would (handlers, keys, text in its panels, titles on their plates,
// pictures, buttons apart).
using ScreenCheckTest = AllScreensFixture;

TEST_F(ScreenCheckTest, EveryRealScreenOverTheDemoBattleIsWhole) {
    StartWithAllScreens();
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    std::vector<std::string> faults;
    m_harness->Screenshot();
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    // The HUD again with a legion of the player's selected, its panel and function bar out.
    ASSERT_TRUE(m_harness->Click("btn_idle_legion"));
    m_harness->Wait(0.5f);
    ASSERT_NE(m_hud->GetMap()->GetSelectedArea(), nullptr);
    m_harness->Screenshot();
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    m_hud->GetMap()->SetSelectedArea(nullptr);

    int checked = 0;
    for (const std::string& name : GetScreenNames()) {
        if (!IsScreenBuilt(name) || kNotPages.count(name) != 0) continue;
        CSceneBase* screen = m_harness->Open(name);
        if (screen == nullptr) {
            faults.push_back(name + ": does not open");
            continue;
        }
        m_harness->Wait(1.0f);
        m_harness->Screenshot();
        if (m_harness->GetManager()->IsSceneAlive(screen)) {
            ++checked;
            for (const std::string& fault : CheckScreen(*m_harness, *screen)) faults.push_back(fault);
            m_harness->GetManager()->CloseScene(name);
        }
        m_harness->Wait(0.3f);
        ASSERT_NE(FindHud(), nullptr) << name << " left the battle";
        ASSERT_TRUE(BackToHud()) << "the HUD did not come back after " << name;
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// The conquest's HUD, with its conquest menu slid open and its report out.
TEST_F(ScreenCheckTest, TheConquestHudIsWholeWithItsMenuAndReportOpen) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle2.btlx");
    StartWithAllScreens(arguments);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    ASSERT_EQ(Battle()->GetGameMode(), 1);
    std::vector<std::string> faults;
    m_harness->Screenshot();
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    ASSERT_TRUE(m_harness->Click("btn_conquest_menu_switch"));
    m_harness->Wait(0.5f);
    EXPECT_TRUE(m_hud->IsConquestMenuOpen());
    ASSERT_TRUE(m_harness->Click("btn_switch_report_visible"));
    m_harness->Wait(0.5f);
    EXPECT_TRUE(m_hud->IsReportShown());
    Shoot("conquest_hud_open");
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back(fault);
    // The report's default building order cycles through its three orders.
    for (int order : {1, 2, 0}) {
        ASSERT_TRUE(m_harness->Click("btn_default_building_order"));
        m_harness->Wait(0.2f);
        EXPECT_EQ(Battle()->GetDefaultBuildingOrder(), order);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// The rogue HUD with the relics its battle carries: one cell each, and a
// tap on a cell names the relic and what it gives.
TEST_F(ScreenCheckTest, TheRogueHudIsWholeWithItsRelicGridFilled) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle3.btlx");
    StartWithAllScreens(arguments);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    ASSERT_EQ(Battle()->GetGameMode(), 4);
    auto* grids = dynamic_cast<CRepeater*>(m_hud->FindElement("rpt_rogue_grids"));
    ASSERT_NE(grids, nullptr);
    EXPECT_EQ(grids->GetItemCount(), static_cast<int>(Battle()->GetRelics().size()));
    ASSERT_GT(grids->GetItemCount(), 0);
    // Each cell shows its relic's own picture, not the stand-in of an unknown item.
    for (int i = 0; i < grids->GetItemCount(); ++i) {
        CElement* cell = grids->GetItem(i);
        ASSERT_NE(cell, nullptr);
        const auto* icon = dynamic_cast<const CImage*>(cell->FindElement("img_icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->GetSourceName(), PublicMethod::kItemTempIcon) << i;
        EXPECT_FALSE(icon->GetSourceName().empty()) << i;
    }
    // Closed, the menu shows its switch clear of the cells; open, the cells.
    std::vector<std::string> faults;
    const auto relicFaults = [&] {
        m_harness->Screenshot();
        for (const std::string& fault : CheckScreen(*m_harness, *m_hud))
            if (fault.find("relic") != std::string::npos) faults.push_back(fault);
    };
    relicFaults();
    m_hud->SlideRogueMenu(true);
    m_harness->Wait(0.5f);
    relicFaults();
    ASSERT_TRUE(m_harness->Click("btn_relic"));
    m_harness->Wait(0.3f);
    ASSERT_NE(m_harness->Top(), nullptr);
    EXPECT_EQ(m_harness->Top()->GetName(), "SceneTip");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// In the rogue deploy phase the auto embattle button puts the player's
// generals with troops on the free embattle areas, then hides with none left.
TEST_F(ScreenCheckTest, TheRogueAutoEmbattleDeploysThePlayersGenerals) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle3.btlx");
    StartWithAllScreens(arguments);
    ASSERT_EQ(Battle()->GetGameMode(), 4);
    ASSERT_TRUE(Controller()->IsEmbattlePhase());
    ASSERT_TRUE(BackToHud());
    CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    const auto placed = [&] {
        std::vector<CBattleLegionInfo*> legions;
        player->GetGeneralLegions(&legions);
        return static_cast<int>(legions.size());
    };
    const auto freeAreas = [&] {
        int count = 0;
        for (const CBattleAreaInfo* area : Battle()->GetAreaList())
            if (area != nullptr && Controller()->CanEmbattleArea(*area)) ++count;
        return count;
    };
    // Two generals with troops waiting in the player's record, one without.
    for (const int id : {1003, 1004, 2001}) {
        CBattleFactionInfo::SGeneral* general = player->AddGeneral(id);
        ASSERT_NE(general, nullptr) << id;
        general->Args.set_id(id);
        general->Args.clear_troopids();
        general->Locked = false;
        if (id != 2001) general->Args.add_troopids(11101);
    }
    int ready = 0;
    for (const auto& general : player->GetGeneralList())
        if (general != nullptr && general->Args.troopids_size() > 0) ++ready;
    CElement* button = m_hud->FindElement("btn_challenge_auto_embattle");
    ASSERT_NE(button, nullptr);
    // The demo deploys its legions itself: nowhere is left to embattle.
    ASSERT_EQ(freeAreas(), 0);
    EXPECT_FALSE(button->IsVisible());
    // An empty area opened for deployment brings the button back. Not a key
    // area: a legion placed there would hold it and win the demo's goal.
    int opened = 0;
    for (CBattleAreaInfo* area : Battle()->GetAreaList()) {
        if (opened == 1 || area == nullptr || area->GetLegion() != nullptr || area->GetStatus() != 0 ||
            area->IsKey())
            continue;
        area->SetEmbattlePrivilege(0);
        ++opened;
    }
    ASSERT_EQ(opened, 1);
    // The HUD hears of it as of any change of the turn buttons.
    Controller()->NotifyObservers(9, nullptr);
    m_harness->Wait(1.0f);
    const int before = placed();
    const int areas = freeAreas();
    ASSERT_EQ(areas, 1);
    ASSERT_GT(ready, before);
    ASSERT_TRUE(button->IsVisible());
    ASSERT_TRUE(m_harness->Click("btn_challenge_auto_embattle"));
    const int expected = before + std::min(areas, ready - before);
    EXPECT_TRUE(m_harness->StepUntil([&] { return placed() == expected; }, 600)) << placed();
    m_harness->Wait(0.3f);
    EXPECT_EQ(placed(), expected);
    EXPECT_TRUE(Controller()->IsEmbattlePhase());
    EXPECT_EQ(button->IsVisible(), freeAreas() > 0);
}

// The diplomacy panel is whole and leaves the HUD in view round it: none of
// its buttons may lie over one of the HUD's.
TEST_F(ScreenCheckTest, TheDiplomacyPanelCoversNoButtonOfTheHud) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle2.btlx");
    StartWithAllScreens(arguments);
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    CBattleFactionInfo* other = nullptr;
    for (const auto& [id, faction] : Battle()->GetFactionMap())
        if (!faction->IsPlayer()) other = faction.get();
    ASSERT_NE(other, nullptr);
    CVarSet panel;
    CVarSet::AddPointer(panel, other);
    CSceneBase* diplomacy = m_harness->Open("SceneDiplomacyMain", panel);
    ASSERT_NE(diplomacy, nullptr);
    m_harness->Wait(0.5f);
    m_harness->Screenshot();
    std::vector<std::string> faults = CheckButtonsApart(*m_harness, *diplomacy, *m_hud);
    // The panel itself: its favour scale's labels, titles and pictures.
    for (const std::string& fault : CheckScreen(*m_harness, *diplomacy)) faults.push_back(fault);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

// The campaign HUD with its base info tip open and its income rows filled.
TEST_F(ScreenCheckTest, TheCampaignHudIsWholeWithItsListsFilled) {
    StartWithAllScreens();
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    std::vector<std::string> faults;
    const auto check = [&](const char* state) {
        m_harness->Screenshot();
        for (const std::string& fault : CheckScreen(*m_harness, *m_hud))
            faults.push_back(std::string(state) + ": " + fault);
    };
    ASSERT_TRUE(m_harness->Click("btn_base_info"));
    m_harness->Wait(0.3f);
    CElement* tip = m_hud->FindElement("gbox_base_info_tip");
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->IsVisible());
    auto* rows = dynamic_cast<CRepeater*>(m_hud->FindElement("rpt_res_change_info"));
    ASSERT_NE(rows, nullptr);
    // The spacer, coin, food and tech incomes, the rule and the closing spacer at least.
    EXPECT_GE(rows->GetItemCount(), 6);
    // The tip's income and upkeep rows of a resource add up to the net the bar
    // shows beside it.
    const struct {
        const char* bar;
        const char* income;
        const char* cost;
    } resources[] = {{"lbl_round_coin", "ui_ico_coin.png", "ui_ico_coin.png"},
                     {"lbl_round_food", "ui_ico_food.png", "ui_ico_food_cost.png"},
                     {"lbl_round_tech", "ui_ico_tech.png", "ui_ico_tech.png"}};
    for (const auto& resource : resources) {
        int sum = 0;
        int found = 0;
        for (int i = 0; i < rows->GetItemCount(); ++i) {
            CElement* box = rows->GetItem(i)->FindElement("gbox_res_info");
            if (box == nullptr || !box->IsVisible()) continue;
            const auto* icon = dynamic_cast<const CImage*>(box->FindElement("img_res_icon"));
            const auto* value = dynamic_cast<const CLabel*>(box->FindElement("lbl_res_value"));
            if (icon == nullptr || value == nullptr) continue;
            const std::string& name = icon->GetSourceName();
            if (name != resource.income && name != resource.cost) continue;
            sum += std::stoi(value->GetStringValue());
            ++found;
        }
        EXPECT_GT(found, 0) << resource.bar;
        const auto* bar = dynamic_cast<const CLabel*>(m_hud->FindElement(resource.bar));
        ASSERT_NE(bar, nullptr) << resource.bar;
        EXPECT_EQ(std::stoi(bar->GetStringValue()), sum)
            << resource.bar << " shows " << bar->GetStringValue();
    }
    check("base info");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Lines(faults);
}

}  // namespace
