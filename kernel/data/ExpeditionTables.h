#pragma once

// The rogue-like mode and the expeditions.

#include <string>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

struct SItemSetting;

struct SRogueGradeSetting {
    int Id = 0;
    int Score = 0;
    SBag RewardNums;
    int Level = 0;
};

struct SRogueRelicSetting {
    int BaseId = 0;
    int NextId = 0;
    std::vector<int> BuffIds;
    const SItemSetting* Item = nullptr;
    int Type = 0;
    int Level = 0;
    const SRogueRelicSetting* Next = nullptr;
    const SRogueRelicSetting* Previous = nullptr;
    const SRogueRelicSetting* Base = nullptr;
    int NeedExp = 0;
    int Id = 0;
};

struct SRogueShrineSetting {
    int BattleRelicCount = 0;
    int Id = 0;
    int NeedRelicExp = 0;
    int Level = 0;
    const SRogueShrineSetting* Next = nullptr;  // the next row of the list
};

// A following node of an expedition node.
struct SExpeditionNext {
    int NextValue = 0;
    int NextId = 0;

    bool operator==(const SExpeditionNext&) const = default;
};

struct SExpeditionSetting {
    std::vector<SExpeditionNext> NextIds;
    float PosB = 0.0f;
    float PosA = 0.0f;
    int CityId = 0;
    std::vector<int> PreviousIds;  // earlier nodes of the city that lead here
    int Type = 0;
    std::vector<int> CampainId;
    int Id = 0;
    int BuffId = 0;
};

struct SExpeditionBuffSetting {
    std::vector<int> BuffIds;
    int Level = 0;
    int Id = 0;
    int Type = 0;
    bool Only = false;
    int Continuity = 0;
};

// One entry of an event option, read from an inner list [value, flags, ...].
struct SExpeditionEventEntry {
    int Value = 0;
    int Flags = 0;
    int Extra = 0;         // the third number when flag 1 is set
    std::vector<int> Ids;  // when flag 2 is set: the later numbers above 0

    bool operator==(const SExpeditionEventEntry&) const = default;
};

struct SExpeditionEventSetting {
    std::vector<std::vector<SExpeditionEventEntry>> Options;  // Option1..3, the empty ones left out
    int Id = 0;
};

struct SExpeditionStageSetting {
    int EventId = 0;
    int Id = 0;
    int CampainId = 0;  // the first number of the file's list
    int CityId = 0;
    int BuffId = 0;
};

struct SExpeditionHeraldicSetting {
    std::vector<int> BuffIds;
    int Level = 0;
    int TypeA = 0;
    int TypeB = 0;
    int Id = 0;
    std::string Icon;
    int Quality = 0;
};

// ---- Containers ----

struct SRogueGradeTable {
    TRowPool<SRogueGradeSetting> Owned;
    TRowList<SRogueGradeSetting> List;
};

struct SRogueRelicTable {
    TRowPool<SRogueRelicSetting> Owned;
    TIdMap<SRogueRelicSetting> Map;
    TRowList<SRogueRelicSetting> List;
};

struct SRogueShrineTable {
    TRowPool<SRogueShrineSetting> Owned;
    TRowList<SRogueShrineSetting> List;
};

struct SExpeditionTable {
    TRowPool<SExpeditionSetting> Owned;
    TIdMap<SExpeditionSetting> Map;
    TRowIndex<SExpeditionSetting> ByCityId;
};

struct SExpeditionBuffTable {
    TRowPool<SExpeditionBuffSetting> Owned;
    TRowList<SExpeditionBuffSetting> List;  // by Level, then Id
};

struct SExpeditionEventTable {
    TRowPool<SExpeditionEventSetting> Owned;
    TRowList<SExpeditionEventSetting> List;
};

struct SExpeditionStageTable {
    TRowPool<SExpeditionStageSetting> Owned;
    TRowList<SExpeditionStageSetting> List;
};

struct SExpeditionHeraldicTable {
    TRowPool<SExpeditionHeraldicSetting> Owned;
    TIdMap<SExpeditionHeraldicSetting> Map;  // the first row of an Id stays
};

// ---- Lookups over the data system ----

// A shared empty list for a city without expeditions.
const std::vector<SExpeditionSetting*>& GetExpeditionsOfCity(const CDataSystem& data, int cityId);
// 0-based; 0 also when the expedition or its city is unknown.
int GetExpeditionIndexInCity(const CDataSystem& data, int expeditionId);
int GetExpeditionBuffsOfLevel(const CDataSystem& data, int level,
                              std::vector<const SExpeditionBuffSetting*>& out);
// One of the level's rows not marked Only, by rand(); 0 when none.
int PickExpeditionBuff(const CDataSystem& data, int level);
