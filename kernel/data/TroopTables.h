/*
 * Declares the plain row structs for troops, generals, skills and tactics, the containers that
 * hold them, and the free functions that search them through the data system. Row members start as
 * zero, false, empty or null, so a value that was not filled in reads that way. Rows refer to each
 * other mainly by numeric id, and now and then by a borrowed pointer. Lookups that yield rows give
 * out pointers to const rows, not copies, so callers must drop them before the tables are released
 * or reloaded. Multiple results go into a vector or set that the caller provides.
 */
#pragma once

// Troops, generals, skills and tactics.

#include <array>
#include <set>
#include <string>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

// Naming these types is enough because the rows below hold only pointers to them; code that reads
// through Skeleton or Item has to include the full definitions itself.
struct SSkeletonSetting;
struct SItemSetting;

// GeneralMask needs care when compared: 0 stands for any general, yet 0 ANDed with a general's
// TroopTypeMask gives 0, which would read as no match. Test for 0 before combining the two masks.
struct STroopSetting {
    int MaxAttack = 0;
    int MaxRange = 0;
    int Mobility = 0;
    int CostCoin = 0;
    std::string DieSound;
    std::string AttackSound;
    std::string Icon;
    int CriticalPercent = 0;
    int CostTechC = 0;
    int CostGold = 0;
    int CostTech = 0;
    std::vector<int> HostFacilityTypes;
    int TypeC = 0;
    int TypeB = 0;
    int MinAttack = 0;
    int Id = 0;
    int Stage = 0;
    std::string HurtEffect;
    int Strength = 0;
    float RateB = 0.0f;
    int MinRange = 0;
    int Category = 0;
    std::string MoveSound;
    int TypeA = 0;
    int Quality = 0;
    int DefaultLevel = 0;
    int CostMedal = 0;
    int Nation = 0;
    bool NotNation1 = false;
    std::string HurtSound;
    int AttackPower = 0;
    // Borrowed, not owned: copying or destroying a troop row leaves the skeleton alone, so the
    // skeleton has to outlive every use through this pointer.
    const SSkeletonSetting* Skeleton = nullptr;    // the named skeleton, none when unknown
    // A file group (1, 2, 3) is held as (2, 3, 1), so the file's first number is at index 2.
    std::vector<std::array<float, 3>> LayoutArgs;  // groups (a, b, c) of the file kept as (b, c, a)
    int CostFood = 0;
    int MealFood = 0;
    int CostFoodC = 0;
    int NeedChapterId = 0;
    float RateA = 0.0f;
    int MealFoodC = 0;
    int NeedFacilityLevel = 0;
    int CostCoinC = 0;
    std::vector<int> SubDisplayIds;
    int Defence = 0;
    int CounterPercent = 0;
    // The troop kinds of general that lead it well (bits as TroopTypeMask); 0 any.
    int GeneralMask = 0;
};

// One row per troop and level, as GetTroopSetting picks them. For a troop whose rows end at level
// 12, a request for level 45 is first clamped to 30, finds no such row and gets the row of level
// 12.
struct STroopLevelSetting {
    int TroopId = 0;
    int Id = 0;
    int NeedExp = 0;
    int CostMedal = 0;
    int PlusAttack = 0;
    SBag UpCostNums;
    int PlusStrength = 0;
    int PlusDefence = 0;
    int Level = 0;
    int NeedChapterId = 0;
    int CostGold = 0;
    int PlusCriticalPercent = 0;
    std::vector<int> AttrIds;
    int NextId = 0;
    int AttackPower = 0;
};

struct SLegionPresetSetting {
    std::string Data;
    int Id = 0;
};

