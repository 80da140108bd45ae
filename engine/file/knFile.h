#pragma once

#include <cstddef>
#include <cstdio>

// A thin stdio wrapper for callers that read or write a file piece by piece.
class knFile {
    std::FILE* m_file = nullptr;

public:
    knFile() = default;
    knFile(const knFile&) = delete;
    knFile& operator=(const knFile&) = delete;
    ~knFile();

    // Closes a file that is still open, then opens path with the stdio mode.
    bool Open(const char* path, const char* mode);
    // True only when all n bytes were transferred.
    bool Read(void* buffer, std::size_t n);
    bool Write(const void* data, std::size_t n);
    // The file's length, measured without moving the position; 0 when it
    // cannot be measured.
    long GetSize();
    // The close result; 0 when nothing was open.
    int Close();

    bool IsOpen() const { return m_file != nullptr; }
};
