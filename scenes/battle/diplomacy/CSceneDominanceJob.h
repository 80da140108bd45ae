#pragma once

#include "CSceneBase.h"

class CBattleFactionInfo;
class CElement;

// The dominance jobs of the player's faction ("SceneDominanceJob"): who holds
// each, what it does and costs; a free job opens the general selection, a
// held one can be given up.
class CSceneDominanceJob : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDominanceJob";
    static constexpr const char* kForm = "form_dominance_job";

private:
    CBattleFactionInfo* m_faction = nullptr;

    void AddDescription(CElement* item, const std::string& text, uint32_t colour);
    void AddCost(CElement* item, int value, uint32_t colour, bool grey);
    static void GuiEvent_OnBtnSelectClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRemoveClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneDominanceJob();
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void RefreshJobs();
    void RefreshTotalCost();
};
