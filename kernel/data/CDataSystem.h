#pragma once

// The data system: every settings table and definition file of the game, read
// once at start-up, linked, and answered through the lookups below. This header
// is for what needs the whole system (the kernel, loading, saving, the data
// system's own sources); a file that reads tables or runs one domain's lookups
// includes that domain header instead, where each lookup below has a free
// function of the same name over the data system (data/DataTableAccess.h).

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
#include "data/IPayOfferContext.h"
#include "defs/CBehaviorTreeDefinitions.h"

class CKernel;
class CEntityProperty;

// The tables of the first release, which keep a getter of their own
// (Get<Name>Table) for the data system's own code. Every table of the list
// (data/DataTableList.h), these and any added since, is read through
// CDataSystem::GetTable; this list never grows, so that a new table
// recompiles only the data system and the users of its domain header.
// clang-format off
#define MF_NAMED_DATA_TABLES(X) \
    X(BuffDisplay) \
    X(BuffPool) \
    X(Map) \
    X(Terrain) \
    X(TerrainType) \
    X(Facility) \
    X(City) \
    X(Province) \
    X(EmpireCity) \
    X(EmpireProvince) \
    X(EmpireCountry) \
    X(InvasionPoint) \
    X(Country) \
    X(Troop) \
    X(TroopLevel) \
    X(LegionPreset) \
    X(General) \
    X(GeneralLevel) \
    X(GeneralTitle) \
    X(GeneralRank) \
    X(GeneralLuck) \
    X(Fetter) \
    X(Skill) \
    X(Tactic) \
    X(Attribute) \
    X(Name) \
    X(Item) \
    X(ItemBox) \
    X(TimeGiveShopItem) \
    X(Equipment) \
    X(EquipmentTier) \
    X(EquipmentTeam) \
    X(EquipmentInfusion) \
    X(EquipmentRune) \
    X(Gemstone) \
    X(GemstoneFormula) \
    X(Stage) \
    X(StageGroup) \
    X(StageReward) \
    X(Chapter) \
    X(Conquest) \
    X(ConquestCountry) \
    X(ConquestScoreReward) \
    X(ConquestRelation) \
    X(ConquestTradeItem) \
    X(ConquestTradeRank) \
    X(ConquestFeatRank) \
    X(DominanceGrade) \
    X(DominanceJob) \
    X(Credit) \
    X(Idea) \
    X(DailyReward) \
    X(DailyTask) \
    X(AdReward) \
    X(LuckyDrawReward) \
    X(Pay) \
    X(Privilege) \
    X(Achievement) \
    X(PvpReward) \
    X(Ranking) \
    X(RogueGrade) \
    X(RogueRelic) \
    X(RogueShrine) \
    X(Claim) \
    X(Expedition) \
    X(ExpeditionBuff) \
    X(ExpeditionEvent) \
    X(ExpeditionStage) \
    X(ExpeditionHeraldic) \
    X(Princess) \
    X(Blueprint) \
    X(CityTask) \
    X(EmpireBuilding) \
    X(EmpireWonder) \
    X(ChallConquestBuff) \
    X(ChallConquestReward) \
    X(FamousFamilyChapter) \
    X(FamousFamilyNode) \
    X(TradeShopItem) \
    X(TradeShopItemPercent) \
    X(LimitTimeGetGift)
// clang-format on

// The tables, rows and definitions of the domain headers (data/, defs/).
#define MF_DECLARE_TABLE(Name) struct S##Name##Table;
MF_NAMED_DATA_TABLES(MF_DECLARE_TABLE)
#undef MF_DECLARE_TABLE
class CBuffDefinitions;
class CGuidanceDefinitions;
class CIconDefinitions;
class CMovieDefinitions;
class CPolyMapDefinitions;
class CRiverDefinitions;
class CSkeletonDefinitions;
class CStrategyDefinitions;
struct SAchievementSetting;
struct SChallConquestBuffSetting;
struct SChallConquestRewardSetting;
struct SChapterSetting;
struct SConquestCountrySetting;
struct SConquestScoreRewardSetting;
struct SEquipmentInfusionSetting;
struct SEquipmentSetting;
struct SEquipmentTeamSetting;
struct SEquipmentTierSetting;
struct SFamousFamilyChapterSetting;
struct SFamousFamilyNodeSetting;
struct SFetterSetting;
struct SGemstoneFormulaSetting;
struct SGeneralLevelSetting;
struct SGeneralLuckSetting;
struct SGeneralRankSetting;
struct SGeneralSetting;
struct SGeneralTitleSetting;
struct SInvasionPointSetting;
struct SItemBoxSetting;
struct SItemSetting;
struct SPaySetting;
struct SSkeletonSetting;
struct SSkillSetting;
struct SStageRewardSetting;
struct SStageSetting;
struct STimeGiveShopItemSetting;
struct STradeShopItemPercentSetting;
struct STradeShopItemSetting;
struct STroopLevelSetting;
struct STroopSetting;

