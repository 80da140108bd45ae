#pragma once

#include <map>
#include <string>

class knSoundEngine;

// The effect buffers by file: each file is decoded and uploaded once and
// kept until the manager goes.
class knBufferManager {
    knSoundEngine* m_engine = nullptr;
    // Full path -> buffer id; -1 remembers a file that could not be loaded.
    std::map<std::string, int> m_buffers;

public:
    explicit knBufferManager(knSoundEngine& engine) : m_engine(&engine) {}
    // Deletes every buffer it made (the engine's sources must have let go).
    ~knBufferManager();
    knBufferManager(const knBufferManager&) = delete;
    knBufferManager& operator=(const knBufferManager&) = delete;

    // The buffer of the file, loading it on first use; -1 when the file is
    // missing, no sound, or there is no device.
    int GetBuffer(const std::string& path);
    int GetBufferCount() const { return static_cast<int>(m_buffers.size()); }
};
