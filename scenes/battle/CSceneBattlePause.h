#pragma once

#include "CSceneBase.h"

// The menu of the HUD's pause: the overview, resume, restart, options and
// leave (which asks first).
class CSceneBattlePause : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattlePause";
    static constexpr int kRestartBox = 33;
    static constexpr int kEndBox = 36;
    // The question before the battle is left.
    static constexpr int kLeaveBox = 37;

private:
    static void OnRestart(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnExitBattle(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnBoxConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneBattlePause() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    // Greys the rogue restart: a replay cannot be restarted.
    static bool IsRestartLocked(CKernel* kernel);
};
