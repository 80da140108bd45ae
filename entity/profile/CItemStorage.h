#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "profile/CItemInfo.h"

struct SItemSetting;

// The player's stacks of items in the order they came. Owns its stacks; the
// item rows belong to the data system. A listener, when set, hears the id and
// the new count after every change. Main thread only.
class CItemStorage {
public:
    using ChangeListener = std::function<void(int itemId, int count)>;
    using Filter = std::function<bool(const CItemInfo&)>;

private:
    std::vector<std::unique_ptr<CItemInfo>> m_items;
    ChangeListener m_listener;

    CItemInfo* Find(int itemId) const;
    void Changed(int itemId, int count) const;

public:
    void SetChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

    // Sets the held count of the row (a count of 0 or less removes the stack).
    void SetItemCount(const SItemSetting* item, int count);
    // Adds to the stack of the row, making it when new; a count of 0 or less does nothing.
    void AddItem(const SItemSetting* item, int count);
    // Takes up to count away; false (nothing taken) when fewer are held.
    bool RemoveItem(int itemId, int count);
    // 0 when absent.
    int GetItemCount(int itemId) const;
    const CItemInfo* GetItem(int itemId) const { return Find(itemId); }
    const std::vector<std::unique_ptr<CItemInfo>>& GetAllItems() const { return m_items; }
    // The stacks the filter keeps (all for an empty one), in storage order.
    void GetAllItemsSorted(std::vector<const CItemInfo*>& out, const Filter& filter = {}) const;
    void Clear() { m_items.clear(); }
};
