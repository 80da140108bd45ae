#pragma once

// The data system: every settings table and definition file of the game, read
// once at start-up, linked, and answered through the lookups below.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "IEntity.h"
#include "data/ConquestTables.h"
#include "data/EmpireTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CBehaviorTreeDefinitions.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CGuidanceDefinitions.h"
#include "defs/CIconDefinitions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CPolyMapDefinitions.h"
#include "defs/CRiverDefinitions.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/CStrategyDefinitions.h"

class CKernel;
class CEntityProperty;

namespace google::protobuf {
class MessageLite;
}

// What the pay offers need from the player's profile. The kernel wires it; with
// none set, the clock is the system clock and the profile holds nothing.
class IPayOfferContext {
public:
    virtual ~IPayOfferContext() = default;
    // The kernel's current time in whole seconds.
    virtual int64_t GetCurrentTime() const = 0;
    // CCorps::ContainsAny of the current corps' store.
    virtual bool CorpsContainsAny(const std::vector<int>& numbers) const = 0;
    // True when the player's general bank holds the general without its excluding flag.
    virtual bool IsGeneralOfferable(int generalId) const = 0;
    virtual bool IsChapterUnlocked(int chapterId) const = 0;
};

class CDataSystem : public IEntity {
public:
    // One JSON settings table in load order: its base name ("Troop" for
    // "json/TroopSettings.json"), its reader and its release.
    struct STableEntry {
        const char* name;
        void (CDataSystem::*load)();
        void (CDataSystem::*clear)();
    };

    template <class Row>
    using TPredicate = std::function<bool(const Row*)>;

private:
    CEntityProperty* m_property = nullptr;
    IPayOfferContext* m_payOfferContext = nullptr;

    // The definition files, in load order.
    CStrategyDefinitions m_strategies;
    CBehaviorTreeDefinitions m_behaviorTrees;
    CSkeletonDefinitions m_skeletons;
    CGuidanceDefinitions m_guidances;
    CIconDefinitions m_icons;
    CBuffDefinitions m_buffs;
    CMovieDefinitions m_movies;
    CRiverDefinitions m_rivers;
    CPolyMapDefinitions m_polyMap;

