/*
 * Holds the record of the local player and answers questions about its corps for the rest of the
 * game. InitPlayerCorps makes the record, Exit frees it, and in between the getters forward to the
 * corps or its banks. While there is no record they give null, zero or false, so callers may ask
 * before the corps exists. Sign-in data enters through OnLocalPlayer and rewards through ApplyBag,
 * which sends relic items to the rogue entity before the corps gets the rest.
 */
#include "player/CEntityMultiplayer.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "CKernel.h"
#include "corps/CEntityHeadquarters.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "profile/CEntityRogue.h"
#include "save/CEntityProperty.h"

bool CEntityMultiplayer::Init(CKernel* /*kernel*/) { return true; }

bool CEntityMultiplayer::Exit(CKernel* /*kernel*/) {
    m_current.reset();
    return true;
}

// Replaces the whole record, so the id and alias start empty and the next sign-in counts as a new
// id. Pointers taken earlier from GetCurrentCorps or the bank getters dangle after this.
void CEntityMultiplayer::InitPlayerCorps() {
    m_current = std::make_unique<CPlayerRecord>(m_kernel);
    m_current->GetCorps().Reset();
}

void CEntityMultiplayer::OnLocalPlayer(const std::string& playerId, const std::string& alias) {
    if (m_current == nullptr || m_kernel == nullptr) return;
    m_current->SetAlias(alias);
    CEntityProperty* property = m_kernel->GetProperty();
    // An empty alias still clears the record's alias but leaves the stored name alone.
    if (property != nullptr && !alias.empty()) property->SetValue("PlayerName", alias.c_str());
    // A repeated sign-in with the same id ends here, so the headquarters is not told twice.
    if (playerId.empty() || playerId == m_current->GetId()) return;
    m_current->SetId(playerId);
    if (property != nullptr) property->SetValue("PlayerId", playerId.c_str());
    if (m_kernel->GetSettings().GetInt(CEntityHeadquarters::kCheckPassed) != 0) return;
    if (auto* headquarters = dynamic_cast<CEntityHeadquarters*>(m_kernel->GetEntity("Headquarters")))
        headquarters->OnPlayerSignedIn(playerId);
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

bool CEntityMultiplayer::HasTakenEquipTeamReward(int teamId, int count) const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr && corps->GetItemBank().HasTakenEquipTeamReward(teamId, count);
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

int CEntityMultiplayer::GetItemTotalCount(int itemId) const {
    const CCorps* corps = GetCurrentCorps();
    return corps != nullptr ? corps->GetItemTotalCount(itemId) : 0;
}

void CEntityMultiplayer::ApplyBag(const SBag& bag) {
    CCorps* corps = GetCurrentCorps();
    if (corps == nullptr) return;
    // Done ahead of the early return below, so the score rises even when relics can't be sorted
    // out.
    if (bag.ArenaScore != 0) corps->GetArenaBank().RaiseScore(bag.ArenaScore);
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    auto* rogue =
        m_kernel != nullptr ? dynamic_cast<CEntityRogue*>(m_kernel->GetEntity(CEntityRogue::kName)) : nullptr;
    if (data == nullptr || rogue == nullptr) {
        corps->ApplyBag(bag);
        return;
    }
    // A relic item is experience of its relic, not a stack of the bag.
    SBag rest = bag;
    // The copy keeps the bag's other fields; its item list is built again from what isn't taken as
    // relic experience.
    rest.Items.clear();
    for (const SIntTriple& entry : bag.Items) {
        const SItemSetting* item = entry.Count > 0 ? GetItemSetting(*data, entry.Id) : nullptr;
        // AddRelicExp changes the relic, so it is called last, after the kind check. If it knows
        // no such relic it returns false and the entry stays in the bag.
        if (item != nullptr && item->Category == CEntityRogue::kRelicItemKind &&
            rogue->AddRelicExp(entry.Id, entry.Count))
            continue;
        rest.Items.push_back(entry);
    }
    corps->ApplyBag(rest);
}

CCorps* GetCurrentCorps(CKernel* kernel) {
    auto* multiplayer =
        kernel != nullptr ? dynamic_cast<CEntityMultiplayer*>(kernel->GetEntity("Multiplayer")) : nullptr;
    return multiplayer != nullptr ? multiplayer->GetCurrentCorps() : nullptr;
}
