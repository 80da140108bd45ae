/*
 * Places the player's generals on the free areas of the deployment phase at one tap. AutoEmbattle
 * checks that nothing else is going on, then either ranks the generals by the default sort or
 * hands over to AutoEmbattleExpedition, which follows the expedition's own list and element. Both
 * paths share the helpers for free areas and placed generals, and both only queue commands;
 * neither changes the battle itself.
 */
#include "battle/hud/CBattleHudEmbattle.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/GeneralSort.h"
#include "command/BattleLegionCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CBankGeneralInfo.h"

namespace {

// The deploy-phase modes that embattle by general strength.
bool EmbattlesByStrength(EGameMode mode) {
    return IsGameModeIn(mode,
                        {EGameMode::kChallenge, EGameMode::kRogue, EGameMode::kArena, EGameMode::kFamily});
}

// Looks through the legions of the whole battle, whatever their side, so a match on the general's
// id anywhere counts as placed.
bool IsPlaced(const CBattleInfo& battle, int generalId) {
    const auto& legions = battle.GetLegionMap();
    return std::any_of(legions.begin(), legions.end(), [generalId](const auto& entry) {
        return entry.second != nullptr && entry.second->GetGeneralId() == generalId;
    });
}

// The bank records of a side's generals, for the general sorts.
struct SGeneralList {
    // Owns the records, while the second vector is the view that gets sorted, rotated and popped.
    // The records sit behind unique_ptr, so their addresses hold as this vector grows.
    std::vector<std::unique_ptr<CBankGeneralInfo>> owned;
    std::vector<CBankGeneralInfo*> generals;

    void Add(CDataSystem& data, const Game::ProtoBuf::BankGeneralArgs& args) {
        owned.push_back(std::make_unique<CBankGeneralInfo>(data, args.id()));
        owned.back()->LoadBankGeneral(args);
        generals.push_back(owned.back().get());
    }
};

// The areas that take a legion now, in the battle's order.
std::vector<CBattleAreaInfo*> EmbattleAreas(const CBattleGameController& controller,
                                            const CBattleInfo& battle) {
    std::vector<CBattleAreaInfo*> areas;
    for (CBattleAreaInfo* area : battle.GetAreaList())
        if (area != nullptr && controller.CanEmbattleArea(*area)) areas.push_back(area);
    return areas;
}

}  // namespace

void CBattleHudEmbattle::Bind() {
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_challenge_auto_embattle",
                           [](CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
                               if (auto* hud = dynamic_cast<CSceneBattleGame*>(scene))
                                   hud->GetEmbattle().AutoEmbattle();
                           });
}

// Does nothing unless it is the player's own turn in the deployment phase with the controller
// idle.
void CBattleHudEmbattle::AutoEmbattle() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    if (controller == nullptr || battle == nullptr || controller->GetData() == nullptr) return;
    // Queued placements are not yet legions, so IsPlaced would miss them. Refusing while commands
    // are pending or running keeps a second tap from queuing the same generals twice.
    if (!controller->IsEmbattlePhase() || controller->IsBusy() || controller->GetPendingCount() > 0 ||
        controller->GetCurrentCommand() != nullptr)
        return;
    CBattleFactionInfo* player = battle->GetPlayerFaction();
    const EGameMode mode = battle->GetMode();
    if (player == nullptr || battle->GetCurrentFaction() != player) return;
    if (mode == EGameMode::kExpedition) {
        AutoEmbattleExpedition(*controller, *battle, *player);
        return;
    }
    // The expedition has already left above, so a mode outside the strength group ends here with
    // nothing placed.
    if (!EmbattlesByStrength(mode) || player->IsGeneralCountFull()) return;
    SGeneralList list;
    for (const auto& general : player->GetGeneralList()) {
        // A general without troops is no candidate on this path; the expedition path does not make
        // that test.
        if (general == nullptr || general->Args.troopids_size() == 0 || IsPlaced(*battle, general->Args.id()))
            continue;
        list.Add(*controller->GetData(), general->Args);
    }
    std::vector<CBankGeneralInfo*>& generals = list.generals;
    PublicMethod::SortGenerals(generals, PublicMethod::kGeneralSortDefault, false, false);
    // The rogue stage's hero leads.
    const IBattleProfile* profile = controller->GetProfile();
    const int hero = mode == EGameMode::kRogue && profile != nullptr
                         ? profile->GetRogueDesignatedGeneral(battle->GetRefStageId())
                         : 0;
    const auto found = std::find_if(generals.begin(), generals.end(),
                                    [hero](const CBankGeneralInfo* g) { return g->GetGeneralId() == hero; });
    // Moves the hero to the front and keeps the others in order: A, B, H, C becomes H, A, B, C.
    // The test for 0 stands for no designated hero, and a hero who is placed or has no troops is
    // not in the list.
    if (hero != 0 && found != generals.end()) std::rotate(generals.begin(), found, found + 1);
    const std::vector<CBattleAreaInfo*> areas = EmbattleAreas(*controller, *battle);
    // The first area gets the first general and so on until the shorter list ends: five areas and
    // three generals give three commands.
    for (std::size_t i = 0; i < areas.size() && i < generals.size(); ++i)
        controller->PushCommand(std::make_unique<CBattleEmbattleLegionCommand>(*controller, areas[i],
                                                                               generals[i]->GetGeneralId()));
}

// The caller must have checked the controller's data, which is dereferenced here without a test.
void CBattleHudEmbattle::AutoEmbattleExpedition(CBattleGameController& controller, CBattleInfo& battle,
                                                CBattleFactionInfo& player) {
    const IBattleProfile* profile = controller.GetProfile();
    std::vector<int> fit;
    // The profile supplies the ids that may be used. If it cannot, nothing is placed, rather than
    // falling back to all generals.
    if (profile == nullptr || !profile->GetExpeditionGenerals(&fit)) return;
    SGeneralList list;
    for (const auto& general : player.GetGeneralList())
        if (general != nullptr) list.Add(*controller.GetData(), general->Args);
    std::vector<CBankGeneralInfo*>& generals = list.generals;
    // The node's element picks the sort; without one, the default sort.
    const int element = controller.GetExpeditionNodeElement();
    if (element > 0) {
        int option = PublicMethod::GetExpeditionSortOption(element);
        // An option above 13 is replaced by the default sort, though the element is still passed
        // along.
        if (option > 13) option = PublicMethod::kGeneralSortDefault;
        PublicMethod::SortBattleGenerals(generals, option, element);
    } else {
        PublicMethod::SortGenerals(generals, PublicMethod::kGeneralSortDefault, false, false);
    }
    // Taken from the back: the best first.
    std::reverse(generals.begin(), generals.end());
    // A general is popped whether used or not, so none is tried twice. With 7, 4, 9 best first and
    // only 4 and 9 fit, the first area skips 7 and takes 4, the second takes 9, and a third gets
    // nobody.
    for (CBattleAreaInfo* area : EmbattleAreas(controller, battle)) {
        while (!generals.empty()) {
            const int id = generals.back()->GetGeneralId();
            generals.pop_back();
            if (IsPlaced(battle, id) || std::find(fit.begin(), fit.end(), id) == fit.end()) continue;
            controller.PushCommand(std::make_unique<CBattleEmbattleLegionCommand>(controller, area, id));
            break;
        }
    }
}
