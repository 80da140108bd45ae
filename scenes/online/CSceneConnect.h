#pragma once

#include "CSceneBase.h"

class CGUIActionManager;

// "SceneConnect": the overlay while a server request waits. Its text shows,
// pulsing, once the request has waited past the threshold.
class CSceneConnect : public CSceneBase {
    CGUIActionManager* m_actions = nullptr;
    // -1 once the text shows.
    float m_waitTime = 0.0f;

public:
    static constexpr float kTextDelay = 1.0f;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool IsTextShown() const { return m_waitTime < 0.0f; }
};
