// The deploy phase's automatic embattle: the player's strongest generals not
// yet on the field go to the free embattle areas, one each, in area order.
#include <algorithm>
#include <memory>
#include <vector>

#include "CElement.h"
#include "builders/GeneralSort.h"
#include "command/BattleLegionCommands.h"
#include "controller/CBattleGameController.h"
#include "hud/CSceneBattleGame.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CBankGeneralInfo.h"

namespace {

// The deploy-phase modes that embattle by general strength.
bool EmbattlesByStrength(int mode) { return mode == 2 || mode == 4 || mode == 6 || mode == 7; }

// Looks at the legion map and nothing else, so a general named in a command that is still queued
// does not count as placed.
bool IsPlaced(const CBattleInfo& battle, int generalId) {
    const auto& legions = battle.GetLegionMap();
    return std::any_of(legions.begin(), legions.end(), [generalId](const auto& entry) {
        return entry.second != nullptr && entry.second->GetGeneralId() == generalId;
    });
}

}  // namespace

void CSceneBattleGame::OnAutoEmbattleClick(CElement* /*sender*/) {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr || controller->GetData() == nullptr) return;
    // IsPlaced does not see queued commands, so a press is ignored while one is pending or
    // current; a second press could otherwise queue the same generals again.
    if (!controller->IsEmbattlePhase() || controller->IsBusy() || controller->GetPendingCount() > 0 ||
        controller->GetCurrentCommand() != nullptr)
        return;
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    if (!EmbattlesByStrength(battle->GetGameMode()) || player == nullptr ||
        battle->GetCurrentFaction() != player)
        return;
    if (player->IsGeneralCountFull()) return;
    // The profiles serve the sort and die with this function, which is why the commands get
    // general ids and not pointers. They are held by unique_ptr because owned may reallocate as it
    // grows, while the raw pointers in generals must stay valid.
    std::vector<std::unique_ptr<CBankGeneralInfo>> owned;
    std::vector<CBankGeneralInfo*> generals;
    for (const auto& general : player->GetGeneralList()) {
        if (general == nullptr || general->Args.troopids_size() == 0 || IsPlaced(*battle, general->Args.id()))
            continue;
        owned.push_back(std::make_unique<CBankGeneralInfo>(*controller->GetData(), general->Args.id()));
        owned.back()->LoadBankGeneral(general->Args);
        generals.push_back(owned.back().get());
    }
    PublicMethod::SortGenerals(generals, PublicMethod::kGeneralSortDefault, false, false);
    std::vector<CBattleAreaInfo*> areas;
    for (CBattleAreaInfo* area : battle->GetAreaList())
        if (area != nullptr && controller->CanEmbattleArea(*area)) areas.push_back(area);
    // Pairs the first general in sorted order with the first free area and stops at the shorter
    // list: 5 generals and 3 areas give 3 commands, and an empty list gives none.
    for (std::size_t i = 0; i < areas.size() && i < generals.size(); ++i)
        controller->PushCommand(std::make_unique<CBattleEmbattleLegionCommand>(*controller, areas[i],
                                                                               generals[i]->GetGeneralId()));
}
