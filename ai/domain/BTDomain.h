#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bt/BTNode.h"
#include "domain/BTPrefSet.h"

// The library of every behaviour tree and preference set, built once and
// shared read-only by all agents.
class BTDomain {
    std::vector<std::unique_ptr<BTNode>> m_trees;
    std::unordered_map<int32_t, std::unique_ptr<BTPrefSet>> m_prefSets;

public:
    BTDomain() = default;
    BTDomain(const BTDomain&) = delete;
    BTDomain& operator=(const BTDomain&) = delete;
    virtual ~BTDomain() = default;

    // A null node takes no place.
    void AddTree(std::unique_ptr<BTNode> tree);
    // The first tree in file order with the id; null when none.
    BTNode* FindTree(int32_t id) const;
    const std::vector<std::unique_ptr<BTNode>>& GetTrees() const { return m_trees; }

    // Replaces an earlier set of the same id.
    void AddPrefSet(std::unique_ptr<BTPrefSet> prefSet);
    const BTPrefSet* FindPrefSet(int32_t id) const;
    std::size_t GetPrefSetCount() const { return m_prefSets.size(); }
};
