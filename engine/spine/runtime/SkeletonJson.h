#pragma once

#include <cstddef>
#include <memory>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Atlas;
class SkeletonData;

// Reads skeleton data from the JSON skeleton format. Region and mesh
// attachments find their images in the atlas by path. A file that cannot be
// read or is damaged gives empty skeleton data, with the reason in GetError
// and a log line.
class SkeletonJson {
    Atlas* m_atlas = nullptr;
    float m_scale = 1.0f;
    String m_error;

public:
    explicit SkeletonJson(Atlas* atlas) : m_atlas(atlas) {}

    // Applied to positions, lengths and sizes as they are read.
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    const String& GetError() const { return m_error; }

    // Never null. The data's name is the file name without folder and extension.
    std::unique_ptr<SkeletonData> ReadSkeletonDataFile(const String& path);
    std::unique_ptr<SkeletonData> ReadSkeletonData(const char* json, size_t length);
};

}  // namespace spine
