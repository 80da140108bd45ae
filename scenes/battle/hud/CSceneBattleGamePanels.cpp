// The battle screen's own panels: the menus, the affair boxes, the selection,
// the faction choice, and the handlers of finished commands and missions.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "base/knLog.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudDrops.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsShow.h"
#include "ports/IGuideSystem.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

constexpr float kSlideTime = 0.3f;
constexpr float kConquestMenuWidth = 380.0f;
// These ids choose the class that CreateAction builds, and SlideX casts the results to CUIMove and
// CUICallFunc without a check. An id and its cast must be changed together.
constexpr int kMoveAction = 2;
constexpr int kCallAction = 36;
constexpr int kMissionGoal = 10;

// Moves the element's x from `from` to `to` in the slide time, then calls done.
void SlideX(CElement* element, float from, float to, std::function<void()> done) {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    element->SetX(from);
    // Without an action manager the element jumps to its end position and done runs before SlideX
    // returns. Callers must therefore have their own state set before the call.
    if (actions == nullptr) {
        element->SetX(to);
        done();
        return;
    }
    // Stops whatever still runs on this element, so that an older move cannot pull against the new
    // one.
    actions->StopActionsOf(element);
    auto* move = static_cast<CUIMove*>(actions->CreateAction(kMoveAction));
    move->Prepare(kSlideTime);
    move->fromX = from;
    move->toX = to;
    // Opening the conquest menu runs from -380 to 0, which gives a delta of 380; closing gives
    // -380.
    move->deltaX = to - from;
    move->lockY = true;
    auto* call = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
    call->callback = std::move(done);
    // The order in the set is the order of play: the move first, then the call that reports the
    // end.
    CVarSet steps;
    CVarSet::AddPointer(steps, move);
    CVarSet::AddPointer(steps, call);
    if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(element);
}

}  // namespace

// ---- Fixed panels ----

void CSceneBattleGame::HidePanels() {
    // The legion button is not among the tips that m_tips closes, so it is hidden separately.
    SetShown(Find("btn_legion_info"), false);
    m_tips->HideOpen();
}

void CSceneBattleGame::RefreshAffairBoxes() {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    const int view = controller->GetStrategicView();
    // Any view other than 0 and 1 leaves the boxes and the overlay buttons as they are.
    if (view != 0 && view != 1) return;
    // The diplomacy panel's faction boxes stand where the affair buttons are.
    ISceneManager* manager = GetSceneManager();
    const IScene* diplomacy = manager != nullptr ? manager->FindScene("SceneDiplomacyMain") : nullptr;
    // Finding the scene is not enough: it must also be alive to count as covering the boxes.
    const bool covered = diplomacy != nullptr && manager->IsSceneAlive(diplomacy);
    // At most one of the two boxes is visible: the inner one in view 0, the outer one in view 1,
    // neither while the diplomacy panel covers them.
    SetShown(m_innerAffair, view == 0 && !covered);
    SetShown(m_outerAffair, view == 1 && !covered);
    RefreshOverlayButtons();
}

// ---- Menus ----

void CSceneBattleGame::SlideConquestMenu(bool open) {
    CBattleInfo* battle = GetBattle();
    // A request for the state the menu already has ends here, so callers may ask it to close
    // without looking first.
    if (battle == nullptr || battle->GetMode() != EGameMode::kConquest || open == m_conquestMenuOpen) return;
    CElement* content = Find("gbox_conquest_menu_content");
    // While a slide is running further requests are dropped, not queued. ConquestMenuSlideDone
    // lifts the block.
    if (content == nullptr || m_conquestMenuMoving) return;
    if (open) SetShown(m_countryResInfo, false);
    // Set before SlideX, which may call done at once. Set afterwards, the flag would stay true and
    // the menu could not move again.
    m_conquestMenuMoving = true;
    m_conquestMenuOpen = open;
    // The callback can fire after the scene is gone, so it asks this handle before it touches the
    // captured this pointer.
    const CSceneAliveHandle alive = GetAliveHandle();
    SlideX(content, open ? -kConquestMenuWidth : 0.0f, open ? 0.0f : -kConquestMenuWidth,
           [alive, this, open] {
               if (alive.IsAlive()) ConquestMenuSlideDone(open);
           });
}

void CSceneBattleGame::ConquestMenuSlideDone(bool open) {
    // A scale of -1 mirrors the switch image, so it points the other way while the menu is open.
    if (CElement* sw = Find("imag_conquest_menu_switch")) sw->SetScaleX(open ? -1.0f : 1.0f);
    if (open) {
        SetShown(m_countryResInfo, false);
    } else {
        ISceneManager* manager = GetSceneManager();
        // The country resource box returns with a closed menu unless the diplomacy scene is there.
        // A missing manager counts as no such scene.
        SetShown(m_countryResInfo, manager == nullptr || manager->FindScene("SceneDiplomacyMain") == nullptr);
    }
    m_conquestMenuMoving = false;
}

