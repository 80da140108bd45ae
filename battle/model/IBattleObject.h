#pragma once

#include <cstddef>

// The base of the battle's objects: what every one of them answers to the
// battle root. The battle deletes its objects through their own types, so the
// base has no virtual destructor; it cannot be deleted through this face.
class IBattleObject {
protected:
    ~IBattleObject() = default;

public:
    // Bytes used by the object and what it owns; a debug statistic.
    virtual std::size_t GetMemorySize() const = 0;
    // Brings the object's displays up to date.
    virtual void Refresh() = 0;
};
