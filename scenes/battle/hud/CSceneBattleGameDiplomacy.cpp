/*
 * Connects the battle HUD to the diplomacy, dominance and province dialogs. Clicks and scene
 * events arrive in static handlers, which recover the HUD object and pass control to its methods;
 * those check the controller and the battle before they open a dialog. Values travel to a dialog
 * in a CVarSet, by position. Battle events come in through OnDiplomacyEvent, which may open a
 * request or declaration dialog and also keeps the province button's red point up to date.
 */
#include <string>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"
#include "battle/diplomacy/CSceneDiplomacyJoinBattle.h"
#include "battle/diplomacy/CSceneDiplomacyMain.h"
#include "battle/diplomacy/CSceneDominanceGrade.h"
#include "battle/diplomacy/CSceneDominanceJob.h"
#include "battle/diplomacy/CSceneProvinceBuff.h"
#include "battle/hud/CSceneBattleGame.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {

// The event id decides how OnDiplomacyEvent casts its untyped data: 14 carries an IBattleCommand,
// 50 an SBattleRequirement. A sender that mixes them up gets its memory read as the wrong type.
constexpr int kEventCommandFinished = 14;
constexpr int kEventDiplomacyRequest = 50;
constexpr int kConquestMode = 1;
constexpr float kFactionZoom = 1.0f;

CSceneBattleGame* HudOfScene(CSceneBase* scene) { return dynamic_cast<CSceneBattleGame*>(scene); }

}  // namespace

// Opens only for a human player whose input is neither blocked nor on auto-play. The camera move
// to the faction's capital is optional: without a map, capital or camera the dialog still opens.
void CSceneBattleGame::OpenDiplomacyPanel(CBattleFactionInfo* faction) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || faction == nullptr) return;
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (controller->IsInputBlocked() || controller->IsAutoMode() || player == nullptr || !player->IsPlayer())
        return;
    CBattleGameMap* map = GetMap();
    CBattleAreaInfo* capital = battle->GetArea(faction->GetCapitalId());
    if (map != nullptr && capital != nullptr) {
        if (CEntityCamera* camera = map->GetCamera()) {
            const SBattlePoint centre = capital->GetCenterPos();
            camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y),
                                  kFactionZoom);
        }
    }
    CVarSet items;
    CVarSet::AddPointer(items, faction);
    OpenBattleDialog(CSceneDiplomacyMain::kName, items);
    // RefreshAffairBoxes asks the scene manager whether the diplomacy scene is there, so it has to
    // follow the open call.
    RefreshAffairBoxes();
}

// A non-zero AimFactionId selects the join-battle dialog. Otherwise the same struct is shown as an
// offer or a demand.
void CSceneBattleGame::OpenDiplomacyRequest(const SBattleRequirement& request) {
    CVarSet items;
    if (request.AimFactionId != 0) {
        for (int value : {request.SrcFactionId, request.AimFactionId, request.SendCoin, request.SendFood})
            CVarSet::AddInt(items, value);
        OpenBattleDialog(CSceneDiplomacyJoinBattle::kName, items);
        return;
    }
    // An offer shows what the sender gives, a demand what it wants. With NewAgreement 1,
    // SrcFactionId 3, SendCoin 200 and SendFood 0 the items are 4, 3, 200, 0; with NewAgreement 0
    // the last two come from NeedCoin and NeedFood.
    const bool offer = request.NewAgreement >= 1;
    CVarSet::AddInt(items, offer ? 4 : CSceneDiplomacyBeRequest::kKindExtort);
    CVarSet::AddInt(items, request.SrcFactionId);
    CVarSet::AddInt(items, offer ? request.SendCoin : request.NeedCoin);
    CVarSet::AddInt(items, offer ? request.SendFood : request.NeedFood);
    OpenBattleDialog(CSceneDiplomacyBeRequest::kName, items);
}

// Returns null when the dialog is refused, which lets a caller skip its follow-up work.
IScene* CSceneBattleGame::OpenOwnDialog(const char* scene) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || controller->IsInputBlocked()) return nullptr;
    // The null test comes first because two missing factions would compare equal and pass as the
    // player's turn.
    if (battle->GetCurrentFaction() == nullptr || battle->GetCurrentFaction() != battle->GetPlayerFaction())
        return nullptr;
    return OpenBattleDialog(scene, CVarSet());
}

