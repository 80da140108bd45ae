#pragma once

#include "CSceneBase.h"

// A decorative field of up to sixty soldier skeletons placed by the layout:
// "skam_0" to "skam_29" face right, "skam_30" to "skam_59" face left.
class CSceneBattleField : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleField";
    static constexpr int kSlots = 60;
    static constexpr int kFirstMirrored = 30;

    CSceneBattleField() { m_name = kName; }
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnUpdate(CKernel* /*kernel*/, float /*dt*/) override {}
    bool OnEntry(const IVarSet& arguments) override;
};