// TroopTypeMask counts types from 1: type 1 is value 1, type 3 is value 4, and a general good with
// both has 5. Type 0 has no bit, so it must not be shifted into the mask.
struct SGeneralSetting {
    int AttackPower = 0;
    int JoinTroopLevel = 0;
    int RuneType = 0;
    int JoinSpaceRound = 0;
    int Quality = 0;
    int JoinTroopSize = 0;
    int SourceType = 0;
    // Being a set, it holds an id once however often it is inserted, and iterates in ascending id
    // order rather than in file order.
    std::set<int> SkinIds;  // General rows of Type 2 based on this one
    std::vector<int> JoinTroopIds;
    std::vector<int> SkillIds;
    int Id = 0;
    bool CanRogue = false;
    int CostMedal = 0;
    std::vector<int> Advantages;
    int FitTroopId = 0;
    int Level = 0;
    std::vector<int> Abilities;
    // Because of this fallback, a row 105 without a base has BaseId 105, so grouping rows by
    // BaseId puts a base general together with its variants without a special case.
    int BaseId = 0;  // the row's own Id when the file gives 0 or none
    std::string Text;
    std::string Icon;
    int JoinCityId = 0;
    int Sex = 0;
    std::vector<int> EquipmentIds;
    int JoinFirstRound = 0;
    bool NeedShowDesc = false;
    int RankId = 0;
    int Type = 0;
    bool CanGet = false;
    std::string SkinText;
    int Nation = 0;
    int TitleId = 0;
    // The troop types the general leads well: bit t - 1 for type t.
    int TroopTypeMask = 0;
};

struct SGeneralLevelSetting {
    int PlusAbility = 0;
    int Id = 0;
    int Level = 0;
    int AttackPower = 0;
    int UpCostExp = 0;
    int UpNeedTitle = 0;
};

struct SGeneralTitleSetting {
    int Id = 0;
    int UpCostSoul = 0;
    int AttackPower = 0;
    int PlusAbilityPercent = 0;
    int SkillCount = 0;
    int Level = 0;
    int PlusActiveSkillLevel = 0;
    int EquipmentCount = 0;
};

struct SGeneralRankSetting {
    int AttackPower = 0;
    std::vector<int> BuffIds;
    int Type = 0;
    SBag UpCostNums;
    int Level = 0;
    int Id = 0;
};

struct SGeneralLuckSetting {
    int MinSize = 0;
    int MaxSize = 0;
    std::string UIEffect;
    int Pool = 0;
    // Pool 3 and general 1205 give 301205. The key is unique only while GeneralId stays below
    // 100000: pool 3 with general 100005 would equal pool 4 with general 5. As an int it also
    // limits Pool to about 21474.
    int LuckKey = 0;  // Pool * 100000 + GeneralId
    std::vector<int> SingleRngs;
    int GeneralId = 0;
    // Borrowed like the troop's skeleton; null until set, so check it before use.
    const SItemSetting* Item = nullptr;
    std::vector<int> GroupRngs;
};

struct SFetterSetting {
    // Kept as ids rather than pointers, so replacing the rows they name cannot leave this list
    // dangling. A reader looks each one up and has to cope with an id that is not found.
    std::vector<int> BuffIds;
    int Id = 0;
    std::vector<int> TitleLvs;
    std::vector<int> GeneralIds;
};

struct SSkillSetting {
    std::vector<int> BuffIds;
    int ObjType = 0;
    int AttackPower = 0;
    int CostItemCount = 0;
    int CostItemId = 0;
    int Id = 0;
    int BaseId = 0;
    int CD = 0;
    std::string Icon;
    int AimRange = 0;
    int AimType = 0;
    int CostGold = 0;
    int NextId = 0;
    int Level = 0;
    int MovieId = 0;
    bool IsActive = false;
    int CostMedal = 0;
    std::vector<int> TroopTypes;
};

struct STacticSetting {
    int Id = 0;
    int Mana = 0;
    std::string Icon;
    std::vector<int> BuffIds;
};

struct SAttributeSetting {
    int Level = 0;
    std::string Icon;
    int AttackPower = 0;
    int ObjType = 0;
    int Id = 0;
    std::vector<int> BuffIds;
};

struct SNameSetting {
    int Nation = 0;
    int Id = 0;
};

// ---- Containers ----

struct STroopTable {
    TRowPool<STroopSetting> Owned;
    TOrderedMap<STroopSetting> Map;
    TRowList<STroopSetting> List;
};

struct STroopLevelTable {
    TRowPool<STroopLevelSetting> Owned;
    TIdMap<STroopLevelSetting> Map;
    TRowList<STroopLevelSetting> List;
};

struct SLegionPresetTable {
    TRowPool<SLegionPresetSetting> Owned;
    TIdMap<SLegionPresetSetting> Map;
};

struct SGeneralTable {
    TRowPool<SGeneralSetting> Owned;
    TIdMap<SGeneralSetting> Map;
    TRowList<SGeneralSetting> List;
};

// There is no List beside the Map, so code that needs the levels in a certain order has to get it
// from the other members or sort the result.
struct SGeneralLevelTable {
    TRowPool<SGeneralLevelSetting> Owned;
    TIdMap<SGeneralLevelSetting> Map;
};

