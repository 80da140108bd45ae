#pragma once

#include <string>

#include "CSceneBase.h"

class CEditBox;

// "SceneRedeem" ("form_redeem"): one code box and OK. Mode 0 sends a
// reservation code to the reward service and, once accepted, fetches the
// account totals that bring the reward; mode 1 (the developer's) switches
// the device identity to the typed account.
class CSceneRedeem : public CSceneBase {
    CEditBox* m_code = nullptr;
    CElement* m_ok = nullptr;
    int m_mode = 0;

    static void GuiEvent_OnTxtCodeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOKClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void OnPosted(bool success, const std::string& body);

public:
    static constexpr const char* kName = "SceneRedeem";
    static constexpr int kMaxCodeLength = 100;
    static constexpr const char* kPath = "/reward/appointment";

    CSceneRedeem() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnEntry(const IVarSet& arguments) override;
    // The result box over this screen: "connectingfail" below 0, else "redeem_result_%d".
    void ShowResult(int code);
    int GetMode() const { return m_mode; }
};
