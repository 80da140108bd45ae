/*
 * Owns the trees in a list and the preference sets in a map by id; lookups hand out pointers that
 * stay owned here.
 */
#include "domain/BTDomain.h"

void BTDomain::AddTree(std::unique_ptr<BTNode> tree) {
    if (tree != nullptr) m_trees.push_back(std::move(tree));
}

BTNode* BTDomain::FindTree(int32_t id) const {
    for (const std::unique_ptr<BTNode>& tree : m_trees) {
        if (tree->GetId() == id) return tree.get();
    }
    return nullptr;
}

void BTDomain::AddPrefSet(std::unique_ptr<BTPrefSet> prefSet) {
    if (prefSet == nullptr) return;
    // Read before the move, which leaves prefSet null.
    const int32_t id = prefSet->GetId();
    // Destroys an earlier set of this id, so pointers FindPrefSet gave out for it become invalid.
    m_prefSets[id] = std::move(prefSet);
}

const BTPrefSet* BTDomain::FindPrefSet(int32_t id) const {
    const auto found = m_prefSets.find(id);
    return found != m_prefSets.end() ? found->second.get() : nullptr;
}
