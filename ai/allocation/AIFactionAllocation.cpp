/*
 * Mirrors the first strategy tree with one budget node per strategy node, kept in a pre-order
 * list. ApplyProfile binds strategies to the nodes, Distribute passes totals from parent to child,
 * and Spend adds amounts from a node up to the root. The root's spent amount feeds its total at
 * the next Distribute; until then a new strategy or expense leaves the budgets as they were.
 */
#include "allocation/AIFactionAllocation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "defs/CStrategyDefinitions.h"
#include "domain/BTPrefSet.h"

namespace {

constexpr int32_t kGroupKey = 1;
constexpr int32_t kStrategyKey = 2;

bool IsResource(int resource) { return resource >= 0 && resource < RANode::kResources; }

// The whole part of a value that may come from a file, held inside int32's
// range; 0 for NaN.
int32_t WholePart(double value) {
    if (std::isnan(value)) return 0;
    // The clamp comes before the cast because an out-of-range conversion is undefined: 3e9 becomes
    // 2147483647, and -2.9 becomes -2.
    return static_cast<int32_t>(
        std::trunc(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX))));
}

}  // namespace

AIFactionAllocation::AIFactionAllocation(const CStrategyDefinitions& definitions, CBattleFactionInfo* faction,
                                         const BTPrefSet* profile)
    : m_definitions(definitions), m_faction(faction) {
    if (!definitions.GetRoots().empty()) m_root = definitions.GetRoots().front().get();
    // Pre-order: each node, then its children's subtrees in file order.
    std::vector<const SStrategyNode*> stack;
    if (m_root != nullptr) stack.push_back(m_root);
    while (!stack.empty()) {
        const SStrategyNode* node = stack.back();
        stack.pop_back();
        auto budget = std::make_unique<RANode>(node);
        m_order.push_back(budget.get());
        m_nodes[node] = std::move(budget);
        // Pushed last to first so that the first child is popped next: a root with children A and
        // B, where A has a child C, gives root, A, C, B.
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            stack.push_back(child->get());
    }
    ApplyProfile(profile);
}

const RANode* AIFactionAllocation::GetRootNode() const { return m_order.empty() ? nullptr : m_order.front(); }

RANode* AIFactionAllocation::FindNode(const std::string& name) const {
    // Starts past the root, so GetValue and Spend cannot reach it by name.
    for (std::size_t i = 1; i < m_order.size(); ++i) {
        if (m_order[i]->node->Type == name) return m_order[i];
    }
    return nullptr;
}

const RANode* AIFactionAllocation::GetNode(const SStrategyNode* node) const {
    const auto found = m_nodes.find(node);
    return found != m_nodes.end() ? found->second.get() : nullptr;
}

void AIFactionAllocation::ApplyProfile(const BTPrefSet* profile) {
    const SBTPref* groupPref = profile != nullptr ? profile->FindByKey(kGroupKey) : nullptr;
    m_group = m_definitions.FindGroup(groupPref != nullptr ? WholePart(groupPref->value) : 1);
    m_overrides.clear();
    if (profile != nullptr) {
        for (const auto& entry : profile->GetEntries()) {
            if (entry.second.key != kStrategyKey) continue;
            const SStrategySetting* setting = m_definitions.Find(WholePart(entry.second.value));
            if (setting != nullptr) m_overrides[setting->Type] = setting;
        }
    }
    if (m_group != nullptr) {
        for (RANode* node : m_order) {
            const auto found = m_group->Strategies.find(node->node->Type);
            if (found != m_group->Strategies.end()) node->strategy = found->second;
        }
    }
    // Runs after the group so that the profile's own strategies win. An override binds one node
    // below the root, while the group loop reaches every node of a type, the root included.
    for (const auto& [name, setting] : m_overrides) {
        RANode* node = FindNode(name);
        if (node != nullptr) node->strategy = setting;
    }
}

void AIFactionAllocation::Distribute(float stock, int resource) {
    if (m_order.empty() || !IsResource(resource)) return;
    RANode& root = *m_order.front();
    // With 300 in stock and 200 already spent the total is 500, so an expense that lowers the
    // stock by its own amount leaves the total unchanged.
    root.SetTotal(WholePart(root.spent[resource] + stock), resource);
    // Pre-order guarantees that a parent's budget is set before its children read it.
    for (std::size_t i = 1; i < m_order.size(); ++i) {
        RANode& node = *m_order[i];
        const RANode& parent = *m_nodes.at(node.node->Parent);
        node.SetTotal(WholePart(parent.budget[resource]), resource);
    }
}

float AIFactionAllocation::GetValue(const std::string& name, int kind, int resource) const {
    const RANode* node = FindNode(name);
    if (node == nullptr || !IsResource(resource)) return -1.0f;
    const float budget = node->budget[resource];
    const float spent = node->spent[resource];
    switch (kind) {
    case kSpentShare:
        // A budget of zero or less counts as used up, which also avoids dividing by zero; 50 spent
        // of 200 gives 0.25.
        return budget <= 0.0f ? 1.0f : spent / budget;
    case kRatio:
        return node->ratio[resource];
    case kLeftShare:
        return budget <= 0.0f ? 0.0f : (budget - spent) / budget;
    case kSpent:
        return spent;
    case kBudget:
        return budget;
    case kLeft:
        return budget - spent;
    default:
        return -1.0f;
    }
}

void AIFactionAllocation::Spend(const std::string& name, int resource, float amount) {
    const RANode* named = FindNode(name);
    if (named == nullptr || !IsResource(resource)) return;
    // Spending 40 on a grandchild of the root adds 40 to it, its parent and the root, so a node's
    // spent amount covers its subtree.
    for (const SStrategyNode* at = named->node; at != nullptr; at = at->Parent) {
        const auto found = m_nodes.find(at);
        if (found == m_nodes.end()) break;
        found->second->spent[resource] += amount;
    }
}
