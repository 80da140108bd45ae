#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "defs/CBuffKeys.h"
#include "defs/SBuffSetting.h"

// One object kind's buff keys, indexed by CBuffKeys' numbers: each row's name
// is numbered once, when the table is made, and an entry's key (numbered when
// its definition was read) finds its function by index.
template <class Function>
class TBuffKeyTable {
    std::vector<Function> m_functions;

public:
    TBuffKeyTable(std::initializer_list<std::pair<std::string_view, Function>> rows) {
        for (const auto& [name, function] : rows) {
            const auto key = static_cast<std::size_t>(CBuffKeys::GetKey(name));
            if (key >= m_functions.size()) m_functions.resize(key + 1, nullptr);
            m_functions[key] = function;
        }
    }

    // The function of the key, or null when the kind has none.
    Function Find(int key) const {
        const auto index = static_cast<std::size_t>(key);
        return key >= 0 && index < m_functions.size() ? m_functions[index] : nullptr;
    }
};

// The entry's key: the one given when it was read, else its name's.
inline int GetBuffKey(const SBuffCondition& condition) {
    return condition.Key >= 0 ? condition.Key : CBuffKeys::GetKey(condition.Field);
}
inline int GetBuffKey(const SBuffResult& result) {
    return result.Key >= 0 ? result.Key : CBuffKeys::GetKey(result.Func);
}
