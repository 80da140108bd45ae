// The HUD's smaller buttons: the base-info list, the menu switches, the
// affair and overlay buttons, the science and reward buttons, the diplomacy
// list and the name tips.
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::Format;
using PublicMethod::Localise;

namespace {

constexpr int kRelicCategory = 5;
constexpr float kNameTipY = 140.0f;
constexpr float kSpacerHeight = 8.0f;
constexpr float kLineHeight = 10.0f;

// Gives null for a null scene or one of another class, so each click handler tests the result
// before using it.
CSceneBattleGame* HudOf(CSceneBase* scene) { return dynamic_cast<CSceneBattleGame*>(scene); }

// A name tip of the key centred on the element.
void ShowNameTipAt(CKernel* kernel, const std::string& key, const CElement* anchor) {
    CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
    if (tip == nullptr || anchor == nullptr) return;
    // The tip is placed on the middle of the anchor: x 100 and width 40 give 120.
    const SGuiRect bounds = anchor->GetDesignBounds();
    tip->ShowNameTip(key, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f, true, 0.0f, 0.0f,
                     0xffffffffu);
}

// A spacer (no icon) or a line row of the base-info list.
void AddPlainRow(CElement* list, float height, bool line) {
    // Plain rows use the same row template as the resource rows, so the resource box is hidden
    // here and the line switched by the flag. A list that is not a CRepeater gets no row.
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return;
    if (CElement* box = row->FindElement("gbox_res_info")) box->SetVisible(false);
    if (CElement* rule = row->FindElement("img_res_line")) rule->SetVisible(line);
    row->SetHeight(height);
}

}  // namespace

// Registers the click handlers by button name. Most of them are plain member functions listed in
// one table, so a new button usually needs one more row there.
void CSceneBattleGame::BindHudButtons() {
    using Click = void (CSceneBattleGame::*)(CElement*);
    struct SRow {
        const char* name;
        Click handler;
    };
    // Several buttons share a handler. Those that must tell their buttons apart compare the
    // sender's id with the same names, so a renamed button has to be changed in both places.
    static const SRow kRows[] = {
        {"btn_base_info", &CSceneBattleGame::OnBaseInfoClick},
        {"btn_challenge_auto_embattle", &CSceneBattleGame::OnAutoEmbattleClick},
        {"btn_self_flag", &CSceneBattleGame::OnMenuSwitchClick},
        {"btn_conquest_menu_switch", &CSceneBattleGame::OnMenuSwitchClick},
        {"btn_rogue_menu_switch", &CSceneBattleGame::OnMenuSwitchClick},
        {"btn_conquest_menu_close", &CSceneBattleGame::OnConquestMenuCloseClick},
        {"btn_conquest_reward_box", &CSceneBattleGame::OnConquestRewardClick},
        {"btn_science", &CSceneBattleGame::OnScienceClick},
        {"btn_affair", &CSceneBattleGame::OnAffairClick},
        {"btn_relation", &CSceneBattleGame::OnOverlayClick},
        {"btn_faction", &CSceneBattleGame::OnOverlayClick},
        {"btn_march", &CSceneBattleGame::OnOverlayClick},
        {"btn_filter_other", &CSceneBattleGame::OnFilterOtherClick},
        {"btn_heraldic_show", &CSceneBattleGame::OnHeraldicClick},
        {"btn_heraldic_hide", &CSceneBattleGame::OnHeraldicClick},
        {"btn_relic", &CSceneBattleGame::OnRelicClick},
        {"btn_role_desc", &CSceneBattleGame::OnNameTipClick},
        {"btn_rogue_score_info", &CSceneBattleGame::OnNameTipClick},
        {"btn_rogue_mana_info", &CSceneBattleGame::OnNameTipClick},
        {"btn_map_general_count", &CSceneBattleGame::OnNameTipClick},
        {"btn_map_city_count", &CSceneBattleGame::OnNameTipClick},
        {"btn_default_building_order", &CSceneBattleGame::OnDefaultBuildingOrderClick},
    };
    for (const SRow& row : kRows) {
        const Click handler = row.handler;
        // The lambda captures the member pointer by value and no HUD pointer; the HUD is taken
        // from the scene passed in with each click.
        RegisterGuiEvent(SGuiEventRecord::kEventClick, row.name,
                         [handler](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                             if (CSceneBattleGame* hud = HudOf(scene)) (hud->*handler)(sender);
                         });
    }
    // Kept out of the table because it has no member handler of its own. The dialog receives the
    // battle's reference stage id as its one argument.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_chall_total_score_reward",
                     [](CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
                         CSceneBattleGame* hud = HudOf(scene);
                         const CBattleInfo* battle = hud != nullptr ? hud->GetBattle() : nullptr;
                         if (battle == nullptr || !hud->InputGate()) return;
                         CVarSet arguments;
                         CVarSet::AddInt(arguments, battle->GetRefStageId());
                         hud->OpenBattleDialog("SceneChallConquestTotalReward", arguments);
                     });
}

