/*
 * Turns single-finger touches on the battle map into plans for legions and groups: dragging a
 * legion or a group badge onto an area opens a task menu there, dropping the add badge on a legion
 * moves it into that group, and a double tap with a drag draws a lasso. OnTouchBegan decides what
 * a map touch starts, OnTouchMoved follows it and OnTouchEnded completes it. Between them the
 * state lives in m_selectedGroupId, m_selectedLegion, m_addMovingGroupId and m_lassoActive, with
 * -1 standing for no group. GetDraggedPlan turns the selection into the key under which
 * CGameStrategy keeps the order. Touches that no plan claims drive the map through m_feed.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CGameStrategy.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "IMapTool.h"
#include "base/knLog.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "widgets/CLabel.h"

namespace {

const char* const kTaskEntries[] = {
    "btn_strategy_legion_task_select_defeat",  "btn_strategy_legion_task_select_occupy",
    "btn_strategy_legion_task_select_defend",  "btn_strategy_legion_task_select_patrol",
    "btn_strategy_legion_task_select_goto",    "btn_strategy_legion_task_select_clear",
    "btn_strategy_legion_task_select_dismiss", "btn_strategy_legion_task_select_leave",
};
// The values index kTaskEntries and the shown array in OpenTaskMenu, so the three must keep the
// same order. The count of 8 is also written out in OpenTaskMenu, and a new task has to change it
// there too.
enum ETask { kDefeat, kOccupy, kDefend, kPatrol, kGoto, kClear, kDismiss, kLeave };

constexpr const char* kTaskMenu = "gbox_strategy_legion_task_select";
constexpr const char* kTaskTip = "gbox_strategy_legion_task_select_tip";
constexpr const char* kAddMoving = "gbox_strategy_legion_add_moving";

// The handlers compare this with fixed counts: a first finger going down must already read as 1,
// and the last finger going up must already read as 0.
int TouchCount() { return knTouchTracker::GetInstance().GetTouchCount(); }

// This point is in the form's units, while the touch handlers receive screen units. That is why
// OnTouchMoved divides x and y by the content scale before it combines them with a drag origin
// taken from here.
const CGuiManager::SLastTouch& TouchDown() { return CGuiManager::GetInstance()->GetLastTouch(); }

// The type column of the building's setting; -1 without a building.
int BuildingType(const CBattleAreaInfo* area) {
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
    return setting != nullptr ? setting->Func : -1;
}

// Group ids start at 0 and the names shown to the player at 1, so group 0 puts a 1 in place of
// {0}. Only the first marker is replaced, and a text without one is returned unchanged.
std::string GroupName(CKernel* kernel, int groupId) {
    std::string text = PublicMethod::Localise(kernel, "strategy_legion_name");
    const size_t marker = text.find("{0}");
    if (marker != std::string::npos) text.replace(marker, 3, std::to_string(groupId + 1));
    return text;
}

void SetLeftTop(CElement* element, float left, float top) {
    if (element == nullptr) return;
    // The margin is read first and written back whole, so the right and bottom edges keep their
    // values.
    SGuiEdges margin = element->GetMargin();
    margin.left = left;
    margin.top = top;
    element->SetMargin(margin);
}

// X and Y of the menu body: at the touch-down point, inside the given size.
void PlaceTip(CElement* tip, float width, float height) {
    if (tip == nullptr) return;
    const CGuiManager::SLastTouch& down = TouchDown();
    // The inner min keeps the right edge inside and the outer max keeps the left edge at 0 or
    // more. With a width of 800 and a tip 300 wide, a touch at 650 gives 500. A tip wider than the
    // space would give a negative number and is put at 0. The fraction is cut off to land on whole
    // units.
    const float x = std::max(0.0f, std::trunc(std::min(down.x, width - tip->GetWidth())));
    const float y = std::max(0.0f, std::trunc(std::min(down.y, height - tip->GetHeight())));
    tip->SetPosition(x, y);
}

}  // namespace

// ---- Tests of the touch ----

bool CSceneBattleGame::IsStrategyArmed() const {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || battle->GetMode() != EGameMode::kConquest) return false;
    if (controller->GetStrategicView() != 1 || controller->GetStrategicMode() != 1) return false;
    if (controller->IsAutoMode() || controller->IsFastForward()) return false;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    return current == nullptr || !controller->IsComputerFaction(current);
}

// The legion's first troop decides for the whole legion: its setting must have category 1. The
// faction only has to be one the computer does not play, so no comparison with the player's
// faction is made here.
bool CSceneBattleGame::IsStrategyLegion(const CBattleLegionInfo* legion) const {
    CBattleGameController* controller = GetController();
    if (legion == nullptr || controller == nullptr) return false;
    const CBattleTroopInfo* first = legion->GetTroop(0);
    if (first == nullptr || first->GetSetting() == nullptr || first->GetSetting()->Category != 1)
        return false;
    const CBattleFactionInfo* faction = legion->GetFaction();
    return faction != nullptr && !controller->IsComputerFaction(faction);
}

CBattleAreaInfo* CSceneBattleGame::HitArea(float x, float y) const {
    CBattleGameMap* map = GetMap();
    CBattleGridInfo* grid = map != nullptr ? map->GetGridAtScreen(0, x, y) : nullptr;
    return grid != nullptr ? grid->GetArea() : nullptr;
}

// wx and wy serve as input and output of the conversion: they are loaded with the screen point and
// overwritten with the world point. They are usable only when the result is true.
bool CSceneBattleGame::WorldPoint(float x, float y, float& wx, float& wy) const {
    CBattleGameMap* map = GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (camera == nullptr) return false;
    // The camera is applied before converting, so that the conversion works with its current view.
    camera->ApplyCamera(0);
    wx = x;
    wy = y;
    return camera->ScreenToWorld(wx, wy);
}

// A selected group takes precedence over a selected legion. Group 2 gives the key {2, 0} and
// legion 15 gives {-1, 15}. The result is false when no order exists under that key, so a
// selection alone is not yet a dragged plan; callers use the two outputs only after true.
bool CSceneBattleGame::GetDraggedPlan(int& group, int& legionId) const {
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (strategy == nullptr) return false;
    if (m_selectedGroupId >= 0) {
        group = m_selectedGroupId;
        legionId = 0;
        return strategy->FindOrder({m_selectedGroupId, 0}) != nullptr;
    }
    if (m_selectedLegion == nullptr) return false;
    group = -1;
    legionId = m_selectedLegion->GetId();
    return strategy->FindOrder({-1, legionId}) != nullptr;
}

void CSceneBattleGame::AddLassoPoint(float x, float y) {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    float wx = 0.0f;
    float wy = 0.0f;
    // A point that cannot be converted to the world is left out, and the lasso goes on with the
    // next one.
    if (strategy != nullptr && WorldPoint(x, y, wx, wy)) strategy->GetLasso().AddPoint({wx, wy});
}

// ---- Touches ----

void CSceneBattleGame::OnTouchBegan(CKernel* /*kernel*/, int id, float x, float y) {
    // Only a first finger can start a strategy touch. A group already selected means the drag
    // belongs to its badge, so the map below must not select a legion or start a lasso.
    if (TouchCount() == 1 && m_selectedGroupId < 0 && IsStrategyArmed()) {
        m_lassoActive = false;
        // A second tap counts as a double tap only when it is both soon enough and near enough.
        // The time and position are reset here as well, so a quick third tap is measured against
        // the second and starts a lasso again.
        if (m_touchTime < kDoubleTapWindow &&
            std::hypot(x - m_lastTapX, y - m_lastTapY) < kDoubleTapDistance) {
            m_lassoActive = true;
            m_touchTime = 0;
            m_lastTapX = m_lastLassoX = x;
            m_lastTapY = m_lastLassoY = y;
            if (CGameStrategy* strategy = CGameStrategy::GetInstance()) {
                // The old outline is cleared before the first new point is added, or the two
                // drawings would join.
                strategy->GetLasso().Clear();
                strategy->SetLassoActive(true);
            }
            AddLassoPoint(x, y);
        } else {
            m_touchTime = 0;
            m_lastTapX = x;
            m_lastTapY = y;
            CBattleAreaInfo* area = HitArea(x, y);
            CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
            CGameStrategy* strategy = CGameStrategy::GetInstance();
            if (IsStrategyLegion(legion) && strategy != nullptr) {
                // A legion that passed the test came from an area, and that area came from HitArea
                // through the map, so GetMap() needs no check of its own here.
                GetMap()->SetSelectedArea(area);
                m_selectedLegion = legion;
                // The later drag offset is measured from this point, which has to be stored before
                // the finger moves.
                m_dragOriginX = TouchDown().x;
                m_dragOriginY = TouchDown().y;
                strategy->SelectLegion(*legion);
            }
        }
    }
    if (CBattleGameMap* map = GetMap()) m_feed.TouchBegan(*map, id, x, y);
}

