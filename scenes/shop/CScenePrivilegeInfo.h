#pragma once

#include "CSceneBase.h"

class CCorps;

// "ScenePrivilegeInfo" (window "form_privilege_info"): the daily rewards of
// the privileges the player owns, marked when taken today, and the button
// that collects them, counts down to the next day or leads to the store when
// none is owned. Opened from the main menu. Main thread only.
class CScenePrivilegeInfo : public CSceneBase {
public:
    static constexpr const char* kName = "ScenePrivilegeInfo";
    static constexpr const char* kForm = "form_privilege_info";
    static constexpr float kListWidth = 600.0f;

private:
    CCorps* m_corps = nullptr;

    int64_t Now() const;
    void OnGet(CElement* sender);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;

    // The reward cards of the owned privileges and the button's caption.
    void Fill();
};
