/*
 * Keeps the owned generals in a vector that owns them and in an id index of raw pointers to the
 * same objects. Adding, removing and clearing must change both together, since an entry left in
 * the index would point at a deleted general. Lookups by id use the index, while listing, counting
 * and title upgrades walk the vector in bank order. Pointers handed out last until their general
 * is replaced, removed or cleared.
 */
#include "profile/CGeneralBank.h"

#include <algorithm>

#include "data/ItemTables.h"
#include "data/TroopTables.h"

CBankGeneralInfo* CGeneralBank::AddGeneral(std::unique_ptr<CBankGeneralInfo> general) {
    if (general == nullptr || general->GetSetting() == nullptr) return nullptr;
    const int id = general->GetGeneralId();
    general->SetBank(this);
    CBankGeneralInfo* added = general.get();
    if (auto found = m_index.find(id); found != m_index.end()) {
        for (std::unique_ptr<CBankGeneralInfo>& slot : m_generals) {
            // The index still holds the old pointer here and is updated only after the loop, which
            // is how the slot is found; the move deletes the old general.
            if (slot.get() == found->second) slot = std::move(general);
        }
    } else {
        m_generals.push_back(std::move(general));
    }
    m_index[id] = added;
    return added;
}

CBankGeneralInfo* CGeneralBank::GetOrCreateGeneral(const CDataSystem& data, int generalId) {
    CBankGeneralInfo* general = GetGeneral(generalId);
    if (general == nullptr) general = AddGeneral(std::make_unique<CBankGeneralInfo>(data, generalId));
    // This also clears the lock of a general that was already owned. An id without a general row
    // leaves null here.
    if (general != nullptr) general->SetLocked(false);
    return general;
}

CBankGeneralInfo* CGeneralBank::GetGeneral(int generalId) const {
    const auto found = m_index.find(generalId);
    return found != m_index.end() ? found->second : nullptr;
}

void CGeneralBank::GetGenerals(std::vector<CBankGeneralInfo*>& out, bool all) const {
    for (const std::unique_ptr<CBankGeneralInfo>& general : m_generals) {
        if (all || !general->IsRemoved()) out.push_back(general.get());
    }
}

bool CGeneralBank::RemoveGeneral(int generalId) {
    const auto found = m_index.find(generalId);
    if (found == m_index.end()) return false;
    const CBankGeneralInfo* general = found->second;
    // The raw pointer is copied out first, because erasing the entry invalidates the iterator; the
    // vector erase below is what deletes the general.
    m_index.erase(found);
    std::erase_if(m_generals, [general](const auto& held) { return held.get() == general; });
    return true;
}

void CGeneralBank::Clear() {
    m_index.clear();
    m_generals.clear();
    m_skins.clear();
}

bool CGeneralBank::CanUseSkin(const CDataSystem& data, int generalId, int skinId) const {
    const CBankGeneralInfo* general = GetGeneral(generalId);
    if (general == nullptr || general->IsRemoved() || skinId == general->GetSkin()) return false;
    if (skinId == 0) return true;
    const auto& rows = GetDataTable<SGeneralTable>(data).Map;
    const auto skin = rows.find(skinId);
    // For general 10, a Type 2 row with BaseId 10 passes and one with BaseId 11 fails.
    return skin != rows.end() && skin->second->Type == 2 && skin->second->BaseId == generalId;
}

bool CGeneralBank::SetSkin(const CDataSystem& data, int generalId, int skinId) {
    if (!CanUseSkin(data, generalId, skinId)) return false;
    // GetGeneral cannot return null here, as CanUseSkin has refused an id that is not owned.
    GetGeneral(generalId)->SetSkin(skinId);
    return true;
}

void CGeneralBank::UpgradeAllTitles(const CDataSystem& data) {
    int highest = 0;
    for (const auto& title : GetDataTable<SGeneralTitleTable>(data).Owned)
        highest = std::max(highest, title->Level);
    for (const auto& general : m_generals) {
        if (general->IsRemoved()) continue;
        // The counter ends the climb even if CanUpgradeTitle stays true: with a highest Level of
        // 5, a general gets at most six upgrades per call.
        for (int i = 0; i <= highest && general->CanUpgradeTitle(); ++i) {
            if (!general->UpgradeTitle()) break;
        }
    }
}

CBankGeneralInfo* CGeneralBank::FindGeneralByTroop(int troopId) const {
    for (const auto& general : m_generals) {
        const std::vector<int>& troops = general->GetTroopIds();
        if (std::find(troops.begin(), troops.end(), troopId) != troops.end()) return general.get();
    }
    return nullptr;
}

void CGeneralBank::CollectEquipments(std::vector<const CEquipmentInfo*>& out) const {
    for (const auto& general : m_generals) {
        if (general->IsRemoved()) continue;
        for (int slot = 0; slot < CGeneralInfo::kSlots; ++slot) {
            if (const CEquipmentInfo* piece = general->GetEquipment(slot)) out.push_back(piece);
        }
    }
}

int CGeneralBank::CountEquippedOfBaseItem(int baseId) const {
    int count = 0;
    // Pieces of removed generals count here, unlike in CollectEquipments.
    for (const auto& general : m_generals) {
        for (int slot = 0; slot < CGeneralInfo::kSlots; ++slot) {
            const CEquipmentInfo* piece = general->GetEquipment(slot);
            if (piece != nullptr && piece->GetItemSetting() != nullptr &&
                piece->GetItemSetting()->BaseId == baseId)
                ++count;
        }
    }
    return count;
}

int CGeneralBank::CountEquippedOfTeam(int teamId) const {
    if (teamId <= 0) return 0;
    int count = 0;
    for (const auto& general : m_generals) count += general->GetEquippedOfTeam(teamId);
    return count;
}
