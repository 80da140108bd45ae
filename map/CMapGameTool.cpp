/*
 * Turns raw touches into scrolling, area selection and battle commands. CMapToolFeed decides
 * whether a release counts as a tap and passes touches to the map's current tool; CMapGameTool
 * checks the input gate, sends drags to the scroller and reads a tap against the map's selected
 * area. That selection links two taps: the first picks the source, the second a target whose
 * display mark decides the command. The command goes to the game controller and the selection is
 * cleared.
 */
#include "CMapGameTool.h"

#include <cmath>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapScroller.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleTurnCommands.h"
#include "command/CBattleAttackCommand.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/DisplayStates.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using CommandMaker = std::unique_ptr<IBattleCommand> (*)(CBattleGameController&, CBattleAreaInfo*,
                                                         CBattleAreaInfo*);

// The three makers share one signature so that they fit the table below; source is the selected
// area and target the tapped one.
std::unique_ptr<IBattleCommand> MakeAttack(CBattleGameController& controller, CBattleAreaInfo* source,
                                           CBattleAreaInfo* target) {
    return std::make_unique<CBattleAttackCommand>(controller, source, target);
}

std::unique_ptr<IBattleCommand> MakeExchange(CBattleGameController& controller, CBattleAreaInfo* source,
                                             CBattleAreaInfo* target) {
    return std::make_unique<CBattleExchangeLegionCommand>(controller, source, target);
}

// A march also names the legion that moves, read from the source at the moment the command is
// made.
std::unique_ptr<IBattleCommand> MakeMarch(CBattleGameController& controller, CBattleAreaInfo* source,
                                          CBattleAreaInfo* target) {
    return std::make_unique<CBattleMarchCommand>(controller, source, target, source->GetLegion());
}

// A tap on an area with the mark makes the row's command, the first row first.
struct STapRule {
    bool (CBattleAreaDisplay::*mark)() const;
    CommandMaker make;
};
// Row order settles an area with several marks: one that is both reachable and attackable gives a
// march, because that row is met first.
constexpr STapRule kTapRules[] = {
    {&CBattleAreaDisplay::IsReachable, &MakeMarch},
    {&CBattleAreaDisplay::IsAttackable, &MakeAttack},
    {&CBattleAreaDisplay::IsExchangeable, &MakeExchange},
};

// Accepts null, so an area's legion can be passed in untested.
CBattleLegionDisplay* LegionDisplay(const CBattleLegionInfo* legion) {
    return legion != nullptr ? dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay()) : nullptr;
}

}  // namespace

// ---- Shared steps ----

CBattleGameController* CMapGameTool::GetGameController() const {
    return m_map != nullptr ? dynamic_cast<CBattleGameController*>(m_map->GetController()) : nullptr;
}

CBattleInfo* CMapGameTool::GetBattle() const { return m_map != nullptr ? m_map->GetBattle() : nullptr; }

CEntityCamera* CMapGameTool::GetCamera() const { return m_map != nullptr ? m_map->GetCamera() : nullptr; }

bool CMapGameTool::IsGated(bool contact) const {
    const CBattleGameController* controller = GetGameController();
    // Without a game controller nothing can block the input, so the gate is open.
    if (controller == nullptr || !controller->IsInputBlocked()) return false;
    if (!contact) return true;
    // The map is known to exist here, since the controller was found through it. A missing kernel
    // counts as no editor and keeps the gate shut.
    const CKernel* kernel = m_map->GetKernel();
    return kernel == nullptr || kernel->GetBattleEditor() == 0;
}

void CMapGameTool::PlaySound(const char* name) const {
    if (CKernel* kernel = m_map != nullptr ? m_map->GetKernel() : nullptr) kernel->PlaySound(name);
}

// Null comes back for a point off the grid and also for a cell that belongs to no area.
CBattleAreaInfo* CMapGameTool::AreaAt(float x, float y) const {
    const CBattleGridInfo* cell = m_map != nullptr ? m_map->GetGridAtScreen(0, x, y) : nullptr;
    return cell != nullptr ? cell->GetArea() : nullptr;
}

CBattleAreaDisplay* CMapGameTool::AreaDisplay(const CBattleAreaInfo* area) {
    return area != nullptr ? dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
}

// The setter is a parameter so that one loop serves each kind of mark; areas without a display are
// skipped.
void CMapGameTool::ClearMarks(const CBattleInfo& battle, void (CBattleAreaDisplay::*set)(bool)) {
    for (const CBattleAreaInfo* area : battle.GetAreaList()) {
        if (CBattleAreaDisplay* display = AreaDisplay(area)) (display->*set)(false);
    }
}

