/*
 * Holds the plain records that conquest, dominance and challenge settings are read into, the
 * tables that keep those records, and the declarations of lookups over them. Each table has a row
 * pool beside a map, a list or both, so the map and list are ways to reach rows and not second
 * copies. Rows refer to one another mostly by number, such as ConquestId, and a lookup turns such
 * a number into pointers to constant rows. The caller does not own those rows, so the pointers are
 * good only while the data system keeps its tables.
 */
#pragma once

// Conquest, dominance and challenge conquest.

#include <set>
#include <string>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

struct SConquestSetting {
    int Scale = 0;
    int RoundMonth = 0;
    int InitialYear = 0;
    int InitialMonth = 0;
    // The position is the grade: index 0 is ScoreE and index 5 is ScoreS. Code that picks a grade
    // by index breaks if an entry is inserted or left out.
    std::vector<int> ScoreGrades;  // ScoreE, ScoreD, ScoreC, ScoreB, ScoreA, ScoreS
    int Id = 0;
    float ScoreRate = 0.0f;
};

// Id numbers the row itself, while ConquestId and CountryId together say whose row it is. The same
// country can therefore have a row in several conquests, and FindConquestCountry needs both
// numbers.
struct SConquestCountrySetting {
    std::vector<SBag> RewardNums;  // one bag per group
    int Role = 0;
    int ChallengeRewardCatalog = 0;
    int Difficulty = 0;
    SBag ChallengeResetCostNums;
    int ClaimCatalog = 0;
    int LeaderId = 0;
    int Privilege = 0;
    SBag CostNums;
    int CountryId = 0;
    int ConquestId = 0;
    int Id = 0;
    std::vector<int> BuffIds;
    int Star = 0;
};

struct SConquestScoreRewardSetting {
    int TotalScore = 0;
    int Id = 0;
    SBag RewardNums;
    int ConquestId = 0;
};

struct SConquestRelationSetting {
    int StageId = 0;
    int BCountryId = 0;
    int RoundPlusFavor = 0;
    int ACountryId = 0;
    int InitialFavor = 0;
    int InitialAgreement = 0;
    int GiftPlusFavor = 0;
    int EndRound = 0;
    int Id = 0;
    int BeginRound = 0;
};

struct SConquestTradeItemSetting {
    // The reverse of PreviousId, derived from the other rows: if row 2 has PreviousId 1, row 1
    // gets Next pointing at row 2. It stays null for a row that no other row names, and it borrows
    // the row without owning it.
    const SConquestTradeItemSetting* Next = nullptr;  // the row whose PreviousId names this one
    int Id = 0;
    int CostCoin = 0;
    std::vector<int> GainBuffIds;
    int NeedRank = 0;
    int NeedRole = 0;
    int PreviousId = 0;
    int CostFeat = 0;
    int Tag = 0;
    int GainExp = 0;
};

struct SConquestTradeRankSetting {
    int NeedExp = 0;
    int Level = 0;
    std::vector<int> GainBuffIds;
    int Id = 0;
};

struct SConquestFeatRankSetting {
    std::vector<int> GainBuffIds;
    int NeedFeat = 0;
    int Level = 0;
    int Id = 0;
    int NeedRole = 0;
};

struct SDominanceGradeSetting {
    int UpPower = 0;
    std::vector<int> OptionalBuffIds;
    std::vector<int> ConstantBuffIds;
    int Id = 0;
    int DownPower = 0;
    int GeneralCount = 0;
    int JobCount = 0;
};

struct SDominanceJobSetting {
    int CostTech = 0;
    int Id = 0;
    int Ability = 0;
    int CostCoin = 0;
    std::vector<int> BuffIds;
    int Sex = 0;
    int CostFood = 0;
};

struct SCreditSetting {
    int Id = 0;
    std::vector<int> BuffIds;
    int NeedValue = 0;
};

struct SIdeaSetting {
    std::vector<int> SubIds;
    std::vector<int> BuffIds;
    int Id = 0;
};

struct SClaimSetting {
    int Id = 0;
    int Catalog = 0;
    int TitleId = 0;
    std::vector<int> BuffIds;
    int CostTech = 0;
    int CostCoin = 0;
    std::vector<int> GoalIds;
    int Level = 0;
};

