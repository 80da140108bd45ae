#pragma once

#include <string>

#include "CSceneBase.h"

class CEditBox;
namespace GUI {
class CButton;
}

// "SceneLinkEmail" ("form_link_email"): links a typed e-mail address to the
// profile on the reward service (a sealed token, then a minute's wait before
// the next try) and checks whether the link earned its reward. The wait is
// the kernel setting "LinkEmailWaitTime", a time of the kernel clock.
class CSceneLinkEmail : public CSceneBase {
    CEditBox* m_email = nullptr;
    GUI::CButton* m_apply = nullptr;
    GUI::CButton* m_check = nullptr;
    // The caption last shown on the apply button, so that a still wait changes nothing.
    std::string m_applyCaption;

    static void GuiEvent_OnEditEmailClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnApplyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCheckClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void OnLinked(bool success, const std::string& body);
    void OnChecked(bool success, const std::string& body);
    // A one-button box over this screen with the text centred.
    void ShowConfirm(const std::string& textKey);

public:
    static constexpr const char* kName = "SceneLinkEmail";
    static constexpr const char* kWaitSetting = "LinkEmailWaitTime";
    static constexpr const char* kLinkPath = "/link_email/link/";
    static constexpr const char* kCheckPath = "/reward/link_email";
    static constexpr int kMaxEmailLength = 64;
    static constexpr int kWaitSeconds = 60;
    // The item whose purchase marks the reward as taken.
    static constexpr int kRewardItem = 501;

    CSceneLinkEmail() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // Argument 0 equal to 2 shows the second title.
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    // The apply button's caption while the wait runs; "" otherwise.
    const std::string& GetApplyCaption() const { return m_applyCaption; }

    // The link body: uid, email, game "ma", version and lang, all texts, in that order.
    static std::string LinkBody(CKernel* kernel, const std::string& email);
};
