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
#include <unordered_map>
#include <vector>

#include "IEntity.h"
#include "defs/CBehaviorTreeDefinitions.h"

class CKernel;
class CEntityProperty;

// The definitions, tables and rows of the domain headers (data/, defs/).
class CBuffDefinitions;
class CGuidanceDefinitions;
class CIconDefinitions;
class CMovieDefinitions;
class CPolyMapDefinitions;
class CRiverDefinitions;
class CSkeletonDefinitions;
class CStrategyDefinitions;
struct SAchievementSetting;
struct SAchievementTable;
struct SAdRewardTable;
struct SAttributeTable;
struct SBlueprintTable;
struct SBuffDisplayTable;
struct SBuffPoolTable;
struct SChallConquestBuffSetting;
struct SChallConquestBuffTable;
struct SChallConquestRewardSetting;
struct SChallConquestRewardTable;
struct SChapterSetting;
struct SChapterTable;
struct SCityTable;
struct SCityTaskTable;
struct SClaimTable;
struct SConquestCountryTable;
struct SConquestFeatRankTable;
struct SConquestRelationTable;
struct SConquestScoreRewardSetting;
struct SConquestScoreRewardTable;
struct SConquestTable;
struct SConquestTradeItemTable;
struct SConquestTradeRankTable;
struct SCountryTable;
struct SCreditTable;
struct SDailyRewardTable;
struct SDailyTaskTable;
struct SDominanceGradeTable;
struct SDominanceJobTable;
struct SEmpireBuildingTable;
struct SEmpireCityTable;
struct SEmpireCountryTable;
struct SEmpireProvinceTable;
struct SEmpireWonderTable;
struct SEquipmentInfusionSetting;
struct SEquipmentInfusionTable;
struct SEquipmentRuneTable;
struct SEquipmentSetting;
struct SEquipmentTable;
struct SEquipmentTeamSetting;
struct SEquipmentTeamTable;
struct SEquipmentTierSetting;
struct SEquipmentTierTable;
struct SExpeditionBuffTable;
struct SExpeditionEventTable;
struct SExpeditionHeraldicTable;
struct SExpeditionStageTable;
struct SExpeditionTable;
struct SFacilityTable;
struct SFamousFamilyChapterSetting;
struct SFamousFamilyChapterTable;
struct SFamousFamilyNodeSetting;
struct SFamousFamilyNodeTable;
struct SFetterSetting;
struct SFetterTable;
struct SGemstoneFormulaSetting;
struct SGemstoneFormulaTable;
struct SGemstoneTable;
struct SGeneralLevelSetting;
struct SGeneralLevelTable;
struct SGeneralLuckSetting;
struct SGeneralLuckTable;
struct SGeneralRankSetting;
struct SGeneralRankTable;
struct SGeneralSetting;
struct SGeneralTable;
struct SGeneralTitleSetting;
struct SGeneralTitleTable;
struct SIdeaTable;
struct SInvasionPointSetting;
struct SInvasionPointTable;
struct SItemBoxSetting;
struct SItemBoxTable;
struct SItemSetting;
struct SItemTable;
struct SLegionPresetTable;
struct SLimitTimeGetGiftTable;
struct SLuckyDrawRewardTable;
struct SMapTable;
struct SNameTable;
struct SPaySetting;
struct SPayTable;
struct SPrincessTable;
struct SPrivilegeTable;
struct SProvinceTable;
struct SPvpRewardTable;
struct SRankingTable;
struct SRogueGradeTable;
struct SRogueRelicTable;
struct SRogueShrineTable;
struct SSkeletonSetting;
struct SSkillSetting;
struct SSkillTable;
struct SStageGroupTable;
struct SStageRewardSetting;
struct SStageRewardTable;
struct SStageSetting;
struct SStageTable;
struct STacticTable;
struct STerrainTable;
struct STerrainTypeTable;
struct STimeGiveShopItemSetting;
struct STimeGiveShopItemTable;
struct STradeShopItemPercentSetting;
struct STradeShopItemPercentTable;
struct STradeShopItemSetting;
struct STradeShopItemTable;
struct STroopLevelSetting;
struct STroopLevelTable;
struct STroopSetting;
struct STroopTable;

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

    // Every definition file and table, in load order (data/DataStore.h).
    struct SStore;
    std::unique_ptr<SStore> m_store;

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
    ~CDataSystem() override;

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

    const CStrategyDefinitions& GetStrategyDefinitions() const;
    // Null before Init, after Exit and without a loader.
    AIBTDomain* GetBehaviorDomain() const;
    const CSkeletonDefinitions& GetSkeletonDefinitions() const;
    const CGuidanceDefinitions& GetGuidanceDefinitions() const;
    const CIconDefinitions& GetIconDefinitions() const;
    const CBuffDefinitions& GetBuffDefinitions() const;
    const CMovieDefinitions& GetMovieDefinitions() const;
    const CRiverDefinitions& GetRiverDefinitions() const;
    const CPolyMapDefinitions& GetPolyMapDefinitions() const;
    // The named skeleton setting; null for an empty or unknown name.
    const SSkeletonSetting* FindSkeletonSetting(const std::string& name) const;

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

    const SBuffDisplayTable& GetBuffDisplayTable() const;
    const SBuffPoolTable& GetBuffPoolTable() const;
    const SMapTable& GetMapTable() const;
    const STerrainTable& GetTerrainTable() const;
    const STerrainTypeTable& GetTerrainTypeTable() const;
    const SFacilityTable& GetFacilityTable() const;
    const SCityTable& GetCityTable() const;
    const SProvinceTable& GetProvinceTable() const;
    const SEmpireCityTable& GetEmpireCityTable() const;
    const SEmpireProvinceTable& GetEmpireProvinceTable() const;
    const SEmpireCountryTable& GetEmpireCountryTable() const;
    const SInvasionPointTable& GetInvasionPointTable() const;
    const SCountryTable& GetCountryTable() const;
    const STroopTable& GetTroopTable() const;
    const STroopLevelTable& GetTroopLevelTable() const;
    const SLegionPresetTable& GetLegionPresetTable() const;
    const SGeneralTable& GetGeneralTable() const;
    const SGeneralLevelTable& GetGeneralLevelTable() const;
    const SGeneralTitleTable& GetGeneralTitleTable() const;
    const SGeneralRankTable& GetGeneralRankTable() const;
    const SGeneralLuckTable& GetGeneralLuckTable() const;
    const SFetterTable& GetFetterTable() const;
    const SSkillTable& GetSkillTable() const;
    const STacticTable& GetTacticTable() const;
    const SAttributeTable& GetAttributeTable() const;
    const SNameTable& GetNameTable() const;
    const SItemTable& GetItemTable() const;
    const SItemBoxTable& GetItemBoxTable() const;
    const STimeGiveShopItemTable& GetTimeGiveShopItemTable() const;
    const SEquipmentTable& GetEquipmentTable() const;
    const SEquipmentTierTable& GetEquipmentTierTable() const;
    const SEquipmentTeamTable& GetEquipmentTeamTable() const;
    const SEquipmentInfusionTable& GetEquipmentInfusionTable() const;
    const SEquipmentRuneTable& GetEquipmentRuneTable() const;
    const SGemstoneTable& GetGemstoneTable() const;
    const SGemstoneFormulaTable& GetGemstoneFormulaTable() const;
    const SStageTable& GetStageTable() const;
    const SStageGroupTable& GetStageGroupTable() const;
    const SStageRewardTable& GetStageRewardTable() const;
    const SChapterTable& GetChapterTable() const;
    const SConquestTable& GetConquestTable() const;
    const SConquestCountryTable& GetConquestCountryTable() const;
    const SConquestScoreRewardTable& GetConquestScoreRewardTable() const;
    const SConquestRelationTable& GetConquestRelationTable() const;
    const SConquestTradeItemTable& GetConquestTradeItemTable() const;
    const SConquestTradeRankTable& GetConquestTradeRankTable() const;
    const SConquestFeatRankTable& GetConquestFeatRankTable() const;
    const SDominanceGradeTable& GetDominanceGradeTable() const;
    const SDominanceJobTable& GetDominanceJobTable() const;
    const SCreditTable& GetCreditTable() const;
    const SIdeaTable& GetIdeaTable() const;
    const SDailyRewardTable& GetDailyRewardTable() const;
    const SDailyTaskTable& GetDailyTaskTable() const;
    const SAdRewardTable& GetAdRewardTable() const;
    const SLuckyDrawRewardTable& GetLuckyDrawRewardTable() const;
    const SPayTable& GetPayTable() const;
    const SPrivilegeTable& GetPrivilegeTable() const;
    const SAchievementTable& GetAchievementTable() const;
    const SPvpRewardTable& GetPvpRewardTable() const;
    const SRankingTable& GetRankingTable() const;
    const SRogueGradeTable& GetRogueGradeTable() const;
    const SRogueRelicTable& GetRogueRelicTable() const;
    const SRogueShrineTable& GetRogueShrineTable() const;
    const SClaimTable& GetClaimTable() const;
    const SExpeditionTable& GetExpeditionTable() const;
    const SExpeditionBuffTable& GetExpeditionBuffTable() const;
    const SExpeditionEventTable& GetExpeditionEventTable() const;
    const SExpeditionStageTable& GetExpeditionStageTable() const;
    const SExpeditionHeraldicTable& GetExpeditionHeraldicTable() const;
    const SPrincessTable& GetPrincessTable() const;
    const SBlueprintTable& GetBlueprintTable() const;
    const SCityTaskTable& GetCityTaskTable() const;
    const SEmpireBuildingTable& GetEmpireBuildingTable() const;
    const SEmpireWonderTable& GetEmpireWonderTable() const;
    const SChallConquestBuffTable& GetChallConquestBuffTable() const;
    const SChallConquestRewardTable& GetChallConquestRewardTable() const;
    const SFamousFamilyChapterTable& GetFamousFamilyChapterTable() const;
    const SFamousFamilyNodeTable& GetFamousFamilyNodeTable() const;
    const STradeShopItemTable& GetTradeShopItemTable() const;
    const STradeShopItemPercentTable& GetTradeShopItemPercentTable() const;
    const SLimitTimeGetGiftTable& GetLimitTimeGetGiftTable() const;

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
    std::vector<int> GetGuidanceBatch(int guidanceId) const;
    // Fills out when given; returns how many passed. An empty predicate passes none.
    int GetSkeletonSettings(std::vector<const SSkeletonSetting*>* out,
                            const TPredicate<SSkeletonSetting>& predicate) const;

    // Reads a plain (not enciphered) file into the message; true when the file could
    // be read, whatever the parse gave.
    static bool ReadMessageFile(const char* path, google::protobuf::MessageLite& message);
};