void CSceneBattleGame::OnTouchMoved(CKernel* /*kernel*/, int id, float x, float y) {
    CBattleGameMap* map = GetMap();
    // A second finger ends plan dragging: the selection is dropped and the moves go to the map
    // feed.
    if (TouchCount() != 1) {
        ClearStrategySelection();
        if (map != nullptr) m_feed.TouchMoved(*map, id, x, y);
        return;
    }
    int group = -1;
    int legionId = 0;
    if (GetDraggedPlan(group, legionId)) {
        const CElement* menu = Find(kTaskMenu);
        // While the task menu is open the frame and the marked area stay where they are, so the
        // menu keeps referring to the area it was opened for.
        if (menu != nullptr && menu->IsVisible()) return;
        if (CElement* frame = Find("img_strategy_legion_group_sel")) {
            const float scale = CGuiManager::GetContentScale() > 0.0f ? CGuiManager::GetContentScale() : 1.0f;
            // The frame moves by the distance the finger has covered, added to its starting
            // margin, so it does not jump under the finger. With scale 2, x at 500, an origin of
            // 200 and a starting margin of 30, the left edge becomes 250 - 200 + 30 = 80.
            SetLeftTop(frame, x / scale - m_dragOriginX + m_selectStartMargin[0],
                       y / scale - m_dragOriginY + m_selectStartMargin[1]);
        }
        if (CBattleAreaInfo* area = HitArea(x, y); area != nullptr && map != nullptr)
            map->SetSelectedArea(area);
        return;
    }
    if (m_addMovingGroupId >= 0) {
        const float scale = CGuiManager::GetContentScale() > 0.0f ? CGuiManager::GetContentScale() : 1.0f;
        // Unlike the selection frame, the add badge has no starting offset: its left top corner
        // sits at the finger.
        SetLeftTop(Find(kAddMoving), x / scale, y / scale);
        return;
    }
    const bool lasso = m_lassoActive;
    ClearStrategySelection();
    if (lasso) {
        // A new point needs more than 2 units of movement on one axis, which keeps the outline
        // short. From (100, 100), a move to (102, 101) adds nothing and one to (103, 100) adds a
        // point. The distance is taken from the last sampled point, so a slow drag still adds up.
        if (std::fabs(x - m_lastLassoX) > 2.0f || std::fabs(y - m_lastLassoY) > 2.0f) {
            AddLassoPoint(x, y);
            m_lastLassoX = x;
            m_lastLassoY = y;
        }
        // Returning here keeps the lasso's moves from reaching the map feed.
        return;
    }
    if (map != nullptr) m_feed.TouchMoved(*map, id, x, y);
}

