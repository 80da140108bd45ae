#pragma once

#include <string>

// The process-wide music and sound-effect player. The sound package behind
// it is not wired in yet: every play is silent and returns kNoSound.
class CSoundManager {
    int m_effectVolume = 50;
    int m_musicVolume = 50;
    std::string m_musicPath;
    bool m_musicReady = false;

public:
    // The source id of a sound that could not be played.
    static constexpr unsigned int kNoSound = 0xFEEDBAB;

    static CSoundManager* GetInstance();
    static void Shutdown();

    void StopMusic();
    // Stops the music without forgetting that it was preloaded.
    void StopMusicOnly();
    void PreloadMusic(const std::string& file);
    void PlayMusic(bool loop);
    void SetMusicVolume(int percent) { m_musicVolume = percent; }
    int GetMusicVolume() const { return m_musicVolume; }
    void SetEffectVolume(int percent) { m_effectVolume = percent; }
    int GetEffectVolume() const { return m_effectVolume; }
    unsigned int PlayEffect(const std::string& file, bool loop);
    void StopAllEffects();
    void StopLoopingEffects();
};
