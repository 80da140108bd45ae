// Readers of the item, equipment and gem stone tables.

#include <algorithm>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"

namespace {

constexpr TMember<SItemSetting> kItemMembers[] = {
    {"SplitRewardNums", &SItemSetting::SplitRewardNums},
    {"PriceMedal", &SItemSetting::PriceMedal},
    {"BatchSize", &SItemSetting::BatchSize},
    {"SkillId", &SItemSetting::SkillId},
    {"UpCostGold", &SItemSetting::UpCostGold},
    {"PriceSoul", &SItemSetting::PriceSoul},
    {"StockSize", &SItemSetting::StockSize},
    {"Category", &SItemSetting::Category},
    {"Photo", &SItemSetting::Photo},
    {"CostMana", &SItemSetting::CostMana},
    {"NeedChapterId", &SItemSetting::NeedChapterId},
    {"Index", &SItemSetting::Index},
    {"UpCostNums", &SItemSetting::UpCostNums},
    {"TradeCostNums", &SItemSetting::TradeCostNums},
    {"PriceGold", &SItemSetting::PriceGold},
    {"Level", &SItemSetting::Level},
    {"Id", &SItemSetting::Id},
    {"NextId", &SItemSetting::NextId},
    {"StackSize", &SItemSetting::StackSize},
    {"SplitRndRewardNums", &SItemSetting::SplitRndRewardNums},
    {"SellPercent", &SItemSetting::SellPercent},
    {"NeedGeneralId", &SItemSetting::NeedGeneralId},
    {"Icon", &SItemSetting::Icon},
    {"Quality", &SItemSetting::Quality},
    {"RecyclePriceGold", &SItemSetting::RecyclePriceGold},
    {"BaseId", &SItemSetting::BaseId},
    {"DropRngs", &SItemSetting::DropRngs},
};

constexpr TMember<SItemBoxSetting> kItemBoxMembers[] = {
    {"CountRngs", &SItemBoxSetting::CountRngs},
    {"ItemRngs", &SItemBoxSetting::ItemRngs},
    {"ItemId", &SItemBoxSetting::ItemId},
    {"BoxId", &SItemBoxSetting::BoxId},
    {"Id", &SItemBoxSetting::Id},
};

constexpr TMember<STimeGiveShopItemSetting> kTimeGiveShopItemMembers[] = {
    {"CostItemId", &STimeGiveShopItemSetting::CostItemId},
    {"WeekGiveItemCount", &STimeGiveShopItemSetting::WeekGiveItemCount},
    {"Id", &STimeGiveShopItemSetting::Id},
    {"GiveItemId", &STimeGiveShopItemSetting::GiveItemId},
    {"CostItemCount", &STimeGiveShopItemSetting::CostItemCount},
};

constexpr TMember<SEquipmentSetting> kEquipmentMembers[] = {
    {"Id", &SEquipmentSetting::Id},
    {"PlusAdvantages", &SEquipmentSetting::PlusAdvantages},
    {"UpSkillId", &SEquipmentSetting::UpSkillId},
    {"RiseAbilities", &SEquipmentSetting::RiseAbilities},
    {"BuffIds", &SEquipmentSetting::BuffIds},
    {"Pos", &SEquipmentSetting::Pos},
    {"RuneType", &SEquipmentSetting::RuneType},
    {"TeamId", &SEquipmentSetting::TeamId},
    {"PlusAbilities", &SEquipmentSetting::PlusAbilities},
    {"InfusionType", &SEquipmentSetting::InfusionType},
    {"GeneralId", &SEquipmentSetting::GeneralId},
    {"AttackPower", &SEquipmentSetting::AttackPower},
};

constexpr TMember<SEquipmentTierSetting> kEquipmentTierMembers[] = {
    {"Id", &SEquipmentTierSetting::Id},
    {"DamageDeepen", &SEquipmentTierSetting::DamageDeepen},
    {"AttackPower", &SEquipmentTierSetting::AttackPower},
    {"Level", &SEquipmentTierSetting::Level},
    {"DamageResist", &SEquipmentTierSetting::DamageResist},
};

constexpr TMember<SEquipmentTeamSetting> kEquipmentTeamMembers[] = {
    {"Id", &SEquipmentTeamSetting::Id},
    {"RewardNums", &SEquipmentTeamSetting::RewardNums},
    {"AttackPower", &SEquipmentTeamSetting::AttackPower},
    {"NeedCount", &SEquipmentTeamSetting::NeedCount},
    {"TabIndex", &SEquipmentTeamSetting::TabIndex},
    {"TeamId", &SEquipmentTeamSetting::TeamId},
    {"BuffIds", &SEquipmentTeamSetting::BuffIds},
    {"NeedShow", &SEquipmentTeamSetting::NeedShow},
};

constexpr TMember<SEquipmentInfusionSetting> kEquipmentInfusionMembers[] = {
    {"RandRngs", &SEquipmentInfusionSetting::RandRngs},
    {"BuffIds", &SEquipmentInfusionSetting::BuffIds},
    {"Id", &SEquipmentInfusionSetting::Id},
    {"Quality", &SEquipmentInfusionSetting::Quality},
    {"NeedLevel", &SEquipmentInfusionSetting::NeedLevel},
    {"Type", &SEquipmentInfusionSetting::Type},
};

constexpr TMember<SEquipmentRuneSetting> kEquipmentRuneMembers[] = {
    {"Level", &SEquipmentRuneSetting::Level},     {"Type", &SEquipmentRuneSetting::Type},
    {"Quality", &SEquipmentRuneSetting::Quality}, {"Id", &SEquipmentRuneSetting::Id},
    {"BuffIds", &SEquipmentRuneSetting::BuffIds},
};

constexpr TMember<SGemstoneSetting> kGemstoneMembers[] = {
    {"Id", &SGemstoneSetting::Id},
    {"PlusArcher", &SGemstoneSetting::PlusArcher},
    {"PlusSkillId", &SGemstoneSetting::PlusSkillId},
    {"PlusMorale", &SGemstoneSetting::PlusMorale},
    {"DamageResist", &SGemstoneSetting::DamageResist},
    {"PlusInfantry", &SGemstoneSetting::PlusInfantry},
    {"Type", &SGemstoneSetting::Type},
    {"PlusCavalry", &SGemstoneSetting::PlusCavalry},
    {"PlusBusiness", &SGemstoneSetting::PlusBusiness},
    {"DamageDeepen", &SGemstoneSetting::DamageDeepen},
};

constexpr TMember<SGemstoneFormulaSetting> kGemstoneFormulaMembers[] = {
    {"Id", &SGemstoneFormulaSetting::Id},
    {"BuffIds", &SGemstoneFormulaSetting::BuffIds},
    {"GemstoneTypes", &SGemstoneFormulaSetting::GemstoneTypes},
    {"SkillId", &SGemstoneFormulaSetting::SkillId},
    {"NeedLevel", &SGemstoneFormulaSetting::NeedLevel},
};

}  // namespace

