#include "spine/runtime/SpineExtension.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace spine {

namespace {

std::atomic<SpineExtension*> g_extension{nullptr};

SpineExtension* DefaultInstance() {
    static SpineExtension* const extension = getDefaultExtension();
    return extension;
}

}  // namespace

SpineExtension* SpineExtension::GetInstance() {
    SpineExtension* set = g_extension.load();
    return set != nullptr ? set : DefaultInstance();
}

void SpineExtension::SetInstance(SpineExtension* extension) { g_extension.store(extension); }

char* DefaultSpineExtension::ReadFile(const String& path, int* length) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    char* data = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 0 && size < 0x7fffffff && std::fseek(file, 0, SEEK_SET) == 0) {
            data = static_cast<char*>(Alloc(static_cast<size_t>(size) + 1));
            if (data != nullptr &&
                std::fread(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
                if (length != nullptr) *length = static_cast<int>(size);
            } else {
                Free(data);
                data = nullptr;
            }
        }
    }
    std::fclose(file);
    return data;
}

void* DefaultSpineExtension::Alloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }

void DefaultSpineExtension::Free(void* memory) { std::free(memory); }

}  // namespace spine
