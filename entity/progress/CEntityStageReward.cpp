/*
 * Keeps a bit mask of claimed parts for each star-reward row and pays a part out once. Claiming
 * and the check for anything claimable both rest on IsPartOpen, so they agree on what is open. The
 * corps supplies the score and receives the reward, and the purchase entity decides on the special
 * part. Load and Save carry the masks to and from the progress message.
 */
#include "progress/CEntityStageReward.h"

#include "CKernel.h"
#include "SceneEvent.h"
#include "corps/CCorps.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "player/CEntityMultiplayer.h"
#include "purchase/CEntityPurchase.h"

namespace pb = Game::ProtoBuf;

// Cleared first, so no claim of a profile loaded earlier survives.
void CEntityStageReward::Load(const pb::ProgressArgs& progress) {
    m_claimed.clear();
    for (const pb::StageRewardArgs& reward : progress.stagerewards())
        m_claimed[reward.id()] = reward.status();
}

void CEntityStageReward::Save(pb::ProgressArgs* progress) const {
    for (const auto& [id, status] : m_claimed) {
        pb::StageRewardArgs* reward = progress->add_stagerewards();
        reward->set_id(id);
        reward->set_status(status);
    }
}

// The table is grouped by type, so an id has to be searched for through the groups.
const SStageRewardSetting* CEntityStageReward::FindRow(int id) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    for (const auto& [type, rows] : GetDataTable<SStageRewardTable>(*data).ByType) {
        for (const SStageRewardSetting* row : rows) {
            if (row->Id == id) return row;
        }
    }
    return nullptr;
}

int CEntityStageReward::GetStatus(int id) const {
    const auto found = m_claimed.find(id);
    return found != m_claimed.end() ? found->second : 0;
}

// A type other than 1 or 2 scores 0, which keeps its rows shut if they ask for any score.
int CEntityStageReward::GetScore(int type) const {
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (corps == nullptr) return 0;
    return type == 1 ? corps->GetScoreA() : type == 2 ? corps->GetScoreB() : 0;
}

bool CEntityStageReward::IsPartOpen(const SStageRewardSetting& row, int part) const {
    // The parts are independent: with status 1 the special part gives 1 & 2 = 0 and is still open.
    // A score equal to the row's is enough.
    if ((GetStatus(row.Id) & part) != 0 || GetScore(row.Type) < row.Score) return false;
    if (part == kNormalPart) return true;
    const auto* purchase =
        m_kernel != nullptr ? dynamic_cast<const CEntityPurchase*>(m_kernel->GetEntity("Purchase")) : nullptr;
    return purchase != nullptr && purchase->GetBoughtCount(kSpecialProduct) > 0;
}

bool CEntityStageReward::CanClaim(int id, int part) const {
    if (part != kNormalPart && part != kSpecialPart) return false;
    const SStageRewardSetting* row = FindRow(id);
    return row != nullptr && IsPartOpen(*row, part);
}

// The bag is emptied even when the claim is refused. The row needs no null test, since CanClaim
// has just found it.
bool CEntityStageReward::Claim(int id, int part, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    if (!CanClaim(id, part)) return false;
    const SStageRewardSetting* row = FindRow(id);
    SBag reward = part == kNormalPart ? row->NormalRewardNums : row->SpecialRewardNums;
    if (part == kSpecialPart) reward.Add(row->SpecialRewardNums2);
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ApplyBag(reward);
    if (bag != nullptr) *bag = reward;
    // Status 1 with part 2 becomes 3; an id not yet in the map starts at 0. Set before the event,
    // so listeners already see the part as claimed.
    m_claimed[id] |= part;
    RaiseSceneEvent("SceneEvent_StageReward", this);
    return true;
}

bool CEntityStageReward::HasClaimableReward(int type) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return false;
    const auto rows = GetDataTable<SStageRewardTable>(*data).ByType.find(type);
    if (rows == GetDataTable<SStageRewardTable>(*data).ByType.end()) return false;
    for (const SStageRewardSetting* row : rows->second) {
        if (IsPartOpen(*row, kNormalPart) || IsPartOpen(*row, kSpecialPart)) return true;
    }
    return false;
}
