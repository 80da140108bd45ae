/*
 * Plays one music track and a number of effects through the audio bridge. Music takes two steps:
 * PreloadMusic resolves and stores the path, and PlayMusic starts whatever path is stored. Effects
 * are resolved at each request, and the ids of looping ones go into a list outside the manager
 * object, so that the list survives Shutdown.
 */
#include "systems/CSoundManager.h"

#include "audio/knAudioBridge.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace {

CSoundManager* g_soundManager = nullptr;

// Lives until the program ends, across shutdowns of the manager.
std::list<unsigned int>& LoopingEffects() {
    static std::list<unsigned int> effects;
    return effects;
}

}  // namespace

CSoundManager* CSoundManager::GetInstance() {
    // A call after Shutdown makes a fresh manager, with both volumes back at 50, and starts the
    // bridge again.
    if (g_soundManager == nullptr) {
        g_soundManager = new CSoundManager();
        knAudioBridge::Initialize();
    }
    return g_soundManager;
}

CSoundManager* CSoundManager::PeekInstance() { return g_soundManager; }

void CSoundManager::Shutdown() {
    // Makes a second call, or one before any GetInstance, harmless. Pointers obtained earlier
    // dangle once this has run.
    if (g_soundManager == nullptr) return;
    knAudioBridge::StopBackgroundMusic();
    g_soundManager->m_musicReady = false;
    knAudioBridge::Shutdown();
    delete g_soundManager;
    g_soundManager = nullptr;
}

const std::list<unsigned int>& CSoundManager::GetLoopingEffects() { return LoopingEffects(); }

std::string CSoundManager::ResolvePath(const std::string& file) {
    std::string path = knFileUtils::GetInstance()->FullPathForFilename(file);
    // The emptiness test comes first so that only missing names enter the set; insert reports true
    // the first time a name is added, which limits the log to one line.
    if (path.empty() && m_missing.insert(file).second) KN_LOG_WARNING("Sound: no file %s", file.c_str());
    return path;
}

// The stored path is kept, so PlayMusic can start the same track again.
void CSoundManager::StopMusic() {
    knAudioBridge::StopBackgroundMusic();
    m_musicReady = false;
}

void CSoundManager::StopMusicOnly() { knAudioBridge::StopBackgroundMusic(); }

void CSoundManager::PreloadMusic(const std::string& file) {
    m_musicPath = ResolvePath(file);
    knAudioBridge::PreloadBackgroundMusic(m_musicPath);
    m_musicReady = true;
}

void CSoundManager::PlayMusic(bool loop) {
    // Sent before each start so that the default of 50, passed on as 0.5, reaches the bridge even
    // when SetMusicVolume was not called.
    knAudioBridge::SetBackgroundMusicVolume(static_cast<float>(m_musicVolume) / 100.0f);
    knAudioBridge::PlayBackgroundMusic(m_musicPath, loop);
}

void CSoundManager::SetMusicVolume(int percent) {
    m_musicVolume = percent;
    knAudioBridge::SetBackgroundMusicVolume(static_cast<float>(percent) / 100.0f);
}

void CSoundManager::SetEffectVolume(int percent) {
    m_effectVolume = percent;
    knAudioBridge::SetEffectsMasterGain(static_cast<float>(percent) / 100.0f);
}

unsigned int CSoundManager::PlayEffect(const std::string& file, bool loop) {
    // Counted and reported before the file is looked up, so requests for missing files are
    // included.
    ++m_effectRequests;
    if (m_effectObserver) m_effectObserver(file, loop);
    const unsigned int source = knAudioBridge::PlayEffect(ResolvePath(file), loop, 1.0f, 0.0f, 1.0f);
    // A sound that did not play is not remembered: stopping its id later
    // must not reach another sound.
    if (loop && source != kNoSound) LoopingEffects().push_back(source);
    return source;
}

void CSoundManager::StopAllEffects() {
    knAudioBridge::StopAllEffects();
    LoopingEffects().clear();
}

void CSoundManager::StopLoopingEffects() {
    // One-shot effects are not in the list and play on to their end.
    for (unsigned int source : LoopingEffects()) knAudioBridge::StopEffect(source);
    LoopingEffects().clear();
}
