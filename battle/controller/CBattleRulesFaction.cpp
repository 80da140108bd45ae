// The choice of the player's faction at the start of a conquest, and the
// profile's record of the conquest being played.

#include <vector>

#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"
#include "data/ConquestTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace {

// Passed to PostStageAction as its action number when a faction has been chosen.
constexpr int kChooseFactionAction = 4;

}  // namespace

// Looks up the stage row by the battle's stage id and takes its ConquestId. The answer 0 stands
// for no conquest, whether the battle, the data, the stage id or the row is lacking, and the two
// record functions below refuse on it.
int CBattleGameController::GetStageConquestId() const {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || GetData() == nullptr || battle->GetRefStageId() == 0) return 0;
    const int stageId = battle->GetRefStageId();
    std::vector<const SStageSetting*> stages;
    GetStageSettings(*GetData(), stages, [stageId](const SStageSetting* row) { return row->Id == stageId; });
    return stages.empty() ? 0 : stages.front()->ConquestId;
}

// Finds the faction's country row and offers the trade items whose NeedRole equals its Role, in
// table order. A role of 0 or less gets an empty list.
void CBattleGameController::GetTradeOptions(const CBattleFactionInfo& faction,
                                            std::vector<const SConquestTradeItemSetting*>& out) const {
    out.clear();
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    const CDataSystem& data = battle->GetData();
    const SConquestCountrySetting* row =
        FindConquestCountry(data, GetStageConquestId(), faction.GetCountryId());
    if (row == nullptr || row->Role <= 0) return;
    for (const SConquestTradeItemSetting* option : GetDataTable<SConquestTradeItemTable>(data).List) {
        if (option->NeedRole == row->Role) out.push_back(option);
    }
}

// True means the faction can be chosen now. The bag may be null; on true, an empty bag means free,
// which SelectPlayerFaction relies on to skip payment.
bool CBattleGameController::GetFactionChoiceCost(const CBattleFactionInfo* faction, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || faction == nullptr || battle->GetMode() != EGameMode::kConquest ||
        battle->GetPlayerFaction() != nullptr || m_profile == nullptr) {
        return false;
    }
    const SConquestCountrySetting* row =
        FindConquestCountry(battle->GetData(), GetStageConquestId(), faction->GetCountryId());
    if (row == nullptr) return false;
    if (m_profile->HasConquestUnlock(row->Id)) return true;
    // Filled before the purse is checked, so a caller that gets false for lack of means can still
    // show the price.
    if (bag != nullptr) *bag = row->CostNums;
    return m_profile->CanAfford(row->CostNums);
}

bool CBattleGameController::SelectPlayerFaction(CBattleFactionInfo* faction) {
    SBag cost;
    if (!GetFactionChoiceCost(faction, &cost)) return false;
    CBattleInfo& battle = *GetBattle();
    const int conquestId = GetStageConquestId();
    // GetFactionChoiceCost has already found this row, so it is not tested for null again.
    const SConquestCountrySetting* row =
        FindConquestCountry(battle.GetData(), conquestId, faction->GetCountryId());
    // The price is taken before the faction changes hands, so a failed
    // payment leaves the battle as it was.
    if (!cost.IsEmpty()) {
        if (!m_profile->Pay(cost)) return false;
        // The unlock goes in with the payment, so a later choice of this row costs nothing.
        m_profile->AddConquestUnlock(row->Id);
    }
    if (!battle.SetPlayerFaction(faction)) return false;
    if (m_session != nullptr)
        m_session->PostStageAction(kChooseFactionAction, conquestId, faction->GetId(), 1, 0);
    // The turn order is rebuilt in the order of the faction map. It holds plain pointers to
    // factions the map owns, so it must not outlive them.
    m_turnOrder.clear();
    for (const auto& [id, member] : battle.GetFactionMap()) m_turnOrder.push_back(member.get());
    RefreshAll();
    TryHandleProvinces();
    // Comes after SetPlayerFaction because the record takes the player's country id, which would
    // still be 0 before it.
    OpenConquestRecord();
    return true;
}

bool CBattleGameController::OpenConquestRecord() {
    const CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    const int conquestId = GetStageConquestId();
    if (battle == nullptr || battle->GetMode() != EGameMode::kConquest || conquestId == 0 ||
        m_profile == nullptr)
        return false;
    return m_profile->OpenConquestRecord(conquestId, player != nullptr ? player->GetCountryId() : 0);
}

// Answers false, and leaves the profile alone, when the stage belongs to no conquest.
bool CBattleGameController::CloseConquestRecord() {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || GetStageConquestId() == 0 || m_profile == nullptr) return false;
    m_profile->CloseConquestRecord(battle->GetRefStageId());
    return true;
}
