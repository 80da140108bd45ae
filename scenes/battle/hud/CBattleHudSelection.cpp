/*
 * Reacts to battle events by changing the map's selected area and refreshing the surrounding HUD.
 * Listen routes finished actions and the player's captures to SelectAreaIfAllowed, while other
 * captures only refresh the report. A selection event puts the menus away and then gives
 * ApplyDeferredArea a chance to select the area kept in m_deferredArea.
 */
#include "battle/hud/CBattleHudSelection.h"

#include "CBattleGameMap.h"
#include "CKernel.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IGuideSystem.h"

void CBattleHudSelection::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kAreaSelected, [this](void*) {
        m_hud.HidePanels();
        m_hud.GetMenus().SlideConquestMenu(false);
        m_hud.GetMenus().SlideRogueMenu(false);
        m_hud.GetFunctionBar().Refresh();
        // Has an effect only when the event leaves the map with no selected area, so a waiting
        // request never replaces a live selection.
        ApplyDeferredArea();
    });
    for (EBattleEvent event :
         {BattleEvent::kMarchFinished, BattleEvent::kAttackFinished, BattleEvent::kSkillCastFinished}) {
        events.Add(event, [this](void* data) { SelectAreaIfAllowed(static_cast<CBattleAreaInfo*>(data)); });
    }
    events.Add(BattleEvent::kAreaOwnerChanged, [this](void* data) {
        // A computer side's capture is handled after its turn may have
        // passed to the player: only the player's own captures select.
        auto* area = static_cast<CBattleAreaInfo*>(data);
        if (IsPlayerCapture(area))
            SelectAreaIfAllowed(area);
        else
            m_hud.GetReport().RefreshIfShown();
    });
}

// Each early return keeps m_deferredArea, so a later call can try again; it is cleared only after
// the area was handed to the map.
void CBattleHudSelection::ApplyDeferredArea() {
    CBattleGameMap* map = m_hud.GetMap();
    if (m_deferredArea == nullptr || map == nullptr || map->GetSelectedArea() != nullptr) return;
    CKernel* kernel = m_hud.GetKernel();
    if (kernel == nullptr || kernel->GetEntity("Camera") == nullptr) return;
    CBattleGameController* controller = m_hud.GetController();
    if (controller == nullptr) return;
    const IGuideSystem* guide = kernel->GetGuideSystem();
    // Blocked input holds the request back, except while the guide has a target.
    if (!(guide != nullptr && guide->HasTarget()) && controller->IsInputBlocked()) return;
    map->SetSelectedArea(m_deferredArea);
    m_deferredArea = nullptr;
}

bool CBattleHudSelection::IsPlayerCapture(const CBattleAreaInfo* area) const {
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    // The null check on player matters: without it, a legion with no faction would equal a missing
    // player.
    return legion != nullptr && player != nullptr && legion->GetFaction() == player;
}

void CBattleHudSelection::SelectAreaIfAllowed(CBattleAreaInfo* area) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* current = battle != nullptr ? battle->GetCurrentFaction() : nullptr;
    // With no current faction this is false, so the checks below decide alone.
    const bool watching =
        current != nullptr && controller != nullptr && (controller->IsAutoMode() || !current->IsPlayer());
    if (!watching && controller != nullptr && !controller->IsAutoFinish() && area != nullptr &&
        area->GetLegion() != nullptr) {
        if (CBattleGameMap* map = m_hud.GetMap()) map->SetSelectedArea(area);
    }
    // Runs even when nothing was selected, since the battle has changed either way.
    m_hud.GetReport().RefreshIfShown();
}
