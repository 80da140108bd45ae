// Readers of the stage and chapter tables.

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"

namespace {

constexpr TMember<SStageSetting> kStageMembers[] = {
    {"Age", &SStageSetting::Age},
    {"BattleFile", &SStageSetting::BattleFile},
    {"TroopBaseLevel", &SStageSetting::TroopBaseLevel},
    {"ConquestId", &SStageSetting::ConquestId},
    {"GroupId", &SStageSetting::GroupId},
    {"RewardRepeatRate", &SStageSetting::RewardRepeatRate},
    {"Adjustment", &SStageSetting::Adjustment},
    {"ArenaSeasonRngs", &SStageSetting::ArenaSeasonRngs},
    {"TroopBaseLevelP", &SStageSetting::TroopBaseLevelP},
    {"BannedTroopIds", &SStageSetting::BannedTroopIds},
    {"NextIds", &SStageSetting::NextIds},
    {"Id", &SStageSetting::Id},
    {"PreviousIds", &SStageSetting::PreviousIds},
    {"GeneralIds", &SStageSetting::GeneralIds},
    {"BaseId", &SStageSetting::BaseId},
    {"PreviewFile", &SStageSetting::PreviewFile},
    {"Difficulty", &SStageSetting::Difficulty},
    {"Flag", &SStageSetting::Flag},
    {"Style", &SStageSetting::Style},
    {"RewardNums", &SStageSetting::RewardNums},
    {"Unlocked", &SStageSetting::Unlocked},
    {"GeneralSeat", &SStageSetting::GeneralSeat},
    {"ChapterId", &SStageSetting::ChapterId},
};

constexpr TMember<SStageGroupSetting> kStageGroupMembers[] = {
    {"Page", &SStageGroupSetting::Page},
    {"Curve", &SStageGroupSetting::Curve},
    {"ChapterId", &SStageGroupSetting::ChapterId},
    {"PosX", &SStageGroupSetting::PosX},
    {"PosY", &SStageGroupSetting::PosY},
    {"Map", &SStageGroupSetting::Map},
    {"SubPos", &SStageGroupSetting::SubPos},
    {"Icon", &SStageGroupSetting::Icon},
    {"Id", &SStageGroupSetting::Id},
};

constexpr TMember<SStageRewardSetting> kStageRewardMembers[] = {
    {"NormalRewardNums", &SStageRewardSetting::NormalRewardNums},
    {"Id", &SStageRewardSetting::Id},
    {"UpgradeId", &SStageRewardSetting::UpgradeId},
    {"Type", &SStageRewardSetting::Type},
    {"Score", &SStageRewardSetting::Score},
    {"SpecialRewardNums2", &SStageRewardSetting::SpecialRewardNums2},
    {"SpecialRewardNums", &SStageRewardSetting::SpecialRewardNums},
};

// "SweepRewardStrsPercent" has a rule of its own.
constexpr TMember<SChapterSetting> kChapterMembers[] = {
    {"File", &SChapterSetting::File},
    {"SweepCostNums", &SChapterSetting::SweepCostNums},
    {"IconMark", &SChapterSetting::IconMark},
    {"Difficulty", &SChapterSetting::Difficulty},
    {"GeneralId", &SChapterSetting::GeneralId},
    {"DailyTaskRates", &SChapterSetting::DailyTaskRates},
    {"OptionalSides", &SChapterSetting::OptionalSides},
    {"DailySweepCount", &SChapterSetting::DailySweepCount},
    {"Id", &SChapterSetting::Id},
    {"SweepRewardNums", &SChapterSetting::SweepRewardNums},
    {"Icon", &SChapterSetting::Icon},
    {"Group", &SChapterSetting::Group},
    {"DailyTaskCount", &SChapterSetting::DailyTaskCount},
    {"CityId", &SChapterSetting::CityId},
    {"Type", &SChapterSetting::Type},
    {"BaseId", &SChapterSetting::BaseId},
    {"PosX", &SChapterSetting::PosX},
    {"PosY", &SChapterSetting::PosY},
    {"TabIndex", &SChapterSetting::TabIndex},
    {"NeedReason", &SChapterSetting::NeedReason},
    {"SuccessRewardNums", &SChapterSetting::SuccessRewardNums},
    {"NeedData", &SChapterSetting::NeedData},
};

}  // namespace

void CDataSystem::LoadStageSettings() {
    auto rules = [](const rapidjson::Document&, int, SStageSetting& row) {
        if (row.PreviewFile.empty()) row.PreviewFile = row.BattleFile;
    };
    ReadPlainTable<SStageSetting>(ReadDataFile("json/StageSettings.json"), kStageMembers, m_store->stageTable,
                                  rules);
}

void CDataSystem::LoadStageGroupSettings() {
    ReadPlainTable<SStageGroupSetting>(ReadDataFile("json/StageGroupSettings.json"), kStageGroupMembers,
                                       m_store->stageGroupTable);
}

void CDataSystem::LoadStageRewardSettings() {
    ReadTableText<SStageRewardSetting>(ReadDataFile("json/StageRewardSettings.json"), kStageRewardMembers,
                                       SNoRules{}, [this](std::unique_ptr<SStageRewardSetting> row) {
                                           SStageRewardSetting* reward =
                                               OwnRow(m_store->stageRewardTable, std::move(row));
                                           m_store->stageRewardTable.ByType[reward->Type].push_back(reward);
                                       });
}

void CDataSystem::LoadChapterSettings() {
    // Whole groups (item id, count, first value) only: a short last group is ignored.
    auto rules = [](const rapidjson::Document& doc, int index, SChapterSetting& row) {
        const auto values = ReadMemberAs<std::vector<int>>(doc, index, "SweepRewardStrsPercent");
        for (size_t j = 0; j + 2 < values.size(); j += 3) {
            row.SweepRewardStrsPercent.emplace_back(values[j + 2], values[j], values[j + 1]);
        }
    };
    ReadPlainTable<SChapterSetting>(ReadDataFile("json/ChapterSettings.json"), kChapterMembers,
                                    m_store->chapterTable, rules);
}
