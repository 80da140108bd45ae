/*
 * Ends the deploy phase and lets the battle begin, either for a challenge or for an expedition.
 * Both commands first hand out buffs, then leave the deploy phase, refresh everything while
 * keeping the legions' share of strength, and end the acting faction's turn. That order matters:
 * the refresh has to see the new buffs and the changed phase. Observers are told in OnFinish, once
 * this work is done. Random grants draw from the battle's own generator, so the number and order
 * of draws affect all later ones.
 */
#include "command/BattleChallengeCommand.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "Game.pb.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CEquipmentInfo.h"

namespace {

constexpr int kMomentBattleBegins = 4;
constexpr int kStartItemCategory = 6;
constexpr int kEquipmentCategory = 1;

// An item needs exactly two bounds, both inclusive: {10, 30} holds 10 and 30 but not 31. An item
// without a range is never drawn.
bool InDropRange(const SItemSetting& item, int roll) {
    return item.DropRngs.size() == 2 && item.DropRngs[0] <= roll && roll <= item.DropRngs[1];
}

// The settings that pass the filter and whose drop range holds a fresh roll each.
std::vector<const SItemSetting*> DrawCandidates(const CDataSystem& data, CRandom& random, bool equipment) {
    std::vector<const SItemSetting*> all;
    GetAllItemSettings(data, all);
    std::vector<const SItemSetting*> picked;
    for (const SItemSetting* item : all) {
        if (item == nullptr) continue;
        const bool fits = equipment
                              ? item->Category == kEquipmentCategory && item->Level >= 1 && item->Level <= 3
                              : item->Category == kStartItemCategory;
        if (!fits) continue;
        // Just the items that fit use up a roll, so adding an item of the category shifts the
        // random numbers that follow.
        if (InDropRange(*item, random.NextRange(1, 100))) picked.push_back(item);
    }
    return picked;
}

// The rogue player's starting items and equipment, drawn from the battle's generator.
void GrantStartingPack(CBattleInfo& battle, const CBattleFactionInfo& faction) {
    const CDataSystem& data = battle.GetData();
    CRandom& random = battle.GetRandom();
    const int items = faction.GetProps().InitialItemsCount;
    if (items > 0) {
        // The candidates are rolled once for all picks, so the same item can be granted
        // repeatedly. If no range was hit, nothing is granted.
        const std::vector<const SItemSetting*> candidates = DrawCandidates(data, random, false);
        for (int i = 0; i < items && !candidates.empty(); ++i) {
            const int index = random.Next(static_cast<int>(candidates.size()));
            battle.GetPack().AddItem(candidates[static_cast<std::size_t>(index)], 1);
        }
    }
    const int equipments = faction.GetProps().InitialEquipmentsCount;
    if (equipments > 0) {
        const std::vector<const SItemSetting*> candidates = DrawCandidates(data, random, true);
        for (int i = 0; i < equipments && !candidates.empty(); ++i) {
            const int index = random.Next(static_cast<int>(candidates.size()));
            CEquipmentInfo piece(data, candidates[static_cast<std::size_t>(index)]->Id);
            Game::ProtoBuf::EquipmentArgs record;
            // This plain record is what goes into the pack when no infusion is drawn.
            piece.SaveToArgs(&record);
            std::vector<const SEquipmentInfusionSetting*> infusions;
            // Each piece gets its own roll from 1 to 100, and one of the infusions found for it is
            // then picked with equal chance.
            FindRollTableEntries(data, 0, random.NextRange(1, 100), infusions);
            if (!infusions.empty()) {
                const SEquipmentInfusionSetting* infusion =
                    infusions[static_cast<std::size_t>(random.Next(static_cast<int>(infusions.size())))];
                CEquipmentInfo infused(data, record.id());
                record.set_infusionid(infusion->Id);
                // The infusion is applied by loading the record, with its infusion id set, into a
                // second piece, which is then refreshed and saved back.
                if (infused.LoadFromArgs(data, record)) {
                    RefreshEquipment(infused);
                    // Cleared first so that no field of the plain piece lingers in the record of
                    // the infused one.
                    record.Clear();
                    infused.SaveToArgs(&record);
                }
            }
            battle.GetPack().AddEquipmentRecord(data, record);
        }
    }
}

// Strengths keep their share of the maximum across the full refresh; the
// step, when given, runs between the refresh and the restore.
void RefreshKeepingStrengths(CBattleGameController& controller, const CBattleFactionInfo& faction,
                             const std::function<void()>& afterRefresh = {}) {
    // Ratios and legions are matched by position, so this list must stay unchanged until the
    // restore. The same pointers are used after the refresh.
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    std::vector<double> ratios;
    ratios.reserve(legions.size());
    for (const CBattleLegionInfo* legion : legions) {
        const int most = legion->GetMaxStrength();
        // A legion whose maximum is below 1 counts as full, which avoids dividing by zero.
        ratios.push_back(most < 1 ? 1.0 : static_cast<double>(legion->GetStrength()) / most);
    }
    controller.RefreshAll();
    // A step that alters the maximum strengths belongs here, since the restore below reads them
    // afterwards.
    if (afterRefresh) afterRefresh();
    for (std::size_t i = 0; i < legions.size(); ++i) {
        // A legion at 300 of 400 has the ratio 0.75; if its maximum is now 500, it gets 375.
        // Fractions are cut off.
        legions[i]->SetStrength(static_cast<int>(ratios[i] * legions[i]->GetMaxStrength()));
    }
}

// Whether a blessing of the target kind reaches the faction.
bool IsBlessed(int targetKind, const CBattleFactionInfo& faction, const CBattleFactionInfo* player) {
    switch (targetKind) {
        case 1:
            // Reaches factions that are not the player's and not in the player's group. With no
            // player faction, each faction not marked as a player qualifies.
            return !faction.IsPlayer() && (player == nullptr || faction.GetGroupId() != player->GetGroupId());
        case 2:
            return faction.IsPlayer();
        case 3:
            return true;
        default:
            // An unknown target kind reaches nobody.
            return false;
    }
}

}  // namespace

