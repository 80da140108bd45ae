#pragma once

#include "CSceneBase.h"

// "SceneHintNewHead" (form "form_hintnewhead", centred): the pop-up of a
// troop just unlocked, its card over a burst of light. The corps' reward
// queue opens it with (int kind, int id); kind 1 is a troop, any other kind
// shows the light alone. A tap anywhere, or back, closes it once the
// light's cast has played. Main thread only.
class CSceneHintNewHead : public CSceneBase {
public:
    static constexpr const char* kName = "SceneHintNewHead";
    static constexpr const char* kForm = "form_hintnewhead";
    static constexpr const char* kSound = "sfx_lvup2.wav";
    static constexpr const char* kEffect = "effect_assign_general";
    static constexpr const char* kCastAnimation = "Cast";
    static constexpr int kTroopKind = 1;

private:
    int m_kind = 0;
    bool m_canClose = false;

    void CloseWhenAllowed();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    bool OnBack(CKernel* kernel) override;

    int GetKind() const { return m_kind; }
    bool CanClose() const { return m_canClose; }
};
