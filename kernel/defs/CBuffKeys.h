#pragma once

#include <string_view>

// One number for each name of a buff condition field or result function,
// the same for the whole process. The definitions number their entries when
// they are read, and the buff engine's key tables are indexed by these
// numbers, so that no name is looked up while buffs are evaluated. Any
// thread may call.
class CBuffKeys {
public:
    // The name's number (0, 1, 2 ... in the order names are first seen).
    static int GetKey(std::string_view name);
};
