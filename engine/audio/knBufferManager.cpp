/*
 * Serves buffer ids by file path from a map, decoding and uploading through the engine only on a
 * path's first request.
 */
#include "audio/knBufferManager.h"

#include "audio/knSoundDecoder.h"
#include "audio/knSoundEngine.h"

knBufferManager::~knBufferManager() {
    for (const auto& [path, buffer] : m_buffers) m_engine->DeleteBuffer(buffer);
}

int knBufferManager::GetBuffer(const std::string& path) {
    if (path.empty() || !m_engine->IsAvailable()) return -1;
    const auto found = m_buffers.find(path);
    if (found != m_buffers.end()) return found->second;
    knDecodedSound sound;
    const int buffer = knSoundDecoder::DecodeFile(path, sound) ? m_engine->CreateBuffer(sound) : -1;
    // Failures are stored as well, so a bad file is not decoded again.
    m_buffers[path] = buffer;
    return buffer;
}