void CSceneBattleGame::OnBaseInfoClick(CElement* /*sender*/) {
    CElement* box = Find("gbox_base_info_tip");
    m_tips->Toggle(box);
    // Toggle may have just closed the box, so the rows are built only when it ended up visible.
    if (box != nullptr && box->IsVisible()) FillResourceChanges();
}

// Rebuilds the list from nothing: income rows, a line, then cost rows, with a spacer at each end.
void CSceneBattleGame::FillResourceChanges() {
    auto* list = dynamic_cast<CRepeater*>(Find("rpt_res_change_info"));
    CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (list == nullptr) return;
    // Cleared before the player check, so that a battle without a player leaves an empty list and
    // not stale figures.
    list->SetItemCount(0, true);
    if (player == nullptr) return;
    AddPlainRow(list, kSpacerHeight, false);
    AddResourceChangeRow(list, "ui_ico_coin.png", player->GetIncomeCoin(true));
    AddResourceChangeRow(list, "ui_ico_food.png", player->GetIncomeFood(true));
    AddResourceChangeRow(list, "ui_ico_tech.png", player->GetIncomeTech(true));
    AddPlainRow(list, kLineHeight, true);
    int jobs[3] = {0, 0, 0};
    // The arrays here run coin, food, tech, while the call fills coin, tech, food; hence the index
    // order 0, 2, 1. Outside conquest mode the job costs stay zero and just the tributes count.
    if (battle->GetMode() == EGameMode::kConquest) player->GetJobsCost(jobs[0], jobs[2], jobs[1]);
    // Coin, food, tech: a stock that cannot pay its jobs shows the tribute alone.
    const int stocks[] = {player->GetCoin() + player->GetIncomeCoin(true),
                          player->GetFood() + player->GetIncomeFood(true),
                          player->GetTech() + player->GetIncomeTech(true)};
    const int tributes[] = {player->GetTributeCoin(), player->GetFoodCost(), player->GetTributeTech()};
    const char* const icons[] = {"ui_ico_coin.png", "ui_ico_food_cost.png", "ui_ico_tech.png"};
    for (int i = 0; i < 3; ++i) {
        // With jobs 120 and tribute 30, a stock of 150 gives a cost of 150, while a stock of 100
        // cannot cover the jobs and gives 30. The cost is passed on negated, and a cost of zero
        // adds no row.
        const int cost = stocks[i] < jobs[i] ? tributes[i] : jobs[i] + tributes[i];
        if (cost > 0) AddResourceChangeRow(list, icons[i], -cost);
    }
    AddPlainRow(list, kSpacerHeight, false);
    // The list lays its rows one item height apart: the box holds them all.
    const float rows = list->GetItemHeight() * static_cast<float>(list->GetItemCount());
    // The count includes the spacers and the line. Eight rows at an item height of 30 make a list
    // of 240 and a box of 260.
    list->SetHeight(rows);
    if (CElement* box = Find("gbox_base_info_tip")) box->SetHeight(rows + 20.0f);
    // The heights were changed by hand, so the form is laid out again afterwards.
    if (m_form != nullptr) m_form->DoLayout();
}

// One handler for the flag and both menu switches; the battle's mode decides whether a menu slides
// or a country tip appears.
void CSceneBattleGame::OnMenuSwitchClick(CElement* /*sender*/) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    // Comes before the input and turn checks, so a click closes open panels even when nothing else
    // is allowed.
    HidePanels();
    if (!InputGate() || !IsPlayerTurn()) return;
    LeaveSkillTool();
    CKernel* kernel = GetKernel();
    const EGameMode mode = battle->GetMode();
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (mode == EGameMode::kRogue) {
        auto* grids = dynamic_cast<CRepeater*>(Find("rpt_rogue_grids"));
        // With no relic cells there is nothing to slide out, so the click ends here.
        if (grids != nullptr && grids->GetItemCount() > 0) SlideRogueMenu(!m_rogueMenuOpen);
        return;
    }
    if (mode == EGameMode::kConquest) {
        // In domain 1 the conquest menu is not toggled by this click.
        if (battle->GetDomain() != 1) SlideConquestMenu(!m_conquestMenuOpen);
        return;
    }
    // The modes left over show the name of the player's country at the flag, except expedition,
    // which shows nothing.
    if (mode == EGameMode::kExpedition || player == nullptr) return;
    CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
    const CElement* flag = Find("btn_self_flag");
    if (tip == nullptr || flag == nullptr) return;
    const SGuiRect bounds = flag->GetDesignBounds();
    tip->ShowNameTip(Format("country_%d", player->GetCountryId()), bounds.x + bounds.w * 0.5f,
                     bounds.y + bounds.h * 0.5f, true, 0.0f, 0.0f, 0xffffffffu);
    // Must follow ShowNameTip, which is given the flag's centre; the form's y is then set to the
    // fixed 140.
    PublicMethod::SetTipFormY(tip, kNameTipY);
}