// Shows the tasks that suit the dragged plan and the area under the finger. True means the menu is
// open and the selection must survive; on false OnTouchEnded drops the selection.
bool CSceneBattleGame::OpenTaskMenu(CBattleAreaInfo* area) {
    CElement* menu = Find(kTaskMenu);
    CBattleInfo* battle = GetBattle();
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (area == nullptr || menu == nullptr || battle == nullptr || strategy == nullptr) return false;
    int group = -1;
    int legionId = 0;
    if (!GetDraggedPlan(group, legionId)) return false;
    const CGameStrategyBase* order = strategy->FindOrder({group, legionId});
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    const CBattleFactionInfo* owner = area->GetFaction();
    CBattleLegionInfo* standing = area->GetLegion();
    const int type = BuildingType(area);
    // The plan stands where its legion stands; a group's where its first member does.
    const CBattleAreaInfo* current = nullptr;
    if (group >= 0) {
        const auto found = strategy->GetPlans().GetGroups().find(group);
        if (found != strategy->GetPlans().GetGroups().end() && !found->second.Legions.empty()) {
            CBattleLegionInfo* first = battle->GetLegion(found->second.Legions.begin()->first);
            current = first != nullptr ? first->GetArea() : nullptr;
        }
    } else if (m_selectedLegion != nullptr) {
        current = m_selectedLegion->GetArea();
    }
    bool shown[8] = {};
    // The entries are judged independently, so several can show at once. An enemy area of type 5
    // with an enemy legion on it offers defeat, occupy and patrol; go-to is left out because of
    // the type.
    shown[kDefeat] = standing != nullptr && standing->GetFaction() != nullptr && player != nullptr &&
                     standing->GetFaction()->IsEnemyOf(*player);
    shown[kOccupy] =
        (type == 1 || type == 5) && owner != nullptr && player != nullptr && owner->IsEnemyOf(*player);
    shown[kDefend] = owner != nullptr && owner == player;
    shown[kPatrol] = true;
    shown[kGoto] = type != 1 && type != 3 && type != 5 && area != current;
    shown[kClear] = order != nullptr && order->AIStrategy != 0;
    // Dismiss belongs to a selected group and leave to a single legion that is in a group. The
    // sign of m_selectedGroupId decides between them, so they do not appear together.
    shown[kDismiss] = m_selectedGroupId >= 0;
    shown[kLeave] =
        m_selectedGroupId < 0 && m_selectedLegion != nullptr && m_selectedLegion->GetGroupId() >= 0;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        CElement* entry = menu->FindElement(kTaskEntries[i]);
        if (entry == nullptr) continue;
        entry->SetVisible(shown[i]);
        // Counts only entries that exist in the form. As patrol is always allowed, the result can
        // stay false only when the form has no patrol entry.
        any = any || shown[i];
    }
    if (!any) return false;
    if (CKernel* kernel = GetKernel()) kernel->PlaySound("sfx_pop2.wav");
    menu->SetVisible(true);
    // The layout runs after entries were shown or hidden, because PlaceTip needs the resulting
    // sizes to keep the tip inside the menu.
    if (m_form != nullptr) m_form->DoLayout();
    PlaceTip(menu->FindElement(kTaskTip), menu->GetWidth(), menu->GetHeight());
    m_addMovingGroupId = -1;
    return true;
}

