/*
 * Stores items of one type contiguously and serves them both through untyped pointers and, once
 * the type is known, directly.
 */
#pragma once

#include <vector>

#include "pqs/IPQSItemList.h"

template <class T>
class PQSItemList final : public IPQSItemList {
    std::vector<T> m_items;

public:
    void Clear() override { m_items.clear(); }
    std::size_t GetCount() const override { return m_items.size(); }
    const void* GetItem(std::size_t index) const override {
        /* The pointer holds only until the list is next changed. */
        return index < m_items.size() ? &m_items[index] : nullptr;
    }
    void Add(const void* item) override {
        /* The cast is unchecked, so the caller must match GetItemType first. */
        if (item != nullptr) m_items.push_back(*static_cast<const T*>(item));
    }
    void Truncate(std::size_t count) override {
        /* Without the test, resize would append default items. */
        if (count < m_items.size()) m_items.resize(count);
    }
    PQSType GetItemType() const override { return PQSTypeOf<T>(); }

    std::vector<T>& GetItems() { return m_items; }
    const std::vector<T>& GetItems() const { return m_items; }
    T& operator[](std::size_t index) { return m_items[index]; }
    const T& operator[](std::size_t index) const { return m_items[index]; }
};
