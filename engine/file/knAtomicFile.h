#pragma once

#include <cstddef>
#include <string>

namespace kn {

// Every file the game writes goes through here: the bytes go to a temporary
// file beside the target, which is flushed, synced and renamed over the
// target. A failure at any step leaves the old file as it was.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);

// The temporary file name WriteFileAtomic uses for a target.
std::string AtomicTempPath(const std::string& path);

}  // namespace kn
