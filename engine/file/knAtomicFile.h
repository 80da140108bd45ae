#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kn {

// Files in the writable folder are private to the user; files of the bundle
// (written by the build tools) are readable by everyone.
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kBundleFileMode = 0644;

// Every file the game writes goes through here: the bytes go to a new
// temporary file of a unique name beside the target, created exclusively and
// never through a link, which is flushed, synced and renamed over the target;
// then the folder is synced. A target that is a link or not a regular file is
// refused. A failure at any step leaves the old file as it was.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size,
                     mode_t mode = kPrivateFileMode);

// True for the name of a temporary that WriteFileAtomic makes beside a
// target: "<target>.tmp.<16 hex digits>".
bool IsAtomicTemporaryName(const std::string& name);

// Removes the temporaries a write killed midway left in the folder (not in
// its sub-folders; links and other non-files are left alone); the count removed.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace kn