void CSceneBattleGame::SlideRogueMenu(bool open) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kRogue) return;
    auto* grids = dynamic_cast<CRepeater*>(Find("rpt_rogue_grids"));
    const int n = grids != nullptr ? grids->GetItemCount() : 0;
    // Done before the early return below, so the backing follows the number of cells even when the
    // menu does not move. Two cells give mode 7, three give 6.
    if (CElement* back = Find("img_rogue_menu_back")) back->SetDrawModeNumber(n < 3 ? 7 : 6);
    CElement* content = Find("gbox_rogue_menu_content");
    if (open == m_rogueMenuOpen || content == nullptr || m_rogueMenuMoving) return;
    // The slide distance grows with the relics. Three cells of width 60 give w 180, a content
    // width of 270 and a closed x of -190, which leaves 80 of the content in view.
    const float w = (grids != nullptr ? grids->GetItemWidth() : 0.0f) * static_cast<float>(n);
    if (open) SetShown(m_countryResInfo, false);
    content->SetWidth(w + 90.0f);
    // As with the conquest menu, both flags must be set before SlideX, because its callback may
    // run at once.
    m_rogueMenuMoving = true;
    m_rogueMenuOpen = open;
    const CSceneAliveHandle alive = GetAliveHandle();
    SlideX(content, open ? -(w + 10.0f) : 0.0f, open ? 0.0f : -(w + 10.0f), [alive, this, open] {
        if (alive.IsAlive()) RogueMenuSlideDone(open);
    });
}

void CSceneBattleGame::RogueMenuSlideDone(bool open) {
    if (CElement* sw = Find("img_rogue_menu_switch")) sw->SetScaleX(open ? -1.0f : 1.0f);
    // The rogue resource box gives way to the open menu and returns when the menu has closed.
    SetShown(Find("gbox_rogue_res_info"), !open);
    m_rogueMenuMoving = false;
}

// ---- Selection ----

void CSceneBattleGame::ApplyDeferredArea() {
    // Selects an area that was put aside until the map could take it. Each early return keeps
    // m_deferredArea, so a later call can try again.
    CBattleGameMap* map = GetMap();
    // An area that is already selected wins: the deferred one is not allowed to replace it.
    if (m_deferredArea == nullptr || map == nullptr || map->GetSelectedArea() != nullptr) return;
    CKernel* kernel = GetKernel();
    if (kernel == nullptr || kernel->GetEntity("Camera") == nullptr) return;
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return;
    const IGuideSystem* guide = kernel->GetGuideSystem();
    // A guide with a target may select the area even while input is blocked; without one, blocked
    // input postpones the selection.
    if (!(guide != nullptr && guide->HasTarget()) && controller->IsInputBlocked()) return;
    map->SetSelectedArea(m_deferredArea);
    // Cleared after use, so one deferred area is applied once.
    m_deferredArea = nullptr;
}

// Tests who holds the area now: its legion must belong to the player's faction. An area without a
// legion, or a battle without a player, gives false.
bool CSceneBattleGame::IsPlayerCapture(const CBattleAreaInfo* area) const {
    CBattleInfo* battle = GetBattle();
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    return legion != nullptr && player != nullptr && legion->GetFaction() == player;
}

void CSceneBattleGame::SelectAreaIfAllowed(CBattleAreaInfo* area) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* current = battle != nullptr ? battle->GetCurrentFaction() : nullptr;
    // The user is just watching during auto-play or when the current faction is not a player's.
    // Without a current faction this is false, and the checks below decide.
    const bool watching =
        current != nullptr && controller != nullptr && (controller->IsAutoMode() || !current->IsPlayer());
    // Only an area with a legion can be selected here; otherwise the map keeps the selection it
    // has.
    if (!watching && controller != nullptr && !controller->IsAutoFinish() && area != nullptr &&
        area->GetLegion() != nullptr) {
        if (CBattleGameMap* map = GetMap()) map->SetSelectedArea(area);
    }
    // Runs whether or not the selection was changed, so an open report still catches up.
    RefreshCityReport();
}

// ---- Observer handlers ----