    SBuffDisplayTable m_buffDisplayTable;
    SBuffPoolTable m_buffPoolTable;
    SMapTable m_mapTable;
    STerrainTable m_terrainTable;
    STerrainTypeTable m_terrainTypeTable;
    SFacilityTable m_facilityTable;
    SCityTable m_cityTable;
    SProvinceTable m_provinceTable;
    SEmpireCityTable m_empireCityTable;
    SEmpireProvinceTable m_empireProvinceTable;
    SEmpireCountryTable m_empireCountryTable;
    SInvasionPointTable m_invasionPointTable;
    SCountryTable m_countryTable;
    STroopTable m_troopTable;
    STroopLevelTable m_troopLevelTable;
    SLegionPresetTable m_legionPresetTable;
    SGeneralTable m_generalTable;
    SGeneralLevelTable m_generalLevelTable;
    SGeneralTitleTable m_generalTitleTable;
    SGeneralRankTable m_generalRankTable;
    SGeneralLuckTable m_generalLuckTable;
    SFetterTable m_fetterTable;
    SSkillTable m_skillTable;
    STacticTable m_tacticTable;
    SAttributeTable m_attributeTable;
    SNameTable m_nameTable;
    SItemTable m_itemTable;
    SItemBoxTable m_itemBoxTable;
    STimeGiveShopItemTable m_timeGiveShopItemTable;
    SEquipmentTable m_equipmentTable;
    SEquipmentTierTable m_equipmentTierTable;
    SEquipmentTeamTable m_equipmentTeamTable;
    SEquipmentInfusionTable m_equipmentInfusionTable;
    SEquipmentRuneTable m_equipmentRuneTable;
    SGemstoneTable m_gemstoneTable;
    SGemstoneFormulaTable m_gemstoneFormulaTable;
    SStageTable m_stageTable;
    SStageGroupTable m_stageGroupTable;
    SStageRewardTable m_stageRewardTable;
    SChapterTable m_chapterTable;
    SConquestTable m_conquestTable;
    SConquestCountryTable m_conquestCountryTable;
    SConquestScoreRewardTable m_conquestScoreRewardTable;
    SConquestRelationTable m_conquestRelationTable;
    SConquestTradeItemTable m_conquestTradeItemTable;
    SConquestTradeRankTable m_conquestTradeRankTable;
    SConquestFeatRankTable m_conquestFeatRankTable;
    SDominanceGradeTable m_dominanceGradeTable;
    SDominanceJobTable m_dominanceJobTable;
    SCreditTable m_creditTable;
    SIdeaTable m_ideaTable;
    SDailyRewardTable m_dailyRewardTable;
    SDailyTaskTable m_dailyTaskTable;
    SAdRewardTable m_adRewardTable;
    SLuckyDrawRewardTable m_luckyDrawRewardTable;
    SPayTable m_payTable;
    SPrivilegeTable m_privilegeTable;
    SAchievementTable m_achievementTable;
    SPvpRewardTable m_pvpRewardTable;
    SRankingTable m_rankingTable;
    SRogueGradeTable m_rogueGradeTable;
    SRogueRelicTable m_rogueRelicTable;
    SRogueShrineTable m_rogueShrineTable;
    SClaimTable m_claimTable;
    SExpeditionTable m_expeditionTable;
    SExpeditionBuffTable m_expeditionBuffTable;
    SExpeditionEventTable m_expeditionEventTable;
    SExpeditionStageTable m_expeditionStageTable;
    SExpeditionHeraldicTable m_expeditionHeraldicTable;
    SPrincessTable m_princessTable;
    SBlueprintTable m_blueprintTable;
    SCityTaskTable m_cityTaskTable;
    SEmpireBuildingTable m_empireBuildingTable;
    SEmpireWonderTable m_empireWonderTable;
    SChallConquestBuffTable m_challConquestBuffTable;
    SChallConquestRewardTable m_challConquestRewardTable;
    SFamousFamilyChapterTable m_famousFamilyChapterTable;
    SFamousFamilyNodeTable m_famousFamilyNodeTable;
    STradeShopItemTable m_tradeShopItemTable;
    STradeShopItemPercentTable m_tradeShopItemPercentTable;
    SLimitTimeGetGiftTable m_limitTimeGetGiftTable;
    // GetTroopSetting's index: per troop, the first row of each level 0..30 and the
    // top row, in Id-map order. Rebuilt when the TroopLevel table changed.
    struct STroopLevels {
        const STroopLevelSetting* byLevel[31] = {};
        const STroopLevelSetting* top = nullptr;
    };
    mutable std::unordered_map<int, STroopLevels> m_troopLevelIndex;
    mutable bool m_troopLevelIndexValid = false;

    SItemSetting* MakeItemSetting(int id);
    void MakeMissingTroopLevels();
    void InvalidateTroopLevelIndex() { m_troopLevelIndexValid = false; }
    void BuildTroopLevelIndex() const;

public:
    CDataSystem();
    CDataSystem(const CDataSystem&) = delete;
    CDataSystem& operator=(const CDataSystem&) = delete;
    ~CDataSystem() override = default;

    // Loads every file in the fixed order, then links the tables. Always true.
    bool Init(CKernel* kernel) override;
    // Releases every table; the tables could be read again.
    bool Exit(CKernel* kernel) override;

    // Saves the profile ("Headquarters") and the settings file, unless the
    // kernel has saving suspended.
    void SaveAll();

    void SetProperty(CEntityProperty* property) { m_property = property; }
    CEntityProperty* GetProperty() const { return m_property; }
    // Not owned; null for none.
    void SetPayOfferContext(IPayOfferContext* context) { m_payOfferContext = context; }

    // The JSON settings tables in load order.
    static std::span<const STableEntry> GetJsonTables();

    // ---- Enciphered data files ----

    // Maps the logical name ("json/TroopSettings.json" -> "data/TroopSettings.json")
    // and reads it with ReadEncryptedFile.
    static char* ReadDataFile(const char* name, int* length = nullptr);
    // Reads and deciphers one container file: a new[] buffer with the plaintext and a
    // zero byte behind it, or null (length 0) for a missing or rejected file.
    static char* ReadEncryptedFile(const char* path, int* length = nullptr);

    // ---- Definition files ----

