#pragma once

#include <cstddef>
#include <typeinfo>

class CBattleAreaInfo;
class CBattleLegionInfo;

// Run-time identity of a value or item type of the position queries: one tag
// per C++ type, compared by address. The size lets inputs be bound without
// writing past a parameter.
struct SPQSTypeTag {
    std::size_t size = 0;
    const char* name = "";
};

using PQSType = const SPQSTypeTag*;

template <class T>
PQSType PQSTypeOf() {
    static const SPQSTypeTag tag{sizeof(T), typeid(T).name()};
    return &tag;
}
