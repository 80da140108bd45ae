#include "data/CDataSystem.h"

#include <google/protobuf/message_lite.h>

#include <memory>

#include "CKernel.h"
#include "codec/DataCodec.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "file/knFileUtils.h"
#include "ports/IHeadquarters.h"
#include "save/CEntityProperty.h"

namespace {

// BuffDisplay and BuffPool come first: they are read among the definition files.
constexpr CDataSystem::STableEntry kJsonTables[] = {
    {"BuffDisplay", &CDataSystem::LoadBuffDisplaySettings, &CDataSystem::ClearBuffDisplaySettings},
    {"BuffPool", &CDataSystem::LoadBuffPoolSettings, &CDataSystem::ClearBuffPoolSettings},
    {"Map", &CDataSystem::LoadMapSettings, &CDataSystem::ClearMapSettings},
    {"Terrain", &CDataSystem::LoadTerrainSettings, &CDataSystem::ClearTerrainSettings},
    {"TerrainType", &CDataSystem::LoadTerrainTypeSettings, &CDataSystem::ClearTerrainTypeSettings},
    {"Facility", &CDataSystem::LoadFacilitySettings, &CDataSystem::ClearFacilitySettings},
    {"City", &CDataSystem::LoadCitySettings, &CDataSystem::ClearCitySettings},
    {"Province", &CDataSystem::LoadProvinceSettings, &CDataSystem::ClearProvinceSettings},
    {"EmpireCity", &CDataSystem::LoadEmpireCitySettings, &CDataSystem::ClearEmpireCitySettings},
    {"EmpireProvince", &CDataSystem::LoadEmpireProvinceSettings, &CDataSystem::ClearEmpireProvinceSettings},
    {"EmpireCountry", &CDataSystem::LoadEmpireCountrySettings, &CDataSystem::ClearEmpireCountrySettings},
    {"InvasionPoint", &CDataSystem::LoadInvasionPointSettings, &CDataSystem::ClearInvasionPointSettings},
    {"Country", &CDataSystem::LoadCountrySettings, &CDataSystem::ClearCountrySettings},
    {"Troop", &CDataSystem::LoadTroopSettings, &CDataSystem::ClearTroopSettings},
    {"TroopLevel", &CDataSystem::LoadTroopLevelSettings, &CDataSystem::ClearTroopLevelSettings},
    {"LegionPreset", &CDataSystem::LoadLegionPresetSettings, &CDataSystem::ClearLegionPresetSettings},
    {"General", &CDataSystem::LoadGeneralSettings, &CDataSystem::ClearGeneralSettings},
    {"GeneralLevel", &CDataSystem::LoadGeneralLevelSettings, &CDataSystem::ClearGeneralLevelSettings},
    {"GeneralTitle", &CDataSystem::LoadGeneralTitleSettings, &CDataSystem::ClearGeneralTitleSettings},
    {"GeneralRank", &CDataSystem::LoadGeneralRankSettings, &CDataSystem::ClearGeneralRankSettings},
    {"GeneralLuck", &CDataSystem::LoadGeneralLuckSettings, &CDataSystem::ClearGeneralLuckSettings},
    {"Fetter", &CDataSystem::LoadFetterSettings, &CDataSystem::ClearFetterSettings},
    {"Skill", &CDataSystem::LoadSkillSettings, &CDataSystem::ClearSkillSettings},
    {"Tactic", &CDataSystem::LoadTacticSettings, &CDataSystem::ClearTacticSettings},
    {"Attribute", &CDataSystem::LoadAttributeSettings, &CDataSystem::ClearAttributeSettings},
    {"Name", &CDataSystem::LoadNameSettings, &CDataSystem::ClearNameSettings},
    {"Item", &CDataSystem::LoadItemSettings, &CDataSystem::ClearItemSettings},
    {"ItemBox", &CDataSystem::LoadItemBoxSettings, &CDataSystem::ClearItemBoxSettings},
    {"TimeGiveShopItem", &CDataSystem::LoadTimeGiveShopItemSettings,
     &CDataSystem::ClearTimeGiveShopItemSettings},
    {"Equipment", &CDataSystem::LoadEquipmentSettings, &CDataSystem::ClearEquipmentSettings},
    {"EquipmentTier", &CDataSystem::LoadEquipmentTierSettings, &CDataSystem::ClearEquipmentTierSettings},
    {"EquipmentTeam", &CDataSystem::LoadEquipmentTeamSettings, &CDataSystem::ClearEquipmentTeamSettings},
    {"EquipmentInfusion", &CDataSystem::LoadEquipmentInfusionSettings,
     &CDataSystem::ClearEquipmentInfusionSettings},
    {"EquipmentRune", &CDataSystem::LoadEquipmentRuneSettings, &CDataSystem::ClearEquipmentRuneSettings},
    {"Gemstone", &CDataSystem::LoadGemstoneSettings, &CDataSystem::ClearGemstoneSettings},
    {"GemstoneFormula", &CDataSystem::LoadGemstoneFormulaSettings,
     &CDataSystem::ClearGemstoneFormulaSettings},
    {"Stage", &CDataSystem::LoadStageSettings, &CDataSystem::ClearStageSettings},
    {"StageGroup", &CDataSystem::LoadStageGroupSettings, &CDataSystem::ClearStageGroupSettings},
    {"StageReward", &CDataSystem::LoadStageRewardSettings, &CDataSystem::ClearStageRewardSettings},
    {"Chapter", &CDataSystem::LoadChapterSettings, &CDataSystem::ClearChapterSettings},
    {"Conquest", &CDataSystem::LoadConquestSettings, &CDataSystem::ClearConquestSettings},
    {"ConquestCountry", &CDataSystem::LoadConquestCountrySettings,
     &CDataSystem::ClearConquestCountrySettings},
    {"ConquestScoreReward", &CDataSystem::LoadConquestScoreRewardSettings,
     &CDataSystem::ClearConquestScoreRewardSettings},
    {"ConquestRelation", &CDataSystem::LoadConquestRelationSettings,
     &CDataSystem::ClearConquestRelationSettings},
    {"ConquestTradeItem", &CDataSystem::LoadConquestTradeItemSettings,
     &CDataSystem::ClearConquestTradeItemSettings},
    {"ConquestTradeRank", &CDataSystem::LoadConquestTradeRankSettings,
     &CDataSystem::ClearConquestTradeRankSettings},
    {"ConquestFeatRank", &CDataSystem::LoadConquestFeatRankSettings,
     &CDataSystem::ClearConquestFeatRankSettings},
    {"DominanceGrade", &CDataSystem::LoadDominanceGradeSettings, &CDataSystem::ClearDominanceGradeSettings},
    {"DominanceJob", &CDataSystem::LoadDominanceJobSettings, &CDataSystem::ClearDominanceJobSettings},
    {"Credit", &CDataSystem::LoadCreditSettings, &CDataSystem::ClearCreditSettings},
    {"Idea", &CDataSystem::LoadIdeaSettings, &CDataSystem::ClearIdeaSettings},
    {"DailyReward", &CDataSystem::LoadDailyRewardSettings, &CDataSystem::ClearDailyRewardSettings},
    {"DailyTask", &CDataSystem::LoadDailyTaskSettings, &CDataSystem::ClearDailyTaskSettings},
    {"AdReward", &CDataSystem::LoadAdRewardSettings, &CDataSystem::ClearAdRewardSettings},
    {"LuckyDrawReward", &CDataSystem::LoadLuckyDrawRewardSettings,
     &CDataSystem::ClearLuckyDrawRewardSettings},
    {"Pay", &CDataSystem::LoadPaySettings, &CDataSystem::ClearPaySettings},
    {"Privilege", &CDataSystem::LoadPrivilegeSettings, &CDataSystem::ClearPrivilegeSettings},
    {"Achievement", &CDataSystem::LoadAchievementSettings, &CDataSystem::ClearAchievementSettings},
    {"PvpReward", &CDataSystem::LoadPvpRewardSettings, &CDataSystem::ClearPvpRewardSettings},
    {"Ranking", &CDataSystem::LoadRankingSettings, &CDataSystem::ClearRankingSettings},
    {"RogueGrade", &CDataSystem::LoadRogueGradeSettings, &CDataSystem::ClearRogueGradeSettings},
    {"RogueRelic", &CDataSystem::LoadRogueRelicSettings, &CDataSystem::ClearRogueRelicSettings},
    {"RogueShrine", &CDataSystem::LoadRogueShrineSettings, &CDataSystem::ClearRogueShrineSettings},
    {"Claim", &CDataSystem::LoadClaimSettings, &CDataSystem::ClearClaimSettings},
    {"Expedition", &CDataSystem::LoadExpeditionSettings, &CDataSystem::ClearExpeditionSettings},
    {"ExpeditionBuff", &CDataSystem::LoadExpeditionBuffSettings, &CDataSystem::ClearExpeditionBuffSettings},
    {"ExpeditionEvent", &CDataSystem::LoadExpeditionEventSettings,
     &CDataSystem::ClearExpeditionEventSettings},
    {"ExpeditionStage", &CDataSystem::LoadExpeditionStageSettings,
     &CDataSystem::ClearExpeditionStageSettings},
    {"ExpeditionHeraldic", &CDataSystem::LoadExpeditionHeraldicSettings,
     &CDataSystem::ClearExpeditionHeraldicSettings},
    {"Princess", &CDataSystem::LoadPrincessSettings, &CDataSystem::ClearPrincessSettings},
    {"Blueprint", &CDataSystem::LoadBlueprintSettings, &CDataSystem::ClearBlueprintSettings},
    {"CityTask", &CDataSystem::LoadCityTaskSettings, &CDataSystem::ClearCityTaskSettings},
    {"EmpireBuilding", &CDataSystem::LoadEmpireBuildingSettings, &CDataSystem::ClearEmpireBuildingSettings},
    {"EmpireWonder", &CDataSystem::LoadEmpireWonderSettings, &CDataSystem::ClearEmpireWonderSettings},
    {"ChallConquestBuff", &CDataSystem::LoadChallConquestBuffSettings,
     &CDataSystem::ClearChallConquestBuffSettings},
    {"ChallConquestReward", &CDataSystem::LoadChallConquestRewardSettings,
     &CDataSystem::ClearChallConquestRewardSettings},
    {"FamousFamilyChapter", &CDataSystem::LoadFamousFamilyChapterSettings,
     &CDataSystem::ClearFamousFamilyChapterSettings},
    {"FamousFamilyNode", &CDataSystem::LoadFamousFamilyNodeSettings,
     &CDataSystem::ClearFamousFamilyNodeSettings},
    {"TradeShopItem", &CDataSystem::LoadTradeShopItemSettings, &CDataSystem::ClearTradeShopItemSettings},
    {"TradeShopItemPercent", &CDataSystem::LoadTradeShopItemPercentSettings,
     &CDataSystem::ClearTradeShopItemPercentSettings},
    {"LimitTimeGetGift", &CDataSystem::LoadLimitTimeGetGiftSettings,
     &CDataSystem::ClearLimitTimeGetGiftSettings},
};

constexpr size_t kTablesAmongDefinitions = 2;

}  // namespace