struct SChallConquestBuffSetting {
    std::string Icon;
    int PosB = 0;
    std::vector<int> BuffIds;
    int PosA = 0;
    // Only equality with 1 gives true, so 2 or -1 reads as false. This is stricter than the
    // above-zero test used for the expedition buffs' Only.
    bool IsPlayer = false;  // the file's value is exactly 1
    int BGLevel = 0;
    int BaseId = 0;
    // A set because one row can serve several conquests; a number repeated in it counts once.
    std::set<int> ConquestIds;
    int Score = 0;
    int Id = 0;
};

struct SChallConquestRewardSetting {
    int Id = 0;
    int Score = 0;
    int RewardCatalog = 0;
    SBag RewardNums;
};

// ---- Containers ----

struct SConquestTable {
    TRowPool<SConquestSetting> Owned;
    TOrderedMap<SConquestSetting> Map;
};

struct SConquestCountryTable {
    TRowPool<SConquestCountrySetting> Owned;
    TIdMap<SConquestCountrySetting> Map;
};

struct SConquestScoreRewardTable {
    TRowPool<SConquestScoreRewardSetting> Owned;
    TIdMap<SConquestScoreRewardSetting> Map;
    TRowList<SConquestScoreRewardSetting> List;
};

struct SConquestRelationTable {
    TRowPool<SConquestRelationSetting> Owned;
    TIdMap<SConquestRelationSetting> Map;
};

struct SConquestTradeItemTable {
    TRowPool<SConquestTradeItemSetting> Owned;
    TIdMap<SConquestTradeItemSetting> Map;
    TRowList<SConquestTradeItemSetting> List;
};

struct SConquestTradeRankTable {
    TRowPool<SConquestTradeRankSetting> Owned;
    TIdMap<SConquestTradeRankSetting> Map;
    TRowList<SConquestTradeRankSetting> List;
};

struct SConquestFeatRankTable {
    TRowPool<SConquestFeatRankSetting> Owned;
    TIdMap<SConquestFeatRankSetting> Map;
    TRowList<SConquestFeatRankSetting> List;
};

struct SDominanceGradeTable {
    TRowPool<SDominanceGradeSetting> Owned;
    TIdMap<SDominanceGradeSetting> Map;
    TRowList<SDominanceGradeSetting> List;
};

struct SDominanceJobTable {
    TRowPool<SDominanceJobSetting> Owned;
    TIdMap<SDominanceJobSetting> Map;
    TRowList<SDominanceJobSetting> List;
};

struct SCreditTable {
    TRowPool<SCreditSetting> Owned;
    TIdMap<SCreditSetting> Map;
    TRowList<SCreditSetting> List;
};

struct SIdeaTable {
    TRowPool<SIdeaSetting> Owned;
    TIdMap<SIdeaSetting> Map;
    TRowList<SIdeaSetting> List;
};

struct SClaimTable {
    TRowPool<SClaimSetting> Owned;
    TIdMap<SClaimSetting> Map;
    TRowList<SClaimSetting> List;
};

struct SChallConquestBuffTable {
    TRowPool<SChallConquestBuffSetting> Owned;
    TIdMap<SChallConquestBuffSetting> Map;
    TRowList<SChallConquestBuffSetting> List;
};

// Has no Map, unlike the other tables here, so finding a row by its Id means walking List.
struct SChallConquestRewardTable {
    TRowPool<SChallConquestRewardSetting> Owned;
    TRowList<SChallConquestRewardSetting> List;
};

// ---- Lookups over the data system ----

void GetConquestScoreRewards(const CDataSystem& data, int conquestId,
                             std::vector<const SConquestScoreRewardSetting*>& out);
// Picks by catalog and not by conquest, so the caller must already know which reward catalog
// applies.
void GetChallConquestRewards(const CDataSystem& data, int catalog,
                             std::vector<const SChallConquestRewardSetting*>& out);
// A row may name several conquests in ConquestIds, so the same row can be handed out for different
// conquestId values.
void GetChallConquestBuffsOfConquest(const CDataSystem& data, int conquestId,
                                     std::vector<const SChallConquestBuffSetting*>& out);
// All three numbers are plain ints, so arguments passed in the wrong order still compile.
const SChallConquestBuffSetting* FindChallConquestBuff(const CDataSystem& data, int baseId, int x, int y);
// The country's row in the conquest; null when it has none.
const SConquestCountrySetting* FindConquestCountry(const CDataSystem& data, int conquestId, int countryId);