    // The AI library makes the behaviour-tree domain; it files its loader here
    // before any data system starts (the kernel cannot link the AI). Without
    // one there is no domain. Process-wide; an empty function removes it.
    static void SetBehaviorDomainLoader(CBehaviorTreeDefinitions::DomainLoader loader);

    void LoadStrategySettings();
    void LoadBehaviorTrees();
    // Takes the text of "config/def_skels.xml" (null reads as empty).
    void LoadSkeletonSettings(std::unique_ptr<char[]> text);
    void LoadGuidanceSettings();
    void LoadIconSettings();
    // Reads after BuffDisplay: each definition points at its display row.
    void LoadBuffSettings();
    void LoadMovieSettings();
    void LoadRiverSettings();
    void LoadPolyMapSettings();
    void ClearStrategySettings();
    void ClearBehaviorTrees();
    void ClearSkeletonSettings();
    void ClearGuidanceSettings();
    void ClearIconSettings();
    void ClearBuffSettings();
    void ClearMovieSettings();
    void ClearRiverSettings();
    void ClearPolyMapSettings();

    const CStrategyDefinitions& GetStrategyDefinitions() const { return m_strategies; }
    // Null before Init, after Exit and without a loader.
    AIBTDomain* GetBehaviorDomain() const { return m_behaviorTrees.GetDomain(); }
    const CSkeletonDefinitions& GetSkeletonDefinitions() const { return m_skeletons; }
    const CGuidanceDefinitions& GetGuidanceDefinitions() const { return m_guidances; }
    const CIconDefinitions& GetIconDefinitions() const { return m_icons; }
    const CBuffDefinitions& GetBuffDefinitions() const { return m_buffs; }
    const CMovieDefinitions& GetMovieDefinitions() const { return m_movies; }
    const CRiverDefinitions& GetRiverDefinitions() const { return m_rivers; }
    const CPolyMapDefinitions& GetPolyMapDefinitions() const { return m_polyMap; }
    // The named skeleton setting; null for an empty or unknown name.
    const SSkeletonSetting* FindSkeletonSetting(const std::string& name) const {
        return m_skeletons.Find(name);
    }

    // ---- Settings tables ----

