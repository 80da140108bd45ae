#pragma once

#include <memory>
#include <string>

class knSoundEngine;

// The shared audio manager: opens the output device, owns the effect
// engine and plays one background-music track on a source of its own.
// Without a device it keeps the music state but plays nothing, and says so
// once per process.
class knAudioManager {
    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    std::unique_ptr<knSoundEngine> m_engine;

    // The background-music player.
    unsigned m_musicSource = 0;
    unsigned m_musicBuffer = 0;
    std::string m_musicPath;
    bool m_musicLoaded = false;
    float m_musicVolume = 1.0f;

    // Loads the track into the music buffer unless it is there already.
    bool LoadMusic(const std::string& path);

public:
    // The device to open: empty for the default one. For hosts and tests.
    static void SetDeviceName(const std::string& name);

    knAudioManager();
    ~knAudioManager();
    knAudioManager(const knAudioManager&) = delete;
    knAudioManager& operator=(const knAudioManager&) = delete;

    bool HasDevice() const { return m_context != nullptr; }
    knSoundEngine& GetSoundEngine() { return *m_engine; }

    void PreloadBackgroundMusic(const std::string& path);
    void PlayBackgroundMusic(const std::string& path, bool loop);
    void StopBackgroundMusic();
    void SetBackgroundMusicVolume(float volume);
    float GetBackgroundMusicVolume() const { return m_musicVolume; }
    bool IsBackgroundMusicPlaying() const;
    const std::string& GetBackgroundMusicPath() const { return m_musicPath; }
};
