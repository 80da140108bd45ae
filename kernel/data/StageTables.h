#pragma once

// Stages and chapters.

#include <string>
#include <vector>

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
