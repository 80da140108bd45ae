/*
 * Keeps the best challenge score of each country per stage and the ids of claimed total-score
 * rewards, and moves both to and from the save record. RaiseScore feeds the scores, GetTotal sums
 * a stage, and the claim methods hold that sum against a reward row. ClaimTotalReward only marks
 * the row and fills the given bag; granting the bag is left to the caller.
 */
#include "conquest/CChallengeRecords.h"

#include "Game.pb.h"
#include "data/ConquestTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"

namespace pb = Game::ProtoBuf;

void CChallengeRecords::Load(const pb::CorpsArgs& corps) {
    m_scores.clear();
    for (const pb::ChallConquestRewardRecordArgs& stage : corps.challconquestrewardrecordargs()) {
        // A stage listed twice is merged, the later score of a country winning; a stage without
        // countries still gets an entry and is saved again.
        std::map<int, int>& countries = m_scores[stage.stageid()];
        for (const pb::ChallConquestRewardRecordCountryArgs& country : stage.countrys())
            countries[country.countryid()] = country.score();
    }
    m_claimedTotals = std::set<int>(corps.challconquesttotalscorerewardargs().begin(),
                                    corps.challconquesttotalscorerewardargs().end());
}

// Entries are appended, so the record's two lists must be empty beforehand.
void CChallengeRecords::Save(pb::CorpsArgs* corps) const {
    for (const auto& [stageId, countries] : m_scores) {
        pb::ChallConquestRewardRecordArgs* stage = corps->add_challconquestrewardrecordargs();
        stage->set_stageid(stageId);
        for (const auto& [countryId, score] : countries) {
            pb::ChallConquestRewardRecordCountryArgs* country = stage->add_countrys();
            country->set_countryid(countryId);
            country->set_score(score);
        }
    }
    for (int id : m_claimedTotals) corps->add_challconquesttotalscorerewardargs(id);
}

int CChallengeRecords::GetScore(int stageId, int countryId) const {
    const auto stage = m_scores.find(stageId);
    if (stage == m_scores.end()) return 0;
    const auto country = stage->second.find(countryId);
    return country != stage->second.end() ? country->second : 0;
}

bool CChallengeRecords::RaiseScore(int stageId, int countryId, int score) {
    std::map<int, int>& countries = m_scores[stageId];
    const auto found = countries.find(countryId);
    // An equal score counts as no change. A first score is stored whatever its value, even 0.
    if (found != countries.end() && found->second >= score) return false;
    countries[countryId] = score;
    return true;
}

void CChallengeRecords::RemoveCountry(int stageId, int countryId) {
    const auto stage = m_scores.find(stageId);
    if (stage != m_scores.end()) stage->second.erase(countryId);
}

int CChallengeRecords::GetTotal(int stageId) const {
    const auto stage = m_scores.find(stageId);
    if (stage == m_scores.end()) return 0;
    // Summed in 64 bits and then capped, so large scores cannot wrap round to a negative total.
    long long total = 0;
    for (const auto& [countryId, score] : stage->second) total += score;
    return total > 0x7fffffff ? 0x7fffffff : static_cast<int>(total);
}

bool CChallengeRecords::CanClaimTotalReward(const CDataSystem& data, int rowId) const {
    const SConquestScoreRewardSetting* row =
        FindRow(GetDataTable<SConquestScoreRewardTable>(data).Map, rowId);
    if (row == nullptr || IsTotalRewardClaimed(rowId)) return false;
    const int total = GetTotal(row->ConquestId);
    // The test above 0 keeps a row whose TotalScore is 0 from being claimed with no score made.
    return total > 0 && total >= row->TotalScore;
}

bool CChallengeRecords::ClaimTotalReward(const CDataSystem& data, int rowId, SBag* reward) {
    if (!CanClaimTotalReward(data, rowId)) return false;
    m_claimedTotals.insert(rowId);
    // CanClaimTotalReward has already found this row, so it is not null here.
    const SConquestScoreRewardSetting* row =
        FindRow(GetDataTable<SConquestScoreRewardTable>(data).Map, rowId);
    if (reward != nullptr) reward->Add(row->RewardNums);
    return true;
}
