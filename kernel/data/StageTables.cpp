// Readers and lookups of the stage and chapter tables.

#include <algorithm>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"

namespace {

// Pairs each JSON member name with the row field it fills. The names are matched against the data
// file, so renaming a field in the code is harmless but changing the string loses the data. The
// order of entries has no link to the order of fields.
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

// Type matters beyond the row itself: the reader groups reward rows by it, and FindStageReward
// finds them through that grouping.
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

template <>
void CDataSystem::ReadTable<SStageTable>() {
    // A stage without a preview of its own uses its battle file. The rule needs both fields
    // already read from the row, so it can't take the place of the member list.
    auto rules = [](const rapidjson::Document&, int, SStageSetting& row) {
        if (row.PreviewFile.empty()) row.PreviewFile = row.BattleFile;
    };
    ReadPlainTable<SStageSetting>(ReadDataFile("json/StageSettings.json"), kStageMembers, m_store->stageTable,
                                  rules);
}

template <>
void CDataSystem::ReadTable<SStageGroupTable>() {
    ReadPlainTable<SStageGroupSetting>(ReadDataFile("json/StageGroupSettings.json"), kStageGroupMembers,
                                       m_store->stageGroupTable);
}

// Doesn't use ReadPlainTable because each row must also be entered in ByType. Rows of a type are
// appended as they are read, and FindStageReward counts by that position, so reordering rows of
// one type in the data changes what its codes refer to.
template <>
void CDataSystem::ReadTable<SStageRewardTable>() {
    ReadTableText<SStageRewardSetting>(ReadDataFile("json/StageRewardSettings.json"), kStageRewardMembers,
                                       SNoRules{}, [this](std::unique_ptr<SStageRewardSetting> row) {
                                           // The table takes ownership first and hands back a
                                           // plain pointer; the unique_ptr is moved from by then,
                                           // so the index has to use the returned pointer.
                                           SStageRewardSetting* reward =
                                               OwnRow(m_store->stageRewardTable, std::move(row));
                                           m_store->stageRewardTable.ByType[reward->Type].push_back(reward);
                                       });
}

template <>
void CDataSystem::ReadTable<SChapterTable>() {
    // Whole groups (item id, count, first value) only: a short last group is ignored.
    auto rules = [](const rapidjson::Document& doc, int index, SChapterSetting& row) {
        const auto values = ReadMemberAs<std::vector<int>>(doc, index, "SweepRewardStrsPercent");
        // Testing j + 2 against the size avoids subtracting from an unsigned size, which would
        // wrap for an empty list. The values 101, 5, 0, 102, 7, 1, 103 give two entries, and the
        // single 103 at the end is dropped.
        for (size_t j = 0; j + 2 < values.size(); j += 3) {
            // The entry takes the first value before the id and count, hence the index order 2, 0,
            // 1: the group 102, 7, 1 is stored as first value 1, id 102, count 7.
            row.SweepRewardStrsPercent.emplace_back(values[j + 2], values[j], values[j + 1]);
        }
    };
    ReadPlainTable<SChapterSetting>(ReadDataFile("json/ChapterSettings.json"), kChapterMembers,
                                    m_store->chapterTable, rules);
}

// ---- Lookups ----

void CDataSystem::GetStageSettings(std::vector<const SStageSetting*>& out,
                                   const TPredicate<SStageSetting>& predicate) const {
    out.clear();
    // The result keeps the order of the table's map; callers that need id order use
    // GetStagesOfChapter or sort it themselves.
    Collect(m_store->stageTable.Map, out, AcceptAll(predicate));
}

void CDataSystem::GetChapterStageSettings(std::vector<const SStageSetting*>& out, int chapterId) const {
    GetStageSettings(out, [chapterId](const SStageSetting* stage) { return stage->ChapterId == chapterId; });
}

// Selects the same stages as GetChapterStageSettings but sorts them by id, which GetStageIndex
// relies on for its numbering.
void CDataSystem::GetStagesOfChapter(std::vector<const SStageSetting*>& out, int chapterId) const {
    out.clear();
    Collect(m_store->stageTable.Map, out,
            [chapterId](const SStageSetting* stage) { return stage->ChapterId == chapterId; });
    SortById(out);
}

// A stage stores only its chapter's id, so the type is looked up through the chapter table for
// each stage. A stage whose chapter is not in the table is left out.
void CDataSystem::GetStagesOfChapterType(std::vector<const SStageSetting*>& out, int chapterType) const {
    out.clear();
    Collect(m_store->stageTable.Map, out, [this, chapterType](const SStageSetting* stage) {
        const SChapterSetting* chapter = FindRow(m_store->chapterTable.Map, stage->ChapterId);
        return chapter != nullptr && chapter->Type == chapterType;
    });
    SortById(out);
}

// The stage's place within its chapter, counted from 1 in id order: in a chapter with stages 201,
// 203 and 207, stage 203 gives 2. An unknown stage gives 0, which can't be confused with a real
// place.
int CDataSystem::GetStageIndex(int stageId) const {
    const SStageSetting* stage = FindRow(m_store->stageTable.Map, stageId);
    if (stage == nullptr) return 0;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapter(stages, stage->ChapterId);
    // Comparing pointers is enough, because the list holds the same row pointers as the map the
    // stage came from.
    const auto it = std::find(stages.begin(), stages.end(), stage);
    return it == stages.end() ? 0 : static_cast<int>(it - stages.begin()) + 1;
}

// Returns the first stage in map order whose ranges hold the value, so ranges shared by two stages
// are settled by that order. Zero and negative values match no stage.
const SStageSetting* CDataSystem::FindArenaSeasonStage(int value) const {
    if (value <= 0) return nullptr;
    for (const auto& [id, stage] : m_store->stageTable.Map) {
        if (InRange(stage->ArenaSeasonRngs, value)) return stage;
    }
    return nullptr;
}

// Gathers what the stage's reward bags contain. The flags are only ever raised and the ids only
// added, so the caller must initialise them, and may run several stages into the same variables.
// An unknown stage returns null and changes none of them. Both flags are plain bool references
// with type 2 first, so swapped arguments compile unnoticed.
const SStageSetting* CDataSystem::GetStageRewardSummary(int stageId, bool& hasType2, bool& hasType1,
                                                        std::set<int>& itemIds) const {
    const SStageSetting* stage = FindRow(m_store->stageTable.Map, stageId);
    if (stage == nullptr) return nullptr;
    // Starts at 1: the bag at index 0 is not part of the summary. A stage with one bag or none
    // therefore adds nothing.
    for (size_t i = 1; i < stage->RewardNums.size(); ++i) {
        const SBag& bag = stage->RewardNums[i];
        if (bag.GetCounter(2) > 0) hasType2 = true;
        if (bag.GetCounter(1) > 0) hasType1 = true;
        // The set keeps an item id once, even if several bags or entries name it; counts are not
        // looked at.
        for (const SIntTriple& item : bag.Items) itemIds.insert(item.Id);
    }
    return stage;
}

const SStageSetting* CDataSystem::FindStageById(int stageId) const {
    const auto found = m_store->stageTable.Map.find(stageId);
    return found != m_store->stageTable.Map.end() ? found->second : nullptr;
}

const SChapterSetting* CDataSystem::FindChapterById(int chapterId) const {
    const auto found = m_store->chapterTable.Map.find(chapterId);
    return found != m_store->chapterTable.Map.end() ? found->second : nullptr;
}

// The code is the reward type times 100 plus a row number from 1 to 99. 305 splits into type 3 and
// row 5, which is index 4 of that type's list. A type's rows after the 99th can't be reached this
// way.
const SStageRewardSetting* CDataSystem::FindStageReward(int code) const {
    const int row = code % 100;
    // Rejects codes such as 300, whose row part is 0, and negative codes, whose remainder is zero
    // or negative. Without this, row - 1 would index before the start of the list.
    if (row <= 0) return nullptr;
    const auto type = m_store->stageRewardTable.ByType.find(code / 100);
    if (type == m_store->stageRewardTable.ByType.end() || static_cast<int>(type->second.size()) < row)
        return nullptr;
    return type->second[row - 1];
}

// Does not clear the output, but sorts all of it by id, so entries already there are mixed in with
// the new ones. Pass an empty vector to get just this type.
void CDataSystem::GetChaptersOfType(std::vector<const SChapterSetting*>& out, int type) const {
    Collect(m_store->chapterTable.Map, out,
            [type](const SChapterSetting* chapter) { return chapter->Type == type; });
    SortById(out);
}

// Takes chapters of every type on the tab; like GetChaptersOfType it appends and then sorts the
// whole output.
void CDataSystem::GetChaptersOfTab(int tab, std::vector<const SChapterSetting*>& out) const {
    Collect(m_store->chapterTable.Map, out,
            [tab](const SChapterSetting* chapter) { return chapter->TabIndex == tab; });
    SortById(out);
}

// Chapters sharing a tab give one entry, and the std::set returns the tabs in ascending order.
// Tabs already in the set are kept.
void CDataSystem::GetChapterTabsOfType(std::set<int>& out, int type) const {
    for (const auto& [id, chapter] : m_store->chapterTable.Map) {
        if (chapter->Type == type) out.insert(chapter->TabIndex);
    }
}

// Appends the ids in map order, without the sorting that GetChaptersOfType does.
void CDataSystem::GetChapterIdsAt(std::vector<int>& out, int tab, int type, int difficulty) const {
    for (const auto& [id, chapter] : m_store->chapterTable.Map) {
        if (chapter->Type == type && chapter->TabIndex == tab && chapter->Difficulty == difficulty) {
            out.push_back(chapter->Id);
        }
    }
}

// Goes through the sorted list of the type, so if several chapters share the group and difficulty,
// the first in id order is returned. Null means no match.
const SChapterSetting* CDataSystem::FindChapter(int type, int group, int difficulty) const {
    std::vector<const SChapterSetting*> chapters;
    GetChaptersOfType(chapters, type);
    for (const SChapterSetting* chapter : chapters) {
        if (chapter->Group == group && chapter->Difficulty == difficulty) return chapter;
    }
    return nullptr;
}

const SChapterSetting* CDataSystem::FindCityChapter(int cityId) const {
    std::vector<const SChapterSetting*> chapters;
    // Only chapters of type 3 are searched, so a chapter of another type with this CityId is not
    // found.
    GetChaptersOfType(chapters, 3);
    for (const SChapterSetting* chapter : chapters) {
        if (chapter->CityId == cityId) return chapter;
    }
    return nullptr;
}

// The chapter's place among those of the same type and difficulty, counted from 1. It counts the
// lower ids instead of sorting: if ids 4, 9 and 12 share both values, chapter 9 has one before it
// and gives 2. An unknown chapter gives 0.
int CDataSystem::GetChapterIndex(int chapterId) const {
    const SChapterSetting* chapter = FindRow(m_store->chapterTable.Map, chapterId);
    if (chapter == nullptr) return 0;
    int before = 0;
    for (const auto& [id, other] : m_store->chapterTable.Map) {
        if (other->Type == chapter->Type && other->Difficulty == chapter->Difficulty &&
            other->Id < chapter->Id) {
            ++before;
        }
    }
    return before + 1;
}

// ---- Lookups over the data system ----

void GetStageSettings(const CDataSystem& data, std::vector<const SStageSetting*>& out,
                      const TDataPredicate<SStageSetting>& predicate) {
    data.GetStageSettings(out, predicate);
}

void GetChapterStageSettings(const CDataSystem& data, std::vector<const SStageSetting*>& out, int chapterId) {
    data.GetChapterStageSettings(out, chapterId);
}

void GetStagesOfChapter(const CDataSystem& data, std::vector<const SStageSetting*>& out, int chapterId) {
    data.GetStagesOfChapter(out, chapterId);
}

void GetStagesOfChapterType(const CDataSystem& data, std::vector<const SStageSetting*>& out,
                            int chapterType) {
    data.GetStagesOfChapterType(out, chapterType);
}

int GetStageIndex(const CDataSystem& data, int stageId) { return data.GetStageIndex(stageId); }

const SStageSetting* FindArenaSeasonStage(const CDataSystem& data, int value) {
    return data.FindArenaSeasonStage(value);
}

// Keeps the method's order of the two flags, type 2 before type 1.
const SStageSetting* GetStageRewardSummary(const CDataSystem& data, int stageId, bool& hasType2,
                                           bool& hasType1, std::set<int>& itemIds) {
    return data.GetStageRewardSummary(stageId, hasType2, hasType1, itemIds);
}

const SStageRewardSetting* FindStageReward(const CDataSystem& data, int code) {
    return data.FindStageReward(code);
}

const SStageSetting* FindStageById(const CDataSystem& data, int stageId) {
    return data.FindStageById(stageId);
}

const SChapterSetting* FindChapterById(const CDataSystem& data, int chapterId) {
    return data.FindChapterById(chapterId);
}

void GetChaptersOfType(const CDataSystem& data, std::vector<const SChapterSetting*>& out, int type) {
    data.GetChaptersOfType(out, type);
}

// Takes the tab before the output, while GetChaptersOfType takes the output before the type.
void GetChaptersOfTab(const CDataSystem& data, int tab, std::vector<const SChapterSetting*>& out) {
    data.GetChaptersOfTab(tab, out);
}

void GetChapterTabsOfType(const CDataSystem& data, std::set<int>& out, int type) {
    data.GetChapterTabsOfType(out, type);
}

// Tab, type and difficulty are all ints in that order, while FindChapter starts with the type; a
// mix-up compiles and merely finds other chapters or none.
void GetChapterIdsAt(const CDataSystem& data, std::vector<int>& out, int tab, int type, int difficulty) {
    data.GetChapterIdsAt(out, tab, type, difficulty);
}

const SChapterSetting* FindChapter(const CDataSystem& data, int type, int group, int difficulty) {
    return data.FindChapter(type, group, difficulty);
}

const SChapterSetting* FindCityChapter(const CDataSystem& data, int cityId) {
    return data.FindCityChapter(cityId);
}

int GetChapterIndex(const CDataSystem& data, int chapterId) { return data.GetChapterIndex(chapterId); }
