#pragma once

#include <cstddef>
#include <string>

namespace kn {

// Readers of files from outside (the bundle, the writable folder, a battle
// file) open through here: the open never blocks (a FIFO or a device in
// place of a file is refused, not waited on), the opened file itself must be
// a regular file, and its size is checked before anything is read.

// The descriptor (close it) and the file's size; -1 when the file is missing
// (a debug line), not a regular file, larger than maxSize or unreadable (a
// warning each).
int OpenRegularFile(const std::string& path, std::size_t maxSize, std::size_t& size);

// As OpenRegularFile, for a search among places: a path that is missing or
// holds no regular file gives -1 with found false and no log line, so the
// caller may try the next place; found is true when the path names a regular
// file, which was then opened or refused as OpenRegularFile would.
int OpenRegularFileIfPresent(const std::string& path, std::size_t maxSize, std::size_t& size, bool& found);
// Reads exactly size bytes; false on an error or a file that shrank.
bool ReadExactly(int fd, void* buffer, std::size_t size);

// The whole file into bytes (cleared first); false as OpenRegularFile says,
// or when the read fails.
bool ReadRegularFile(const std::string& path, std::size_t maxSize, std::string& bytes);

}  // namespace kn
