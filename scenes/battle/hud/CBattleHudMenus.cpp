/*
 * Drives the two menus that slide in from the left and the buttons around them. Clicks arrive
 * through Bind, the mana event through Listen, and OnFormLoaded sets the first state for the
 * battle's mode. OnMenuSwitchClick picks the menu by mode and calls its slide method, which sets
 * the open flag at once and keeps the moving flag up until the matching done method runs at the
 * end of the animation. The cached resource box is shared state: opening a menu hides it, and the
 * science button opens nothing while it is visible.
 */
#include "battle/hud/CBattleHudMenus.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle/hud/HudPartClicks.h"
#include "battle/hud/HudSlide.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

constexpr float kSlideTime = 0.3f;
// The conquest menu's travel: its content slides between x = -380, closed, and x = 0, open.
constexpr float kConquestMenuWidth = 380.0f;
// OnRelicClick looks an item up in the relic table only when it is of this category.
constexpr int kRelicCategory = 5;
constexpr float kNameTipY = 140.0f;

}  // namespace

// Only the mana follows an event here. The relic cells wait for a call of RefreshRogueRelics, such
// as the one CBattleHudOutcomes makes after a command of type 210.
void CBattleHudMenus::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kManaChanged, [this](void*) { RefreshRogueMana(); });
}

void CBattleHudMenus::OnFormLoaded() {
    m_countryResInfo = m_hud.Find("gbox_country_res_info");
    CSceneBattleGame::SetShown(m_hud.Find("btn_chall_total_score_reward"), false);
    const CBattleInfo* battle = m_hud.GetBattle();
    // A conquest whose challenges have a total-score ladder shows its way in.
    if (battle != nullptr && battle->GetMode() == EGameMode::kConquest) {
        // Without a kernel or a data system the ladder stays empty, and the button stays hidden as
        // it was set above.
        std::vector<const SConquestScoreRewardSetting*> ladder;
        const CKernel* kernel = m_hud.GetKernel();
        if (const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr)
            GetConquestScoreRewards(*data, battle->GetRefStageId(), ladder);
        CSceneBattleGame::SetShown(m_hud.Find("btn_chall_total_score_reward"), !ladder.empty());
    }
    if (battle != nullptr && battle->GetMode() == EGameMode::kRogue) {
        CSceneBattleGame::SetShown(m_hud.Find("btn_score_info"), true);
        // The menu is hidden before the refresh because RefreshRogueRelics shows it again only
        // when the battle has a relic to put in it.
        CSceneBattleGame::SetShown(m_hud.Find("gbox_rogue_menu"), false);
        RefreshRogueRelics();
    }
}

// The box belongs to the form, so the pointer must not outlive it; OnScienceClick tests for the
// null.
void CBattleHudMenus::OnFormUnloaded() { m_countryResInfo = nullptr; }

// The flag and both switches share one handler, which decides by the battle's mode and not by the
// sender.
void CBattleHudMenus::Bind() {
    using Click = void (CBattleHudMenus::*)(CElement*);
    BindPartClicks<CBattleHudMenus, Click>(
        m_hud, &CSceneBattleGame::GetMenus,
        {
            {"btn_self_flag", &CBattleHudMenus::OnMenuSwitchClick},
            {"btn_conquest_menu_switch", &CBattleHudMenus::OnMenuSwitchClick},
            {"btn_rogue_menu_switch", &CBattleHudMenus::OnMenuSwitchClick},
            {"btn_conquest_menu_close", &CBattleHudMenus::OnConquestMenuCloseClick},
            {"btn_conquest_reward_box", &CBattleHudMenus::OnConquestRewardClick},
            {"btn_science", &CBattleHudMenus::OnScienceClick},
            {"btn_relic", &CBattleHudMenus::OnRelicClick},
            {"btn_chall_total_score_reward", &CBattleHudMenus::OnTotalScoreRewardClick},
        });
}

// The dialog gets the same stage id by which OnFormLoaded decided whether the button shows.
void CBattleHudMenus::OnTotalScoreRewardClick(CElement* /*sender*/) {
    const CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr || !m_hud.InputGate()) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, battle->GetRefStageId());
    m_hud.OpenBattleDialog("SceneChallConquestTotalReward", arguments);
}