std::span<const CDataSystem::STableEntry> CDataSystem::GetJsonTables() { return kJsonTables; }

CDataSystem::CDataSystem() : m_store(std::make_unique<SStore>()) {
    m_store->buffs.SetDisplayLookup([this](int id) { return FindRow(m_store->buffDisplayTable.Map, id); });
}

CDataSystem::~CDataSystem() = default;

bool CDataSystem::Init(CKernel* kernel) {
    if (kernel != nullptr) m_property = dynamic_cast<CEntityProperty*>(kernel->GetEntity("Property"));
    LoadStrategySettings();
    LoadBehaviorTrees();
    LoadSkeletonSettings(std::unique_ptr<char[]>(ReadDataFile(CSkeletonDefinitions::kFileName)));
    LoadGuidanceSettings();
    LoadIconSettings();
    LoadBuffDisplaySettings();
    LoadBuffSettings();
    LoadBuffPoolSettings();
    LoadMovieSettings();
    LoadRiverSettings();
    LoadPolyMapSettings();
    for (const STableEntry& table : GetJsonTables().subspan(kTablesAmongDefinitions)) (this->*table.load)();
    LinkTables();
    return true;
}

bool CDataSystem::Exit(CKernel*) {
    ClearStrategySettings();
    ClearBehaviorTrees();
    ClearSkeletonSettings();
    ClearGuidanceSettings();
    ClearIconSettings();
    ClearBuffDisplaySettings();
    ClearBuffSettings();
    ClearBuffPoolSettings();
    ClearMovieSettings();
    ClearRiverSettings();
    ClearPolyMapSettings();
    for (const STableEntry& table : GetJsonTables().subspan(kTablesAmongDefinitions)) (this->*table.clear)();
    return true;
}

