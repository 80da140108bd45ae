/*
 * Defines the rows of items, equipment and gem stones, the containers that hold them once read,
 * and the functions that search them. In a container, Owned keeps the rows alive while maps, lists
 * and indexes only point to them, so they have to be filled and dropped together. The tables meet
 * in the item row: a piece of equipment links to its item for the level, and a gem stone is found
 * by the Id of its item. Lookups hand out const pointers to the stored rows, not copies.
 */
#pragma once

// Items, equipment and gem stones.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/TableRows.h"

// One item. Levels of an item are separate rows, joined by NextId and grouped by BaseId.
struct SItemSetting {
    SBag SplitRewardNums;
    int PriceMedal = 0;
    int BatchSize = 0;
    int SkillId = 0;
    int UpCostGold = 0;
    int PriceSoul = 0;
    int StockSize = 0;
    int Category = 0;  // 1 and 5 tie the item to the Equipment and RogueRelic rows of its Id
    std::string Photo;
    int CostMana = 0;
    int NeedChapterId = 0;
    int Index = 0;
    SBag UpCostNums;
    SBag TradeCostNums;
    int PriceGold = 0;
    int Level = 0;
    int ItemId = 0;  // a copy of Id for rows read from the file
    int Id = 0;
    // Not filled from a field of the item file; false until other code sets it.
    bool InLuckPool = false;
    // Id of the item that follows this one; 0 or less means none, as at the end of a chain.
    int NextId = 0;
    int StackSize = 0;
    SBag SplitRndRewardNums;
    int SellPercent = 0;
    int NeedGeneralId = 0;
    std::string Icon;
    int Quality = 0;
    int RecyclePriceGold = 0;
    // Shared by the items of one group. GetItemsOfBaseInLevels finds nothing for a base of 0 or
    // less.
    int BaseId = 0;
    std::vector<int> DropRngs;
};

struct SItemBoxSetting {
    std::vector<int> CountRngs;
    std::vector<int> ItemRngs;
    int ItemId = 0;
    int BoxId = 0;
    int Id = 0;
};

// One exchange offer, identified in lookups by the pair of GiveItemId and CostItemId.
struct STimeGiveShopItemSetting {
    int CostItemId = 0;
    int WeekGiveItemCount = 0;
    int Id = 0;
    int GiveItemId = 0;
    int CostItemCount = 0;
};

struct SEquipmentSetting {
    int Id = 0;
    std::vector<int> PlusAdvantages;
    int UpSkillId = 0;
    std::vector<int> RiseAbilities;
    std::set<int> UpSkillGeneralIds;  // generals with a skill of the up-skill's group
    std::vector<int> BuffIds;
    // Not read from the file and null until linked, so test it before use. The level of the piece
    // is read through it.
    const SItemSetting* Item = nullptr;
    int Pos = 0;
    int RuneType = 0;
    // Above 0 for a piece that belongs to a team; the team lookup ignores other values.
    int TeamId = 0;
    std::vector<int> PlusAbilities;
    int InfusionType = 0;
    int GeneralId = 0;
    int AttackPower = 0;
};

struct SEquipmentTierSetting {
    int Id = 0;
    int DamageDeepen = 0;
    int AttackPower = 0;
    int Level = 0;
    int DamageResist = 0;
};

// One bonus step of a team, so a team has as many rows as steps.
struct SEquipmentTeamSetting {
    int Id = 0;
    SBag RewardNums;
    int AttackPower = 0;
    // Number of pieces from which the bonus counts; having exactly this many is enough.
    int NeedCount = 0;
    int TabIndex = 0;
    int TeamId = 0;
    std::vector<int> BuffIds;
    bool NeedShow = false;
};

struct SEquipmentInfusionSetting {
    // Checked against a roll to decide whether the row is returned for its Type.
    std::vector<int> RandRngs;
    std::vector<int> BuffIds;
    int Id = 0;
    int Quality = 0;
    int NeedLevel = 0;
    int Type = 0;
};

struct SEquipmentRuneSetting {
    int Level = 0;
    int Type = 0;
    int Quality = 0;
    int Id = 0;
    std::vector<int> BuffIds;
};

// The level of a stone is not here but in the item row with the same Id.
struct SGemstoneSetting {
    int Id = 0;
    int PlusArcher = 0;
    int PlusSkillId = 0;
    int PlusMorale = 0;
    int DamageResist = 0;
    int PlusInfantry = 0;
    int Type = 0;
    int PlusCavalry = 0;
    int PlusBusiness = 0;
    int DamageDeepen = 0;
};

struct SGemstoneFormulaSetting {
    int Id = 0;
    std::vector<int> BuffIds;
    std::vector<int> GemstoneTypes;  // ascending
    int SkillId = 0;
    // Lowest level that each stone used must have; a stone exactly at it passes.
    int NeedLevel = 0;
};

// ---- Containers ----

struct SItemTable {
    TRowPool<SItemSetting> Owned;
    TIdMap<SItemSetting> Map;
};

struct SItemBoxTable {
    TRowPool<SItemBoxSetting> Owned;
    TIdMap<SItemBoxSetting> Map;
    TRowList<SItemBoxSetting> List;
};