bool CBattleChallengeCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    // The null test of the faction must precede IsPlayer. OnStart relies on both the battle and
    // the faction being present.
    return GetBattle() != nullptr && GetController().IsDeployPhase() && faction != nullptr &&
           faction->IsPlayer();
}

void CBattleChallengeCommand::OnStart() {
    CBattleInfo& battle = *GetBattle();
    CBattleFactionInfo& faction = *GetActingFaction();
    std::vector<CBattleAreaInfo*> embattled;
    battle.GetEmbattledAreas(&embattled);
    for (CBattleAreaInfo* area : embattled) {
        if (area != nullptr) area->SetEmbattlePrivilege(-1);
    }
    const bool rogue = battle.GetMode() == EGameMode::kRogue;
    if (rogue) {
        if (CBattleFactionInfo* player = battle.GetPlayerFaction()) {
            // Triggered before the grant, so that changes these buffs make to the player's props
            // are in place when GrantStartingPack reads the initial counts.
            player->TriggerBuffs(kMomentBattleBegins, nullptr);
            GrantStartingPack(battle, *player);
        }
    } else if (battle.GetMode() != EGameMode::kArena) {
        // The empire strengthens the side that takes up the challenge.
        std::vector<int> empire;
        IBattleGameKernel* kernel = GetController().GetKernel();
        // Without a kernel, or when it reports no buffs, the challenge goes on without them. An
        // arena battle skips this branch as well as the rogue one.
        if (kernel != nullptr && kernel->GetEmpireBattleBuffIds(battle.GetRefStageId(), &empire)) {
            // The qualified name calls this class's InsertBuff directly, without virtual dispatch.
            for (int buff : empire) faction.CBattleBuffableInfo::InsertBuff(buff, 0);
        }
    }
    // Cleared ahead of the refresh, so that whatever depends on the phase is recomputed as for a
    // running battle.
    GetController().SetDeployPhase(false);
    // A rogue legion's troops return to their setting's level before the strengths are restored.
    std::function<void()> levels;
    // Outside rogue mode the function stays empty, and RefreshKeepingStrengths skips it.
    if (rogue) {
        levels = [&battle] {
            // Goes over the legions of the whole battle, whereas the strengths are restored just
            // for the acting faction's legions.
            for (const auto& [id, legion] : battle.GetLegionMap()) {
                const CBattleTroopInfo* troop = legion->GetActiveTroop();
                if (troop != nullptr && troop->GetSetting() != nullptr)
                    legion->SetTroopLevel(troop->GetSetting()->DefaultLevel);
            }
        };
    }
    RefreshKeepingStrengths(GetController(), faction, levels);
    // Comes after the restore, so the turn ends with the legions' final strengths.
    EndFactionTurn(GetController(), faction);
    SetState(kStateFinishing);
}

void CBattleChallengeCommand::OnFinish() {
    GetController().NotifyObservers(BattleEvent::kDeploymentEnded, nullptr);
}

// ---- Begin expedition ----

bool CBattleBeginExpeditionCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return GetBattle() != nullptr && GetBattle()->GetMode() == EGameMode::kExpedition &&
           GetController().IsDeployPhase() && faction != nullptr && faction->IsPlayer();
}

void CBattleBeginExpeditionCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    CBattleFactionInfo& faction = *GetActingFaction();
    IBattleGameKernel* kernel = controller.GetKernel();
    std::vector<IBattleGameKernel::SBlessing> blessings;
    // Each blessing is matched against each faction, so one faction can receive the buffs of
    // several blessings.
    if (kernel != nullptr && kernel->GetExpeditionBlessings(&blessings)) {
        const CBattleFactionInfo* player = battle.GetPlayerFaction();
        for (const IBattleGameKernel::SBlessing& blessing : blessings) {
            for (const auto& [id, side] : battle.GetFactionMap()) {
                if (!IsBlessed(blessing.targetKind, *side, player)) continue;
                for (int buff : blessing.buffIds) side->CBattleBuffableInfo::InsertBuff(buff, 0);
            }
        }
    }
    std::vector<int> empire;
    if (kernel != nullptr && kernel->GetEmpireBattleBuffIds(battle.GetRefStageId(), &empire)) {
        // Unlike the blessings, these buffs go to the acting faction alone.
        for (int buff : empire) faction.CBattleBuffableInfo::InsertBuff(buff, 0);
    }
    // The formation is stored while the deploy phase still lasts, before the refresh and the end
    // of the turn can change anything.
    controller.StoreExpeditionFormation();
    controller.SetDeployPhase(false);
    // No extra step is passed, so troop levels stay as the refresh leaves them.
    RefreshKeepingStrengths(controller, faction);
    EndFactionTurn(controller, faction);
    SetState(kStateFinishing);
}

void CBattleBeginExpeditionCommand::OnFinish() {
    // Sends a different event from the challenge, so observers can tell the two starts apart.
    GetController().NotifyObservers(BattleEvent::kExpeditionBegun, nullptr);
}