char* CDataSystem::ReadDataFile(const char* name, int* length) { return LoadEncryptedDataFile(name, length); }

char* CDataSystem::ReadEncryptedFile(const char* path, int* length) {
    return ::ReadEncryptedFile(path, length);
}

// ---- Definition files ----

namespace {

CBehaviorTreeDefinitions::DomainLoader& BehaviorDomainLoader() {
    static CBehaviorTreeDefinitions::DomainLoader loader;
    return loader;
}

}  // namespace

void CDataSystem::SetBehaviorDomainLoader(CBehaviorTreeDefinitions::DomainLoader loader) {
    BehaviorDomainLoader() = std::move(loader);
}

void CDataSystem::LoadStrategySettings() { m_store->strategies.LoadFile(); }

void CDataSystem::LoadBehaviorTrees() {
    m_store->behaviorTrees.SetDomainLoader(BehaviorDomainLoader());
    m_store->behaviorTrees.Load();
}

void CDataSystem::LoadSkeletonSettings(std::unique_ptr<char[]> text) {
    m_store->skeletons.LoadBuffer(text.release());
}
void CDataSystem::LoadGuidanceSettings() { m_store->guidances.LoadFile(); }
void CDataSystem::LoadIconSettings() { m_store->icons.LoadFile(); }
void CDataSystem::LoadBuffSettings() { m_store->buffs.LoadFile(); }
void CDataSystem::LoadMovieSettings() { m_store->movies.LoadFile(); }
void CDataSystem::LoadRiverSettings() { m_store->rivers.LoadFile(); }
void CDataSystem::LoadPolyMapSettings() { m_store->polyMap.LoadFile(); }

