#pragma once

#include "CSceneBase.h"

// "SceneOpenBizGift": no form. Grants the gift whose id is its one argument,
// once, tells the player when it is refused and closes itself at once.
class CSceneOpenBizGift : public CSceneBase {
    bool m_leaving = false;

public:
    static constexpr const char* kName = "SceneOpenBizGift";
    static constexpr const char* kRefusedText = "btn_check_email_2";

    CSceneOpenBizGift() { m_name = kName; }
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    // Leaves in its first step on the stack; a refusal's box above it stays.
    void OnUpdate(CKernel* kernel, float dt) override;
};
