/*
 * Wires the strategy group widgets to their handlers and keeps the badge lookup and idle counts
 * behind them. Bind registers lambdas that capture nothing: each finds its target again from the
 * scene or kernel it is given. Presses go to the map touch part, which owns the drag and the
 * selection, while clicks come back here to toggle the list, step through idle groups or move a
 * legion. The badge map holds raw pointers into the form, so it is emptied when the form unloads.
 */
#include "battle/hud/CBattleHudGroupBar.h"

#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CGameStrategy.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudAffairs.h"
#include "battle/hud/CBattleHudMapTouches.h"
#include "battle/hud/CBattleHudTaskMenu.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "widgets/CLabel.h"

namespace {

// Null when the scene is not a battle screen, so a handler that gets another scene does nothing.
CBattleHudGroupBar* BarOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetGroupBar() : nullptr;
}

CBattleHudMapTouches* TouchesOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetMapTouches() : nullptr;
}

}  // namespace

// The badges belong to the form, so their pointers must not outlive it; GetBadge then returns null
// until SetGroupBadge fills the map again.
void CBattleHudGroupBar::OnFormUnloaded() { m_groupBadges.clear(); }

void CBattleHudGroupBar::Bind() {
    // A badge pressed starts its drag or selects its group.
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventPressed, "btn_strategy_legion_add",
                           [](CKernel*, CElement* sender, CSceneBase* scene) {
                               CBattleHudMapTouches* touches = TouchesOf(scene);
                               if (touches != nullptr && sender != nullptr)
                                   touches->BeginGroupAddDrag(sender->GetTag());
                           });
    // Press and release work as a pair on this badge: the press selects the group by the badge's
    // tag, and the release inside it opens the task menu for a group. The tag therefore has to
    // hold the group id.
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventPressed, "btn_strategy_legion_group",
                           [](CKernel*, CElement* sender, CSceneBase* scene) {
                               CBattleHudMapTouches* touches = TouchesOf(scene);
                               if (touches != nullptr && sender != nullptr)
                                   touches->SelectStrategyGroup(sender->GetTag());
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventReleasedInside, "btn_strategy_legion_group",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (auto* hud = dynamic_cast<CSceneBattleGame*>(scene))
                                   hud->GetTaskMenu().OpenForGroup();
                           });
    // The same badge also has a pressed handler that starts a drag. A click joins the selected
    // area's legion to the group, while a drag joins the legion under the finger at release.
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_strategy_legion_add",
                           [](CKernel*, CElement* sender, CSceneBase* scene) {
                               if (CBattleHudGroupBar* bar = BarOf(scene)) bar->OnGroupAddClick(sender);
                           });
    // This handler needs only the kernel, since the tip is a scene of its own. It is placed at the
    // last recorded touch.
    m_hud.RegisterGuiEvent(
        SGuiEventRecord::kEventClick, "btn_strategy_legion_tip", [](CKernel* kernel, CElement*, CSceneBase*) {
            CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
            if (tip == nullptr) return;
            const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
            tip->ShowTextTip("strategy_legion_task_tip", touch.x, touch.y, true, 1, 0);
            SetTipNameAlign(tip, 0, 1);
        });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_strategy_legion_state",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudGroupBar* bar = BarOf(scene)) bar->OnStateClick();
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_idle_group",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudGroupBar* bar = BarOf(scene)) bar->OnIdleGroupClick();
                           });
}

void CBattleHudGroupBar::OnStateClick() {
    if (m_hud.GetController() == nullptr) return;
    CElement* list = m_hud.Find("rpt_strategy_legion_add_bg");
    // The new state is the opposite of the current one. Without the list it counts as closed, so
    // the button gets its "strategy_legion_add" text.
    const bool shown = list != nullptr && !list->IsVisible();
    CSceneBattleGame::SetShown(list, shown);
    if (CElement* button = m_hud.Find("btn_strategy_legion_state"))
        button->SetText(shown ? "strategy_legion_add_return" : "strategy_legion_add");
}