void CDataSystem::ClearStrategySettings() { m_store->strategies.Clear(); }
void CDataSystem::ClearBehaviorTrees() { m_store->behaviorTrees.Clear(); }
void CDataSystem::ClearSkeletonSettings() { m_store->skeletons.Clear(); }
void CDataSystem::ClearGuidanceSettings() { m_store->guidances.Clear(); }
void CDataSystem::ClearIconSettings() { m_store->icons.Clear(); }
void CDataSystem::ClearBuffSettings() { m_store->buffs.Clear(); }
void CDataSystem::ClearMovieSettings() { m_store->movies.Clear(); }
void CDataSystem::ClearRiverSettings() { m_store->rivers.Clear(); }
void CDataSystem::ClearPolyMapSettings() { m_store->polyMap.Clear(); }

bool CDataSystem::ReadMessageFile(const char* path, google::protobuf::MessageLite& message) {
    int size = 0;
    std::unique_ptr<unsigned char[]> data(knFileUtils::GetInstance()->ReadBinaryFile(path, &size));
    if (!data) return false;
    message.ParseFromArray(data.get(), size);
    return true;
}

void CDataSystem::SaveAll() {
    if (m_kernel == nullptr || m_kernel->IsSaveSuspended()) return;
    if (auto* headquarters = dynamic_cast<IHeadquarters*>(m_kernel->GetEntity("Headquarters"))) {
        headquarters->SaveGame();
    }
    if (CEntityProperty* property = m_kernel->GetProperty()) property->SaveSettings();
}

