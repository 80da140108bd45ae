/*
 * Forwards plain function calls to one process-wide set of audio objects, which Initialize builds
 * and Shutdown destroys. Music calls go to the manager and effect calls to its engine, while
 * PlayEffect first turns a path into a buffer through the buffer manager. Each forwarding function
 * checks its object first, so a call outside that lifetime does nothing or returns a default.
 */
#include "audio/knAudioBridge.h"

#include <memory>

#include "audio/knAudioManager.h"
#include "audio/knBufferManager.h"
#include "audio/knSoundEngine.h"

namespace {

struct SBridge {
    std::unique_ptr<knAudioManager> manager;
    // Borrowed from the manager, which owns the engine, so it is valid only while the manager
    // lives.
    knSoundEngine* engine = nullptr;
    std::unique_ptr<knBufferManager> buffers;
};

SBridge g_bridge;
float g_masterGain = 1.0f;

}  // namespace

namespace knAudioBridge {

void Initialize() {
    if (g_bridge.manager) return;
    g_bridge.manager = std::make_unique<knAudioManager>();
    g_bridge.engine = &g_bridge.manager->GetSoundEngine();
    // A gain set before Initialize, or kept from an earlier run, reaches the new engine here.
    g_bridge.engine->SetMasterGain(g_masterGain);
    g_bridge.buffers = std::make_unique<knBufferManager>(*g_bridge.engine);
}

void Shutdown() {
    // The buffers go before the engine whose sources used them.
    g_bridge.buffers.reset();
    g_bridge.engine = nullptr;
    g_bridge.manager.reset();
}

bool IsInitialized() { return g_bridge.manager != nullptr; }

bool HasDevice() { return g_bridge.manager && g_bridge.manager->HasDevice(); }

void PreloadBackgroundMusic(const std::string& path) {
    if (g_bridge.manager) g_bridge.manager->PreloadBackgroundMusic(path);
}

void PlayBackgroundMusic(const std::string& path, bool loop) {
    if (g_bridge.manager) g_bridge.manager->PlayBackgroundMusic(path, loop);
}

void StopBackgroundMusic() {
    if (g_bridge.manager) g_bridge.manager->StopBackgroundMusic();
}

void SetBackgroundMusicVolume(float volume) {
    if (g_bridge.manager) g_bridge.manager->SetBackgroundMusicVolume(volume);
}

unsigned PlayEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // The buffers exist only while the engine does, so this check also covers the engine pointer
    // used below.
    if (!g_bridge.buffers) return kNoSound;
    const int buffer = g_bridge.buffers->GetBuffer(path);
    if (buffer == -1) return kNoSound;
    // With a master gain of 0, an effect asked for at 0.8 is still started, but at 0.
    return g_bridge.engine->PlaySound(buffer, loop, pitch, pan, g_masterGain == 0.0f ? 0.0f : gain);
}

void StopEffect(unsigned source) {
    if (g_bridge.engine != nullptr) g_bridge.engine->StopSound(source);
}

void StopAllEffects() {
    if (g_bridge.engine != nullptr) g_bridge.engine->StopAllSounds();
}

void SetEffectsMasterGain(float gain) {
    g_masterGain = gain;
    if (g_bridge.engine != nullptr) g_bridge.engine->SetMasterGain(gain);
}

float GetEffectsMasterGain() { return g_masterGain; }

bool IsBackgroundMusicPlaying() { return g_bridge.manager && g_bridge.manager->IsBackgroundMusicPlaying(); }

float GetBackgroundMusicVolume() {
    return g_bridge.manager ? g_bridge.manager->GetBackgroundMusicVolume() : 0.0f;
}

bool IsEffectPlaying(unsigned source) {
    return g_bridge.engine != nullptr && g_bridge.engine->IsPlaying(source);
}

float GetEffectGain(unsigned source) {
    return g_bridge.engine != nullptr ? g_bridge.engine->GetSourceGain(source) : 0.0f;
}

}  // namespace knAudioBridge