struct SGeneralTitleTable {
    TRowPool<SGeneralTitleSetting> Owned;
    TIdMap<SGeneralTitleSetting> Map;
};

struct SGeneralRankTable {
    TRowPool<SGeneralRankSetting> Owned;
    TIdMap<SGeneralRankSetting> Map;
};

// Serves two kinds of question: the Map answers for one general in one pool through the combined
// key, and the List serves walks over a whole pool.
struct SGeneralLuckTable {
    TRowPool<SGeneralLuckSetting> Owned;
    TIdMap<SGeneralLuckSetting> Map;     // by LuckKey
    // The sorting keeps the rows of one pool next to each other; a row added later has to go in at
    // its place, or code relying on adjacent rows would miss it.
    TRowList<SGeneralLuckSetting> List;  // sorted by Pool
};

struct SFetterTable {
    TRowPool<SFetterSetting> Owned;
    TOrderedMap<SFetterSetting> Map;
};

struct SSkillTable {
    TRowPool<SSkillSetting> Owned;
    TIdMap<SSkillSetting> Map;
};

struct STacticTable {
    TRowPool<STacticSetting> Owned;
    TIdMap<STacticSetting> Map;
};

struct SAttributeTable {
    TRowPool<SAttributeSetting> Owned;
    TIdMap<SAttributeSetting> Map;
};

struct SNameTable {
    TRowPool<SNameSetting> Owned;
    TIdMap<SNameSetting> Map;
    TRowList<SNameSetting> List;
};

// ---- Lookups over the data system ----

// The troop's row of the level clamped to 0..30, else its top row; null when the
// troop has no rows.
const STroopLevelSetting* GetTroopSetting(const CDataSystem& data, int troopId, int level);
// Fills out when given; returns how many passed. An empty predicate passes none.
int GetTroopSettings(const CDataSystem& data, std::vector<const STroopSetting*>* out,
                     const TDataPredicate<STroopSetting>& predicate);
// Takes the vector by reference, so unlike GetTroopSettings it cannot be called without one just
// to count.
void GetAllTroopSettings(const CDataSystem& data, std::vector<const STroopSetting*>& out);
const STroopSetting* FindTroopByStage(const CDataSystem& data, int stage);
bool GetGeneralSkins(const CDataSystem& data, int generalId, std::vector<const SGeneralSetting*>& out);
void GetGeneralForms(const CDataSystem& data, int generalId, std::vector<const SGeneralSetting*>& out);
void GetGeneralsOfSource(const CDataSystem& data, int sourceType, std::vector<const SGeneralSetting*>& out);
// The rows marked for the loading screen ("NeedShowDesc"), in table order.
void GetLoadingGenerals(const CDataSystem& data, std::vector<const SGeneralSetting*>& out);
// Returns ids in a set, so a base id shared by several generals appears once.
void GetSharedGeneralBaseIds(const CDataSystem& data, std::set<int>& out);
int GetMaxGeneralLevel(const CDataSystem& data);
void GetAllGeneralLevels(const CDataSystem& data, std::vector<const SGeneralLevelSetting*>& out);
void GetAllGeneralTitles(const CDataSystem& data, std::vector<const SGeneralTitleSetting*>& out);
void GetGeneralRanksOfType(const CDataSystem& data, int type, std::vector<const SGeneralRankSetting*>& out);
const SSkillSetting* GetTopSkillOfGroup(const CDataSystem& data, int skillGroup);
void GetFettersOfGeneral(const CDataSystem& data, int generalId, std::vector<const SFetterSetting*>& out);
void GetAllFetters(const CDataSystem& data, std::vector<const SFetterSetting*>& out);
void GetGeneralLuckSettings(const CDataSystem& data, std::vector<const SGeneralLuckSetting*>& out,
                            const TDataPredicate<SGeneralLuckSetting>& predicate);
void GetLuckPoolGenerals(const CDataSystem& data, int pool, std::vector<const SGeneralSetting*>& out);
bool GetLuckPoolGroups(const CDataSystem& data, int pool, std::vector<const SGeneralSetting*>& out);
const char* GetLuckUIEffect(const CDataSystem& data, int pool, int generalId);
// Takes no pool, unlike GetLuckUIEffect, so the answer concerns the general alone and does not
// tell which pool has the effect.
bool HasLuckUIEffect(const CDataSystem& data, int generalId);
