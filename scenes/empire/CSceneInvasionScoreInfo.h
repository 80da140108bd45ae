#pragma once

#include "CSceneBase.h"

// "SceneInvasionScoreInfo" (form "form_invasion_score_info"): the invasion
// score ladder, the corps' score as a bar against the steps with the buffs
// each grants, reached steps lit. Opened by the empire without arguments.
class CSceneInvasionScoreInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneInvasionScoreInfo";
    static constexpr const char* kForm = "form_invasion_score_info";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
};
