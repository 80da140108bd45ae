/*
 * Strengthens the legions and troops outside the player's group by the empire's count of unlocked
 * cities and, in the boss variant, also by a factor from the invasion's boss level. The local
 * helpers each raise one side of a general; AdjustLegion runs them in turn and then sets the
 * strength so that the legion keeps the share of its maximum it had before. The boss variant runs
 * the base adjustment first and multiplies on top. Results are computed from the model's current
 * values and written back into it, so a second call on the same legion raises it again.
 */
#include "controller/CBattleAdjustment.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Game.pb.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CEquipmentInfo.h"

namespace {

constexpr int kMaxLevel = 30;
constexpr int kSlots = 5;
constexpr int kEquipmentThreshold = 30;
constexpr float kBossExponent = 0.3f;

// A maximum of zero or less counts as full strength, which also keeps the division from meeting a
// zero.
float StrengthShare(const CBattleLegionInfo& legion) {
    const int max = legion.GetMaxStrength();
    return max <= 0 ? 1.0f : static_cast<float>(legion.GetStrength()) / static_cast<float>(max);
}

// The last title of ids current + 1 .. current + steps before a gap.
void AdvanceTitle(CBattleGeneralInfo& general, int steps) {
    const auto& titles = GetDataTable<SGeneralTitleTable>(general.GetData()).Map;
    const int current = general.GetTitle() != nullptr ? general.GetTitle()->Id : 0;
    int reached = current;
    // From title 3 with two steps, when title 4 exists and 5 does not, the general ends at 4. A
    // general without a title counts from 0, so the first id tried is 1.
    for (int step = 1; step <= steps && titles.contains(current + step); ++step) reached = current + step;
    if (reached != current) general.SetTitleId(reached);
}

// The rank of the same group whose value is higher by steps, when there is one.
void AdvanceRank(CBattleGeneralInfo& general, int steps) {
    const SGeneralRankSetting* rank = general.GetRank();
    if (rank == nullptr) return;
    for (const auto& [id, row] : GetDataTable<SGeneralRankTable>(general.GetData()).Map) {
        // There is no partial advance as with titles: unless a row has exactly the raised level,
        // the rank stays.
        if (row->Type == rank->Type && row->Level == rank->Level + steps && row != rank) {
            general.SetRankId(row->Id);
            general.UpdateProperties();
            return;
        }
    }
}

// Each worn piece moves `steps` times along its item's chain of equipment rows.
void RaiseEquipment(CBattleGeneralInfo& general, int steps) {
    const CDataSystem& data = general.GetData();
    const auto& equipments = GetDataTable<SEquipmentTable>(data).Map;
    for (int slot = 0; slot < kSlots; ++slot) {
        CEquipmentInfo* piece = general.GetEquipment(slot);
        if (piece == nullptr) continue;
        int id = piece->GetEquipmentId();
        for (int step = 0; step < steps; ++step) {
            const auto row = equipments.find(id);
            const SItemSetting* item = row != equipments.end() ? row->second->Item : nullptr;
            // The chain ends early at a missing row or item, at NextId 0 or at a next id without
            // an equipment row, so an id that has moved names an existing row.
            if (item == nullptr || item->NextId == 0 || !equipments.contains(item->NextId)) break;
            id = item->NextId;
        }
        if (id != piece->GetEquipmentId()) {
            // The new piece is loaded from the worn one's own record with only the id changed, so
            // the rest of that record carries over. The slot is cleared only after the load
            // succeeded; otherwise the old piece stays on.
            Game::ProtoBuf::EquipmentArgs args;
            piece->SaveToArgs(&args);
            args.set_id(id);
            auto raised = std::make_unique<CEquipmentInfo>(data, 0);
            if (raised->LoadFromArgs(data, args)) {
                RefreshEquipment(*raised);
                general.ClearEquipment(slot);
                general.EquipItem(std::move(raised));
            }
        } else {
            RefreshEquipment(*piece);
        }
    }
}

}  // namespace

// Without a player faction, or without a faction on the legion, the answer is false and the
// adjustments treat the legion as an opponent.
bool IsInPlayerGroup(const CBattleLegionInfo& legion) {
    const CBattleFactionInfo* player = legion.GetBattle().GetPlayerFaction();
    const CBattleFactionInfo* faction = legion.GetFaction();
    return player != nullptr && faction != nullptr && faction->GetGroupId() == player->GetGroupId();
}

int CBattleAdjustmentEmpire::GetUnlockedCities() const {
    return m_empire != nullptr ? std::max(0, m_empire->GetUnlockedCityCount()) : 0;
}

void CBattleAdjustmentEmpire::AdjustLegion(CBattleLegionInfo& legion) {
    CBattleGeneralInfo* general = legion.GetGeneralInfo();
    if (IsInPlayerGroup(legion) || general == nullptr) return;
    const int n = GetUnlockedCities();
    // Taken before the raises, because they can change the maximum. A legion at 500 of 1000 whose
    // maximum grows to 1400 ends at 700.
    const float share = StrengthShare(legion);
    // Integer division throughout: with 40 cities a general of level 10 reaches 10 + 8 + 5 = 23,
    // while one of level 20 would reach 33 and is held at 30.
    general->SetLevel(std::clamp(general->GetLevel() + n / 5 + 5, 1, kMaxLevel));
    AdvanceTitle(*general, n / 30 + 1);
    AdvanceRank(*general, n / 30 + 1);
    // Starts at 30 cities with one step and gains another for each 15 more: 44 cities still give
    // one, 45 give two.
    if (n >= kEquipmentThreshold) RaiseEquipment(*general, (n - kEquipmentThreshold) / 15 + 1);
    general->UpdateProperties();
    legion.SetStrength(static_cast<int>(share * static_cast<float>(legion.GetMaxStrength())));
}

void CBattleAdjustmentEmpire::AdjustTroop(CBattleTroopInfo& troop) {
    if (IsInPlayerGroup(troop.GetLegion())) return;
    // With 40 cities a troop of level 3 becomes 4 + 3 + 2 = 9.
    troop.SetLevel(GetUnlockedCities() / 10 + troop.GetLevel() + 2);
}

void CBattleAdjustmentEmpireBoss::AdjustLegion(CBattleLegionInfo& legion) {
    CBattleAdjustmentEmpire::AdjustLegion(legion);
    // The base method also returns early for a legion without a general, but that legion still
    // gets the boss factor below.
    if (IsInPlayerGroup(legion)) return;
    const int boss = m_empire != nullptr ? m_empire->GetInvasionBossLevel() : 0;
    if (boss == 0) return;
    // Boss level 3 gives 4 ^ 0.3, about 1.52, so a percentage of 100 becomes 151 after truncation.
    const float factor = std::pow(static_cast<float>(boss + 1), kBossExponent);
    const int max = legion.GetMaxStrength();
    // Kept as a whole percentage to restore the strength after the maximum is read again: 333 of
    // 1000 is 33, which on a maximum of 1500 gives 495. The 64-bit product keeps large strengths
    // from overflowing.
    const int percent =
        max <= 0 ? 100 : static_cast<int>(static_cast<int64_t>(legion.GetStrength()) * 100 / max);
    legion.SetDefStrengthPercent(
        static_cast<int>(factor * static_cast<float>(legion.GetDefStrengthPercent())));
    legion.SetStrength(static_cast<int>(static_cast<int64_t>(percent) * legion.GetMaxStrength() / 100));
    legion.SetDefDamagePercent(static_cast<int>(factor * static_cast<float>(legion.GetDefDamagePercent())));
}