    void LoadBuffDisplaySettings();
    void ClearBuffDisplaySettings();
    void LoadBuffPoolSettings();
    void ClearBuffPoolSettings();
    void LoadMapSettings();
    void ClearMapSettings();
    void LoadTerrainSettings();
    void ClearTerrainSettings();
    void LoadTerrainTypeSettings();
    void ClearTerrainTypeSettings();
    void LoadFacilitySettings();
    void ClearFacilitySettings();
    void LoadCitySettings();
    void ClearCitySettings();
    void LoadProvinceSettings();
    void ClearProvinceSettings();
    void LoadEmpireCitySettings();
    void ClearEmpireCitySettings();
    void LoadEmpireProvinceSettings();
    void ClearEmpireProvinceSettings();
    void LoadEmpireCountrySettings();
    void ClearEmpireCountrySettings();
    void LoadInvasionPointSettings();
    void ClearInvasionPointSettings();
    void LoadCountrySettings();
    void ClearCountrySettings();
    void LoadTroopSettings();
    void ClearTroopSettings();
    void LoadTroopLevelSettings();
    void ClearTroopLevelSettings();
    void LoadLegionPresetSettings();
    void ClearLegionPresetSettings();
    void LoadGeneralSettings();
    void ClearGeneralSettings();
    void LoadGeneralLevelSettings();
    void ClearGeneralLevelSettings();
    void LoadGeneralTitleSettings();
    void ClearGeneralTitleSettings();
    void LoadGeneralRankSettings();
    void ClearGeneralRankSettings();
    void LoadGeneralLuckSettings();
    void ClearGeneralLuckSettings();
    void LoadFetterSettings();
    void ClearFetterSettings();
    void LoadSkillSettings();
    void ClearSkillSettings();
    void LoadTacticSettings();
    void ClearTacticSettings();
    void LoadAttributeSettings();
    void ClearAttributeSettings();
    void LoadNameSettings();
    void ClearNameSettings();
    void LoadItemSettings();
    void ClearItemSettings();
    void LoadItemBoxSettings();
    void ClearItemBoxSettings();
    void LoadTimeGiveShopItemSettings();
    void ClearTimeGiveShopItemSettings();
    void LoadEquipmentSettings();
    void ClearEquipmentSettings();
    void LoadEquipmentTierSettings();
    void ClearEquipmentTierSettings();
    void LoadEquipmentTeamSettings();
    void ClearEquipmentTeamSettings();
    void LoadEquipmentInfusionSettings();
    void ClearEquipmentInfusionSettings();
    void LoadEquipmentRuneSettings();
    void ClearEquipmentRuneSettings();
    void LoadGemstoneSettings();
    void ClearGemstoneSettings();
    void LoadGemstoneFormulaSettings();
    void ClearGemstoneFormulaSettings();
    void LoadStageSettings();
    void ClearStageSettings();
    void LoadStageGroupSettings();
    void ClearStageGroupSettings();
    void LoadStageRewardSettings();
    void ClearStageRewardSettings();
    void LoadChapterSettings();
    void ClearChapterSettings();
    void LoadConquestSettings();
    void ClearConquestSettings();
    void LoadConquestCountrySettings();
    void ClearConquestCountrySettings();
    void LoadConquestScoreRewardSettings();
    void ClearConquestScoreRewardSettings();
    void LoadConquestRelationSettings();
    void ClearConquestRelationSettings();
    void LoadConquestTradeItemSettings();
    void ClearConquestTradeItemSettings();
    void LoadConquestTradeRankSettings();
    void ClearConquestTradeRankSettings();
    void LoadConquestFeatRankSettings();
    void ClearConquestFeatRankSettings();
    void LoadDominanceGradeSettings();
    void ClearDominanceGradeSettings();
    void LoadDominanceJobSettings();
    void ClearDominanceJobSettings();
    void LoadCreditSettings();
    void ClearCreditSettings();
    void LoadIdeaSettings();
    void ClearIdeaSettings();
    void LoadDailyRewardSettings();
    void ClearDailyRewardSettings();
    void LoadDailyTaskSettings();
    void ClearDailyTaskSettings();
    void LoadAdRewardSettings();
    void ClearAdRewardSettings();
    void LoadLuckyDrawRewardSettings();
    void ClearLuckyDrawRewardSettings();
    void LoadPaySettings();
    void ClearPaySettings();
    void LoadPrivilegeSettings();
    void ClearPrivilegeSettings();
    void LoadAchievementSettings();
    void ClearAchievementSettings();
    void LoadPvpRewardSettings();
    void ClearPvpRewardSettings();
    void LoadRankingSettings();
    void ClearRankingSettings();
    void LoadRogueGradeSettings();
    void ClearRogueGradeSettings();
    void LoadRogueRelicSettings();
    void ClearRogueRelicSettings();
    void LoadRogueShrineSettings();
    void ClearRogueShrineSettings();
    void LoadClaimSettings();
    void ClearClaimSettings();
    void LoadExpeditionSettings();
    void ClearExpeditionSettings();
    void LoadExpeditionBuffSettings();
    void ClearExpeditionBuffSettings();
    void LoadExpeditionEventSettings();
    void ClearExpeditionEventSettings();
    void LoadExpeditionStageSettings();
    void ClearExpeditionStageSettings();
    void LoadExpeditionHeraldicSettings();
    void ClearExpeditionHeraldicSettings();
    void LoadPrincessSettings();
    void ClearPrincessSettings();
    void LoadBlueprintSettings();
    void ClearBlueprintSettings();
    void LoadCityTaskSettings();
    void ClearCityTaskSettings();
    void LoadEmpireBuildingSettings();
    void ClearEmpireBuildingSettings();
    void LoadEmpireWonderSettings();
    void ClearEmpireWonderSettings();
    void LoadChallConquestBuffSettings();
    void ClearChallConquestBuffSettings();
    void LoadChallConquestRewardSettings();
    void ClearChallConquestRewardSettings();
    void LoadFamousFamilyChapterSettings();
    void ClearFamousFamilyChapterSettings();
    void LoadFamousFamilyNodeSettings();
    void ClearFamousFamilyNodeSettings();
    void LoadTradeShopItemSettings();
    void ClearTradeShopItemSettings();
    void LoadTradeShopItemPercentSettings();
    void ClearTradeShopItemPercentSettings();
    void LoadLimitTimeGetGiftSettings();
    void ClearLimitTimeGetGiftSettings();
    // Draws the links between tables once every table is read.
    void LinkTables();

