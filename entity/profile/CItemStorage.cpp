/*
 * Keeps item stacks and equipment pieces and tells one listener about changes. AddItem and
 * RemoveItem only work out a new total; SetItemCount applies the limit, drops empty stacks and
 * sends the notice. Pieces come in through AddEquipment, whether created or loaded from a record,
 * and leave through RemoveEquipment, and both report how many pieces of that id are now held.
 * Stacks and pieces sit behind unique_ptr, so a pointer to one survives growth of its vector.
 */
#include "profile/CItemStorage.h"

#include <algorithm>

#include "Game.pb.h"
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

int CItemStorage::GetStackLimit(const SItemSetting& item) const {
    // A row without a StackSize (made for an id no table names) holds as the stock does.
    if (m_mode == EMode::kBag && item.StackSize > 0) return item.StackSize;
    return kWideStack;
}

void CItemStorage::SetItemCount(const SItemSetting* item, int count) {
    if (item == nullptr || item->Id <= 0) return;
    // Clamping comes first, so a negative count takes the same path as 0: -3 becomes 0 and removes
    // a bag stack.
    count = std::clamp(count, 0, GetStackLimit(*item));
    CItemInfo* held = Find(item->Id);
    // In the stock a 0 goes on below, so an absent item gets an empty stack there, marked new.
    if (count == 0 && m_mode != EMode::kStock) {
        if (held == nullptr) return;
        std::erase_if(m_items, [held](const auto& entry) { return entry.get() == held; });
        // The stack is destroyed by now and held dangles; the id is read from the row, which the
        // stack does not own.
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
    // Summed in 64 bits, since a large count could overflow int before the cap. With a limit of
    // 50, 45 held plus 10 gives 55 and is stored as 50; the other 5 are lost.
    const long long sum = static_cast<long long>(GetItemCount(item->Id)) + count;
    SetItemCount(item, static_cast<int>(std::min<long long>(sum, GetStackLimit(*item))));
}

bool CItemStorage::RemoveItem(int itemId, int count) {
    CItemInfo* held = Find(itemId);
    if (held == nullptr || count < 0 || held->GetCount() < count) return false;
    // Taking 0 from a held stack succeeds without a notice; without a stack even 0 has failed
    // above.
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
    // Nothing is reordered here; the order is that of m_items.
    for (const auto& item : m_items) {
        if (!filter || filter(*item)) out.push_back(item.get());
    }
}

CEquipmentInfo* CItemStorage::AddEquipment(std::unique_ptr<CEquipmentInfo> piece) {
    if (piece == nullptr || piece->GetEquipmentSetting() == nullptr) return nullptr;
    m_equipments.push_back(std::move(piece));
    CEquipmentInfo* added = m_equipments.back().get();
    Changed(added->GetEquipmentId(), CountEquipments(added->GetEquipmentId()));
    return added;
}

CEquipmentInfo* CItemStorage::CreateEquipment(const CDataSystem& data, int equipmentId) {
    auto piece = std::make_unique<CEquipmentInfo>(data, equipmentId);
    piece->SetNew(true);
    return AddEquipment(std::move(piece));
}

CEquipmentInfo* CItemStorage::AddEquipmentRecord(const CDataSystem& data,
                                                 const Game::ProtoBuf::EquipmentArgs& record) {
    auto piece = std::make_unique<CEquipmentInfo>(data, record.id());
    if (!piece->LoadFromArgs(data, record)) return nullptr;
    return AddEquipment(std::move(piece));
}

const CEquipmentInfo* CItemStorage::FindEquipment(int equipmentId) const {
    for (const auto& piece : m_equipments) {
        if (piece->GetEquipmentId() == equipmentId) return piece.get();
    }
    return nullptr;
}

std::unique_ptr<CEquipmentInfo> CItemStorage::RemoveEquipment(const CEquipmentInfo* piece) {
    const auto found = std::find_if(m_equipments.begin(), m_equipments.end(),
                                    [piece](const auto& held) { return held.get() == piece; });
    if (found == m_equipments.end()) return nullptr;
    // Matched by address, so other pieces of the same id stay. The last piece fills the gap:
    // removing B from A, B, C, D leaves A, D, C.
    std::unique_ptr<CEquipmentInfo> taken = std::move(*found);
    if (found != m_equipments.end() - 1) *found = std::move(m_equipments.back());
    m_equipments.pop_back();
    Changed(taken->GetEquipmentId(), CountEquipments(taken->GetEquipmentId()));
    return taken;
}

int CItemStorage::CountEquipments(int equipmentId) const {
    return static_cast<int>(
        std::count_if(m_equipments.begin(), m_equipments.end(),
                      [equipmentId](const auto& piece) { return piece->GetEquipmentId() == equipmentId; }));
}

void CItemStorage::GetSortedItems(std::vector<const CEquipmentInfo*>& out) const {
    out.clear();
    for (const auto& piece : m_equipments) out.push_back(piece.get());
    const auto quality = [](const CEquipmentInfo* piece) {
        return piece->GetItemSetting() != nullptr ? piece->GetItemSetting()->Quality : 0;
    };
    // Pieces of quality 3 id 20, quality 5 id 30 and quality 3 id 10 come out as ids 30, 10, 20. A
    // piece without an item row counts as quality 0.
    std::stable_sort(out.begin(), out.end(), [&](const CEquipmentInfo* a, const CEquipmentInfo* b) {
        if (quality(a) != quality(b)) return quality(a) > quality(b);
        return a->GetEquipmentId() < b->GetEquipmentId();
    });
}
