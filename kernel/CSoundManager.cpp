/*
 * Keeps one lazily created player that records volumes and the preloaded music path, while its
 * play calls make no sound.
 */
#include "CSoundManager.h"

#include "file/knFileUtils.h"

namespace {
CSoundManager* g_soundManager = nullptr;
}

CSoundManager* CSoundManager::GetInstance() {
    if (g_soundManager == nullptr) g_soundManager = new CSoundManager();
    return g_soundManager;
}

// Deletes the player and clears the pointer, so a later GetInstance builds a fresh one with both
// volumes back at 50.
void CSoundManager::Shutdown() {
    if (g_soundManager == nullptr) return;
    g_soundManager->StopMusic();
    delete g_soundManager;
    g_soundManager = nullptr;
}

// Clears only the ready flag; the path stays.
void CSoundManager::StopMusic() { m_musicReady = false; }

void CSoundManager::StopMusicOnly() {}

void CSoundManager::PreloadMusic(const std::string& file) {
    m_musicPath = knFileUtils::GetInstance()->FullPathForFilename(file);
    m_musicReady = true;
}

void CSoundManager::PlayMusic(bool /*loop*/) {}

unsigned int CSoundManager::PlayEffect(const std::string& /*file*/, bool /*loop*/) { return kNoSound; }

void CSoundManager::StopAllEffects() {}

void CSoundManager::StopLoopingEffects() {}
