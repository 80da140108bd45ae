/*
 * Runs the menu that gives orders to a dragged plan, which is either a group or a single legion.
 * Open decides which entries fit the target area and shows them at the touch point, while
 * OpenForGroup offers only the dismissal of a group. A click on an entry reads the plan again from
 * the map touches, passes the order to CGameStrategy and ends in Close, which clears the strategy
 * selection. The plan must therefore stay selected from opening until the order has been given.
 */
#include "battle/hud/CBattleHudTaskMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CGameStrategy.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudGroupBar.h"
#include "battle/hud/CBattleHudMapTouches.h"
#include "battle/hud/CSceneBattleGame.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// The order must match ETask: Open uses one index for both this table and its shown flags, so a
// moved name would show the wrong entry.
const char* const kTaskEntries[] = {
    "btn_strategy_legion_task_select_defeat",  "btn_strategy_legion_task_select_occupy",
    "btn_strategy_legion_task_select_defend",  "btn_strategy_legion_task_select_patrol",
    "btn_strategy_legion_task_select_goto",    "btn_strategy_legion_task_select_clear",
    "btn_strategy_legion_task_select_dismiss", "btn_strategy_legion_task_select_leave",
};
// Values are positions in kTaskEntries, and a new entry also needs the array of 8 flags and the
// loop bound in Open to grow.
enum ETask { kDefeat, kOccupy, kDefend, kPatrol, kGoto, kClear, kDismiss, kLeave };

constexpr const char* kTaskMenu = "gbox_strategy_legion_task_select";
constexpr const char* kTaskTip = "gbox_strategy_legion_task_select_tip";
constexpr int kPatrolRange = 4;
// A building of these kinds can be occupied; kind 5 stands for its city.
constexpr int kCityKind = 5;
constexpr int kTownKind = 1;

// The type column of the building's setting; -1 without a building.
int BuildingKind(const CBattleAreaInfo* area) {
    // A missing area, building or setting all give -1, which matches none of the kinds tested
    // here.
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
    return setting != nullptr ? setting->Func : -1;
}

// The first area of the area's city, else the area itself.
CBattleAreaInfo* CityAreaOf(const CBattleInfo& battle, CBattleAreaInfo* area) {
    // Dereferences area, so callers check it for null first. Using the city's first area gives the
    // same order target whichever of its areas was touched.
    std::vector<CBattleAreaInfo*> areas;
    battle.GetCityAreas(area->GetCityId(), areas);
    return areas.empty() ? area : areas.front();
}

// Defend and patrol: an own city's area stands for its city.
CBattleAreaInfo* DefendTarget(const CBattleInfo& battle, CBattleAreaInfo* area) {
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    // Testing player for null keeps an unowned area from counting as the player's own when there
    // is no player faction.
    if (area->GetFaction() == player && player != nullptr && BuildingKind(area) == kCityKind)
        return CityAreaOf(battle, area);
    return area;
}

// X and Y of the menu body: at the touch-down point, inside the given size.
void PlaceTip(CElement* tip, float width, float height) {
    if (tip == nullptr) return;
    const CGuiManager::SLastTouch& down = CGuiManager::GetInstance()->GetLastTouch();
    // The upper limit is applied first and zero last, so a tip larger than the space starts at 0.
    // With width 800 and a tip 200 wide, a touch at 700.6 gives 600 and one at 350.7 gives 350.
    const float x = std::max(0.0f, std::trunc(std::min(down.x, width - tip->GetWidth())));
    const float y = std::max(0.0f, std::trunc(std::min(down.y, height - tip->GetHeight())));
    tip->SetPosition(x, y);
}

}  // namespace

void CBattleHudTaskMenu::Bind() {
    const auto onEntry = [](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
        if (auto* hud = dynamic_cast<CSceneBattleGame*>(scene)) hud->GetTaskMenu().OnEntryClick(sender);
    };
    // Every entry and the close button share one handler, which tells them apart by the sender's
    // id.
    for (const char* name : kTaskEntries) m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, name, onEntry);
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close_strategy_legion_task_select", onEntry);
}

bool CBattleHudTaskMenu::IsOpen() const {
    const CElement* menu = m_hud.Find(kTaskMenu);
    return menu != nullptr && menu->IsVisible();
}