void CSceneBattleGame::OnCommandFinished(IBattleCommand* command) {
    // Work that depends on the command type comes first, then a set of refreshes shared by all
    // types, including those the switch does not name.
    if (command == nullptr) return;
    switch (command->GetType()) {
        case 50:
            m_drops->RefreshPackButton();
            break;
        case 60:
        case 61:
            // An embattle or a recall opens or fills an embattle area.
            m_turnBar->RefreshChallengeButtons();
            [[fallthrough]];
        // Reached directly by these types and by 60 and 61 falling through, so those two refresh
        // the challenge buttons as well as the function bar and the report.
        case 70:
        case 80:
        case 81:
        case 82:
        case 90:
        case 230:
            m_functionBar->Refresh();
            RefreshCityReport();
            break;
        case 132:
            RefreshCityReport();
            break;
        // The braces give the locals their own scope; without them the later case labels would
        // jump past their initialisation, which C++ does not allow.
        case 123: {
            CBattleInfo* battle = GetBattle();
            const CBattleFactionInfo* faction = command->GetActingFaction();
            // A command from the player's own faction opens nothing. For another faction the
            // dialog receives 5 and that faction's id, in this order.
            if (battle != nullptr && faction != nullptr && faction != battle->GetPlayerFaction()) {
                CVarSet arguments;
                CVarSet::AddInt(arguments, 5);
                CVarSet::AddInt(arguments, faction->GetId());
                OpenBattleDialog("SceneDiplomacyBeRequest", arguments);
            }
            break;
        }
        case 200:
        case 201:
            // Passes the current selection through the usual rules again. This also refreshes the
            // report, even when nothing is selected.
            if (CBattleGameMap* map = GetMap()) SelectAreaIfAllowed(map->GetSelectedArea());
            break;
        case 210:
            RefreshRogueRelics();
            break;
        default:
            break;
    }
    m_turnBar->RefreshBaseInfo();
    m_diplomacyBar->RefreshList();
    RefreshIdleCounts();
    // Raised last, so scene listeners are told after the HUD's own parts have been refreshed.
    RaiseSceneEvent("FinishCommand", command);
}

void CSceneBattleGame::OnMissionChanged(CBattleGoalInfo* goal) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    // Only goals of category 10 are handled; any other goal leaves the mission button alone.
    if (goal == nullptr || goal->GetCategory() != kMissionGoal || controller == nullptr || battle == nullptr)
        return;
    // Hidden first and shown again below if missions remain, so finishing the last one leaves the
    // button hidden. In domain 1 it stays hidden.
    SetShown(m_turnBar->GetMissionButton(), false);
    const bool domainOne = battle->GetDomain() == 1;
    if (!domainOne && !CBattleHudTurnBar::AllMissionsDone(*battle)) {
        SetShown(m_turnBar->GetMissionButton(), true);
        SetShown(Find("gbox_new_mission_red_point"), true);
    }
    // Auto-play still gets the button update above, but neither the panels nor the tip are
    // touched.
    if (controller->IsAutoMode()) return;
    HidePanels();
    if (domainOne) return;
    // The dialog is handed the goal itself, so its current value is brought up to date before the
    // pointer goes into the arguments.
    goal->UpdateCurrentValue();
    CVarSet arguments;
    CVarSet::AddPointer(arguments, goal);
    OpenBattleDialog("SceneTip", arguments);
}

// ---- Helpers ----

CElement* CSceneBattleGame::AddAreaGainRow(CElement* list, const std::string& icon, const std::string& text,
                                           bool back) {
    // Adds one row and returns it for further changes, or null if the list is not a CRepeater or
    // yields no row. Missing children of the row are skipped.
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return nullptr;
    SetShown(row->FindElement("img_add_icon_back"), back);
    if (auto* image = FindChild<CImage>(row, "img_add_icon")) {
        image->SetImage(icon);
        image->SetSize(30.0f, 30.0f);
    }
    PublicMethod::SetRawText(row->FindElement("lbl_add_value"), text);
    return row;
}

CElement* CSceneBattleGame::AddAreaBarRow(CElement* list, const std::string& icon, const std::string& text,
                                          uint32_t colour, bool bigFont, float ratio) {
    // Builds on the plain gain row with its backing hidden, then adds the coloured bar and the
    // font.
    CElement* row = AddAreaGainRow(list, icon, text, false);
    if (row == nullptr) return nullptr;
    if (CElement* bar = row->FindElement("img_hp_back")) {
        bar->SetColor(colour);
        // The ratio scales a full height of 28, so 0.5 gives 14. It is not clamped here, and the
        // caller has to keep it within range.
        bar->SetHeight(28.0f * ratio);
        bar->SetVisible(true);
    }
    if (CElement* value = row->FindElement("lbl_add_value"))
        value->SetFont(bigFont ? "font_text_1" : "font_text_2o");
    return row;
}