void CSceneBattleGame::OnTouchEnded(CKernel* /*kernel*/, int id, float x, float y) {
    CBattleGameMap* map = GetMap();
    // The map feed receives the end of the touch on every way out, matching the begin it was
    // given, even when a plan used the touch.
    const auto tail = [this, map, id, x, y] {
        if (map != nullptr) m_feed.TouchEnded(*map, id, x, y);
    };
    if (TouchCount() != 0) {
        ClearStrategySelection();
        tail();
        return;
    }
    int group = -1;
    int legionId = 0;
    if (GetDraggedPlan(group, legionId)) {
        // An opened menu leaves before the cleanup at the end, because its tasks apply to the
        // selected group or legion. If no menu opens, the drag falls through and is cancelled.
        if (OpenTaskMenu(HitArea(x, y))) {
            tail();
            return;
        }
    } else if (m_addMovingGroupId >= 0) {
        CElement* badge = Find(kAddMoving);
        if (badge == nullptr) {
            KN_LOG_WARNING("SceneBattleGame: group badge drag without %s in the form", kAddMoving);
        } else {
            badge->SetVisible(false);
            CBattleAreaInfo* area = HitArea(x, y);
            CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
            CGameStrategy* strategy = CGameStrategy::GetInstance();
            if (IsStrategyLegion(legion) && strategy != nullptr) {
                // Joining a group can change which legions and groups count as idle, so the labels
                // are refreshed right after it.
                strategy->MoveLegionToGroup(m_addMovingGroupId, *legion);
                RefreshIdleCounts();
            }
        }
    } else if (m_lassoActive) {
        m_lassoActive = false;
        ClearStrategySelection();
        // The release point is added before the lasso is completed, so the outline reaches the
        // place where the finger was lifted.
        AddLassoPoint(x, y);
        if (CGameStrategy* strategy = CGameStrategy::GetInstance()) strategy->CompleteLasso();
        RefreshIdleCounts();
    }
    m_addMovingGroupId = -1;
    ClearStrategySelection();
    tail();
}

// ---- Selection and the group bar ----

void CSceneBattleGame::ClearStrategySelection() {
    if (m_selectedGroupId >= 0) {
        // The badge is restored while m_selectedGroupId still holds its key; after the reset below
        // it could no longer be found.
        const auto found = m_groupBadges.find(m_selectedGroupId);
        if (found != m_groupBadges.end() && found->second != nullptr) {
            found->second->SetEnable(true);
            found->second->SetAlpha(1.0f);
        }
    }
    m_selectedGroupId = -1;
    m_selectedLegion = nullptr;
    SetShown(Find("img_strategy_legion_group_sel"), false);
    if (CGameStrategy* strategy = CGameStrategy::GetInstance()) strategy->DeselectAll();
}

// Each label is optional, and the group label also needs the strategy object; one that is absent
// does not stop the other.
void CSceneBattleGame::RefreshIdleCounts() {
    if (auto* legions = dynamic_cast<CLabel*>(Find("lbl_idle_legion_count")))
        legions->SetString(std::to_string(GetIdleLegions().size()));
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (auto* groups = dynamic_cast<CLabel*>(Find("lbl_idle_group_count"));
        groups != nullptr && strategy != nullptr) {
        std::vector<int> idle;
        groups->SetString(std::to_string(strategy->GetGroupsWithoutOrder(idle)));
    }
}