void CSceneBattleGame::OnConquestMenuCloseClick(CElement* /*sender*/) {
    // Hides the whole menu box without a slide. m_conquestMenuOpen is not touched, so the next
    // switch click still acts on the old state.
    SetShown(Find("gbox_conquest_menu"), false);
}

void CSceneBattleGame::OnConquestRewardClick(CElement* /*sender*/) { m_factionChoice->OnRewardClick(); }

// Unlike the menu switch, this leaves the panels alone when the input gate refuses. Past the gate
// they are hidden even if it is not the player's turn.
void CSceneBattleGame::OnScienceClick(CElement* /*sender*/) {
    CBattleInfo* battle = GetBattle();
    if (!InputGate() || battle == nullptr) return;
    LeaveSkillTool();
    HidePanels();
    if (!IsPlayerTurn() || battle->GetMode() != EGameMode::kConquest) return;
    // Opening the conquest menu hides the country resource box and closing it brings the box back,
    // so a visible box stands for a closed menu and the click is ignored.
    if (m_countryResInfo != nullptr && m_countryResInfo->IsVisible()) return;
    OpenBattleDialog("SceneTactic", CVarSet());
    SetShown(Find("img_conquest_menu_tactic_red_point"), false);
}

// Switches the camera between the normal and the strategic zoom mark. Panels and menus are put
// away first, even if the camera then cannot move.
void CSceneBattleGame::OnAffairClick(CElement* /*sender*/) {
    HidePanels();
    // Both menus can be told to close without asking the mode, since each slide method returns at
    // once in a mode that is not its own.
    SlideConquestMenu(false);
    SlideRogueMenu(false);
    CBattleGameController* controller = GetController();
    CBattleGameMap* map = GetMap();
    CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (controller == nullptr || battle == nullptr || camera == nullptr || !IsCameraStill() || !InputGate())
        return;
    float x = camera->GetCenterX();
    float y = camera->GetCenterY();
    // A selected area becomes the new centre; without one the camera zooms where it stands.
    if (const CBattleAreaInfo* area = map->GetSelectedArea()) {
        const SBattlePoint centre = area->GetCenterPos();
        x = static_cast<float>(centre.X);
        y = static_cast<float>(centre.Y);
    }
    // View 1 goes to the normal mark and any other view to the strategic one. A mark of zero or
    // less means no move.
    const bool strategic = controller->GetStrategicView() == 1;
    const float zoom = strategic ? battle->GetNormalZoomMark() : battle->GetStrategicZoomMark();
    if (zoom > 0.0f) camera->MoveToAndZoom(false, x, y, zoom);
}

void CSceneBattleGame::OnOverlayClick(CElement* sender) {
    CBattleGameController* controller = GetController();
    if (controller == nullptr || sender == nullptr || !IsCameraStill() || !InputGate()) return;
    HidePanels();
    // The position in this array is the mode number handed to the controller: btn_relation is 0,
    // btn_faction 1, btn_march 2. RefreshOverlayButtons lists the buttons in the same order, and
    // the two must stay in step.
    static const char* const kOverlays[] = {"btn_relation", "btn_faction", "btn_march"};
    for (int mode = 0; mode < 3; ++mode)
        if (sender->GetId() == kOverlays[mode]) controller->SetStrategicMode(mode);
    // Reads the mode back from the controller, so it has to run after SetStrategicMode.
    RefreshOverlayButtons();
    m_turnBar->Refresh();
}

void CSceneBattleGame::RefreshOverlayButtons() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    struct SOverlay {
        const char* button;
        const char* image;
        const char* light;
    };
    static const SOverlay kOverlays[] = {
        {"btn_relation", "ui_btn_relation.png", "ui_btn_relation_light.png"},
        {"btn_faction", "ui_btn_faction.png", "ui_btn_faction_light.png"},
        {"btn_march", "ui_btn_march.png", "ui_btn_march_light.png"},
    };
    int mode = controller->GetStrategicMode();
    // A mode outside 0 to 2 lights the relation button instead of leaving all three dark.
    if (mode < 0 || mode > 2) mode = 0;
    for (int i = 0; i < 3; ++i) {
        CElement* button = Find(kOverlays[i].button);
        // The child has the same name in each of the three buttons, so it is looked up inside the
        // button and not in the whole form.
        CElement* icon = button != nullptr ? button->FindElement("img_relation_ico") : nullptr;
        PublicMethod::SetImageName(icon, i == mode ? kOverlays[i].light : kOverlays[i].image);
    }
}

