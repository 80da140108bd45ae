#pragma once

#include "battle/hud/CBattleHudPart.h"

class CElement;
class CKernel;
class CSceneBase;

// The replay's bar: its speed steps and its pause, and the playing of the
// battle's recorded clips.
class CBattleHudReplayBar : public CBattleHudPart {
public:
    static constexpr float kMaxSpeed = 32.0f;
    static constexpr float kMinSpeed = 0.03125f;

    explicit CBattleHudReplayBar(CSceneBattleGame& hud) : CBattleHudPart(hud) {}

    // Registers the bar's buttons with the screen.
    void Bind();
    // Reads the battle's process file into the replay movie and plays its clips.
    void Play();
    float GetSpeed() const { return m_speed; }
    bool IsPaused() const { return m_paused; }

private:
    float m_speed = 1.0f;
    bool m_paused = false;

    // Doubles or halves the speed within its bounds and shows it.
    void SetSpeed(float speed);
    void TogglePause();
    static void GuiEvent_OnBtnIncClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDecClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
};
