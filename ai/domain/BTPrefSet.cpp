/*
 * Stores the preferences of one AI profile in a map ordered by id, with lookup by id or key.
 */
#include "domain/BTPrefSet.h"

void BTPrefSet::Set(int32_t id, std::string name, int32_t key, float value) {
    m_entries[id] = SBTPref{id, std::move(name), key, value};
}

const SBTPref* BTPrefSet::Find(int32_t id) const {
    const auto found = m_entries.find(id);
    return found != m_entries.end() ? &found->second : nullptr;
}

const SBTPref* BTPrefSet::FindByKey(int32_t key) const {
    // The map runs in ascending id order, so the first match is the lowest id.
    for (const auto& [id, entry] : m_entries) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}
