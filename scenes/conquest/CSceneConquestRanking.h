#pragma once

#include <cstdint>
#include <vector>

#include "CSceneBase.h"
#include "data/SBag.h"

class CEntityConquest;
struct SAchievementSetting;

// The conquest ranking pop-up: the player's conquest total against the
// ranking bands (the achievement rows of class 2), the share of players
// below the player, the conquest records and the band rewards. It draws
// again only when a refresh is asked; the opener hands it the players per
// band first. Main thread only.
class CSceneConquestRanking : public CSceneBase {
public:
    static constexpr const char* kName = "SceneConquestRanking";
    static constexpr const char* kForm = "form_conquest_ranking";
    static constexpr int kRankingClass = 2;
    static constexpr int kOpenBandTop = 2000000000;

    // What the bands say of a score.
    struct SStanding {
        int reached = 0;
        int64_t below = 0;
        int64_t total = 0;
    };

private:
    CEntityConquest* Conquest() const;
    std::vector<const SAchievementSetting*> m_bands;
    // One per band, band 0 first.
    std::vector<int> m_counts;
    int m_reached = 0;
    bool m_firstRefresh = false;
    bool m_refreshPending = false;
    SBag m_shownReward;

    static void OnRewardClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillStages();
    void FillBands(const SStanding& standing);

public:
    CSceneConquestRanking() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;

    // Thresholds: the X of band 1..n; counts: players of band 0..n (missing ones 0).
    static SStanding ComputeStanding(int score, const std::vector<int>& thresholds,
                                     const std::vector<int>& counts);
    // 0 "F", 1 "E" ... 5 "A", 6 and above "S".
    static const char* GradeLetter(int grade);
    // The share below the player in percent; 0 without players.
    static int RankPercent(const SStanding& standing);

    void SetRankingCounts(const std::vector<int>& counts);
    void RequestRefresh() { m_refreshPending = true; }
    void Refresh();
    // Claims band i when reached and unclaimed; otherwise shows its reward.
    void PressReward(int band);
    int GetReachedBand() const { return m_reached; }
    const std::vector<int>& GetRankingCounts() const { return m_counts; }
};