// Does nothing outside a conquest, when the menu already has the wanted state, or while a slide
// still runs: a call in mid-slide is dropped, not queued.
void CBattleHudMenus::SlideConquestMenu(bool open) {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kConquest || open == m_conquestMenuOpen) return;
    CElement* content = m_hud.Find("gbox_conquest_menu_content");
    if (content == nullptr || m_conquestMenuMoving) return;
    // Opening hides the resource box before the content moves. Closing leaves it to
    // ConquestMenuSlideDone to bring the box back, so the two do not overlap on the way.
    if (open) CSceneBattleGame::SetShown(m_countryResInfo, false);
    // Both flags change before the animation starts, so IsConquestMenuOpen already tells the new
    // state while the content is still moving.
    m_conquestMenuMoving = true;
    m_conquestMenuOpen = open;
    // The slide may end after the screen is gone, and this part goes with the screen, so the
    // callback asks the handle before it touches this.
    const CSceneAliveHandle alive = m_hud.GetAliveHandle();
    SlideHudElementX(content, open ? -kConquestMenuWidth : 0.0f, open ? 0.0f : -kConquestMenuWidth, kSlideTime,
                     [alive, this, open] {
                         if (alive.IsAlive()) ConquestMenuSlideDone(open);
                     });
}

// Ends a slide: turns the switch image round by its x scale, settles the resource box and lowers
// the moving flag, which lets the next slide start.
void CBattleHudMenus::ConquestMenuSlideDone(bool open) {
    if (CElement* sw = m_hud.Find("imag_conquest_menu_switch")) sw->SetScaleX(open ? -1.0f : 1.0f);
    if (open) {
        CSceneBattleGame::SetShown(m_countryResInfo, false);
    } else {
        ISceneManager* manager = m_hud.GetSceneManager();
        // After closing, the box comes back unless SceneDiplomacyMain is open. Without a scene
        // manager that cannot be asked, and the box is shown.
        CSceneBattleGame::SetShown(m_countryResInfo,
                                   manager == nullptr || manager->FindScene("SceneDiplomacyMain") == nullptr);
    }
    m_conquestMenuMoving = false;
}

void CBattleHudMenus::SlideRogueMenu(bool open) {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kRogue) return;
    auto* grids = dynamic_cast<CRepeater*>(m_hud.Find("rpt_rogue_grids"));
    const int n = grids != nullptr ? grids->GetItemCount() : 0;
    // Set before the early return below, so the back fits the number of cells even when no slide
    // follows: mode 7 for up to two cells, mode 6 from three on.
    if (CElement* back = m_hud.Find("img_rogue_menu_back")) back->SetDrawModeNumber(n < 3 ? 7 : 6);
    CElement* content = m_hud.Find("gbox_rogue_menu_content");
    if (open == m_rogueMenuOpen || content == nullptr || m_rogueMenuMoving) return;
    // The travel follows the number of cells. Four cells 80 wide give w = 320, a content width of
    // 410 and a slide between x = -330 and x = 0, so a strip of 80 remains when closed.
    const float w = (grids != nullptr ? grids->GetItemWidth() : 0.0f) * static_cast<float>(n);
    if (open) CSceneBattleGame::SetShown(m_countryResInfo, false);
    content->SetWidth(w + 90.0f);
    m_rogueMenuMoving = true;
    m_rogueMenuOpen = open;
    const CSceneAliveHandle alive = m_hud.GetAliveHandle();
    SlideHudElementX(content, open ? -(w + 10.0f) : 0.0f, open ? 0.0f : -(w + 10.0f), kSlideTime,
                     [alive, this, open] {
                         if (alive.IsAlive()) RogueMenuSlideDone(open);
                     });
}

// The rogue's mana box gives way only once the menu has fully opened, and returns once it has
// fully closed.
void CBattleHudMenus::RogueMenuSlideDone(bool open) {
    if (CElement* sw = m_hud.Find("img_rogue_menu_switch")) sw->SetScaleX(open ? -1.0f : 1.0f);
    CSceneBattleGame::SetShown(m_hud.Find("gbox_rogue_res_info"), !open);
    m_rogueMenuMoving = false;
}

