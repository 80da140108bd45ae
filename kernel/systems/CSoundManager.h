#pragma once

#include <functional>
#include <list>
#include <set>
#include <string>
#include <utility>

// The process-wide music and sound-effect player that screens and the
// kernel call directly. Files are found through the file search paths and
// played through the audio bridge.
class CSoundManager {
    int m_effectVolume = 50;
    int m_musicVolume = 50;
    std::string m_musicPath;
    bool m_musicReady = false;
    // Effects asked for since the manager was made.
    int m_effectRequests = 0;
    // Names already reported missing (each is logged once).
    std::set<std::string> m_missing;
    std::function<void(const std::string&, bool)> m_effectObserver;

    CSoundManager() = default;
    // The full path of the file, "" (logged once per name) when none exists.
    std::string ResolvePath(const std::string& file);

public:
    // The source id of a sound that could not be played.
    static constexpr unsigned int kNoSound = 0xFEEDBAB;

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Made on first use, with the audio bridge.
    static CSoundManager* GetInstance();
    // Null until the first GetInstance.
    static CSoundManager* PeekInstance();
    // Stops the music and ends the bridge; the looping list stays.
    static void Shutdown();
    // The ids of the looping effects that play (process-wide).
    static const std::list<unsigned int>& GetLoopingEffects();

    void StopMusic();
    // Stops the music without forgetting that it was preloaded.
    void StopMusicOnly();
    void PreloadMusic(const std::string& file);
    void PlayMusic(bool loop);
    bool IsMusicReady() const { return m_musicReady; }
    const std::string& GetMusicPath() const { return m_musicPath; }
    // Percent; no limits applied (0 silences, 100 is full volume).
    void SetMusicVolume(int percent);
    int GetMusicVolume() const { return m_musicVolume; }
    void SetEffectVolume(int percent);
    int GetEffectVolume() const { return m_effectVolume; }
    // The source id, kNoSound when the file cannot be played. A looping
    // effect is remembered for StopLoopingEffects.
    unsigned int PlayEffect(const std::string& file, bool loop);
    int GetEffectRequests() const { return m_effectRequests; }
    // Told of each effect asked for (the file as given, looping or not),
    // played or not; an empty function stops it.
    void SetEffectObserver(std::function<void(const std::string&, bool)> observer) {
        m_effectObserver = std::move(observer);
    }
    void StopAllEffects();
    void StopLoopingEffects();
};
