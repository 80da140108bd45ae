#pragma once

#include <array>
#include <set>
#include <vector>

// An item entry of a reward bag: a first value (0 unless a table gives one),
// the item id and the count.
struct SIntTriple {
    int First = 0;
    int Id = 0;
    int Count = 0;

    SIntTriple() = default;
    SIntTriple(int id, int count) : Id(id), Count(count) {}
    SIntTriple(int first, int id, int count) : First(first), Id(id), Count(count) {}

    bool operator==(const SIntTriple&) const = default;
};

// The reward and cost record of the tables. Each reward type code has its own
// slot: a counter, an id set, the integer list or the flag; any code without a
// slot is an item id and becomes an item entry.
struct SBag {
    static constexpr int kCounterTypes = 27;  // counters are indexed by type code 0..26
    static constexpr int kIdSetTypes[] = {3, 12, 14, 99};

    std::array<int, kCounterTypes> Counters{};
    std::array<std::set<int>, 4> IdSets;
    std::vector<int> IntList;  // type 17
    bool Flag = false;         // type 25
    std::vector<SIntTriple> Items;
    // An arena battle's score: granting the bag raises the season's best to it.
    int ArenaScore = 0;

    // Adds one typed amount as the type's rule says.
    void AddByType(int type, int amount);
    // The counter of a counted type code, 0 for any other code.
    int GetCounter(int type) const;
    // The id set of type 3, 12, 14 or 99; an empty set for any other code.
    const std::set<int>& GetIdSet(int type) const;
    bool IsEmpty() const;
    void Clear();
    // Adds every counter, id, list entry, flag and item of the other bag.
    void Add(const SBag& other);
    // Scales every counter and item count by the rate (truncated).
    void Multiply(float rate);

    bool operator==(const SBag&) const = default;
};