void CBattleHudMenus::RefreshRogueMana() {
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    // The mana event is listened to in every mode, so other modes are turned away here.
    if (player == nullptr || battle->GetMode() != EGameMode::kRogue) return;
    CElement* box = m_hud.Find("gbox_rogue_res_info");
    PublicMethod::RollLabelNumber(FindChild<CLabel>(box, "lbl_rogue_mana"), player->GetMana());
    // A maximum below 1 means there is none to show: the slash and the second number are hidden
    // and the mana stands alone.
    const int maximum = player->GetProps().MaxMana;
    CSceneBattleGame::SetShown(FindChild(box, "lbl_rogue_slash"), maximum >= 1);
    CElement* max = FindChild(box, "lbl_rogue_max_mana");
    CSceneBattleGame::SetShown(max, maximum >= 1);
    if (maximum >= 1) PublicMethod::SetRawText(max, Format("%d", maximum));
}

// Rebuilds the cells from nothing on each call. With no relic left it returns with an empty row
// and does not touch the menu's visibility.
void CBattleHudMenus::RefreshRogueRelics() {
    CBattleInfo* battle = m_hud.GetBattle();
    auto* grids = dynamic_cast<CRepeater*>(m_hud.Find("rpt_rogue_grids"));
    if (battle == nullptr || grids == nullptr || battle->GetMode() != EGameMode::kRogue) return;
    grids->SetItemCount(0, true);
    std::vector<const SRogueRelicSetting*> relics;
    // Relics without a setting or an item are dropped here, because the loop that fills the rows
    // reads the item without a test.
    for (const CBattleInfo::SRelic& relic : battle->GetRelics()) {
        if (relic.setting != nullptr && relic.setting->Item != nullptr) relics.push_back(relic.setting);
    }
    // Type first, then level, both ascending; equal pairs keep the battle's order. Type and level
    // (2,1), (1,3), (1,1) come out as (1,1), (1,3), (2,1).
    std::stable_sort(relics.begin(), relics.end(),
                     [](const SRogueRelicSetting* a, const SRogueRelicSetting* b) {
                         return a->Type != b->Type ? a->Type < b->Type : a->Level < b->Level;
                     });
    for (const SRogueRelicSetting* relic : relics) {
        CElement* row = grids->AddItems(1);
        if (row == nullptr) continue;
        // The tag carries the item's id to OnRelicClick, which finds the relic by it again.
        if (CElement* button = row->FindElement("btn_relic")) button->SetTag(relic->Item->Id);
        CElement* back = row->FindElement("img_icon_back");
        PublicMethod::SetImageName(back, "");
        PublicMethod::SetEquipBack(back, relic->Item);
        PublicMethod::SetItemIcon(row->FindElement("img_icon"), relic->Item);
        CSceneBattleGame::SetShown(row->FindElement("lbl_level"), false);
    }
    if (relics.empty()) return;
    CSceneBattleGame::SetShown(m_hud.Find("gbox_rogue_menu"), true);
    // Closed, the cells lie left of the screen with only the switch in view.
    if (CElement* content = m_hud.Find("gbox_rogue_menu_content"); content != nullptr && !m_rogueMenuOpen) {
        // This must stay the same sum as in SlideRogueMenu, or the opening slide would start with
        // a jump. An open menu is left alone, since moving it would shut it while its flag still
        // says open.
        const float w = grids->GetItemWidth() * static_cast<float>(relics.size());
        content->SetWidth(w + 90.0f);
        content->SetX(-(w + 10.0f));
    }
}

