#pragma once

#include <string>

class knElementRes;

// The process-wide cache of loaded element libraries by name. It does not
// own them: each holder owns one reference and gives it back with Release.
class knElementResCache {
public:
    // The cached library with one more reference, or a newly loaded one
    // (one reference, entered in the cache); null when the load fails.
    static knElementRes* GetOrLoad(const std::string& name, const char* atlasName);
    // Gives a reference back; the last one removes the library from the
    // cache and destroys it. Null, or a library the cache does not hold
    // under its name, is left alone.
    static void Release(knElementRes* resource);
    static knElementRes* Find(const std::string& name);
    static int GetCount();
};
