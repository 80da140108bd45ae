#pragma once

#include <memory>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Atlas;
class SkeletonData;

// The binary skeleton reader. This runtime reads the JSON form only: a binary
// file gives empty skeleton data and a log line.
class SkeletonBinary {
    float m_scale = 1.0f;
    String m_error;

public:
    explicit SkeletonBinary(Atlas*) {}

    void SetScale(float scale) { m_scale = scale; }
    const String& GetError() const { return m_error; }

    // Never null.
    std::unique_ptr<SkeletonData> ReadSkeletonDataFile(const String& path);
};

}  // namespace spine
