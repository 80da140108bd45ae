#pragma once

#include <string>

#include "element/knElementRes.h"

// The process-wide cache of loaded element libraries by name. It holds no
// reference: a library leaves it when its last holder goes.
class knElementResCache {
public:
    // The cached library, shared, or a newly loaded one entered in the
    // cache; null when the load fails.
    static knRefPtr<knElementRes> GetOrLoad(const std::string& name, const char* atlasName);
    // By the library's destructor: the cache forgets it when it lists it.
    static void Forget(const knElementRes* resource);
    static knElementRes* Find(const std::string& name);
    static int GetCount();
};