// ---- Getters ----

const CStrategyDefinitions& CDataSystem::GetStrategyDefinitions() const { return m_store->strategies; }
const CSkeletonDefinitions& CDataSystem::GetSkeletonDefinitions() const { return m_store->skeletons; }
const CGuidanceDefinitions& CDataSystem::GetGuidanceDefinitions() const { return m_store->guidances; }
const CIconDefinitions& CDataSystem::GetIconDefinitions() const { return m_store->icons; }
const CBuffDefinitions& CDataSystem::GetBuffDefinitions() const { return m_store->buffs; }
const CMovieDefinitions& CDataSystem::GetMovieDefinitions() const { return m_store->movies; }
const CRiverDefinitions& CDataSystem::GetRiverDefinitions() const { return m_store->rivers; }
const CPolyMapDefinitions& CDataSystem::GetPolyMapDefinitions() const { return m_store->polyMap; }
const SBuffDisplayTable& CDataSystem::GetBuffDisplayTable() const { return m_store->buffDisplayTable; }
const SBuffPoolTable& CDataSystem::GetBuffPoolTable() const { return m_store->buffPoolTable; }
const SMapTable& CDataSystem::GetMapTable() const { return m_store->mapTable; }
const STerrainTable& CDataSystem::GetTerrainTable() const { return m_store->terrainTable; }
const STerrainTypeTable& CDataSystem::GetTerrainTypeTable() const { return m_store->terrainTypeTable; }
const SFacilityTable& CDataSystem::GetFacilityTable() const { return m_store->facilityTable; }
const SCityTable& CDataSystem::GetCityTable() const { return m_store->cityTable; }
const SProvinceTable& CDataSystem::GetProvinceTable() const { return m_store->provinceTable; }
const SEmpireCityTable& CDataSystem::GetEmpireCityTable() const { return m_store->empireCityTable; }
const SEmpireProvinceTable& CDataSystem::GetEmpireProvinceTable() const {
    return m_store->empireProvinceTable;
}
const SEmpireCountryTable& CDataSystem::GetEmpireCountryTable() const { return m_store->empireCountryTable; }
const SInvasionPointTable& CDataSystem::GetInvasionPointTable() const { return m_store->invasionPointTable; }
const SCountryTable& CDataSystem::GetCountryTable() const { return m_store->countryTable; }
const STroopTable& CDataSystem::GetTroopTable() const { return m_store->troopTable; }
const STroopLevelTable& CDataSystem::GetTroopLevelTable() const { return m_store->troopLevelTable; }
const SLegionPresetTable& CDataSystem::GetLegionPresetTable() const { return m_store->legionPresetTable; }
const SGeneralTable& CDataSystem::GetGeneralTable() const { return m_store->generalTable; }
const SGeneralLevelTable& CDataSystem::GetGeneralLevelTable() const { return m_store->generalLevelTable; }
const SGeneralTitleTable& CDataSystem::GetGeneralTitleTable() const { return m_store->generalTitleTable; }
const SGeneralRankTable& CDataSystem::GetGeneralRankTable() const { return m_store->generalRankTable; }
const SGeneralLuckTable& CDataSystem::GetGeneralLuckTable() const { return m_store->generalLuckTable; }
const SFetterTable& CDataSystem::GetFetterTable() const { return m_store->fetterTable; }
const SSkillTable& CDataSystem::GetSkillTable() const { return m_store->skillTable; }
const STacticTable& CDataSystem::GetTacticTable() const { return m_store->tacticTable; }
const SAttributeTable& CDataSystem::GetAttributeTable() const { return m_store->attributeTable; }
const SNameTable& CDataSystem::GetNameTable() const { return m_store->nameTable; }
const SItemTable& CDataSystem::GetItemTable() const { return m_store->itemTable; }
const SItemBoxTable& CDataSystem::GetItemBoxTable() const { return m_store->itemBoxTable; }
const STimeGiveShopItemTable& CDataSystem::GetTimeGiveShopItemTable() const {
    return m_store->timeGiveShopItemTable;
}
const SEquipmentTable& CDataSystem::GetEquipmentTable() const { return m_store->equipmentTable; }
const SEquipmentTierTable& CDataSystem::GetEquipmentTierTable() const { return m_store->equipmentTierTable; }
const SEquipmentTeamTable& CDataSystem::GetEquipmentTeamTable() const { return m_store->equipmentTeamTable; }
const SEquipmentInfusionTable& CDataSystem::GetEquipmentInfusionTable() const {
    return m_store->equipmentInfusionTable;
}
const SEquipmentRuneTable& CDataSystem::GetEquipmentRuneTable() const { return m_store->equipmentRuneTable; }
const SGemstoneTable& CDataSystem::GetGemstoneTable() const { return m_store->gemstoneTable; }
const SGemstoneFormulaTable& CDataSystem::GetGemstoneFormulaTable() const {
    return m_store->gemstoneFormulaTable;
}
const SStageTable& CDataSystem::GetStageTable() const { return m_store->stageTable; }
const SStageGroupTable& CDataSystem::GetStageGroupTable() const { return m_store->stageGroupTable; }
const SStageRewardTable& CDataSystem::GetStageRewardTable() const { return m_store->stageRewardTable; }
const SChapterTable& CDataSystem::GetChapterTable() const { return m_store->chapterTable; }
const SConquestTable& CDataSystem::GetConquestTable() const { return m_store->conquestTable; }
const SConquestCountryTable& CDataSystem::GetConquestCountryTable() const {
    return m_store->conquestCountryTable;
}
const SConquestScoreRewardTable& CDataSystem::GetConquestScoreRewardTable() const {
    return m_store->conquestScoreRewardTable;
}
const SConquestRelationTable& CDataSystem::GetConquestRelationTable() const {
    return m_store->conquestRelationTable;
}
const SConquestTradeItemTable& CDataSystem::GetConquestTradeItemTable() const {
    return m_store->conquestTradeItemTable;
}
const SConquestTradeRankTable& CDataSystem::GetConquestTradeRankTable() const {
    return m_store->conquestTradeRankTable;
}
const SConquestFeatRankTable& CDataSystem::GetConquestFeatRankTable() const {
    return m_store->conquestFeatRankTable;
}
const SDominanceGradeTable& CDataSystem::GetDominanceGradeTable() const {
    return m_store->dominanceGradeTable;
}
const SDominanceJobTable& CDataSystem::GetDominanceJobTable() const { return m_store->dominanceJobTable; }
const SCreditTable& CDataSystem::GetCreditTable() const { return m_store->creditTable; }
const SIdeaTable& CDataSystem::GetIdeaTable() const { return m_store->ideaTable; }
const SDailyRewardTable& CDataSystem::GetDailyRewardTable() const { return m_store->dailyRewardTable; }
const SDailyTaskTable& CDataSystem::GetDailyTaskTable() const { return m_store->dailyTaskTable; }
const SAdRewardTable& CDataSystem::GetAdRewardTable() const { return m_store->adRewardTable; }
const SLuckyDrawRewardTable& CDataSystem::GetLuckyDrawRewardTable() const {
    return m_store->luckyDrawRewardTable;
}
const SPayTable& CDataSystem::GetPayTable() const { return m_store->payTable; }
const SPrivilegeTable& CDataSystem::GetPrivilegeTable() const { return m_store->privilegeTable; }
const SAchievementTable& CDataSystem::GetAchievementTable() const { return m_store->achievementTable; }
const SPvpRewardTable& CDataSystem::GetPvpRewardTable() const { return m_store->pvpRewardTable; }
const SRankingTable& CDataSystem::GetRankingTable() const { return m_store->rankingTable; }
const SRogueGradeTable& CDataSystem::GetRogueGradeTable() const { return m_store->rogueGradeTable; }
const SRogueRelicTable& CDataSystem::GetRogueRelicTable() const { return m_store->rogueRelicTable; }
const SRogueShrineTable& CDataSystem::GetRogueShrineTable() const { return m_store->rogueShrineTable; }
const SClaimTable& CDataSystem::GetClaimTable() const { return m_store->claimTable; }
const SExpeditionTable& CDataSystem::GetExpeditionTable() const { return m_store->expeditionTable; }
const SExpeditionBuffTable& CDataSystem::GetExpeditionBuffTable() const {
    return m_store->expeditionBuffTable;
}
const SExpeditionEventTable& CDataSystem::GetExpeditionEventTable() const {
    return m_store->expeditionEventTable;
}
const SExpeditionStageTable& CDataSystem::GetExpeditionStageTable() const {
    return m_store->expeditionStageTable;
}
const SExpeditionHeraldicTable& CDataSystem::GetExpeditionHeraldicTable() const {
    return m_store->expeditionHeraldicTable;
}
const SPrincessTable& CDataSystem::GetPrincessTable() const { return m_store->princessTable; }
const SBlueprintTable& CDataSystem::GetBlueprintTable() const { return m_store->blueprintTable; }
const SCityTaskTable& CDataSystem::GetCityTaskTable() const { return m_store->cityTaskTable; }
const SEmpireBuildingTable& CDataSystem::GetEmpireBuildingTable() const {
    return m_store->empireBuildingTable;
}
const SEmpireWonderTable& CDataSystem::GetEmpireWonderTable() const { return m_store->empireWonderTable; }
const SChallConquestBuffTable& CDataSystem::GetChallConquestBuffTable() const {
    return m_store->challConquestBuffTable;
}
const SChallConquestRewardTable& CDataSystem::GetChallConquestRewardTable() const {
    return m_store->challConquestRewardTable;
}
const SFamousFamilyChapterTable& CDataSystem::GetFamousFamilyChapterTable() const {
    return m_store->famousFamilyChapterTable;
}
const SFamousFamilyNodeTable& CDataSystem::GetFamousFamilyNodeTable() const {
    return m_store->famousFamilyNodeTable;
}
const STradeShopItemTable& CDataSystem::GetTradeShopItemTable() const { return m_store->tradeShopItemTable; }
const STradeShopItemPercentTable& CDataSystem::GetTradeShopItemPercentTable() const {
    return m_store->tradeShopItemPercentTable;
}
const SLimitTimeGetGiftTable& CDataSystem::GetLimitTimeGetGiftTable() const {
    return m_store->limitTimeGetGiftTable;
}

AIBTDomain* CDataSystem::GetBehaviorDomain() const { return m_store->behaviorTrees.GetDomain(); }

const SSkeletonSetting* CDataSystem::FindSkeletonSetting(const std::string& name) const {
    return m_store->skeletons.Find(name);
}

std::vector<int> CDataSystem::GetGuidanceBatch(int guidanceId) const {
    return m_store->guidances.GetGuidanceBatch(guidanceId);
}

int CDataSystem::GetSkeletonSettings(std::vector<const SSkeletonSetting*>* out,
                                     const TPredicate<SSkeletonSetting>& predicate) const {
    return m_store->skeletons.GetSkeletonSettings(out, predicate);
}