void CBattleHudMenus::OnMenuSwitchClick(CElement* /*sender*/) {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr) return;
    // The panels close even when the click goes no further; the skill tool is left only once input
    // is open and it is the player's turn.
    m_hud.HidePanels();
    if (!m_hud.InputGate() || !m_hud.IsPlayerTurn()) return;
    m_hud.LeaveSkillTool();
    CKernel* kernel = m_hud.GetKernel();
    const EGameMode mode = battle->GetMode();
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (mode == EGameMode::kRogue) {
        auto* grids = dynamic_cast<CRepeater*>(m_hud.Find("rpt_rogue_grids"));
        if (grids != nullptr && grids->GetItemCount() > 0) SlideRogueMenu(!m_rogueMenuOpen);
        return;
    }
    if (mode == EGameMode::kConquest) {
        // In domain 1 the conquest's switch does nothing.
        if (battle->GetDomain() != 1) SlideConquestMenu(!m_conquestMenuOpen);
        return;
    }
    // The remaining modes have no menu to slide, so the click names the player's country; an
    // expedition does not even do that.
    if (mode == EGameMode::kExpedition || player == nullptr) return;
    CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
    const CElement* flag = m_hud.Find("btn_self_flag");
    if (tip == nullptr || flag == nullptr) return;
    const SGuiRect bounds = flag->GetDesignBounds();
    // The tip points at the flag's centre: a flag at x = 20 with a width of 60 gives 50.
    tip->ShowNameTip(Format("country_%d", player->GetCountryId()), bounds.x + bounds.w * 0.5f,
                     bounds.y + bounds.h * 0.5f, true, 0.0f, 0.0f, 0xffffffffu);
    PublicMethod::SetTipFormY(tip, kNameTipY);
}

void CBattleHudMenus::OnConquestMenuCloseClick(CElement* /*sender*/) {
    // Hides the box round the menu without a slide, so m_conquestMenuOpen keeps its value.
    CSceneBattleGame::SetShown(m_hud.Find("gbox_conquest_menu"), false);
}

void CBattleHudMenus::OnConquestRewardClick(CElement* /*sender*/) {
    m_hud.GetFactionChoice().OnRewardClick();
}

void CBattleHudMenus::OnScienceClick(CElement* /*sender*/) {
    CBattleInfo* battle = m_hud.GetBattle();
    if (!m_hud.InputGate() || battle == nullptr) return;
    m_hud.LeaveSkillTool();
    m_hud.HidePanels();
    if (!m_hud.IsPlayerTurn() || battle->GetMode() != EGameMode::kConquest) return;
    // SlideConquestMenu hides the resource box as it opens the menu; while the box is visible this
    // click opens nothing.
    if (m_countryResInfo != nullptr && m_countryResInfo->IsVisible()) return;
    m_hud.OpenBattleDialog("SceneTactic", CVarSet());
    CSceneBattleGame::SetShown(m_hud.Find("img_conquest_menu_tactic_red_point"), false);
}

void CBattleHudMenus::OnRelicClick(CElement* sender) {
    CKernel* kernel = m_hud.GetKernel();
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // RefreshRogueRelics sets the tag to an item id; a tag of 0 or less names no item.
    if (sender == nullptr || sender->GetTag() <= 0 || data == nullptr) return;
    const SItemSetting* item = GetItemSetting(*data, sender->GetTag());
    const SRogueRelicSetting* relic = item != nullptr && item->Category == kRelicCategory
                                          ? FindRow(GetDataTable<SRogueRelicTable>(*data).Map, item->Id)
                                          : nullptr;
    if (relic == nullptr) return;
    // The relic's buffs, named and joined with the language's comma.
    std::string buffs;
    const std::string comma = PublicMethod::Localise(kernel, "sign_comma");
    for (int id : relic->BuffIds) {
        // The comma goes before each name but the first. A relic without buffs leaves the
        // description empty and still gets its tip.
        if (!buffs.empty()) buffs += comma;
        buffs += PublicMethod::Localise(kernel, Format("buff_name_%d", id));
    }
    CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
    if (tip == nullptr) return;
    const SGuiRect bounds = sender->GetDesignBounds();
    // The tip points at the middle of the cell's top edge.
    tip->ShowNameDescTip(PublicMethod::GetItemName(kernel, item), buffs, bounds.x + bounds.w * 0.5f, bounds.y,
                         false, false, 0.0f, 0.0f);
}
