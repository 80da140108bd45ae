#pragma once

#include <dlfcn.h>

#include "base/knLog.h"

// Libraries opened when first needed rather than linked into the program.
// An opened library stays open for the rest of the process.
namespace knSharedLibrary {

// The library, or null (logged under the caller's name).
inline void* Open(const char* owner, const char* name) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) KN_LOG_WARNING("Library: %s: %s cannot be opened: %s", owner, name, dlerror());
    return library;
}

// Finds one function of the library; false (logged) when it lacks it.
template <class Function>
bool Bind(const char* owner, void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) KN_LOG_WARNING("Library: %s: no %s in the library", owner, name);
    return function != nullptr;
}

}  // namespace knSharedLibrary
