#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "profile/CEquipmentInfo.h"
#include "profile/CItemInfo.h"

class CDataSystem;
struct SItemSetting;

// Stacks of items in the order they came, and equipment pieces. Owns its
// stacks and pieces; the item rows belong to the data system. The mode sets
// the stack limit: the bag keeps each item within its row's StackSize, the
// temporary storage and the stock within 99999; the stock also keeps its
// empty stacks, so that a sold-out item stays sold out. A listener, when
// set, hears the id and the new count after every change. Main thread only.
class CItemStorage {
public:
    enum class EMode { kBag, kTemporary, kStock };
    static constexpr int kWideStack = 99999;

    using ChangeListener = std::function<void(int itemId, int count)>;
    using Filter = std::function<bool(const CItemInfo&)>;

private:
    EMode m_mode = EMode::kBag;
    std::vector<std::unique_ptr<CItemInfo>> m_items;
    std::vector<std::unique_ptr<CEquipmentInfo>> m_equipments;
    ChangeListener m_listener;

    CItemInfo* Find(int itemId) const;
    void Changed(int itemId, int count) const;

public:
    explicit CItemStorage(EMode mode = EMode::kBag) : m_mode(mode) {}
    CItemStorage(const CItemStorage&) = delete;
    CItemStorage& operator=(const CItemStorage&) = delete;

    EMode GetMode() const { return m_mode; }
    void SetChangeListener(ChangeListener listener) { m_listener = std::move(listener); }
    // The most of the item one stack holds here.
    int GetStackLimit(const SItemSetting& item) const;

    // Sets the held count of the row, kept within 0 and the stack limit (a
    // count of 0 or less removes the stack, except in the stock).
    void SetItemCount(const SItemSetting* item, int count);
    // Adds to the stack of the row, making it when new; a count of 0 or less does nothing.
    void AddItem(const SItemSetting* item, int count);
    // Takes up to count away; false (nothing taken) when fewer are held.
    bool RemoveItem(int itemId, int count);
    // 0 when absent.
    int GetItemCount(int itemId) const;
    bool HasStack(int itemId) const { return Find(itemId) != nullptr; }
    const CItemInfo* GetItem(int itemId) const { return Find(itemId); }
    const std::vector<std::unique_ptr<CItemInfo>>& GetAllItems() const { return m_items; }
    // The stacks the filter keeps (all for an empty one), in storage order.
    void GetAllItemsSorted(std::vector<const CItemInfo*>& out, const Filter& filter = {}) const;

    // ---- Equipment pieces ----
    // Takes the piece; null (the piece dropped) when it has no equipment row.
    CEquipmentInfo* AddEquipment(std::unique_ptr<CEquipmentInfo> piece);
    // A new piece of the equipment row, marked new; null when there is no row.
    CEquipmentInfo* CreateEquipment(const CDataSystem& data, int equipmentId);
    // A piece loaded from the record; null (nothing kept) when the record
    // names no equipment row.
    CEquipmentInfo* AddEquipmentRecord(const CDataSystem& data, const Game::ProtoBuf::EquipmentArgs& record);
    // The first piece of the equipment id; null when none.
    const CEquipmentInfo* FindEquipment(int equipmentId) const;
    // Hands the piece back to the caller; its place takes the last piece.
    std::unique_ptr<CEquipmentInfo> RemoveEquipment(const CEquipmentInfo* piece);
    const std::vector<std::unique_ptr<CEquipmentInfo>>& GetEquipments() const { return m_equipments; }
    int CountEquipments(int equipmentId) const;
    // The pieces in the bag's order: higher quality first, then by equipment id,
    // ties kept in storage order.
    void GetSortedItems(std::vector<const CEquipmentInfo*>& out) const;

    void Clear() {
        m_items.clear();
        m_equipments.clear();
    }
};
