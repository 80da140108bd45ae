#pragma once

#include <functional>
#include <string>

#include "CSceneBase.h"

// The two-button question ("SceneConfirm" and "SceneConfirmSP", each loading
// the form of its own name). The opener sets the question on "lbl_info" and
// the actions after opening it. While it is up the running battle is paused
// (unless argument 0 says false); on a computer's turn it answers itself
// after 1.5 s.
class CSceneConfirm : public CSceneBase {
public:
    using Action = std::function<void()>;
    static constexpr float kAutoAnswerDelay = 1.5f;

private:
    // Seconds waited on a computer's turn; -1 once answered.
    float m_autoAnswerTime = 0.0f;
    bool m_pauseBattle = true;
    bool m_closeOnClick = true;
    CElement* m_info = nullptr;
    CElement* m_apply = nullptr;
    CElement* m_cancel = nullptr;
    Action m_applyAction;
    Action m_cancelAction;
    // What the opener asks with it, so that a second ask of the same finds it.
    std::string m_purpose;

    static void GuiEvent_OnBtnApplyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void Click(const Action& action);
    void SetAction(CElement* button, Action& slot, Action action, const std::string& captionKey);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnExit() override;
    bool OnBack(CKernel* kernel) override;

    // The action of "btn_apply"; a caption key, when given, replaces the button's own caption.
    void SetApplyAction(Action action, const std::string& captionKey);
    void SetCancelAction(Action action, const std::string& captionKey);
    CElement* GetInfoLabel() const { return m_info; }
    CElement* GetApplyButton() const { return m_apply; }
    CElement* GetCancelButton() const { return m_cancel; }
    // One button alone (the apply or the cancel one), centred under the text.
    void ShowOnly(CElement* button);
    void SetPurpose(const std::string& purpose) { m_purpose = purpose; }
    const std::string& GetPurpose() const { return m_purpose; }
};