// The area must not be null; OnTap tests it before calling.
void CMapGameTool::SelectWithSound(CBattleAreaInfo* area) const {
    m_map->SetSelectedArea(area);
    const CBattleLegionInfo* legion = area->GetLegion();
    const CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
    const CBattleGameController* controller = GetGameController();
    // With a controller, a side counts as human when the computer does not play it; without one,
    // the faction's own flag decides.
    const bool human = faction != nullptr && (controller != nullptr ? !controller->IsComputerFaction(faction)
                                                                    : faction->IsPlayer());
    CBattleLegionDisplay* display = LegionDisplay(legion);
    // The focus pose is given only when the whole legion is waiting, so units in the middle of
    // another animation are not interrupted. OnTap sets the units back to waiting at the next
    // accepted tap.
    if (human && display != nullptr && display->AreAllUnitsWaiting()) {
        display->MakeAllUnitsToAnimation(kStateFocus, 0.0f);
        PlaySound("sfx_draft.wav");
    } else {
        PlaySound("sfx_select.wav");
    }
}

std::unique_ptr<IBattleCommand> CMapGameTool::MakeTapCommand(CBattleAreaInfo* source,
                                                             CBattleAreaInfo* target) const {
    CBattleGameController* controller = GetGameController();
    const CBattleAreaDisplay* display = AreaDisplay(target);
    // Null here makes OnTap treat the tap as a plain selection.
    if (controller == nullptr || display == nullptr) return nullptr;
    for (const STapRule& rule : kTapRules) {
        if (!(display->*rule.mark)()) continue;
        return rule.make(*controller, source, target);
    }
    return nullptr;
}

// ---- Touches ----

void CMapGameTool::Update(float dt) {
    // While the input is blocked the scroller gets no time steps either.
    if (IsGated(false)) return;
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->Update(dt);
}

void CMapGameTool::OnTouchBegan(int id, float x, float y) {
    if (IsGated(true)) return;
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchBegan(id, x, y);
}

void CMapGameTool::OnTouchMoved(int id, float x, float y) {
    if (IsGated(false)) return;
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchMoved(id, x, y);
}

void CMapGameTool::OnTouchEnded(int id, float x, float y) {
    if (IsGated(true)) return;
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchEnded(id, x, y);
}

void CMapGameTool::OnTap(int /*id*/, float x, float y) {
    if (IsGated(true)) return;
    CBattleGameController* controller = GetGameController();
    if (controller != nullptr && controller->IsTapLocked()) return;
    CBattleAreaInfo* area = AreaAt(x, y);
    // A tap off the areas, or on one whose status is not 0, is ignored and leaves the present
    // selection as it is.
    if (area == nullptr || area->GetStatus() != 0) return;
    CBattleInfo* battle = GetBattle();
    if (const CEntityCamera* camera = GetCamera(); camera != nullptr && battle != nullptr) {
        // Remembers the zoom only at or above the strategic zoom: with a strategic zoom of 0.5, a
        // zoom of 0.6 is stored and 0.4 is not. CMapOuterAffairTool stores the zooms below it.
        if (camera->GetZoom() >= camera->GetStrategicZoom()) battle->SetNormalZoomMark(camera->GetZoom());
    }
    CBattleAreaInfo* selected = m_map->GetSelectedArea();
    if (selected == nullptr) {
        SelectWithSound(area);
        return;
    }
    // Ends the focus pose of the old selection. This comes before the branches because cancelling,
    // commanding and selecting anew all take the selection away from that legion.
    if (CBattleLegionDisplay* display = LegionDisplay(selected->GetLegion()))
        display->MakeAllUnitsToAnimation(kStateWait, 0.0f);
    if (area == selected) {
        m_map->SetSelectedArea(nullptr);
        PlaySound("sfx_cancel.wav");
        return;
    }
    std::unique_ptr<IBattleCommand> command = MakeTapCommand(selected, area);
    // An area without a usable mark becomes the new selection, so the player can switch areas
    // without cancelling first.
    if (command == nullptr) {
        SelectWithSound(area);
        return;
    }
    // The controller needs no test here, since MakeTapCommand gives a command only when there is
    // one.
    controller->PushCommand(std::move(command));
    m_map->SetSelectedArea(nullptr);
}

// ---- The screen's feed ----

void CMapToolFeed::TouchBegan(IMap& map, int id, float x, float y) {
    // The last point is set as well, so a move that reports the touch-down point again is dropped.
    m_downX = m_lastX = x;
    m_downY = m_lastY = y;
    map.GetCurrentTool()->OnTouchBegan(id, x, y);
}

void CMapToolFeed::TouchMoved(IMap& map, int id, float x, float y) {
    if (x == m_lastX && y == m_lastY) return;
    m_lastX = x;
    m_lastY = y;
    map.GetCurrentTool()->OnTouchMoved(id, x, y);
}

void CMapToolFeed::TouchEnded(IMap& map, int id, float x, float y) {
    // Both axes must stay under the limit: from 100, 200 a release at 109, 195 is a tap, while
    // 110, 200 is not. Only the end points count, so a drag that returns to its start is also a
    // tap.
    if (std::fabs(x - m_downX) < kTapDistance && std::fabs(y - m_downY) < kTapDistance)
        map.GetCurrentTool()->OnTap(id, x, y);
    // The release follows even after a tap, so a scroller that saw the touch begin also sees it
    // end.
    map.GetCurrentTool()->OnTouchEnded(id, x, y);
}
