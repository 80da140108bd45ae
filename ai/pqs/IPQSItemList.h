#pragma once

#include <cstddef>

#include "pqs/PQSType.h"

// A list of query items of one type, handled without knowing the type.
class IPQSItemList {
public:
    virtual ~IPQSItemList() = default;

    virtual void Clear() = 0;
    virtual std::size_t GetCount() const = 0;
    // The stored item, or null when index is at or past the count.
    virtual const void* GetItem(std::size_t index) const = 0;
    // Appends a copy of the item that item points to (one of this list's
    // type); a null pointer adds nothing.
    virtual void Add(const void* item) = 0;
    // Keeps the first count items; a larger count changes nothing.
    virtual void Truncate(std::size_t count) = 0;
    virtual PQSType GetItemType() const = 0;
};
