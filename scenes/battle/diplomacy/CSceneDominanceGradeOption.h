#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;

// The optional bonuses of one dominance grade ("SceneDominanceGradeOption";
// int item 0 the grade id): one row per option, OK pushes the choice.
class CSceneDominanceGradeOption : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDominanceGradeOption";
    static constexpr const char* kForm = "form_dominance_grade_option";
    static constexpr float kMinLabelWidth = 400.0f;
    static constexpr float kMaxLabelWidth = 600.0f;
    // The window's height beside its rows: the title plate above them, OK below.
    static constexpr float kFrameHeight = 168.0f;

private:
    CBattleFactionInfo* m_faction = nullptr;
    int m_gradeId = 0;
    int m_selection = -1;

    void Select(int index);
    static void GuiEvent_OnBtnOptionClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDominanceGradeOption();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    int GetSelection() const { return m_selection; }
};
