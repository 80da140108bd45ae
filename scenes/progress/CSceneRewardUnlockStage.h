#pragma once

#include "CSceneBase.h"

// "SceneRewardUnlockStage" (form "form_reward_unlock_stage"): the notice of a
// newly unlocked chapter (int argument 0: a stage of it) with its type
// badge, name, photo and general. Its pictures fade from grey to colour over
// the first second. Main thread only.
class CSceneRewardUnlockStage : public CSceneBase {
public:
    static constexpr const char* kName = "SceneRewardUnlockStage";
    static constexpr const char* kForm = "form_reward_unlock_stage";
    static constexpr const char* kColourUniform = "u_sprite_hsl";
    static constexpr int kColourKind = 3;
    static constexpr int kFadeCurve = 3;

private:
    float m_fade = 0.0f;

public:
    bool Init(CKernel* kernel) override;
    // Leaves the sprite programs in full colour.
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    float GetFade() const { return m_fade; }
    // The saturation the pictures are drawn with now.
    float GetSaturation() const;
};
