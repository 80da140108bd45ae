#pragma once

// Stages and chapters.

#include <set>
#include <string>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

struct SStageSetting {
    int Age = 0;
    std::string BattleFile;
    int TroopBaseLevel = 0;
    int ConquestId = 0;
    int GroupId = 0;
    float RewardRepeatRate = 0.0f;
    int Adjustment = 0;
    std::vector<int> ArenaSeasonRngs;
    int TroopBaseLevelP = 0;
    std::vector<int> BannedTroopIds;
    std::vector<int> NextIds;
    int Id = 0;
    std::vector<int> PreviousIds;
    std::vector<int> GeneralIds;
    int BaseId = 0;
    std::string PreviewFile;  // the battle file when the file gives none
    int Difficulty = 0;
    int Flag = 0;
    int Style = 0;
    std::vector<SBag> RewardNums;  // one bag per group
    bool Unlocked = false;
    int GeneralSeat = 0;
    int ChapterId = 0;
};

struct SStageGroupSetting {
    int Page = 0;
    int Curve = 0;
    int ChapterId = 0;
    int PosX = 0;
    int PosY = 0;
    std::string Map;
    int SubPos = 0;
    std::string Icon;
    int Id = 0;
};

struct SStageRewardSetting {
    SBag NormalRewardNums;
    int Id = 0;
    int UpgradeId = 0;
    int Type = 0;
    int Score = 0;
    SBag SpecialRewardNums2;
    SBag SpecialRewardNums;
};

struct SChapterSetting {
    std::string File;
    std::vector<SIntTriple> SweepRewardStrsPercent;  // groups (item id, count, first value)
    SBag SweepCostNums;
    int IconMark = 0;
    int Difficulty = 0;
    int GeneralId = 0;
    std::vector<int> DailyTaskRates;
    std::vector<int> OptionalSides;
    int DailySweepCount = 0;
    int Id = 0;
    SBag SweepRewardNums;
    std::string Icon;
    int Group = 0;
    int DailyTaskCount = 0;
    int CityId = 0;
    int Type = 0;
    int BaseId = 0;
    int PosX = 0;
    int PosY = 0;
    int TabIndex = 0;
    int NeedReason = 0;
    SBag SuccessRewardNums;
    int NeedData = 0;
};

// ---- Containers ----

struct SStageTable {
    TRowPool<SStageSetting> Owned;
    TIdMap<SStageSetting> Map;
};

struct SStageGroupTable {
    TRowPool<SStageGroupSetting> Owned;
    TIdMap<SStageGroupSetting> Map;
};

struct SStageRewardTable {
    TRowPool<SStageRewardSetting> Owned;
    TRowIndex<SStageRewardSetting> ByType;
};

struct SChapterTable {
    TRowPool<SChapterSetting> Owned;
    TIdMap<SChapterSetting> Map;
};

// ---- Lookups over the data system ----

void GetStageSettings(const CDataSystem& data, std::vector<const SStageSetting*>& out,
                      const TDataPredicate<SStageSetting>& predicate);
void GetChapterStageSettings(const CDataSystem& data, std::vector<const SStageSetting*>& out, int chapterId);
void GetStagesOfChapter(const CDataSystem& data, std::vector<const SStageSetting*>& out, int chapterId);
void GetStagesOfChapterType(const CDataSystem& data, std::vector<const SStageSetting*>& out, int chapterType);
int GetStageIndex(const CDataSystem& data, int stageId);
const SStageSetting* FindArenaSeasonStage(const CDataSystem& data, int value);
// Over the stage's reward bags after the first: sets hasType2 / hasType1 when a
// bag's counter of that type is above 0 and inserts every item id. Null when the
// stage is unknown.
const SStageSetting* GetStageRewardSummary(const CDataSystem& data, int stageId, bool& hasType2,
                                           bool& hasType1, std::set<int>& itemIds);
// Row code % 100 (from 1, file order) of the rows of Type code / 100.
const SStageRewardSetting* FindStageReward(const CDataSystem& data, int code);
// The row of the id; null for an id the table does not hold.
const SStageSetting* FindStageById(const CDataSystem& data, int stageId);
const SChapterSetting* FindChapterById(const CDataSystem& data, int chapterId);
// The next two append, then sort the whole vector by Id.
void GetChaptersOfType(const CDataSystem& data, std::vector<const SChapterSetting*>& out, int type);
void GetChaptersOfTab(const CDataSystem& data, int tab, std::vector<const SChapterSetting*>& out);
void GetChapterTabsOfType(const CDataSystem& data, std::set<int>& out, int type);
void GetChapterIdsAt(const CDataSystem& data, std::vector<int>& out, int tab, int type, int difficulty);
const SChapterSetting* FindChapter(const CDataSystem& data, int type, int group, int difficulty);
const SChapterSetting* FindCityChapter(const CDataSystem& data, int cityId);
int GetChapterIndex(const CDataSystem& data, int chapterId);
