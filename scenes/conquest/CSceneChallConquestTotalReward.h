#pragma once

#include <vector>

#include "CSceneBase.h"

class CCorps;
struct SConquestScoreRewardSetting;

// The reward ladder of one challenge conquest: the sum of its countries'
// best challenge scores against the rows' TotalScore, a claim per reached
// row and a claim of them all. Main thread only.
class CSceneChallConquestTotalReward : public CSceneBase {
public:
    static constexpr const char* kName = "SceneChallConquestTotalReward";
    static constexpr const char* kForm = "form_chall_conquest_total_reward";
    static constexpr const char* kChangedEvent = "SceneEvent_CC_TotalScoreRewardChanged";
    // The bar assumes this many points per ladder step.
    static constexpr int kPointsPerStep = 50;

    struct SBar {
        float line = 0.0f;
        float go = 0.0f;
        float content = 0.0f;
    };

private:
    CCorps* m_corps = nullptr;
    int m_conquestId = 0;
    std::vector<const SConquestScoreRewardSetting*> m_rows;

    static void OnClaimClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnClaimAllClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void RefreshMarks();
    void RefreshClaimAll();
    void Claimed(const struct SBag& bag);

public:
    CSceneChallConquestTotalReward() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // The ladder's line, progress and content heights for the total over the rows.
    static SBar ComputeBar(int total, int rows, float rowHeight);
    bool ClaimRow(int rowId);
    bool ClaimAll();
    int GetConquestId() const { return m_conquestId; }
};
