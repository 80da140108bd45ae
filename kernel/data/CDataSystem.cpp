#include "data/CDataSystem.h"

#include <google/protobuf/message_lite.h>

#include <memory>

#include "save/CEntityProperty.h"
#include "CKernel.h"
#include "ports/IHeadquarters.h"
#include "codec/DataCodec.h"
#include "data/TableLoad.h"
#include "file/knFileUtils.h"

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

CDataSystem::CDataSystem() {
    m_buffs.SetDisplayLookup([this](int id) { return FindRow(m_buffDisplayTable.Map, id); });
}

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

void CDataSystem::LoadStrategySettings() { m_strategies.LoadFile(); }

void CDataSystem::LoadBehaviorTrees() {
    m_behaviorTrees.SetDomainLoader(BehaviorDomainLoader());
    m_behaviorTrees.Load();
}

void CDataSystem::LoadSkeletonSettings(std::unique_ptr<char[]> text) {
    m_skeletons.LoadBuffer(text.release());
}
void CDataSystem::LoadGuidanceSettings() { m_guidances.LoadFile(); }
void CDataSystem::LoadIconSettings() { m_icons.LoadFile(); }
void CDataSystem::LoadBuffSettings() { m_buffs.LoadFile(); }
void CDataSystem::LoadMovieSettings() { m_movies.LoadFile(); }
void CDataSystem::LoadRiverSettings() { m_rivers.LoadFile(); }
void CDataSystem::LoadPolyMapSettings() { m_polyMap.LoadFile(); }

void CDataSystem::ClearStrategySettings() { m_strategies.Clear(); }
void CDataSystem::ClearBehaviorTrees() { m_behaviorTrees.Clear(); }
void CDataSystem::ClearSkeletonSettings() { m_skeletons.Clear(); }
void CDataSystem::ClearGuidanceSettings() { m_guidances.Clear(); }
void CDataSystem::ClearIconSettings() { m_icons.Clear(); }
void CDataSystem::ClearBuffSettings() { m_buffs.Clear(); }
void CDataSystem::ClearMovieSettings() { m_movies.Clear(); }
void CDataSystem::ClearRiverSettings() { m_rivers.Clear(); }
void CDataSystem::ClearPolyMapSettings() { m_polyMap.Clear(); }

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
