#pragma once

// Every JSON settings table of the data system, one row each, in load order
// (which is also the order of the tables in the data system's store).
// X(Name, field): the file "json/<Name>Settings.json" is read into an
// S<Name>Table held in the store's field by CDataSystem::LoadTable, released
// by CDataSystem::ReleaseTable and answered by CDataSystem::GetTable.
// BuffDisplay and BuffPool come first: they are read among the definition
// files.
//
// A new table is a row here, its row and table records in its domain header
// and its loader (template <> void CDataSystem::LoadTable<S<Name>Table>())
// beside them; the store, the release, the getter and the load order follow
// from the row. Only the data system's own sources include this list, so a
// new row recompiles them and the users of the domain header alone.

// clang-format off
#define MF_DATA_TABLES(X) \
    X(BuffDisplay, buffDisplayTable) \
    X(BuffPool, buffPoolTable) \
    X(Map, mapTable) \
    X(Terrain, terrainTable) \
    X(TerrainType, terrainTypeTable) \
    X(Facility, facilityTable) \
    X(City, cityTable) \
    X(Province, provinceTable) \
    X(EmpireCity, empireCityTable) \
    X(EmpireProvince, empireProvinceTable) \
    X(EmpireCountry, empireCountryTable) \
    X(InvasionPoint, invasionPointTable) \
    X(Country, countryTable) \
    X(Troop, troopTable) \
    X(TroopLevel, troopLevelTable) \
    X(LegionPreset, legionPresetTable) \
    X(General, generalTable) \
    X(GeneralLevel, generalLevelTable) \
    X(GeneralTitle, generalTitleTable) \
    X(GeneralRank, generalRankTable) \
    X(GeneralLuck, generalLuckTable) \
    X(Fetter, fetterTable) \
    X(Skill, skillTable) \
    X(Tactic, tacticTable) \
    X(Attribute, attributeTable) \
    X(Name, nameTable) \
    X(Item, itemTable) \
    X(ItemBox, itemBoxTable) \
    X(TimeGiveShopItem, timeGiveShopItemTable) \
    X(Equipment, equipmentTable) \
    X(EquipmentTier, equipmentTierTable) \
    X(EquipmentTeam, equipmentTeamTable) \
    X(EquipmentInfusion, equipmentInfusionTable) \
    X(EquipmentRune, equipmentRuneTable) \
    X(Gemstone, gemstoneTable) \
    X(GemstoneFormula, gemstoneFormulaTable) \
    X(Stage, stageTable) \
    X(StageGroup, stageGroupTable) \
    X(StageReward, stageRewardTable) \
    X(Chapter, chapterTable) \
    X(Conquest, conquestTable) \
    X(ConquestCountry, conquestCountryTable) \
    X(ConquestScoreReward, conquestScoreRewardTable) \
    X(ConquestRelation, conquestRelationTable) \
    X(ConquestTradeItem, conquestTradeItemTable) \
    X(ConquestTradeRank, conquestTradeRankTable) \
    X(ConquestFeatRank, conquestFeatRankTable) \
    X(DominanceGrade, dominanceGradeTable) \
    X(DominanceJob, dominanceJobTable) \
    X(Credit, creditTable) \
    X(Idea, ideaTable) \
    X(DailyReward, dailyRewardTable) \
    X(DailyTask, dailyTaskTable) \
    X(AdReward, adRewardTable) \
    X(LuckyDrawReward, luckyDrawRewardTable) \
    X(Pay, payTable) \
    X(Privilege, privilegeTable) \
    X(Achievement, achievementTable) \
    X(PvpReward, pvpRewardTable) \
    X(Ranking, rankingTable) \
    X(RogueGrade, rogueGradeTable) \
    X(RogueRelic, rogueRelicTable) \
    X(RogueShrine, rogueShrineTable) \
    X(Claim, claimTable) \
    X(Expedition, expeditionTable) \
    X(ExpeditionBuff, expeditionBuffTable) \
    X(ExpeditionEvent, expeditionEventTable) \
    X(ExpeditionStage, expeditionStageTable) \
    X(ExpeditionHeraldic, expeditionHeraldicTable) \
    X(Princess, princessTable) \
    X(Blueprint, blueprintTable) \
    X(CityTask, cityTaskTable) \
    X(EmpireBuilding, empireBuildingTable) \
    X(EmpireWonder, empireWonderTable) \
    X(ChallConquestBuff, challConquestBuffTable) \
    X(ChallConquestReward, challConquestRewardTable) \
    X(FamousFamilyChapter, famousFamilyChapterTable) \
    X(FamousFamilyNode, famousFamilyNodeTable) \
    X(TradeShopItem, tradeShopItemTable) \
    X(TradeShopItemPercent, tradeShopItemPercentTable) \
    X(LimitTimeGetGift, limitTimeGetGiftTable)
// clang-format on