void CSceneBattleGame::OnFilterOtherClick(CElement* /*sender*/) {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    controller->SetFilterOther(!controller->IsFilterOther());
    // Uses the value after the flip: the image is visible while the filter is off and hidden while
    // it is on.
    SetShown(Find("img_filter_other"), !controller->IsFilterOther());
}

void CSceneBattleGame::OnHeraldicClick(CElement* sender) {
    // The show button makes the list visible; the hide button, having another id, hides it.
    if (sender != nullptr) SetShown(Find("gbox_heraldic_list"), sender->GetId() == "btn_heraldic_show");
}

void CSceneBattleGame::OnRelicClick(CElement* sender) {
    CKernel* kernel = GetKernel();
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // The tag holds the relic's item id, written by RefreshRogueRelics. A button whose tag is zero
    // or less has no relic to describe.
    if (sender == nullptr || sender->GetTag() <= 0 || data == nullptr) return;
    const SItemSetting* item = GetItemSetting(*data, sender->GetTag());
    // The relic table is searched by item id, and only for items of the relic category. Another
    // item leaves relic null and no tip opens.
    const SRogueRelicSetting* relic = item != nullptr && item->Category == kRelicCategory
                                          ? FindRow(GetDataTable<SRogueRelicTable>(*data).Map, item->Id)
                                          : nullptr;
    if (relic == nullptr) return;
    // The relic's buffs, named and joined with the language's comma.
    std::string buffs;
    const std::string comma = PublicMethod::Localise(kernel, "sign_comma");
    for (int id : relic->BuffIds) {
        // The comma goes in front of each name but the first, so three buffs get two commas and a
        // single one gets none.
        if (!buffs.empty()) buffs += comma;
        buffs += PublicMethod::Localise(kernel, Format("buff_name_%d", id));
    }
    CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
    if (tip == nullptr) return;
    const SGuiRect bounds = sender->GetDesignBounds();
    // Anchored at the middle of the button's top edge, not at its centre as the name tips are.
    tip->ShowNameDescTip(PublicMethod::GetItemName(kernel, item), buffs, bounds.x + bounds.w * 0.5f, bounds.y,
                         false, false, 0.0f, 0.0f);
}

// Four buttons have a fixed text key in the table. The role button is treated apart because its
// key depends on the player's role and on the button's tag.
void CSceneBattleGame::OnNameTipClick(CElement* sender) {
    if (sender == nullptr) return;
    struct STip {
        const char* button;
        const char* key;
    };
    static const STip kTips[] = {
        {"btn_rogue_score_info", "rogue_score_tips"},
        {"btn_rogue_mana_info", "rogue_mana_tips"},
        {"btn_map_general_count", "report_tips_1"},
        {"btn_map_city_count", "report_tips_2"},
    };
    for (const STip& tip : kTips) {
        if (sender->GetId() == tip.button) {
            ShowNameTipAt(GetKernel(), tip.key, sender);
            return;
        }
    }
    if (sender->GetId() != "btn_role_desc") return;
    CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    const SConquestCountrySetting* role = player != nullptr ? player->GetRoleSetting() : nullptr;
    // The tip scene is opened only once a role is known, so no empty tip appears for a player
    // without one.
    CSceneTip* tip = role != nullptr ? PublicMethod::OpenTipScene(GetKernel()) : nullptr;
    if (tip == nullptr) return;
    const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
    // Role 2 and tag 3 give the key faction_role_desc_2_3. The tip stands at the last touch and
    // not at the button.
    tip->ShowNameTip(Format("faction_role_desc_%d_%d", role->Role, sender->GetTag()), touch.x, touch.y, true,
                     0.0f, 0.0f, 0xffffffffu);
}

void CSceneBattleGame::OnDefaultBuildingOrderClick(CElement* /*sender*/) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || !InputGate()) return;
    LeaveSkillTool();
    // Steps through 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 is 0.
    battle->SetDefaultBuildingOrder((battle->GetDefaultBuildingOrder() + 1) % 3);
    // The report draws the current order, so it is refreshed after the battle holds the new value.
    m_report->RefreshDefaultBuildingOrder();
}
