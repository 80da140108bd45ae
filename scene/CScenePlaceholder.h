#pragma once

#include <string>

#include "CSceneBase.h"

// Stands in for a screen not built yet: a window form showing the screen's
// name that closes on "btn_close", back or a tap outside, with the screen's
// own answers to the base class's flag queries and constant hooks.
class CScenePlaceholder : public CSceneBase {
public:
    static constexpr const char* kFormName = "form_placeholder";

    // Answers a screen gives in place of the base class's defaults.
    struct SFlags {
        bool touchThrough = false;
        bool blocksGuiWhileRequesting = true;
        bool secondReservedQuery = false;
        bool ignoresBack = false;
        bool keepsOnTapOutside = false;
        bool keepsFormOnExit = false;
    };

private:
    SFlags m_flags;
    bool m_finished = false;

    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Closes the stand-in; the last screen on the stack changes back to the
    // screen that changed to it instead of leaving an empty window.
    void CloseOrReturn(CKernel* kernel);

public:
    explicit CScenePlaceholder(const std::string& name);

    // The answers of the screen of that name.
    static SFlags FlagsOf(const std::string& name);
    const SFlags& GetFlags() const { return m_flags; }

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool IsTransitionFinished() const override { return m_finished; }

    bool IsTouchThrough() override { return m_flags.touchThrough; }
    bool BlocksGuiWhileRequesting() override { return m_flags.blocksGuiWhileRequesting; }
    bool IsSecondReservedQuery() const { return m_flags.secondReservedQuery; }
    bool OnBack(CKernel* kernel) override;
    bool OnTapOutside(CKernel* kernel) override;
};
