#pragma once

#include <string>
#include <vector>

#include "CSceneBase.h"

// "SceneLanguage" (form "form_language"): the five languages of the options,
// the current one marked; a choice goes back to the options screen as the
// scene event "SetLanguage" with the row's index, and the list closes.
class CSceneLanguage : public CSceneBase {
public:
    static constexpr const char* kName = "SceneLanguage";
    static constexpr float kFormHeight = 515.0f;

private:
    std::string m_selected;
    // Rows left out of the list (none in this game).
    std::vector<int> m_hidden;

    static void GuiEvent_OnBtnLangClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    const std::string& GetSelected() const { return m_selected; }
};