// Returns true only once the menu is visible. On false the menu's own visibility is untouched,
// though single entries may already have been switched.
bool CBattleHudTaskMenu::Open(CBattleAreaInfo* area) {
    const CBattleHudMapTouches& touches = m_hud.GetMapTouches();
    CElement* menu = m_hud.Find(kTaskMenu);
    CBattleInfo* battle = m_hud.GetBattle();
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (area == nullptr || menu == nullptr || battle == nullptr || strategy == nullptr) return false;
    int group = -1;
    int legionId = 0;
    // Fills group and legionId; a group of 0 or more means a group plan, otherwise the selected
    // legion is the plan.
    if (!touches.GetDraggedPlan(group, legionId)) return false;
    const CGameStrategyBase* order = strategy->FindOrder({group, legionId});
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    const CBattleFactionInfo* owner = area->GetFaction();
    CBattleLegionInfo* standing = area->GetLegion();
    const int type = BuildingKind(area);
    // The plan stands where its legion stands; a group's where its first member does.
    const CBattleAreaInfo* current = nullptr;
    // current stays null when the group is unknown or empty, or its first legion is not found;
    // goto is then not ruled out by position.
    if (group >= 0) {
        const auto found = strategy->GetPlans().GetGroups().find(group);
        if (found != strategy->GetPlans().GetGroups().end() && !found->second.Legions.empty()) {
            CBattleLegionInfo* first = battle->GetLegion(found->second.Legions.begin()->first);
            current = first != nullptr ? first->GetArea() : nullptr;
        }
    } else if (touches.GetSelectedLegion() != nullptr) {
        current = touches.GetSelectedLegion()->GetArea();
    }
    // One flag per ETask value, all false until set below.
    bool shown[8] = {};
    shown[kDefeat] = standing != nullptr && standing->GetFaction() != nullptr && player != nullptr &&
                     standing->GetFaction()->IsEnemyOf(*player);
    // Needs an enemy owner, so an unowned town or city does not offer this entry.
    shown[kOccupy] =
        (type == 1 || type == 5) && owner != nullptr && player != nullptr && owner->IsEnemyOf(*player);
    shown[kDefend] = owner != nullptr && owner == player;
    shown[kPatrol] = true;
    // Plain ground and the remaining kinds qualify, for example -1 for an area without a building,
    // but not the area the plan already stands on.
    shown[kGoto] = type != 1 && type != 3 && type != 5 && area != current;
    shown[kClear] = order != nullptr && order->AIStrategy != 0;
    // Dismiss and leave exclude each other: dismiss needs a selected group, leave needs a single
    // selected legion that belongs to one.
    shown[kDismiss] = touches.GetSelectedGroupId() >= 0;
    shown[kLeave] = touches.GetSelectedGroupId() < 0 && touches.GetSelectedLegion() != nullptr &&
                    touches.GetSelectedLegion()->GetGroupId() >= 0;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        CElement* entry = menu->FindElement(kTaskEntries[i]);
        if (entry == nullptr) continue;
        entry->SetVisible(shown[i]);
        any = any || shown[i];
    }
    // Patrol is always allowed, so this is reached only when the menu lacks the patrol entry and
    // no other allowed entry exists.
    if (!any) return false;
    if (CKernel* kernel = m_hud.GetKernel()) kernel->PlaySound("sfx_pop2.wav");
    menu->SetVisible(true);
    if (CElement* form = m_hud.GetForm()) form->DoLayout();
    // Comes after the layout pass because the placement reads the sizes of the menu and the tip.
    PlaceTip(menu->FindElement(kTaskTip), menu->GetWidth(), menu->GetHeight());
    return true;
}

// Takes no target area, so every order is hidden and just the dismiss entry is turned back on. If
// that entry is missing, the menu is not opened.
void CBattleHudTaskMenu::OpenForGroup() {
    CElement* menu = m_hud.Find(kTaskMenu);
    if (menu == nullptr) return;
    for (const char* name : kTaskEntries) CSceneBattleGame::SetShown(menu->FindElement(name), false);
    CElement* dismiss = menu->FindElement(kTaskEntries[kDismiss]);
    if (dismiss == nullptr) return;
    dismiss->SetVisible(true);
    if (CKernel* kernel = m_hud.GetKernel()) kernel->PlaySound("sfx_pop2.wav");
    menu->SetVisible(true);
    if (CElement* form = m_hud.GetForm()) form->DoLayout();
    const knVec2 screen = CGuiManager::GetInstance()->GetScreenDesignSize();
    // The limits here are the screen's design size, whereas Open uses the size of the menu.
    PlaceTip(menu->FindElement(kTaskTip), screen.x, screen.y);
}

