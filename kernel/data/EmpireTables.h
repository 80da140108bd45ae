/*
 * Holds the records and tables for princesses, blueprints, city tasks, empire buildings and
 * wonders, famous families, buff displays and buff pools, and declares the famous family lookups.
 * Apart from the buff pools, whose map owns its rows, the tables keep rows in a pool and reach
 * them through a map or a list. Famous family data forms two levels: a node names its chapter, and
 * the chapter names its country, so a search from country to nodes passes through the chapters.
 */
#pragma once

// The empire, the famous families and the buff displays.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

// The name alone is enough here, since SBuffDisplaySetting holds only a pointer; code that reads
// the skeleton needs its full definition.
struct SSkeletonSetting;

struct SPrincessSetting {
    std::vector<int> CityIds;
    std::vector<int> CostFavors;
    int GeneralId = 0;
    // Built from a flat JSON list, two numbers per entry, in file order.
    std::vector<std::pair<int, int>> Favorites;
    int BaseItemFavor = 0;
    int Id = 0;
    std::vector<int> Tasks;
    std::vector<SIntTriple> Rewards;  // (item id, count) pairs, first value 0
};

struct SBlueprintSetting {
    std::vector<int> CityIds;
    int GeneralId = 0;
    std::vector<int> Tasks;
    int ItemId = 0;
    int Id = 0;
};

struct SCityTaskSetting {
    int Type = 0;
    int Id = 0;
    std::vector<int> Option1;
    std::vector<int> Option2;
    std::vector<int> Option3;
};

struct SEmpireBuildingSetting {
    int CostGold = 0;
    int Id = 0;
    std::vector<int> DailyTaskCount;
    int DailySweepCount = 0;
    int ReqBuildingId = 0;
    // Set by the table's reader and not from a JSON member, so changing DailySweepCount afterwards
    // leaves this one behind.
    int DailySweepCount2 = 0;  // a copy of DailySweepCount
    int Type = 0;
    int ReqCityNum = 0;
    int Level = 0;
    int ShardTaskCount = 0;
    int InvasionCount = 0;
};

struct SEmpireWonderSetting {
    std::vector<int> EffectIds;
    int ProvinceId = 0;
    // PosA and PosB are filled together from the first two numbers of Pos, or both stay 0 when the
    // list is shorter.
    int PosA = 0;
    int PosB = 0;
    std::vector<int> BuffIds;
    int Id = 0;
};

struct SFamousFamilyChapterSetting {
    std::string PreviewStage;
    int Id = 0;
    int CountryId = 0;
    SBag RewardNums;
    int NextId = 0;
};

struct SFamousFamilyNodeSetting {
    int FamousFamilyChapterId = 0;
    int AreaId = 0;
    int Stage = 0;
    int NextNodeId = 0;
    std::string Text;
    int Id = 0;
    int Type = 0;
    std::string Pic;
};

struct SBuffDisplaySetting {
    int Type = 0;
    int Id = 0;
    std::string Icon;
    const SSkeletonSetting* Skel = nullptr;  // the named skeleton, none when unknown
    int Index = 0;
    float Scale = 0.0f;
    std::string Desc;
    std::string Name;
};

struct SBuffPoolSetting {
    std::vector<int> BuffIds;
    int Id = 0;
};

// ---- Containers ----

struct SPrincessTable {
    TRowPool<SPrincessSetting> Owned;
    TIdMap<SPrincessSetting> Map;
};

struct SBlueprintTable {
    TRowPool<SBlueprintSetting> Owned;
    TIdMap<SBlueprintSetting> Map;
};

struct SCityTaskTable {
    TRowPool<SCityTaskSetting> Owned;
    TIdMap<SCityTaskSetting> Map;
};

struct SEmpireBuildingTable {
    TRowPool<SEmpireBuildingSetting> Owned;
    TIdMap<SEmpireBuildingSetting> Map;
};

struct SEmpireWonderTable {
    TRowPool<SEmpireWonderSetting> Owned;
    // Without a Map, a wonder is found by Id only by going through this list.
    TRowList<SEmpireWonderSetting> List;
};

struct SFamousFamilyChapterTable {
    TRowPool<SFamousFamilyChapterSetting> Owned;
    TOrderedMap<SFamousFamilyChapterSetting> Map;
};

struct SFamousFamilyNodeTable {
    TRowPool<SFamousFamilyNodeSetting> Owned;
    // FindFamousFamilyNodeBefore and FindFamousFamilyNodeAt return the first match met in this
    // map, so its order decides between several matching nodes.
    TOrderedMap<SFamousFamilyNodeSetting> Map;
};

struct SBuffDisplayTable {
    TRowPool<SBuffDisplaySetting> Owned;
    TIdMap<SBuffDisplaySetting> Map;
};

// A repeated Id replaces the earlier row, which is freed at once.
struct SBuffPoolTable {
    std::unordered_map<int, std::unique_ptr<SBuffPoolSetting>> Map;
};

// ---- Lookups over the data system ----

void GetFamousFamilyChapterIds(const CDataSystem& data, int countryId, std::set<int>& out);
// Adds to out without clearing it, as GetFamousFamilyChapterIds does.
void GetFamousFamilyCountryIds(const CDataSystem& data, std::set<int>& out);
const SFamousFamilyChapterSetting* FindFamousFamilyChapterOfCountry(const CDataSystem& data, int countryId);
void GetFamousFamilyNodes(const CDataSystem& data, int chapterId,
                          std::vector<const SFamousFamilyNodeSetting*>& out);
void GetFamousFamilyNodesOfCountry(const CDataSystem& data, int countryId,
                                   std::vector<const SFamousFamilyNodeSetting*>& out);
// Null when no node leads to nodeId, as for the first node of a chain.
const SFamousFamilyNodeSetting* FindFamousFamilyNodeBefore(const CDataSystem& data, int nodeId);
const SFamousFamilyNodeSetting* FindFamousFamilyNodeAt(const CDataSystem& data, int chapterId, int areaId);