    const SBuffDisplayTable& GetBuffDisplayTable() const { return m_buffDisplayTable; }
    const SBuffPoolTable& GetBuffPoolTable() const { return m_buffPoolTable; }
    const SMapTable& GetMapTable() const { return m_mapTable; }
    const STerrainTable& GetTerrainTable() const { return m_terrainTable; }
    const STerrainTypeTable& GetTerrainTypeTable() const { return m_terrainTypeTable; }
    const SFacilityTable& GetFacilityTable() const { return m_facilityTable; }
    const SCityTable& GetCityTable() const { return m_cityTable; }
    const SProvinceTable& GetProvinceTable() const { return m_provinceTable; }
    const SEmpireCityTable& GetEmpireCityTable() const { return m_empireCityTable; }
    const SEmpireProvinceTable& GetEmpireProvinceTable() const { return m_empireProvinceTable; }
    const SEmpireCountryTable& GetEmpireCountryTable() const { return m_empireCountryTable; }
    const SInvasionPointTable& GetInvasionPointTable() const { return m_invasionPointTable; }
    const SCountryTable& GetCountryTable() const { return m_countryTable; }
    const STroopTable& GetTroopTable() const { return m_troopTable; }
    const STroopLevelTable& GetTroopLevelTable() const { return m_troopLevelTable; }
    const SLegionPresetTable& GetLegionPresetTable() const { return m_legionPresetTable; }
    const SGeneralTable& GetGeneralTable() const { return m_generalTable; }
    const SGeneralLevelTable& GetGeneralLevelTable() const { return m_generalLevelTable; }
    const SGeneralTitleTable& GetGeneralTitleTable() const { return m_generalTitleTable; }
    const SGeneralRankTable& GetGeneralRankTable() const { return m_generalRankTable; }
    const SGeneralLuckTable& GetGeneralLuckTable() const { return m_generalLuckTable; }
    const SFetterTable& GetFetterTable() const { return m_fetterTable; }
    const SSkillTable& GetSkillTable() const { return m_skillTable; }
    const STacticTable& GetTacticTable() const { return m_tacticTable; }
    const SAttributeTable& GetAttributeTable() const { return m_attributeTable; }
    const SNameTable& GetNameTable() const { return m_nameTable; }
    const SItemTable& GetItemTable() const { return m_itemTable; }
    const SItemBoxTable& GetItemBoxTable() const { return m_itemBoxTable; }
    const STimeGiveShopItemTable& GetTimeGiveShopItemTable() const { return m_timeGiveShopItemTable; }
    const SEquipmentTable& GetEquipmentTable() const { return m_equipmentTable; }
    const SEquipmentTierTable& GetEquipmentTierTable() const { return m_equipmentTierTable; }
    const SEquipmentTeamTable& GetEquipmentTeamTable() const { return m_equipmentTeamTable; }
    const SEquipmentInfusionTable& GetEquipmentInfusionTable() const { return m_equipmentInfusionTable; }
    const SEquipmentRuneTable& GetEquipmentRuneTable() const { return m_equipmentRuneTable; }
    const SGemstoneTable& GetGemstoneTable() const { return m_gemstoneTable; }
    const SGemstoneFormulaTable& GetGemstoneFormulaTable() const { return m_gemstoneFormulaTable; }
    const SStageTable& GetStageTable() const { return m_stageTable; }
    const SStageGroupTable& GetStageGroupTable() const { return m_stageGroupTable; }
    const SStageRewardTable& GetStageRewardTable() const { return m_stageRewardTable; }
    const SChapterTable& GetChapterTable() const { return m_chapterTable; }
    const SConquestTable& GetConquestTable() const { return m_conquestTable; }
    const SConquestCountryTable& GetConquestCountryTable() const { return m_conquestCountryTable; }
    const SConquestScoreRewardTable& GetConquestScoreRewardTable() const {
        return m_conquestScoreRewardTable;
    }
    const SConquestRelationTable& GetConquestRelationTable() const { return m_conquestRelationTable; }
    const SConquestTradeItemTable& GetConquestTradeItemTable() const { return m_conquestTradeItemTable; }
    const SConquestTradeRankTable& GetConquestTradeRankTable() const { return m_conquestTradeRankTable; }
    const SConquestFeatRankTable& GetConquestFeatRankTable() const { return m_conquestFeatRankTable; }
    const SDominanceGradeTable& GetDominanceGradeTable() const { return m_dominanceGradeTable; }
    const SDominanceJobTable& GetDominanceJobTable() const { return m_dominanceJobTable; }
    const SCreditTable& GetCreditTable() const { return m_creditTable; }
    const SIdeaTable& GetIdeaTable() const { return m_ideaTable; }
    const SDailyRewardTable& GetDailyRewardTable() const { return m_dailyRewardTable; }
    const SDailyTaskTable& GetDailyTaskTable() const { return m_dailyTaskTable; }
    const SAdRewardTable& GetAdRewardTable() const { return m_adRewardTable; }
    const SLuckyDrawRewardTable& GetLuckyDrawRewardTable() const { return m_luckyDrawRewardTable; }
    const SPayTable& GetPayTable() const { return m_payTable; }
    const SPrivilegeTable& GetPrivilegeTable() const { return m_privilegeTable; }
    const SAchievementTable& GetAchievementTable() const { return m_achievementTable; }
    const SPvpRewardTable& GetPvpRewardTable() const { return m_pvpRewardTable; }
    const SRankingTable& GetRankingTable() const { return m_rankingTable; }
    const SRogueGradeTable& GetRogueGradeTable() const { return m_rogueGradeTable; }
    const SRogueRelicTable& GetRogueRelicTable() const { return m_rogueRelicTable; }
    const SRogueShrineTable& GetRogueShrineTable() const { return m_rogueShrineTable; }
    const SClaimTable& GetClaimTable() const { return m_claimTable; }
    const SExpeditionTable& GetExpeditionTable() const { return m_expeditionTable; }
    const SExpeditionBuffTable& GetExpeditionBuffTable() const { return m_expeditionBuffTable; }
    const SExpeditionEventTable& GetExpeditionEventTable() const { return m_expeditionEventTable; }
    const SExpeditionStageTable& GetExpeditionStageTable() const { return m_expeditionStageTable; }
    const SExpeditionHeraldicTable& GetExpeditionHeraldicTable() const { return m_expeditionHeraldicTable; }
    const SPrincessTable& GetPrincessTable() const { return m_princessTable; }
    const SBlueprintTable& GetBlueprintTable() const { return m_blueprintTable; }
    const SCityTaskTable& GetCityTaskTable() const { return m_cityTaskTable; }
    const SEmpireBuildingTable& GetEmpireBuildingTable() const { return m_empireBuildingTable; }
    const SEmpireWonderTable& GetEmpireWonderTable() const { return m_empireWonderTable; }
    const SChallConquestBuffTable& GetChallConquestBuffTable() const { return m_challConquestBuffTable; }
    const SChallConquestRewardTable& GetChallConquestRewardTable() const {
        return m_challConquestRewardTable;
    }
    const SFamousFamilyChapterTable& GetFamousFamilyChapterTable() const {
        return m_famousFamilyChapterTable;
    }
    const SFamousFamilyNodeTable& GetFamousFamilyNodeTable() const { return m_famousFamilyNodeTable; }
    const STradeShopItemTable& GetTradeShopItemTable() const { return m_tradeShopItemTable; }
    const STradeShopItemPercentTable& GetTradeShopItemPercentTable() const {
        return m_tradeShopItemPercentTable;
    }
    const SLimitTimeGetGiftTable& GetLimitTimeGetGiftTable() const { return m_limitTimeGetGiftTable; }

