#include "profile/CItemStorage.h"

#include <algorithm>

#include "data/ItemTables.h"

CItemInfo* CItemStorage::Find(int itemId) const {
    for (const auto& item : m_items) {
        if (item->GetItemId() == itemId) return item.get();
    }
    return nullptr;
}

void CItemStorage::Changed(int itemId, int count) const {
    if (m_listener) m_listener(itemId, count);
}

void CItemStorage::SetItemCount(const SItemSetting* item, int count) {
    if (item == nullptr || item->Id <= 0) return;
    CItemInfo* held = Find(item->Id);
    if (count <= 0) {
        if (held == nullptr) return;
        std::erase_if(m_items, [held](const auto& entry) { return entry.get() == held; });
        Changed(item->Id, 0);
        return;
    }
    if (held == nullptr) {
        m_items.push_back(std::make_unique<CItemInfo>(item, count));
        m_items.back()->SetNew(true);
    } else {
        held->SetCount(count);
    }
    Changed(item->Id, count);
}

void CItemStorage::AddItem(const SItemSetting* item, int count) {
    if (item == nullptr || count <= 0) return;
    SetItemCount(item, GetItemCount(item->Id) + count);
}

bool CItemStorage::RemoveItem(int itemId, int count) {
    CItemInfo* held = Find(itemId);
    if (held == nullptr || count < 0 || held->GetCount() < count) return false;
    if (count == 0) return true;
    SetItemCount(held->GetItemSetting(), held->GetCount() - count);
    return true;
}

int CItemStorage::GetItemCount(int itemId) const {
    const CItemInfo* held = Find(itemId);
    return held != nullptr ? held->GetCount() : 0;
}

void CItemStorage::GetAllItemsSorted(std::vector<const CItemInfo*>& out, const Filter& filter) const {
    out.clear();
    for (const auto& item : m_items) {
        if (!filter || filter(*item)) out.push_back(item.get());
    }
}
