#pragma once

#include "CSceneBase.h"

class CBankGeneralInfo;

// "SceneGeneralExpItem" (form "form_general_exp_item"): levels one owned
// general with experience items 401 and 402, one at a time or up to one,
// five or all levels of its title cap. Opened over the details screen and
// the barracks with (pointer general). Main thread only.
class CSceneGeneralExpItem : public CSceneBase {
public:
    static constexpr const char* kName = "SceneGeneralExpItem";
    static constexpr const char* kForm = "form_general_exp_item";
    static constexpr int kNoItemBox = 19;

private:
    CBankGeneralInfo* m_general = nullptr;
    int m_lastItem = 0;

    void FillCells();
    void UseItem(CElement* sender, int itemId);
    void RaiseBy(CElement* sender, int levels);
    void ShowAbilityGain(int levelsGained);
    // The level tips and the box of none held; true when one was shown.
    bool StopAtLimit(CElement* sender, int result);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;

    CBankGeneralInfo* GetGeneral() const { return m_general; }
    int GetLastItem() const { return m_lastItem; }
};