    // ---- Items ----

    // Null for id <= 0; an unknown positive id gets a new empty row (Id and Index set).
    const SItemSetting* GetItemSetting(int id);
    // Empty predicates accept all.
    void GetItemSettings(std::vector<const SItemSetting*>& out,
                         const TPredicate<SItemSetting>& predicate) const;
    void GetAllItemSettings(std::vector<const SItemSetting*>& out) const;
    void GetItemsOfBase(std::vector<const SItemSetting*>& out, int baseId) const;
    void GetItemsOfBaseInLevels(std::vector<const SItemSetting*>& out, int baseId, int low, int high) const;
    void GetItemsOfCategory(std::vector<const SItemSetting*>& out, int category) const;
    bool IsLeveledItem(int id);
    void GetItemBoxSettings(std::vector<const SItemBoxSetting*>& out,
                            const TPredicate<SItemBoxSetting>& predicate) const;
    const STimeGiveShopItemSetting* FindTimeGiveShopItem(int giveItemId, int costItemId) const;
    void GetAllTimeGiveShopItems(std::vector<const STimeGiveShopItemSetting*>& out) const;
    void GetTradeShopItemsOfPercent(int percentId, std::vector<const STradeShopItemSetting*>& out) const;
    void GetAllTradeShopItemPercents(std::vector<const STradeShopItemPercentSetting*>& out) const;

