#pragma once

#include <algorithm>
#include <vector>

namespace Game::ProtoBuf {
class ProgressArgs;
}

// A profile entity whose state is part of the progress record: Load copies
// its fields out of a parsed record, Save writes them into a fresh one. Each
// store owns exactly its fields of the record. Main thread only.
class IStore {
public:
    virtual ~IStore() = default;
    virtual void Load(const Game::ProtoBuf::ProgressArgs& progress) = 0;
    virtual void Save(Game::ProtoBuf::ProgressArgs* progress) const = 0;
    // Told after a profile was applied.
    virtual void SetCorpsLevel(int /*level*/) {}
    // The store's day rules on the kernel's clock: run by the progress's task
    // timer every second and when the server's time arrives.
    virtual void CheckServerTime() {}
};

// A repeated int field as a set: unique and ascending.
template <class Field>
std::vector<int> SortedUnique(const Field& field) {
    std::vector<int> values(field.begin(), field.end());
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