// The sign of the value matters: FillResourceChanges passes income as it is and costs negated, and
// FormatGain picks both the text and the colour from the value.
CElement* CSceneBattleGame::AddResourceChangeRow(CElement* list, const std::string& icon, int value) {
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return nullptr;
    CElement* box = row->FindElement("gbox_res_info");
    SetShown(box, true);
    PublicMethod::SetImageName(FindChild(box, "img_res_icon"), icon);
    if (auto* label = FindChild<CLabel>(box, "lbl_res_value")) {
        uint32_t colour = 0;
        label->SetString(CBattleHudTurnBar::FormatGain(value, &colour));
        label->SetTextColor(colour);
    }
    // The row takes the height of its box; rows made without the box get their height from their
    // caller.
    if (box != nullptr) row->SetHeight(box->GetHeight());
    return row;
}

// Fills a debug box in two steps: the text at once, the box height a moment later, when the
// label's text height is read. Empty text hides the box and schedules nothing.
void CSceneBattleGame::ShowUnitDebugInfo(CElement* label, const std::string& text) {
    CElement* box = label != nullptr ? label->GetParent() : nullptr;
    if (box == nullptr) return;
    if (text.empty()) {
        box->SetVisible(false);
        return;
    }
    box->SetVisible(true);
    PublicMethod::SetRawText(label, text);
    auto* scheduler =
        GetKernel() != nullptr ? dynamic_cast<IScheduler*>(GetKernel()->GetScheduler()) : nullptr;
    if (scheduler == nullptr) return;
    const CSceneAliveHandle alive = GetAliveHandle();
    // The label's name is kept instead of its pointer, because the element may be gone when the
    // callback runs; it is then looked up again.
    const std::string name = label->GetId();
    scheduler->ScheduleCallback(0.05f, [alive, this, name] {
        if (!alive.IsAlive() || m_form == nullptr) return;
        auto* shown = dynamic_cast<CLabel*>(Find(name.c_str()));
        // The box follows the text with 20 to spare: a text height of 60 makes it 80.
        if (shown != nullptr && shown->GetParent() != nullptr)
            shown->GetParent()->SetHeight(shown->GetTextHeight() + 20.0f);
    });
}

// ---- Report panels (the core's) ----

// The open report panel follows the battle.
void CSceneBattleGame::RefreshCityReport() {
    // A hidden report is left alone, so callers can ask for a refresh at any time.
    if (m_report->IsShown()) m_report->RefreshContent();
}
// One cell per relic the battle carries, in type and level order.
void CSceneBattleGame::RefreshRogueRelics() {
    CBattleInfo* battle = GetBattle();
    auto* grids = dynamic_cast<CRepeater*>(Find("rpt_rogue_grids"));
    if (battle == nullptr || grids == nullptr || battle->GetMode() != EGameMode::kRogue) return;
    // The cells are rebuilt from zero, so calling this after each relic change does not double
    // them.
    grids->SetItemCount(0, true);
    std::vector<const SRogueRelicSetting*> relics;
    for (const CBattleInfo::SRelic& relic : battle->GetRelics()) {
        // Relics without a setting or an item are dropped here, because the loop below reads
        // relic->Item->Id without a check.
        if (relic.setting != nullptr && relic.setting->Item != nullptr) relics.push_back(relic.setting);
    }
    // Type decides first, level second: (2,1), (1,3), (1,1) become (1,1), (1,3), (2,1). Relics
    // equal in both keep the order in which the battle holds them.
    std::stable_sort(relics.begin(), relics.end(),
                     [](const SRogueRelicSetting* a, const SRogueRelicSetting* b) {
                         return a->Type != b->Type ? a->Type < b->Type : a->Level < b->Level;
                     });
    for (const SRogueRelicSetting* relic : relics) {
        CElement* row = grids->AddItems(1);
        if (row == nullptr) continue;
        // OnRelicClick reads this tag to find the relic again, so it must be the item's id and not
        // the cell's position.
        if (CElement* button = row->FindElement("btn_relic")) button->SetTag(relic->Item->Id);
        CElement* back = row->FindElement("img_icon_back");
        PublicMethod::SetImageName(back, "");
        PublicMethod::SetEquipBack(back, relic->Item);
        PublicMethod::SetItemIcon(row->FindElement("img_icon"), relic->Item);
        SetShown(row->FindElement("lbl_level"), false);
    }
    // With no relics the menu box is not shown from here, and its content keeps its size and
    // place.
    if (relics.empty()) return;
    SetShown(Find("gbox_rogue_menu"), true);
    // Closed, the cells lie left of the screen with only the switch in view.
    if (CElement* content = Find("gbox_rogue_menu_content"); content != nullptr && !m_rogueMenuOpen) {
        // Same sums as in SlideRogueMenu, and they must stay equal or the next slide starts with a
        // jump. Two cells of 60 give w 120, width 210 and x -130. An open menu is not moved.
        const float w = grids->GetItemWidth() * static_cast<float>(relics.size());
        content->SetWidth(w + 90.0f);
        content->SetX(-(w + 10.0f));
    }
}