    // ---- Equipment and gem stones ----

    void FindRollTableEntries(int type, int roll, std::vector<const SEquipmentInfusionSetting*>& out) const;
    void GetAllEquipmentTiers(std::vector<const SEquipmentTierSetting*>& out) const;
    // Appends, then sorts the whole vector by Pos.
    void GetTeamEquipments(int teamId, int level, std::vector<const SEquipmentSetting*>& out) const;
    // The next two append.
    void GetEquipmentTeamBonuses(int teamId, std::vector<const SEquipmentTeamSetting*>& out) const;
    void GetReachedEquipmentTeamBonuses(int teamId, int pieces,
                                        std::vector<const SEquipmentTeamSetting*>& out) const;
    void GetTopEquipmentTeamBonuses(std::map<int, const SEquipmentTeamSetting*>& out) const;
    void GetEquipmentTeamTabs(std::set<int>& out) const;
    const SGemstoneFormulaSetting* FindGemstoneFormula(const std::vector<int>& stoneItemIds);
    void GetAllGemstoneFormulas(std::vector<const SGemstoneFormulaSetting*>& out) const;

    // ---- Troops ----

    // The troop's row of the level clamped to 0..30, else its top row; null when the
    // troop has no rows.
    const STroopLevelSetting* GetTroopSetting(int troopId, int level) const;
    // Fills out when given; returns how many passed. An empty predicate passes none.
    int GetTroopSettings(std::vector<const STroopSetting*>* out,
                         const TPredicate<STroopSetting>& predicate) const;
    void GetAllTroopSettings(std::vector<const STroopSetting*>& out) const;
    const STroopSetting* FindTroopOfStage(int stage) const;

    // ---- Generals, skills, fetters and the luck draw ----

    bool GetGeneralSkins(int generalId, std::vector<const SGeneralSetting*>& out) const;
    void GetGeneralForms(int generalId, std::vector<const SGeneralSetting*>& out) const;
    void GetGeneralsOfSource(int sourceType, std::vector<const SGeneralSetting*>& out) const;
    void GetSharedGeneralBaseIds(std::set<int>& out) const;
    int GetMaxGeneralLevel() const;
    void GetAllGeneralLevels(std::vector<const SGeneralLevelSetting*>& out) const;
    void GetAllGeneralTitles(std::vector<const SGeneralTitleSetting*>& out) const;
    void GetGeneralRanksOfType(int type, std::vector<const SGeneralRankSetting*>& out) const;
    const SSkillSetting* GetTopSkillOfGroup(int skillGroup) const;
    void GetFettersOfGeneral(int generalId, std::vector<const SFetterSetting*>& out) const;
    void GetAllFetters(std::vector<const SFetterSetting*>& out) const;
    void GetGeneralLuckSettings(std::vector<const SGeneralLuckSetting*>& out,
                                const TPredicate<SGeneralLuckSetting>& predicate) const;
    void GetLuckPoolGenerals(int pool, std::vector<const SGeneralSetting*>& out) const;
    bool GetLuckPoolGroups(int pool, std::vector<const SGeneralSetting*>& out) const;
    const char* GetLuckUIEffect(int pool, int generalId) const;
    bool HasLuckUIEffect(int generalId) const;

    // ---- Stages and chapters ----

