#pragma once

#include "CSceneBase.h"

// A campaign chapter's close: its photo and an ending text that types
// itself out, then back to the chapter strip on that chapter. The back key
// does nothing. Main thread only.
class CSceneCampaignEnding : public CSceneBase {
public:
    static constexpr const char* kName = "SceneCampaignEnding";
    static constexpr const char* kForm = "form_campaign_ending";
    static constexpr float kTypeTime = 5.0f;
    static constexpr float kTypeDelay = 1.2f;

private:
    int m_chapterId = 0;

    static void OnOkClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    CSceneCampaignEnding() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    bool OnBack(CKernel* /*kernel*/) override { return false; }
    int GetChapterId() const { return m_chapterId; }
};
