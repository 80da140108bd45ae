#pragma once

#include <map>
#include <set>

namespace Game::ProtoBuf {
class CorpsArgs;
}

class CDataSystem;
struct SBag;

// The corps' challenge-conquest records: per stage, the best challenge score
// of each country played, and the total-score rewards claimed. Written by
// stage, then by country, ascending. Main thread only.
class CChallengeRecords {
    // Stage id -> country id -> best score.
    std::map<int, std::map<int, int>> m_scores;
    std::set<int> m_claimedTotals;

public:
    void Load(const Game::ProtoBuf::CorpsArgs& corps);
    void Save(Game::ProtoBuf::CorpsArgs* corps) const;

    // 0 when the country has no record in the stage.
    int GetScore(int stageId, int countryId) const;
    // The country's record takes the score when it has none or a lower one;
    // true when it changed.
    bool RaiseScore(int stageId, int countryId, int score);
    // A reset of the country's challenge: its record goes, its rewards can be earned again.
    void RemoveCountry(int stageId, int countryId);
    // The sum of the stage's country scores.
    int GetTotal(int stageId) const;
    // A total-score reward row of the stage: claimable once, with a total above 0 that reaches it.
    bool CanClaimTotalReward(const CDataSystem& data, int rowId) const;
    // Claims the row: its reward goes into the bag. False when not claimable.
    bool ClaimTotalReward(const CDataSystem& data, int rowId, SBag* reward);
    bool IsTotalRewardClaimed(int rowId) const { return m_claimedTotals.count(rowId) != 0; }
};
