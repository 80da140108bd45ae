#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "allocation/RANode.h"

class BTPrefSet;
class CBattleFactionInfo;
class CStrategyDefinitions;
struct SStrategyGroup;

// A faction's spending tree: one budget per node of the strategy tree, the
// root's total split down by the ratios its profile's strategies give.
class AIFactionAllocation {
public:
    // What GetValue reads of a node.
    enum EValueKind {
        kSpentShare = 0,
        kRatio = 1,
        kLeftShare = 2,
        kSpent = 3,
        kBudget = 4,
        kLeft = 5,
    };

private:
    const CStrategyDefinitions& m_definitions;
    CBattleFactionInfo* m_faction = nullptr;
    const SStrategyNode* m_root = nullptr;
    std::unordered_map<const SStrategyNode*, std::unique_ptr<RANode>> m_nodes;
    // Every node in pre-order, the root first.
    std::vector<RANode*> m_order;
    const SStrategyGroup* m_group = nullptr;
    std::unordered_map<std::string, const SStrategySetting*> m_overrides;

public:
    // Over the first root of the definitions' tree; the profile may be null.
    AIFactionAllocation(const CStrategyDefinitions& definitions, CBattleFactionInfo* faction,
                        const BTPrefSet* profile);

    // Binds the group of preference key 1 (group 1 without one) and the
    // strategies of the key 2 entries.
    void ApplyProfile(const BTPrefSet* profile);
    // Splits the stock plus all spent so far of one resource down the tree.
    void Distribute(float stock, int resource);
    // -1 for an unknown name, kind or resource.
    float GetValue(const std::string& name, int kind, int resource) const;
    // The node and its ancestors up to the root spent the amount.
    void Spend(const std::string& name, int resource, float amount);

    CBattleFactionInfo* GetFaction() const { return m_faction; }
    const RANode* GetRootNode() const;
    // The first node of the name below the root, in pre-order; null when none.
    RANode* FindNode(const std::string& name) const;
    // The budget of a node of the tree; null for another tree's node.
    const RANode* GetNode(const SStrategyNode* node) const;
};
