/*
 * Owns the local player's record and gives access to its corps. InitPlayerCorps creates the record
 * and Exit destroys it; in between, the getters and the reward pop-ups reach the corps through
 * GetCurrentCorps. Without a record the counts read 0, the bank and storage pointers are null and
 * the updates do nothing.
 */
#include "CEntityMultiplayer.h"

#include "CKernel.h"

bool CEntityMultiplayer::Init(CKernel* /*kernel*/) { return true; }

bool CEntityMultiplayer::Exit(CKernel* /*kernel*/) {
    m_current.reset();
    return true;
}

void CEntityMultiplayer::InitPlayerCorps() {
    // Replaces any earlier record, so pointers taken from the old corps, such as its banks, dangle
    // afterwards.
    m_current = std::make_unique<CPlayerRecord>(m_kernel);
    CCorps& corps = m_current->GetCorps();
    corps.SetGold(0);
    corps.SetMedal(0);
}

// Opens a queued reward pop-up once none is open.
void CEntityMultiplayer::UpdatePlayerCorps(float /*dt*/) {
    if (CCorps* corps = GetCurrentCorps()) corps->GetBanks().Update();
}

const CGeneralBank* CEntityMultiplayer::GetGeneralBank() const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? &corps->GetBanks().GetGeneralBank() : nullptr;
}

const CItemStorage* CEntityMultiplayer::GetPlayerItemStorage() const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? &corps->GetItemStorage() : nullptr;
}

const CTroopBank* CEntityMultiplayer::GetTroopBank() const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? &corps->GetBanks().GetTroopBank() : nullptr;
}

void CEntityMultiplayer::ShowBagReward(const SBag& bag) {
    if (CCorps* corps = GetCurrentCorps()) corps->GetBanks().ShowBagReward(bag);
}

int CEntityMultiplayer::GetGold() const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? corps->GetGold() : 0;
}

int CEntityMultiplayer::GetMedal() const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? corps->GetMedal() : 0;
}

int CEntityMultiplayer::GetItemCount(int itemId) const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? corps->GetItemCount(itemId) : 0;
}

// A missing entity and one of another type both give null here, since dynamic_cast passes null
// through.
CCorps* GetCurrentCorps(CKernel* kernel) {
    auto* multiplayer =
        kernel != nullptr ? dynamic_cast<CEntityMultiplayer*>(kernel->GetEntity("Multiplayer")) : nullptr;
    return multiplayer != nullptr ? multiplayer->GetCurrentCorps() : nullptr;
}
