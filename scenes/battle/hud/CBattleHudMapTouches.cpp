/*
 * Turns touches on the battle map into strategy actions, and hands the rest to the map's touch
 * feed. A touch can drag a picked-up plan (a group or a legion with an order), carry a group badge
 * to a legion, or draw a lasso after a double tap; TouchMoved and TouchEnded test for them in that
 * order. Badge presses set the group state through SelectStrategyGroup and BeginGroupAddDrag,
 * while TouchBegan picks legions and starts lassos. Update must run each frame, since the double
 * tap is timed by its counter.
 */
#include "battle/hud/CBattleHudMapTouches.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CGameStrategy.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "IMapTool.h"
#include "base/knLog.h"
#include "battle/hud/CBattleHudGroupBar.h"
#include "battle/hud/CBattleHudTaskMenu.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "controller/CBattleGameController.h"
#include "data/TroopTables.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

// The single floating badge that follows the finger while m_addMovingGroupId is 0 or more.
constexpr const char* kAddMoving = "gbox_strategy_legion_add_moving";

int TouchCount() { return knTouchTracker::GetInstance().GetTouchCount(); }

const CGuiManager::SLastTouch& TouchDown() { return CGuiManager::GetInstance()->GetLastTouch(); }

// Group ids count from 0 but are shown from 1, so id 2 puts "3" in place of the marker. A text
// without "{0}" is returned unchanged.
std::string GroupName(CKernel* kernel, int groupId) {
    std::string text = PublicMethod::Localise(kernel, "strategy_legion_name");
    const size_t marker = text.find("{0}");
    if (marker != std::string::npos) text.replace(marker, 3, std::to_string(groupId + 1));
    return text;
}

void SetLeftTop(CElement* element, float left, float top) {
    if (element == nullptr) return;
    // The margin is read first so that its right and bottom edges survive the move.
    SGuiEdges margin = element->GetMargin();
    margin.left = left;
    margin.top = top;
    element->SetMargin(margin);
}

// A picked-up group's badge is dimmed and takes no touch.
void SetBadgeLifted(CElement* badge, bool lifted) {
    // Callers pass GetBadge results directly, and those are null for a group without a badge.
    if (badge == nullptr) return;
    badge->SetEnable(!lifted);
    badge->SetAlpha(lifted ? 0.7f : 1.0f);
}

}  // namespace

// Milliseconds since the last touch that TouchBegan handled as a strategy touch, with the fraction
// of each frame dropped: a dt of 0.0166 adds 16.
void CBattleHudMapTouches::Update(float dt) { m_touchTime += static_cast<int>(dt * 1000.0f); }

// ---- Tests of the touch ----

bool CBattleHudMapTouches::IsStrategyArmed() const {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    // Strategy touches need conquest mode, strategic view and mode both at 1, neither auto mode
    // nor fast forward, and a current faction not run by the computer. Having no current faction
    // also passes.
    if (controller == nullptr || battle == nullptr || battle->GetMode() != EGameMode::kConquest) return false;
    if (controller->GetStrategicView() != 1 || controller->GetStrategicMode() != 1) return false;
    if (controller->IsAutoMode() || controller->IsFastForward()) return false;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    return current == nullptr || !controller->IsComputerFaction(current);
}

bool CBattleHudMapTouches::IsStrategyLegion(const CBattleLegionInfo* legion) const {
    CBattleGameController* controller = m_hud.GetController();
    if (legion == nullptr || controller == nullptr) return false;
    // The first troop decides for the whole legion: its setting must have Category 1, and the
    // legion's faction must exist and not be the computer's. Null is accepted and gives false, so
    // callers can pass an area's legion untested.
    const CBattleTroopInfo* first = legion->GetTroop(0);
    if (first == nullptr || first->GetSetting() == nullptr || first->GetSetting()->Category != 1)
        return false;
    const CBattleFactionInfo* faction = legion->GetFaction();
    return faction != nullptr && !controller->IsComputerFaction(faction);
}

CBattleAreaInfo* CBattleHudMapTouches::HitArea(float x, float y) const {
    CBattleGameMap* map = m_hud.GetMap();
    CBattleGridInfo* grid = map != nullptr ? map->GetGridAtScreen(0, x, y) : nullptr;
    return grid != nullptr ? grid->GetArea() : nullptr;
}

bool CBattleHudMapTouches::WorldPoint(float x, float y, float& wx, float& wy) const {
    CBattleGameMap* map = m_hud.GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (camera == nullptr) return false;
    camera->ApplyCamera(0);
    // ScreenToWorld converts in place, so the outputs start as the screen point. Without a camera
    // the function returns earlier and leaves both untouched.
    wx = x;
    wy = y;
    return camera->ScreenToWorld(wx, wy);
}

