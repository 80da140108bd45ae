#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;
struct SDominanceGradeSetting;

// The dominance grades of the player's faction ("SceneDominanceGrade"): the
// current grade and the power toward the next, then every grade with what it
// grants and its optional bonus, chosen through "SceneDominanceGradeOption".
// A grade counts as reached by its row in the grade table, as the commands
// count it.
class CSceneDominanceGrade : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDominanceGrade";
    static constexpr const char* kForm = "form_dominance_grade";

private:
    CBattleFactionInfo* m_faction = nullptr;

    void FillHeader();
    static void GuiEvent_OnBtnInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOptionClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDominanceGrade();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void RefreshGrades();
};

// The row index of the grade in the grade table; -1 when it is not there.
int GetDominanceGradeRow(CKernel* kernel, const SDominanceGradeSetting* grade);
// Whether the faction's current grade has reached the grade: its row is not below the grade's.
bool IsDominanceGradeReached(CKernel* kernel, const CBattleFactionInfo& faction,
                             const SDominanceGradeSetting& grade);
