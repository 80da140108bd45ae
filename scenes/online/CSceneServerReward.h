#pragma once

#include <string>

#include "CSceneBase.h"

// "SceneServerReward": no form. Its one argument is a sealed token naming a
// reward service address and its data; the claim goes there sealed the same
// way, only to an https host of the server configuration, and an accepted
// claim reloads the account information. It leaves once answered.
class CSceneServerReward : public CSceneBase {
    bool m_leaving = false;

    void SysNet_OnServerReward(bool success, const std::string& body);
    // The box over the screen under this one, then this screen goes.
    void ShowBoxAndLeave(const std::string& textKey);

public:
    static constexpr const char* kName = "SceneServerReward";

    CSceneServerReward() { m_name = kName; }
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
};
