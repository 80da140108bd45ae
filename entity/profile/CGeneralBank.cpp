#include "profile/CGeneralBank.h"

#include "data/TroopTables.h"

CBankGeneralInfo* CGeneralBank::AddGeneral(std::unique_ptr<CBankGeneralInfo> general) {
    if (general == nullptr || general->GetSetting() == nullptr) return nullptr;
    const int id = general->GetGeneralId();
    general->SetBank(this);
    CBankGeneralInfo* added = general.get();
    if (auto found = m_index.find(id); found != m_index.end()) {
        for (std::unique_ptr<CBankGeneralInfo>& slot : m_generals) {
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

void CGeneralBank::Clear() {
    m_index.clear();
    m_generals.clear();
}