void CBattleHudGroupBar::RefreshIdleCounts() {
    if (auto* legions = dynamic_cast<CLabel*>(m_hud.Find("lbl_idle_legion_count")))
        legions->SetString(std::to_string(m_hud.GetIdleLegions().size()));
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (auto* groups = dynamic_cast<CLabel*>(m_hud.Find("lbl_idle_group_count"));
        groups != nullptr && strategy != nullptr) {
        // GetGroupsWithoutOrder fills the vector and also returns the number shown here; the ids
        // themselves are not needed.
        std::vector<int> idle;
        groups->SetString(std::to_string(strategy->GetGroupsWithoutOrder(idle)));
    }
}

void CBattleHudGroupBar::SetGroupBadge(int groupId, CElement* badge) {
    // A null badge removes the group's entry, so the map never stores a null pointer.
    if (badge == nullptr) {
        m_groupBadges.erase(groupId);
    } else {
        m_groupBadges[groupId] = badge;
    }
}

CElement* CBattleHudGroupBar::GetBadge(int groupId) const {
    const auto found = m_groupBadges.find(groupId);
    return found != m_groupBadges.end() ? found->second : nullptr;
}

// Each click moves on to the next group without an order. The list is built afresh every time, so
// groups that have received an order since the last click drop out.
void CBattleHudGroupBar::OnIdleGroupClick() {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (!m_hud.InputGate() || strategy == nullptr || controller == nullptr || battle == nullptr) return;
    m_hud.LeaveSkillTool();
    std::vector<int> idle;
    strategy->GetGroupsWithoutOrder(idle);
    if (idle.empty()) return;
    // The cursor is a position in the list, not a group id, and the list may have shrunk since the
    // last click. With three idle groups the clicks take positions 0, 1 and 2; the cursor is then
    // 3, fails the range check and starts again at 0. The check must come before the indexing
    // below.
    if (m_idleGroupCursor < 0 || m_idleGroupCursor >= static_cast<int>(idle.size())) m_idleGroupCursor = 0;
    const int group = idle[static_cast<size_t>(m_idleGroupCursor++)];
    // Strategic mode 1 is one of the conditions CBattleHudMapTouches::IsStrategyArmed tests before
    // map touches pick up legions.
    controller->SetStrategicMode(1);
    CBattleGameMap* map = m_hud.GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    // A group without a plan area leaves the camera where it is, but the boxes and the list below
    // are still updated.
    if (const CBattleAreaInfo* area = m_hud.GetTaskMenu().PlanArea(*battle, group);
        area != nullptr && camera != nullptr) {
        const SBattlePoint centre = area->GetCenterPos();
        // Near from the normal view; the strategic view keeps its zoom.
        const float zoom = controller->GetStrategicView() == 0 ? camera->GetMaxZoom() : camera->GetZoom();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y), zoom);
    }
    m_hud.GetAffairs().RefreshAffairBoxes();
    // Closes the list of badges and resets the button text together, the same pair OnStateClick
    // keeps in step.
    CSceneBattleGame::SetShown(m_hud.Find("rpt_strategy_legion_add_bg"), false);
    if (CElement* state = m_hud.Find("btn_strategy_legion_state")) state->SetText("strategy_legion_add");
}

void CBattleHudGroupBar::OnGroupAddClick(CElement* sender) {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    CBattleHudMapTouches& touches = m_hud.GetMapTouches();
    // IsStrategyLegion also rejects a null legion, so this one test covers a missing map, area or
    // legion, and the dereference below relies on it.
    if (sender == nullptr || strategy == nullptr || !touches.IsStrategyLegion(legion)) return;
    strategy->MoveLegionToGroup(sender->GetTag(), *legion);
    // Counted after the move, because joining a group can change both idle numbers.
    RefreshIdleCounts();
    touches.DropSelectedGroup();
}

void CBattleHudGroupBar::SetTipNameAlign(CSceneBase* scene, int horizontal, int vertical) {
    // The form is tested before the lookup, as a scene may have none loaded. A missing "lbl_name",
    // or one that is not a label, is ignored.
    if (scene == nullptr || scene->GetForm() == nullptr) return;
    if (auto* name = dynamic_cast<CLabel*>(scene->FindElement("lbl_name"))) {
        name->SetHTextAlign(horizontal);
        name->SetVTextAlign(vertical);
    }
}
