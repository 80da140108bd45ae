/*
 * Gives access, through one kernel pointer, to the time, corps and stages, and carries out changes
 * to them. Corps looks up the current corps afresh on each call, so no pointer to it is kept here.
 * Bags go through the multiplayer entity and stages through the stage store, while gold, items,
 * generals and troops come from the corps. When the kernel, entity or corps is absent, reads give
 * 0, false or nothing, and changes are dropped or refused.
 */
#include "CKernelRecordsHost.h"

#include "CKernel.h"
#include "corps/CCorps.h"
#include "data/TroopTables.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityStage.h"

CCorps* CKernelRecordsHost::Corps() const { return GetCurrentCorps(m_kernel); }

// Returns 0 while the time is not known, either for want of a kernel or because it is not
// synchronised. RefreshEmpireTrade ignores such a time.
int64_t CKernelRecordsHost::GetServerTime() const {
    if (m_kernel == nullptr || !m_kernel->IsSynchronised()) return 0;
    return static_cast<int64_t>(m_kernel->GetCurrentTime());
}

int CKernelRecordsHost::GetExpeditionSerial() const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetExpeditionSerial() : 0;
}

void CKernelRecordsHost::SetExpeditionSerial(int serial) {
    if (CCorps* corps = Corps()) corps->SetExpeditionSerial(serial);
}

int CKernelRecordsHost::GetInvasionScore() const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetScoreC() : 0;
}

int CKernelRecordsHost::GetGold() const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetGold() : 0;
}

bool CKernelRecordsHost::PayGold(int gold) {
    // Paying nothing succeeds even without a corps, so this test comes before the lookup.
    if (gold == 0) return true;
    CCorps* corps = Corps();
    // Checked before anything is taken: of 100 gold, paying 30 leaves 70, while 130 is refused and
    // leaves 100. A negative price would otherwise add gold.
    if (corps == nullptr || gold < 0 || corps->GetGold() < gold) return false;
    corps->SetGold(corps->GetGold() - gold);
    return true;
}

int CKernelRecordsHost::GetItemCount(int itemId) const {
    const CCorps* corps = Corps();
    return corps != nullptr ? corps->GetItemCount(itemId) : 0;
}

bool CKernelRecordsHost::SpendItems(int itemId, int count) {
    CCorps* corps = Corps();
    // Unlike PayGold, a count of 0 is refused.
    if (corps == nullptr || count <= 0 || !corps->HasItemCount(itemId, count)) return false;
    return corps->GetItemStorage().RemoveItem(itemId, count);
}

void CKernelRecordsHost::Grant(const SBag& bag) {
    auto* multiplayer =
        m_kernel != nullptr ? dynamic_cast<CEntityMultiplayer*>(m_kernel->GetMultiplayer()) : nullptr;
    if (multiplayer != nullptr) multiplayer->ApplyBag(bag);
}

void CKernelRecordsHost::RefreshEmpireTrade(int64_t now) {
    if (CCorps* corps = Corps(); corps != nullptr && now > 0) corps->GetItemBank().RefreshEmpireTrade(now);
}

// Appends the unlocked generals to out without clearing it. The entries are the pointers the bank
// hands out, not copies.
void CKernelRecordsHost::GetBankGenerals(std::vector<const CBankGeneralInfo*>& out) const {
    const CCorps* corps = Corps();
    if (corps == nullptr) return;
    std::vector<CBankGeneralInfo*> generals;
    corps->GetBanks().GetGeneralBank().GetGenerals(generals, true);
    for (const CBankGeneralInfo* general : generals) {
        if (!general->IsLocked()) out.push_back(general);
    }
}

bool CKernelRecordsHost::HasGeneral(int generalId) const {
    const CCorps* corps = Corps();
    return corps != nullptr && corps->GetBanks().GetGeneralBank().GetGeneral(generalId) != nullptr;
}

int CKernelRecordsHost::GetGeneralTitleLevel(int generalId) const {
    const CCorps* corps = Corps();
    const CBankGeneralInfo* general =
        corps != nullptr ? corps->GetBanks().GetGeneralBank().GetGeneral(generalId) : nullptr;
    return general != nullptr ? general->GetTitleLevel() : 0;
}

int CKernelRecordsHost::GetTroopLevel(int troopId) const {
    const CCorps* corps = Corps();
    const STroopLevelSetting* level =
        corps != nullptr ? corps->GetBanks().GetTroopBank().GetStoredLevel(troopId) : nullptr;
    // A level of 0 stands for a troop without a stored level as well as for a missing corps.
    return level != nullptr ? level->Level : 0;
}

void CKernelRecordsHost::UnlockTroop(int troopId) {
    if (CCorps* corps = Corps()) corps->GetBanks().GetTroopBank().UnlockTroop(troopId);
}

bool CKernelRecordsHost::IsStageCleared(int stageId) const {
    const auto* stage = m_kernel != nullptr
                            ? dynamic_cast<const CEntityStage*>(m_kernel->GetEntity(CEntityStage::kName))
                            : nullptr;
    return stage != nullptr && stage->IsStageCleared(stageId);
}

void CKernelRecordsHost::OpenStage(int stageId) {
    auto* stage =
        m_kernel != nullptr ? dynamic_cast<CEntityStage*>(m_kernel->GetEntity(CEntityStage::kName)) : nullptr;
    if (stage != nullptr) stage->UnlockStage(stageId);
}
