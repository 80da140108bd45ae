#pragma once

#include <cstddef>

#include "spine/runtime/SpineTypes.h"

namespace spine {

// What the runtime asks of its host: file reading and the memory that file
// buffers live in. A buffer from ReadFile is given back with Free.
class SpineExtension {
public:
    virtual ~SpineExtension() = default;

    // The file's bytes (not terminated) and their count, or null.
    virtual char* ReadFile(const String& path, int* length) = 0;
    virtual void* Alloc(size_t size) = 0;
    virtual void Free(void* memory) = 0;

    // The extension in use: the host's default extension (getDefaultExtension),
    // asked for once, unless one was set.
    static SpineExtension* GetInstance();
    // Null restores the default one. The caller keeps ownership.
    static void SetInstance(SpineExtension* extension);
};

// Plain C file reading and malloc/free.
class DefaultSpineExtension : public SpineExtension {
public:
    char* ReadFile(const String& path, int* length) override;
    void* Alloc(size_t size) override;
    void Free(void* memory) override;
};

// Provided by the host program: the extension the runtime uses by default.
// Called once; the runtime does not own the result.
SpineExtension* getDefaultExtension();

}  // namespace spine
