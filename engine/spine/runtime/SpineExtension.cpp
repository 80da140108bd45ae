#include "spine/runtime/SpineExtension.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file/knRegularFile.h"

namespace spine {

namespace {

std::atomic<SpineExtension*> g_extension{nullptr};
// Skeleton and atlas files larger than this are refused unread.
constexpr std::size_t kMaxFileSize = 64u << 20;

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
    // Through the regular-file reader: a FIFO or a device in the file's place
    // is refused rather than waited on or read without end.
    std::string bytes;
    if (!kn::ReadRegularFile(path.c_str(), kMaxFileSize, bytes)) return nullptr;
    char* data = static_cast<char*>(Alloc(bytes.size() + 1));
    if (data == nullptr) return nullptr;
    std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = '\0';
    if (length != nullptr) *length = static_cast<int>(bytes.size());
    return data;
}

void* DefaultSpineExtension::Alloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }

void DefaultSpineExtension::Free(void* memory) { std::free(memory); }

}  // namespace spine
