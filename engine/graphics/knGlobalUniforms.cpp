/*
 * Keeps a table of named uniform values and one callback slot, each a function-local static built
 * on first use. No lock guards either.
 */
#include "graphics/knGlobalUniforms.h"

#include <utility>

knGlobalUniforms& knGlobalUniforms::GetInstance() {
    static knGlobalUniforms instance;
    return instance;
}

// Looks up without inserting, unlike Get. The pointer stays valid until the entry is removed or
// the table cleared.
const knGlobalUniform* knGlobalUniforms::Find(const std::string& name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

void knGlobalUniforms::Set(const std::string& name, int type, float v0, float v1, float v2, float v3) {
    knGlobalUniform& entry = m_entries[name];
    entry.type = type;
    entry.values[0] = v0;
    entry.values[1] = v1;
    entry.values[2] = v2;
    entry.values[3] = v3;
}

namespace {

knGlobalUniformCallback& CallbackSlot() {
    static knGlobalUniformCallback callback;
    return callback;
}

}  // namespace

// Replaces the former callback; an empty function switches it off.
void knSetGlobalUniformCallback(knGlobalUniformCallback callback) { CallbackSlot() = std::move(callback); }

const knGlobalUniformCallback& knGetGlobalUniformCallback() { return CallbackSlot(); }
