#pragma once

#include <cstdint>
#include <vector>

class IBuffableObject;
struct SBuffSetting;

// The settings executing on the current chain of pass, fail and apply links,
// one per battle: a link back into a setting on the chain, or a chain past the
// depth bound, is a cycle of a bad table and is stopped.
struct SBuffChain {
    static constexpr int kMaxDepth = 32;
    std::vector<const SBuffSetting*> Settings;
    // Lists the engine's calls borrow and give back, so that a recomputation
    // over many objects does not allocate; a nested call borrows another.
    std::vector<std::vector<const SBuffSetting*>> SpareSettings;
    std::vector<std::vector<IBuffableObject*>> SpareTargets;
    // What the battle's buff refreshes have cost so far: how many ran, the
    // objects they reset and their time, for the benchmarks to print.
    int64_t Refreshes = 0;
    int64_t RefreshedObjects = 0;
    double RefreshSeconds = 0.0;

    int GetDepth() const { return static_cast<int>(Settings.size()); }
    bool IsTooDeep() const { return GetDepth() >= kMaxDepth; }
    bool Holds(const SBuffSetting* setting) const {
        for (const SBuffSetting* held : Settings) {
            if (held == setting) return true;
        }
        return false;
    }
};