// Finds the ground a plan stands on, using the selected legion for a negative group and the
// group's first member otherwise. Null means no such legion was found, so callers must check.
CBattleAreaInfo* CBattleHudTaskMenu::PlanArea(const CBattleInfo& battle, int group) const {
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleLegionInfo* selected = m_hud.GetMapTouches().GetSelectedLegion();
    if (group < 0) return selected != nullptr ? selected->GetArea() : nullptr;
    if (strategy == nullptr) return nullptr;
    const auto found = strategy->GetPlans().GetGroups().find(group);
    if (found == strategy->GetPlans().GetGroups().end() || found->second.Legions.empty()) return nullptr;
    CBattleLegionInfo* first = battle.GetLegion(found->second.Legions.begin()->first);
    return first != nullptr ? first->GetArea() : nullptr;
}

// Also drops the strategy selection, so anything that still needs the dragged plan has to run
// before this.
void CBattleHudTaskMenu::Close() {
    CSceneBattleGame::SetShown(m_hud.Find(kTaskMenu), false);
    m_hud.GetMapTouches().ClearStrategySelection();
}

// Checks the target again for each order instead of relying on what Open showed, because the
// selected area is read anew here. A null sender matches no entry and gives no order.
void CBattleHudTaskMenu::OnEntryClick(CElement* sender) {
    CSceneBattleGame::SetShown(m_hud.Find(kTaskMenu), false);
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleInfo* battle = m_hud.GetBattle();
    CBattleGameMap* map = m_hud.GetMap();
    const std::string entry = sender != nullptr ? sender->GetId() : std::string();
    int group = -1;
    int legionId = 0;
    // Short-circuiting matters: group and legionId are filled only if the earlier pointers exist,
    // and the close button leaves here without an order.
    if (strategy == nullptr || battle == nullptr || map == nullptr ||
        !m_hud.GetMapTouches().GetDraggedPlan(group, legionId) ||
        entry == "btn_close_strategy_legion_task_select") {
        Close();
        return;
    }
    const CGameStrategy::SPlan plan{group, legionId};
    // The map's selection wins; for example, a group plan with nothing selected gets the area of
    // its first member.
    CBattleAreaInfo* area = map->GetSelectedArea();
    // Without a chosen area the order is on the ground the plan stands on.
    if (area == nullptr) area = PlanArea(*battle, group);
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    const auto sound = [this] {
        if (CKernel* kernel = m_hud.GetKernel()) kernel->PlaySound("sfx_occupy.wav");
    };
    if (entry == "btn_strategy_legion_task_select_defeat") {
        CBattleLegionInfo* target = area != nullptr ? area->GetLegion() : nullptr;
        // Skips silently when the legion has gone or is no longer an enemy, and the menu still
        // closes below.
        if (target != nullptr && player != nullptr && target->GetFaction() != nullptr &&
            target->GetFaction()->IsEnemyOf(*player)) {
            sound();
            strategy->OrderDefeatLegion(plan, target->GetId());
        }
    } else if (entry == "btn_strategy_legion_task_select_occupy") {
        const int kind = BuildingKind(area);
        // Compares the owner with the player only, so an unowned town or city passes too. The null
        // test on area comes first because the owner is read through it.
        if (area != nullptr && area->GetFaction() != player && (kind == kTownKind || kind == kCityKind)) {
            sound();
            strategy->OrderOccupyArea(plan, CityAreaOf(*battle, area));
        }
    } else if (entry == "btn_strategy_legion_task_select_defend") {
        if (area != nullptr) {
            sound();
            strategy->OrderDefendArea(plan, DefendTarget(*battle, area));
        }
    } else if (entry == "btn_strategy_legion_task_select_patrol") {
        if (area != nullptr) {
            sound();
            // An own city is guarded from its first area, any other target from the area itself.
            strategy->OrderGuardArea(plan, DefendTarget(*battle, area), kPatrolRange);
        }
    } else if (entry == "btn_strategy_legion_task_select_goto") {
        if (area != nullptr) {
            sound();
            strategy->OrderGotoArea(plan, area);
        }
    } else if (entry == "btn_strategy_legion_task_select_clear") {
        sound();
        strategy->ClearOrder(plan);
    } else if (entry == "btn_strategy_legion_task_select_dismiss") {
        // A single legion's plan has a negative group, so nothing is deleted for it.
        if (group >= 0) strategy->DeleteGroup(group);
    } else if (entry == "btn_strategy_legion_task_select_leave") {
        // Works on the legion standing in the chosen area, which is the selected legion's own area
        // when the map has no selection.
        if (CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr)
            strategy->RemoveLegionFromGroup(*legion);
    }
    // Runs after the order so the counts reflect it, and also when a branch above declined to give
    // one.
    if (entry != "btn_strategy_legion_task_select_leave") m_hud.GetGroupBar().RefreshIdleCounts();
    // Last on purpose, since it clears the selection that the plan was read from.
    Close();
}
