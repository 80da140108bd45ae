#pragma once

#include "CSceneBase.h"

class CBattleInfo;

// The lost conquest: the stage name and why; the defeat sound comes with the content.
class CSceneBattleFailureConquest : public CSceneBase {
public:
    static constexpr const char* kName = "SceneBattleFailureConquest";

    CSceneBattleFailureConquest() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
};
