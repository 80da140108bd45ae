#pragma once

#include "campaign/CSceneCampaignBranchInfo.h"

// The twin of the branch information with the chapter's photo in place of
// its gift. Main thread only.
class CSceneCampaignMainInfo : public CSceneCampaignBranchInfo {
public:
    static constexpr const char* kName = "SceneCampaignMainInfo";
    static constexpr const char* kForm = "form_campaign_main_info";

protected:
    void FillContent() override;

public:
    CSceneCampaignMainInfo() {
        m_name = kName;
        m_formName = kForm;
    }
};