    void GetStageSettings(std::vector<const SStageSetting*>& out,
                          const TPredicate<SStageSetting>& predicate) const;
    void GetChapterStageSettings(std::vector<const SStageSetting*>& out, int chapterId) const;
    void GetStagesOfChapter(std::vector<const SStageSetting*>& out, int chapterId) const;
    void GetStagesOfChapterType(std::vector<const SStageSetting*>& out, int chapterType) const;
    int GetStageIndex(int stageId) const;
    const SStageSetting* FindArenaSeasonStage(int value) const;
    // Over the stage's reward bags after the first: sets hasType2 / hasType1 when a
    // bag's counter of that type is above 0 and inserts every item id. Null when the
    // stage is unknown.
    const SStageSetting* GetStageRewardSummary(int stageId, bool& hasType2, bool& hasType1,
                                               std::set<int>& itemIds) const;
    // Row code % 100 (from 1, file order) of the rows of Type code / 100.
    const SStageRewardSetting* FindStageReward(int code) const;
    // The next two append, then sort the whole vector by Id.
    void GetChaptersOfType(std::vector<const SChapterSetting*>& out, int type) const;
    void GetChaptersOfTab(int tab, std::vector<const SChapterSetting*>& out) const;
    void GetChapterTabsOfType(std::set<int>& out, int type) const;
    void GetChapterIdsAt(std::vector<int>& out, int tab, int type, int difficulty) const;
    const SChapterSetting* FindChapter(int type, int group, int difficulty) const;
    const SChapterSetting* FindCityChapter(int cityId) const;
    int GetChapterIndex(int chapterId) const;

    // ---- Purchases ----

    // The offered products of the type (-1 for all), in list order.
    void GetPaySettings(int type, std::vector<const SPaySetting*>& out);

    // ---- Conquest, achievements, families and the rest ----

    void GetConquestScoreRewards(int conquestId, std::vector<const SConquestScoreRewardSetting*>& out) const;
    void GetChallConquestRewards(int catalog, std::vector<const SChallConquestRewardSetting*>& out) const;
    void GetChallConquestBuffsOfConquest(int conquestId,
                                         std::vector<const SChallConquestBuffSetting*>& out) const;
    const SChallConquestBuffSetting* FindChallConquestBuff(int baseId, int x, int y) const;
    const std::vector<SAchievementSetting*>* FindAchievementLevels(int achievementClass, int type) const;
    std::vector<int> GetAchievementTypes(int achievementClass) const;
    std::vector<int> GetAchievementTypesAtLevel(int achievementClass, int level) const;
    void GetAchievementsOfClass(int achievementClass, std::vector<const SAchievementSetting*>& out) const;
    void GetFamousFamilyChapterIds(int countryId, std::set<int>& out) const;
    void GetFamousFamilyCountryIds(std::set<int>& out) const;
    const SFamousFamilyChapterSetting* FindFamousFamilyChapterOfCountry(int countryId) const;
    void GetFamousFamilyNodes(int chapterId, std::vector<const SFamousFamilyNodeSetting*>& out) const;
    void GetFamousFamilyNodesOfCountry(int countryId,
                                       std::vector<const SFamousFamilyNodeSetting*>& out) const;
    const SFamousFamilyNodeSetting* FindFamousFamilyNodeBefore(int nodeId) const;
    const SFamousFamilyNodeSetting* FindFamousFamilyNodeAt(int chapterId, int areaId) const;
    void GetInvasionBuffIds(int score, std::vector<int>& out) const;
    void GetAllInvasionPoints(std::vector<const SInvasionPointSetting*>& out) const;
    std::vector<int> GetGuidanceBatch(int guidanceId) const {
        return m_guidances.GetGuidanceBatch(guidanceId);
    }
    // Fills out when given; returns how many passed. An empty predicate passes none.
    int GetSkeletonSettings(std::vector<const SSkeletonSetting*>* out,
                            const TPredicate<SSkeletonSetting>& predicate) const {
        return m_skeletons.GetSkeletonSettings(out, predicate);
    }

    // Reads a plain (not enciphered) file into the message; true when the file could
    // be read, whatever the parse gave.
    static bool ReadMessageFile(const char* path, google::protobuf::MessageLite& message);
};