bool CBattleHudMapTouches::GetDraggedPlan(int& group, int& legionId) const {
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (strategy == nullptr) return false;
    // A selected group takes precedence over a selected legion. Orders are looked up by a pair:
    // group 3 uses {3, 0}, while legion 12 on its own uses {-1, 12}. The result is true only if
    // that order exists, so a selection without an order is not draggable.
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

void CBattleHudMapTouches::AddLassoPoint(float x, float y) {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    float wx = 0.0f;
    float wy = 0.0f;
    // A point that cannot be converted to world space is skipped and the lasso goes on without it.
    if (strategy != nullptr && WorldPoint(x, y, wx, wy)) strategy->GetLasso().AddPoint({wx, wy});
}

// ---- Touches ----

void CBattleHudMapTouches::TouchBegan(int id, float x, float y) {
    // A group selected by its badge blocks this branch, so the same touch does not also pick a
    // legion on the map or start a lasso.
    if (TouchCount() == 1 && m_selectedGroupId < 0 && IsStrategyArmed()) {
        m_lassoActive = false;
        // A second tap counts as a double tap only if it is both soon enough and near enough to
        // the previous one. Otherwise it becomes the new first tap, with its own time and place.
        if (m_touchTime < kDoubleTapWindow &&
            std::hypot(x - m_lastTapX, y - m_lastTapY) < kDoubleTapDistance) {
            m_lassoActive = true;
            m_touchTime = 0;
            m_lastTapX = m_lastLassoX = x;
            m_lastTapY = m_lastLassoY = y;
            if (CGameStrategy* strategy = CGameStrategy::GetInstance()) {
                // The old outline is cleared before this touch adds the first point of the new
                // one.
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
                // The map is not null here: HitArea found the area through it.
                m_hud.GetMap()->SetSelectedArea(area);
                m_selectedLegion = legion;
                // The drag origin is taken from the GUI manager's touch, not from x and y, because
                // TouchMoved compares it with positions already divided by the content scale.
                m_dragOriginX = TouchDown().x;
                m_dragOriginY = TouchDown().y;
                strategy->SelectLegion(*legion);
            }
        }
    }
    // The feed gets every touch that begins, including those used for strategy above.
    if (CBattleGameMap* map = m_hud.GetMap()) m_feed.TouchBegan(*map, id, x, y);
}

void CBattleHudMapTouches::TouchMoved(int id, float x, float y) {
    CBattleGameMap* map = m_hud.GetMap();
    // A second finger ends the selection, and the gesture goes to the map feed instead.
    if (TouchCount() != 1) {
        ClearStrategySelection();
        if (map != nullptr) m_feed.TouchMoved(*map, id, x, y);
        return;
    }
    int group = -1;
    int legionId = 0;
    if (GetDraggedPlan(group, legionId)) {
        if (m_hud.GetTaskMenu().IsOpen()) return;
        if (CElement* frame = m_hud.Find("img_strategy_legion_group_sel")) {
            const float scale = CGuiManager::GetContentScale() > 0.0f ? CGuiManager::GetContentScale() : 1.0f;
            // The frame keeps its offset from the finger. At scale 2, x = 300 becomes 150; with a
            // drag origin of 100 and a start margin of 40, the new left margin is 90.
            SetLeftTop(frame, x / scale - m_dragOriginX + m_selectStartMargin[0],
                       y / scale - m_dragOriginY + m_selectStartMargin[1]);
        }
        // The selected area follows the finger during the drag, and stays at the last one hit when
        // the finger is over none.
        if (CBattleAreaInfo* area = HitArea(x, y); area != nullptr && map != nullptr)
            map->SetSelectedArea(area);
        return;
    }
    if (m_addMovingGroupId >= 0) {
        const float scale = CGuiManager::GetContentScale() > 0.0f ? CGuiManager::GetContentScale() : 1.0f;
        SetLeftTop(m_hud.Find(kAddMoving), x / scale, y / scale);
        return;
    }
    const bool lasso = m_lassoActive;
    // Reached only when no plan or badge is being dragged, so a legion picked without an order is
    // let go as soon as the finger moves.
    ClearStrategySelection();
    if (lasso) {
        // Small movements are skipped to limit the number of points. From x = 100, a move to 102
        // adds nothing, but 102.5 does; a change on either axis is enough. The last position is
        // updated only when a point is tried, so slow movement still adds up.
        if (std::fabs(x - m_lastLassoX) > 2.0f || std::fabs(y - m_lastLassoY) > 2.0f) {
            AddLassoPoint(x, y);
            m_lastLassoX = x;
            m_lastLassoY = y;
        }
        return;
    }
    if (map != nullptr) m_feed.TouchMoved(*map, id, x, y);
}

void CBattleHudMapTouches::TouchEnded(int id, float x, float y) {
    CBattleGameMap* map = m_hud.GetMap();
    // The feed must see the end of each touch, so every way out of this method calls this, after
    // the strategy work is done.
    const auto tail = [this, map, id, x, y] {
        if (map != nullptr) m_feed.TouchEnded(*map, id, x, y);
    };
    // Other fingers are still down, so the gesture is not finished: nothing is dropped, joined or
    // completed.
    if (TouchCount() != 0) {
        ClearStrategySelection();
        tail();
        return;
    }
    int group = -1;
    int legionId = 0;
    if (GetDraggedPlan(group, legionId)) {
        // When the menu opens, the method returns before the final ClearStrategySelection, which
        // leaves the plan selected while the menu is up. If it does not open, the selection is
        // cleared below.
        if (m_hud.GetTaskMenu().Open(HitArea(x, y))) {
            m_addMovingGroupId = -1;
            tail();
            return;
        }
    } else if (m_addMovingGroupId >= 0) {
        CElement* badge = m_hud.Find(kAddMoving);
        if (badge == nullptr) {
            KN_LOG_WARNING("SceneBattleGame: group badge drag without %s in the form", kAddMoving);
        } else {
            // The floating badge is hidden wherever it is released; only a release over a strategy
            // legion moves that legion to the group.
            badge->SetVisible(false);
            CBattleAreaInfo* area = HitArea(x, y);
            CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
            CGameStrategy* strategy = CGameStrategy::GetInstance();
            if (IsStrategyLegion(legion) && strategy != nullptr) {
                strategy->MoveLegionToGroup(m_addMovingGroupId, *legion);
                m_hud.GetGroupBar().RefreshIdleCounts();
            }
        }
    } else if (m_lassoActive) {
        m_lassoActive = false;
        ClearStrategySelection();
        // The release point is added without the distance test of TouchMoved, so the outline
        // reaches the finger's final position before it is completed.
        AddLassoPoint(x, y);
        if (CGameStrategy* strategy = CGameStrategy::GetInstance()) strategy->CompleteLasso();
        m_hud.GetGroupBar().RefreshIdleCounts();
    }
    m_addMovingGroupId = -1;
    ClearStrategySelection();
    tail();
}

// ---- The picked-up plan ----

void CBattleHudMapTouches::ClearStrategySelection() {
    // The badge is restored while the id is still known; once the id is -1 it could not be found.
    if (m_selectedGroupId >= 0) SetBadgeLifted(m_hud.GetGroupBar().GetBadge(m_selectedGroupId), false);
    m_selectedGroupId = -1;
    m_selectedLegion = nullptr;
    CSceneBattleGame::SetShown(m_hud.Find("img_strategy_legion_group_sel"), false);
    if (CGameStrategy* strategy = CGameStrategy::GetInstance()) strategy->DeselectAll();
}

void CBattleHudMapTouches::BeginGroupAddDrag(int groupId) {
    // A repeated press for the group already being dragged changes nothing.
    if (groupId == m_addMovingGroupId) return;
    CElement* badge = m_hud.Find(kAddMoving);
    if (badge == nullptr) {
        KN_LOG_WARNING("SceneBattleGame: group badge drag without %s in the form", kAddMoving);
        return;
    }
    // Set only once the floating badge is known to exist, so no drag starts without something to
    // show.
    m_addMovingGroupId = groupId;
    // The colour is looked up only for ids 0 to 9. Any other id keeps the badge's present colour
    // but still gets its name.
    if (CElement* back = badge->FindElement("img_bg"); back != nullptr && groupId >= 0 && groupId < 10)
        back->SetColor(kGroupColours[groupId]);
    PublicMethod::SetRawText(badge->FindElement("lbl_no"), GroupName(m_hud.GetKernel(), groupId));
    badge->SetVisible(true);
    SetLeftTop(badge, TouchDown().x, TouchDown().y);
}

void CBattleHudMapTouches::SelectStrategyGroup(int groupId) {
    if (groupId == m_selectedGroupId) return;
    m_selectedLegion = nullptr;
    // Restores the previously selected group's badge before the new id replaces it. With no group
    // selected the lookup finds no badge and nothing happens.
    SetBadgeLifted(m_hud.GetGroupBar().GetBadge(m_selectedGroupId), false);
    m_selectedGroupId = groupId;
    CElement* frame = m_hud.Find("img_strategy_legion_group_sel");
    CElement* badge = m_hud.GetGroupBar().GetBadge(groupId);
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    // A negative id, or a group without a badge, leaves the selection frame hidden.
    if (groupId < 0 || badge == nullptr || strategy == nullptr) {
        CSceneBattleGame::SetShown(frame, false);
        return;
    }
    strategy->SelectGroup(groupId);
    SetBadgeLifted(badge, true);
    // The badge's margin is both the frame's first position and the start that TouchMoved adds the
    // finger's movement to, so the frame begins exactly over the badge.
    const SGuiEdges margin = badge->GetMargin();
    m_selectStartMargin = {margin.left, margin.top, margin.right, margin.bottom};
    if (frame != nullptr) {
        frame->SetVisible(true);
        frame->SetMargin(margin);
    }
    PublicMethod::SetRawText(m_hud.Find("lbl_strategy_legion_group_sel"),
                             GroupName(m_hud.GetKernel(), groupId));
    // Stored together with the start margin: TouchMoved needs both from the same press, or the
    // frame would jump at the first move.
    m_dragOriginX = TouchDown().x;
    m_dragOriginY = TouchDown().y;
}
