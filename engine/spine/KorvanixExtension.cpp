#include "spine/KorvanixExtension.h"

#include <cstring>

#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace spine {

char* KorvanixExtension::ReadFile(const String& path, int* length) {
    // Skeleton and atlas names come from data: bundle names only.
    if (!IsSafeRelativePath(path)) {
        KN_LOG_WARNING("Spine: file name refused: %s", path.c_str());
        return nullptr;
    }
    int size = 0;
    unsigned char* bytes = knFileUtils::GetInstance()->ReadBinaryFile(path, &size);
    if (bytes == nullptr) return nullptr;
    // The runtime frees file buffers with Free: hand over a malloc'd copy.
    char* data = static_cast<char*>(Alloc(static_cast<size_t>(size) + 1));
    if (data != nullptr) {
        std::memcpy(data, bytes, static_cast<size_t>(size));
        data[size] = '\0';
        if (length != nullptr) *length = size;
    }
    delete[] bytes;
    return data;
}

SpineExtension* getDefaultExtension() {
    static KorvanixExtension extension;
    return &extension;
}

}  // namespace spine
