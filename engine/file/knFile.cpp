/*
 * Holds at most one stdio stream: Open closes the previous one first and the destructor closes the
 * last, while transfers fail on a null buffer or with no stream open.
 */
#include "file/knFile.h"

knFile::~knFile() { Close(); }

bool knFile::Open(const char* path, const char* mode) {
    Close();
    if (path == nullptr || mode == nullptr) return false;
    m_file = std::fopen(path, mode);
    return m_file != nullptr;
}

bool knFile::Read(void* buffer, std::size_t n) {
    if (buffer == nullptr || m_file == nullptr) return false;
    return std::fread(buffer, 1, n, m_file) == n;
}

bool knFile::Write(const void* data, std::size_t n) {
    if (data == nullptr || m_file == nullptr) return false;
    return std::fwrite(data, 1, n, m_file) == n;
}

long knFile::GetSize() {
    if (m_file == nullptr) return 0;
    const long position = std::ftell(m_file);
    if (position < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(m_file);
    std::fseek(m_file, position, SEEK_SET);
    return size < 0 ? 0 : size;
}

int knFile::Close() {
    if (m_file == nullptr) return 0;
    const int result = std::fclose(m_file);
    // Cleared even when fclose reports an error: the stream is gone either way, and a second Close
    // must not touch it.
    m_file = nullptr;
    return result;
}
