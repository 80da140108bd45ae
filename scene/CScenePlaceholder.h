#pragma once

#include <string>

#include "CSceneBase.h"

// Stands in for a screen not built yet: a window form showing the screen's
// name that closes on "btn_close", back or a tap outside; the screen flags
// of its name answer the base class's queries as for the real screen.
class CScenePlaceholder : public CSceneBase {
public:
    static constexpr const char* kFormName = "form_placeholder";

private:
    bool m_finished = false;

    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Closes the stand-in; the last screen on the stack changes back to the
    // screen that changed to it instead of leaving an empty window.
    void CloseOrReturn(CKernel* kernel);

public:
    explicit CScenePlaceholder(const std::string& name);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool IsTransitionFinished() const override { return m_finished; }
    bool OnBack(CKernel* kernel) override;
};
