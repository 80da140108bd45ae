#pragma once

#include <string>

#include "IEntity.h"

// The system "AudioSystem": starts music without restarting the one playing.
class CAudioSystem : public IEntity {
    std::string m_musicPath;
    int m_volumes[2] = {100, 100};

public:
    CAudioSystem() = default;
    ~CAudioSystem() override = default;

    bool Init(CKernel* kernel) override;
    // Shuts the sound manager down.
    bool Exit(CKernel* kernel) override;
    // Makes sure the sound manager exists.
    void OnUpdate(CKernel* kernel, float dt) override;

    // Nothing when the path is the current music (even with another loop flag).
    void PlayMusic(const std::string& path, bool loop);
    const std::string& GetMusicPath() const { return m_musicPath; }
    // The second volume is cleared while a rewarded video plays.
    int GetVolume(int index) const { return m_volumes[index & 1]; }
    void SetVolume(int index, int value) { m_volumes[index & 1] = value; }
};
