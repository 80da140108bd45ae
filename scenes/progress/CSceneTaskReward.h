#pragma once

#include "CSceneBase.h"

// "SceneTaskReward" (form "form_taskreward"): the pop-up of received rewards
// that the corps' reward queue opens. Arguments: string title key, then
// (code, amount) int pairs (code 1013: the amount is a general id). The
// cards lie in rows of eight and the window sizes itself around them. Main
// thread only.
class CSceneTaskReward : public CSceneBase {
public:
    static constexpr const char* kName = "SceneTaskReward";
    static constexpr const char* kForm = "form_taskreward";
    static constexpr const char* kSound = "sfx_lvup2.wav";
    static constexpr const char* kEffect = "effect_ui17";
    // The window's room above and below the grid.
    static constexpr float kExtraHeight = 130.0f;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
};
