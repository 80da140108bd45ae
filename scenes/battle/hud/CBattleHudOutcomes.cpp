/*
 * Turns two controller events into refreshes across the HUD's parts. A finished command goes
 * through a switch on its type number, which updates what that type touches, and then through a
 * common tail that refreshes the turn, diplomacy and group bars and raises a scene event. A
 * rewarded goal updates the mission button and, outside auto mode, may open a tip. No state is
 * kept here: the battle, the map and the other parts are asked for as each event comes.
 */
#include "battle/hud/CBattleHudOutcomes.h"

#include "CBattleGameMap.h"
#include "SceneEvent.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudDrops.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle/hud/CBattleHudGroupBar.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudSelection.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"

namespace {

constexpr int kMissionGoal = 10;

}  // namespace

// The event data comes untyped, so each cast has to match what the controller sends with that
// event.
void CBattleHudOutcomes::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kCommandFinished,
               [this](void* data) { OnCommandFinished(static_cast<IBattleCommand*>(data)); });
    events.Add(BattleEvent::kGoalRewarded,
               [this](void* data) { OnMissionChanged(static_cast<CBattleGoalInfo*>(data)); });
}

void CBattleHudOutcomes::OnCommandFinished(IBattleCommand* command) {
    if (command == nullptr) return;
    switch (command->GetType()) {
        case 50:
            m_hud.GetDrops().RefreshPackButton();
            break;
        case 60:
        case 61:
            // An embattle or a recall opens or fills an embattle area.
            m_hud.GetTurnBar().RefreshChallengeButtons();
            // These two types need the function bar and the report refreshed as well, so they run
            // on into the next group.
            [[fallthrough]];
        case 70:
        case 80:
        case 81:
        case 82:
        case 90:
        case 230:
            m_hud.GetFunctionBar().Refresh();
            m_hud.GetReport().RefreshIfShown();
            break;
        case 132:
            m_hud.GetReport().RefreshIfShown();
            break;
        case 123: {
            CBattleInfo* battle = m_hud.GetBattle();
            const CBattleFactionInfo* faction = command->GetActingFaction();
            // Only another faction's command opens the dialog; the player's own opens nothing. The
            // arguments go by position, the acting faction's id second.
            if (battle != nullptr && faction != nullptr && faction != battle->GetPlayerFaction()) {
                CVarSet arguments;
                CVarSet::AddInt(arguments, 5);
                CVarSet::AddInt(arguments, faction->GetId());
                m_hud.OpenBattleDialog("SceneDiplomacyBeRequest", arguments);
            }
            break;
        }
        case 200:
        case 201:
            if (CBattleGameMap* map = m_hud.GetMap())
                m_hud.GetSelection().SelectAreaIfAllowed(map->GetSelectedArea());
            break;
        case 210:
            m_hud.GetMenus().RefreshRogueRelics();
            break;
        default:
            break;
    }
    // Reached for every type, unknown ones included, because the cases break and none returns. A
    // new case should do the same.
    m_hud.GetTurnBar().RefreshBaseInfo();
    m_hud.GetDiplomacyBar().RefreshList();
    m_hud.GetGroupBar().RefreshIdleCounts();
    // Raised last, so its listeners find these parts already refreshed.
    RaiseSceneEvent("FinishCommand", command);
}

void CBattleHudOutcomes::OnMissionChanged(CBattleGoalInfo* goal) {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (goal == nullptr || goal->GetCategory() != kMissionGoal || controller == nullptr || battle == nullptr)
        return;
    // Hidden first, then shown again with its red point only if missions are left outside domain
    // 1.
    CSceneBattleGame::SetShown(m_hud.GetTurnBar().GetMissionButton(), false);
    const bool domainOne = battle->GetDomain() == 1;
    if (!domainOne && !CBattleHudTurnBar::AllMissionsDone(*battle)) {
        CSceneBattleGame::SetShown(m_hud.GetTurnBar().GetMissionButton(), true);
        CSceneBattleGame::SetShown(m_hud.Find("gbox_new_mission_red_point"), true);
    }
    // The button is settled by now; in auto mode no panel closes and no tip interrupts the play.
    if (controller->IsAutoMode()) return;
    m_hud.HidePanels();
    if (domainOne) return;
    // The goal's value is brought up to date before the tip receives the goal.
    goal->UpdateCurrentValue();
    CVarSet arguments;
    CVarSet::AddPointer(arguments, goal);
    m_hud.OpenBattleDialog("SceneTip", arguments);
}
