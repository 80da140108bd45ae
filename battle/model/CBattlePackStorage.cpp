/*
 * Holds the item stacks and the equipment list. Items change through SetItemCount, which AddItem
 * also uses, so a stored count is 1 to kStackLimit and a missing key reads as 0.
 */
#include "model/CBattlePackStorage.h"

#include <algorithm>
#include <cstdint>

void CBattlePackStorage::SetItemCount(int itemId, int count) {
    if (count <= 0) {
        m_items.erase(itemId);
        return;
    }
    m_items[itemId] = std::min(count, kStackLimit);
}

void CBattlePackStorage::AddItem(int itemId, int count) {
    // Added in 64 bits so that the sum cannot overflow: 99990 + 20 is stored as 99999, and 5 - 8
    // becomes 0, which erases the stack.
    const int64_t sum = static_cast<int64_t>(GetItemCount(itemId)) + count;
    SetItemCount(itemId, static_cast<int>(std::clamp<int64_t>(sum, 0, kStackLimit)));
}

int CBattlePackStorage::GetItemCount(int itemId) const {
    const auto found = m_items.find(itemId);
    return found != m_items.end() ? found->second : 0;
}

void CBattlePackStorage::Clear() {
    m_items.clear();
    m_equipments.clear();
}

int CBattlePackStorage::FindEquipment(int equipmentId) const {
    for (std::size_t i = 0; i < m_equipments.size(); ++i) {
        if (m_equipments[i].id() == equipmentId) return static_cast<int>(i);
    }
    return -1;
}

bool CBattlePackStorage::RemoveEquipmentAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_equipments.size())) return false;
    // The last piece needs no swap with itself.
    if (index + 1 != static_cast<int>(m_equipments.size())) m_equipments[index].Swap(&m_equipments.back());
    m_equipments.pop_back();
    return true;
}
