#pragma once

#include "CSceneBase.h"

// Plays one Spine animation over the screen and removes itself when it ends
// ("form_play_animation"). Arguments: string skeleton setting, string
// animation, float time scale (1), float extra seconds (0). Without a
// setting or a skeleton it removes itself at once.
class CScenePlayAnimation : public CSceneBase {
public:
    static constexpr const char* kName = "ScenePlayAnimation";
    static constexpr float kNotStarted = 2147483648.0f;

private:
    float m_secondsLeft = kNotStarted;

    void Fail(const char* why, const std::string& name);

public:
    CScenePlayAnimation();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    float GetSecondsLeft() const { return m_secondsLeft; }
};