// Keeps a plain pointer to the badge without owning it. Passing null removes the entry, which has
// to happen before the element is destroyed, because the selection code writes to stored badges.
void CSceneBattleGame::SetGroupBadge(int groupId, CElement* badge) {
    if (badge == nullptr) {
        m_groupBadges.erase(groupId);
    } else {
        m_groupBadges[groupId] = badge;
    }
}

void CSceneBattleGame::BeginGroupAddDrag(int groupId) {
    // Repeated calls for the group already being dragged change nothing, so the badge is not
    // thrown back to the touch-down point.
    if (groupId == m_addMovingGroupId) return;
    CElement* badge = Find(kAddMoving);
    if (badge == nullptr) {
        KN_LOG_WARNING("SceneBattleGame: group badge drag without %s in the form", kAddMoving);
        return;
    }
    m_addMovingGroupId = groupId;
    // The range check guards the index into kGroupColours. A group id of 10 or more keeps the
    // badge's previous colour but still gets its name.
    if (CElement* back = badge->FindElement("img_bg"); back != nullptr && groupId >= 0 && groupId < 10)
        back->SetColor(kGroupColours[groupId]);
    PublicMethod::SetRawText(badge->FindElement("lbl_no"), GroupName(GetKernel(), groupId));
    badge->SetVisible(true);
    SetLeftTop(badge, TouchDown().x, TouchDown().y);
}

// Moves the selection to another group and prepares its drag. A negative id, or a group without a
// badge, only hides the frame, but the id is stored before that check. The former badge is
// restored first, so one badge at a time is dimmed.
void CSceneBattleGame::SelectStrategyGroup(int groupId) {
    if (groupId == m_selectedGroupId) return;
    m_selectedLegion = nullptr;
    if (const auto found = m_groupBadges.find(m_selectedGroupId);
        found != m_groupBadges.end() && found->second != nullptr) {
        found->second->SetEnable(true);
        found->second->SetAlpha(1.0f);
    }
    m_selectedGroupId = groupId;
    CElement* frame = Find("img_strategy_legion_group_sel");
    const auto badge = m_groupBadges.find(groupId);
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (groupId < 0 || badge == m_groupBadges.end() || badge->second == nullptr || strategy == nullptr) {
        SetShown(frame, false);
        return;
    }
    strategy->SelectGroup(groupId);
    badge->second->SetEnable(false);
    badge->second->SetAlpha(0.7f);
    const SGuiEdges margin = badge->second->GetMargin();
    // OnTouchMoved adds the drag distance to these values. They are copied from the badge, so the
    // frame starts exactly over it.
    m_selectStartMargin = {margin.left, margin.top, margin.right, margin.bottom};
    if (frame != nullptr) {
        frame->SetVisible(true);
        frame->SetMargin(margin);
    }
    PublicMethod::SetRawText(Find("lbl_strategy_legion_group_sel"), GroupName(GetKernel(), groupId));
    m_dragOriginX = TouchDown().x;
    m_dragOriginY = TouchDown().y;
}

// Opens the same menu with dismiss as its sole entry. The others are hidden first, since an
// earlier OpenTaskMenu may have left them visible.
void CSceneBattleGame::ShowGroupTaskSelect() {
    CElement* menu = Find(kTaskMenu);
    if (menu == nullptr) return;
    for (const char* name : kTaskEntries) SetShown(menu->FindElement(name), false);
    CElement* dismiss = menu->FindElement(kTaskEntries[kDismiss]);
    if (dismiss == nullptr) return;
    dismiss->SetVisible(true);
    if (CKernel* kernel = GetKernel()) kernel->PlaySound("sfx_pop2.wav");
    menu->SetVisible(true);
    if (m_form != nullptr) m_form->DoLayout();
    const knVec2 screen = CGuiManager::GetInstance()->GetScreenDesignSize();
    // The tip is kept inside the screen's design size here, whereas OpenTaskMenu uses the size of
    // the menu element.
    PlaceTip(menu->FindElement(kTaskTip), screen.x, screen.y);
}

void CSceneBattleGame::SetTipNameAlign(CSceneBase* scene, int horizontal, int vertical) {
    // The form is checked before the lookup, so a scene whose form is not loaded is left alone. A
    // name element that is not a label is skipped by the cast.
    if (scene == nullptr || scene->GetForm() == nullptr) return;
    if (auto* name = dynamic_cast<CLabel*>(scene->FindElement("lbl_name"))) {
        name->SetHTextAlign(horizontal);
        name->SetVTextAlign(vertical);
    }
}