struct STimeGiveShopItemTable {
    TRowPool<STimeGiveShopItemSetting> Owned;
    // Also holds rows whose Id is repeated, which Map leaves out.
    TRowIndex<STimeGiveShopItemSetting> ByGiveItemId;
    TOrderedMap<STimeGiveShopItemSetting> Map;  // the first row of an Id stays
};

struct SEquipmentTable {
    TRowPool<SEquipmentSetting> Owned;
    TIdMap<SEquipmentSetting> Map;
    TRowList<SEquipmentSetting> List;
};

struct SEquipmentTierTable {
    TRowPool<SEquipmentTierSetting> Owned;
    TIdMap<SEquipmentTierSetting> Map;
    TRowList<SEquipmentTierSetting> List;
};

struct SEquipmentTeamTable {
    TRowPool<SEquipmentTeamSetting> Owned;
    TIdMap<SEquipmentTeamSetting> Map;
    TRowList<SEquipmentTeamSetting> List;
    // Bonus rows by team, in the order they were read. It is filled by the table's own reader,
    // next to the common containers.
    TRowIndex<SEquipmentTeamSetting> ByTeamId;
};

struct SEquipmentInfusionTable {
    TRowPool<SEquipmentInfusionSetting> Owned;
    TIdMap<SEquipmentInfusionSetting> Map;
    TRowList<SEquipmentInfusionSetting> List;
};

struct SEquipmentRuneTable {
    TRowPool<SEquipmentRuneSetting> Owned;
    TIdMap<SEquipmentRuneSetting> Map;
    TRowList<SEquipmentRuneSetting> List;
};

struct SGemstoneTable {
    TRowPool<SGemstoneSetting> Owned;
    TIdMap<SGemstoneSetting> Map;
};

// Has no map by Id, as formulas are found by their stone types. The order of List matters: the
// first formula with the types decides.
struct SGemstoneFormulaTable {
    TRowPool<SGemstoneFormulaSetting> Owned;
    TRowList<SGemstoneFormulaSetting> List;
};

// ---- Lookups over the data system ----

// Null for id <= 0; an unknown positive id gets a new empty row (Id and Index set).
const SItemSetting* GetItemSetting(CDataSystem& data, int id);
// Empty predicates accept all.
void GetItemSettings(const CDataSystem& data, std::vector<const SItemSetting*>& out,
                     const TDataPredicate<SItemSetting>& predicate);
// This and the three item lookups below replace out and sort it by Id.
void GetAllItemSettings(const CDataSystem& data, std::vector<const SItemSetting*>& out);
void GetItemsOfBase(const CDataSystem& data, std::vector<const SItemSetting*>& out, int baseId);
void GetItemsOfBaseInLevels(const CDataSystem& data, std::vector<const SItemSetting*>& out, int baseId,
                            int low, int high);
void GetItemsOfCategory(const CDataSystem& data, std::vector<const SItemSetting*>& out, int category);
// True also for the last item of a chain, which has no next item but is named by another.
bool IsLeveledItem(CDataSystem& data, int id);
void GetItemBoxSettings(const CDataSystem& data, std::vector<const SItemBoxSetting*>& out,
                        const TDataPredicate<SItemBoxSetting>& predicate);
// Null when no offer has both ids.
const STimeGiveShopItemSetting* FindTimeGiveShopItem(const CDataSystem& data, int giveItemId, int costItemId);
void GetAllTimeGiveShopItems(const CDataSystem& data, std::vector<const STimeGiveShopItemSetting*>& out);
// Replaces out and can return several rows, or none.
void FindRollTableEntries(const CDataSystem& data, int type, int roll,
                          std::vector<const SEquipmentInfusionSetting*>& out);
void GetAllEquipmentTiers(const CDataSystem& data, std::vector<const SEquipmentTierSetting*>& out);
// Appends, then sorts the whole vector by Pos.
void GetTeamEquipments(const CDataSystem& data, int teamId, int level,
                       std::vector<const SEquipmentSetting*>& out);
// The next two append.
void GetEquipmentTeamBonuses(const CDataSystem& data, int teamId,
                             std::vector<const SEquipmentTeamSetting*>& out);
// Includes the lower steps too, not only the highest one reached.
void GetReachedEquipmentTeamBonuses(const CDataSystem& data, int teamId, int pieces,
                                    std::vector<const SEquipmentTeamSetting*>& out);
// Replaces out with one row per team, the one with the highest NeedCount.
void GetTopEquipmentTeamBonuses(const CDataSystem& data, std::map<int, const SEquipmentTeamSetting*>& out);
// Adds to out without clearing it.
void GetEquipmentTeamTabs(const CDataSystem& data, std::set<int>& out);
// Ids that are not gem stones are skipped. Null when the types match no formula or a level is too
// low.
const SGemstoneFormulaSetting* FindGemstoneFormula(CDataSystem& data, const std::vector<int>& stoneItemIds);
void GetAllGemstoneFormulas(const CDataSystem& data, std::vector<const SGemstoneFormulaSetting*>& out);
