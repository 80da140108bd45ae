#pragma once

#include "CSceneBase.h"

// The banner telling what just happened in a conquest (one conquest log
// item). The battle waits while it is open; it closes on any tap, and by
// itself after 1.5 s in automatic mode. Main thread only.
class CSceneBattleNotice : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleNotice";
    static constexpr float kAutoCloseTime = 1.5f;

private:
    CElement* m_description = nullptr;
    // Below 0: off.
    float m_closeTimer = 0.0f;

public:
    CSceneBattleNotice() { m_name = kName; }
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    // In manual mode nothing else would close it.
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
};