void CSceneBattleGame::RefreshProvincePoint() {
    CElement* point = Find("btn_province_buff") != nullptr
                          ? Find("btn_province_buff")->FindElement("img_red_point")
                          : nullptr;
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    CKernel* kernel = GetKernel();
    if (point == nullptr) return;
    // Starts hidden, so a missing object, another game mode or an open province dialog all end
    // with the point switched off.
    bool shown = false;
    CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    ISceneManager* manager = GetSceneManager();
    const bool open = manager != nullptr && manager->FindScene(CSceneProvinceBuff::kName) != nullptr;
    if (controller != nullptr && player != nullptr && kernel != nullptr &&
        kernel->GetDataSystem() != nullptr && !open && battle->GetGameMode() == kConquestMode) {
        const int conquestId = controller->GetStageConquestId();
        for (const SProvinceSetting* province : GetDataTable<SProvinceTable>(*kernel->GetDataSystem()).List) {
            if (province == nullptr || province->ConquestId != conquestId || province->CityIds.empty())
                continue;
            if (!CBattleManageProvinceCommand::CanManageProvince(*player, *province)) continue;
            // The temporary command is built just to ask its price. One affordable province is
            // enough: with 300 coin and prices 500 and 300, the second sets the point and ends the
            // loop.
            if (player->GetCoin() >= CBattleManageProvinceCommand(*controller, province->Id).GetCoinPrice()) {
                shown = true;
                break;
            }
        }
    }
    point->SetVisible(shown);
}

void CSceneBattleGame::OnDiplomacyEvent(int eventId, void* data) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || battle->GetGameMode() != kConquestMode) return;
    // Runs before the payload is looked at, so any finished command refreshes the point, even one
    // sent with null data.
    if (eventId == kEventCommandFinished) RefreshProvincePoint();
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (eventId == kEventDiplomacyRequest) {
        const auto* request = static_cast<const SBattleRequirement*>(data);
        CBattleFactionInfo* requester =
            request != nullptr ? battle->GetFaction(request->SrcFactionId) : nullptr;
        if (request == nullptr || player == nullptr) return;
        // A request from a faction that is gone or has failed is removed from the player's list
        // instead of being shown.
        if (requester == nullptr || requester->IsFailed()) {
            player->RemoveRequirement(request->SrcFactionId);
            return;
        }
        // Without auto-play the request waits in the list for the player.
        if (controller->IsAutoMode()) OpenDiplomacyRequest(*request);
        return;
    }
    if (eventId != kEventCommandFinished || data == nullptr) return;
    const auto* command = static_cast<const IBattleCommand*>(data);
    // The type check is what makes the static_cast to CBattleDeclareWarCommand below valid, so it
    // must stay ahead of it.
    if (command->GetType() != CBattleDeclareWarCommand::kType) return;
    const CBattleFactionInfo* declarer = command->GetActingFaction();
    if (declarer == nullptr || declarer == player || player == nullptr) return;
    const auto* war = static_cast<const CBattleDeclareWarCommand*>(command);
    if (!war->IsValid() || war->GetTarget() != player) return;
    CVarSet items;
    CVarSet::AddInt(items, CSceneDiplomacyBeRequest::kKindDeclareWar);
    CVarSet::AddInt(items, declarer->GetId());
    OpenBattleDialog(CSceneDiplomacyBeRequest::kName, items);
}

// The HUD comes in as userData and the faction as data; a null faction is turned away inside
// OpenDiplomacyPanel.
void CSceneBattleGame::SceneEvent_OnGoToFaction(CKernel* /*kernel*/, const char* /*name*/, void* data,
                                                void* userData) {
    if (auto* hud = static_cast<CSceneBattleGame*>(userData))
        hud->OpenDiplomacyPanel(static_cast<CBattleFactionInfo*>(data));
}

void CSceneBattleGame::GuiEvent_OnBtnDominanceGradeClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneBattleGame* hud = HudOfScene(scene)) hud->OpenOwnDialog(CSceneDominanceGrade::kName);
}

void CSceneBattleGame::GuiEvent_OnBtnDominanceJobClick(CKernel*, CElement*, CSceneBase* scene) {
    if (CSceneBattleGame* hud = HudOfScene(scene)) hud->OpenOwnDialog(CSceneDominanceJob::kName);
}

void CSceneBattleGame::GuiEvent_OnBtnProvinceBuffClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneBattleGame* hud = HudOfScene(scene);
    if (hud == nullptr) return;
    // A null result means the dialog was refused, and the red point then stays as it was.
    if (hud->OpenOwnDialog(CSceneProvinceBuff::kName) == nullptr) return;
    // The point waits while the dialog is open.
    if (CElement* button = hud->Find("btn_province_buff"))
        SetShown(button->FindElement("img_red_point"), false);
}
