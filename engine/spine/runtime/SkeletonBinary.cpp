/*
 * Answers each request with empty skeleton data without opening the file; the reason is logged and
 * kept for GetError.
 */
#include "spine/runtime/SkeletonBinary.h"

#include "base/knLog.h"
#include "spine/runtime/SkeletonData.h"

namespace spine {

std::unique_ptr<SkeletonData> SkeletonBinary::ReadSkeletonDataFile(const String& path) {
    m_error = "binary skeleton files are not supported";
    KN_LOG_WARNING("Spine: %s: %s", path.c_str(), m_error.c_str());
    return std::make_unique<SkeletonData>();
}

}  // namespace spine