void CDataSystem::LoadItemSettings() {
    auto rules = [](const rapidjson::Document&, int, SItemSetting& row) { row.ItemId = row.Id; };
    ReadPlainTable<SItemSetting>(ReadDataFile("json/ItemSettings.json"), kItemMembers, m_store->itemTable,
                                 rules);
}

void CDataSystem::LoadItemBoxSettings() {
    ReadPlainTable<SItemBoxSetting>(ReadDataFile("json/ItemBoxSettings.json"), kItemBoxMembers,
                                    m_store->itemBoxTable);
}

void CDataSystem::LoadTimeGiveShopItemSettings() {
    m_store->timeGiveShopItemTable = {};
    ReadTableText<STimeGiveShopItemSetting>(
        ReadDataFile("json/TimeGiveShopItemSettings.json"), kTimeGiveShopItemMembers, SNoRules{},
        [this](std::unique_ptr<STimeGiveShopItemSetting> row) {
            STimeGiveShopItemSetting* item = OwnRow(m_store->timeGiveShopItemTable, std::move(row));
            m_store->timeGiveShopItemTable.ByGiveItemId[item->GiveItemId].push_back(item);
            m_store->timeGiveShopItemTable.Map.emplace(item->Id, item);  // the first row of an Id stays
        });
}

void CDataSystem::LoadEquipmentSettings() {
    ReadPlainTable<SEquipmentSetting>(ReadDataFile("json/EquipmentSettings.json"), kEquipmentMembers,
                                      m_store->equipmentTable);
}

void CDataSystem::LoadEquipmentTierSettings() {
    ReadPlainTable<SEquipmentTierSetting>(ReadDataFile("json/EquipmentTierSettings.json"),
                                          kEquipmentTierMembers, m_store->equipmentTierTable);
}

void CDataSystem::LoadEquipmentTeamSettings() {
    ReadTableText<SEquipmentTeamSetting>(
        ReadDataFile("json/EquipmentTeamSettings.json"), kEquipmentTeamMembers, SNoRules{},
        [this](std::unique_ptr<SEquipmentTeamSetting> row) {
            SEquipmentTeamSetting* team = InsertRow(m_store->equipmentTeamTable, std::move(row));
            m_store->equipmentTeamTable.ByTeamId[team->TeamId].push_back(team);
        });
}

void CDataSystem::LoadEquipmentInfusionSettings() {
    ReadPlainTable<SEquipmentInfusionSetting>(ReadDataFile("json/EquipmentInfusionSettings.json"),
                                              kEquipmentInfusionMembers, m_store->equipmentInfusionTable);
}

void CDataSystem::LoadEquipmentRuneSettings() {
    ReadPlainTable<SEquipmentRuneSetting>(ReadDataFile("json/EquipmentRuneSettings.json"),
                                          kEquipmentRuneMembers, m_store->equipmentRuneTable);
}

void CDataSystem::LoadGemstoneSettings() {
    ReadPlainTable<SGemstoneSetting>(ReadDataFile("json/GemstoneSettings.json"), kGemstoneMembers,
                                     m_store->gemstoneTable);
}

void CDataSystem::LoadGemstoneFormulaSettings() {
    // Sorted so that a formula matches a sorted list of stone types.
    auto rules = [](const rapidjson::Document&, int, SGemstoneFormulaSetting& row) {
        std::sort(row.GemstoneTypes.begin(), row.GemstoneTypes.end());
    };
    ReadPlainTable<SGemstoneFormulaSetting>(ReadDataFile("json/GemstoneFormulaSettings.json"),
                                            kGemstoneFormulaMembers, m_store->gemstoneFormulaTable, rules);
}