namespace google::protobuf {
class MessageLite;
}

class ISaveMigration;
struct SExpeditionBuffSetting;
struct SExpeditionSetting;
struct SHomeSummary;
struct SLimitTimeGetGiftSetting;
struct SSaveSummary;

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
    // What ReleaseTable does to its table.
    template <class Table>
    void ClearTable(Table& table);
    void ClearTable(STroopLevelTable& table);
    // The store's field of a table of the list.
    template <class Table>
    static Table& Field(SStore& store);
    // Reads one table of the list: defined beside its records in its domain
    // source (data/<Area>Tables.cpp).
    template <class Table>
    void ReadTable();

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
    // Brings a profile loaded from a save of the version saved up to the
    // current one; answers the steps run (1..4, see ISaveMigration).
    static std::vector<int> MigrateSave(ISaveMigration& profile, int saved, int current);

    // ---- Save summaries and the queries of the save code (SaveQueries.cpp) ----
    // The summary as one compact JSON object: "Time", "PlayerName", "StageId",
    // "GeneralCount", "Medal", "Money", "Star", "Version", in this order.
    static void WriteSaveSummary(const SSaveSummary& summary, std::string& text);
    // False (the summary unchanged) when the text does not parse; a missing
    // or mistyped member reads 0 ("" for the name).
    static bool ReadSaveSummary(SSaveSummary& summary, const std::string& text);
    static bool ReadHomeSummary(SHomeSummary& home, const std::string& text);
    // Appends the Type 2 purchase rows that grant a privilege, in table order.
    void GetPrivilegePaySettings(std::vector<const SPaySetting*>& out) const;
    void GetLimitTimeGiftsOfType(std::vector<const SLimitTimeGetGiftSetting*>& out, int type) const;
    void GroupLimitTimeGiftsByType(std::map<int, std::vector<const SLimitTimeGetGiftSetting*>>& out) const;
    // A shared empty list for a city without expeditions.
    const std::vector<SExpeditionSetting*>& GetExpeditionsOfCity(int cityId) const;
    // 0-based; 0 also when the expedition or its city is unknown.
    int GetExpeditionIndexInCity(int expeditionId) const;
    int GetExpeditionBuffsOfLevel(int level, std::vector<const SExpeditionBuffSetting*>& out) const;
    // One of the level's rows not marked Only, by rand(); 0 when none.
    int PickExpeditionBuff(int level) const;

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

    // Any table of the list by its record type (GetTable<STroopTable>()); its
    // callers include the table's domain header, and callers without this
    // header call GetDataTable<STroopTable>(data). LoadTable reads it again,
    // ReleaseTable empties it.
    template <class Table>
    const Table& GetTable() const;
    template <class Table>
    void LoadTable();
    template <class Table>
    void ReleaseTable();

#define MF_NAMED_TABLE(Name) \
    const S##Name##Table& Get##Name##Table() const { return GetTable<S##Name##Table>(); }
    MF_NAMED_DATA_TABLES(MF_NAMED_TABLE)
#undef MF_NAMED_TABLE

    // Draws the links between tables once every table is read.
    void LinkTables();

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
    const STroopSetting* FindTroopByStage(int stage) const;

    // ---- Generals, skills, fetters and the luck draw ----

    bool GetGeneralSkins(int generalId, std::vector<const SGeneralSetting*>& out) const;
    void GetGeneralForms(int generalId, std::vector<const SGeneralSetting*>& out) const;
    void GetGeneralsOfSource(int sourceType, std::vector<const SGeneralSetting*>& out) const;
    // The rows marked for the loading screen ("NeedShowDesc"), in table order.
    void GetLoadingGenerals(std::vector<const SGeneralSetting*>& out) const;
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
    // The row of the id; null for an id the table does not hold.
    const SStageSetting* FindStageById(int stageId) const;
    const SChapterSetting* FindChapterById(int chapterId) const;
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
    // The country's row in the conquest; null when it has none.
    const SConquestCountrySetting* FindConquestCountry(int conquestId, int countryId) const;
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
