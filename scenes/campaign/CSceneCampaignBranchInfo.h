#pragma once

#include "CSceneBase.h"

struct SChapterSetting;

// A campaign chapter before the player enters it: its name, description
// and gift, what it still needs, and the way in. Main thread only.
class CSceneCampaignBranchInfo : public CSceneBase {
public:
    static constexpr const char* kName = "SceneCampaignBranchInfo";
    static constexpr const char* kForm = "form_campaign_branch_info";

protected:
    const SChapterSetting* m_chapter = nullptr;
    const char* m_formName = kForm;

    static void OnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnLockClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* /*scene*/) {}
    virtual void FillContent();
    void Fill();

public:
    CSceneCampaignBranchInfo() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    void OnChildSceneClosed(const std::string& /*name*/) override { Fill(); }
    const SChapterSetting* GetChapter() const { return m_chapter; }
};
