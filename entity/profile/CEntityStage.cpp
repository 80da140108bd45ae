/*
 * Turns the saved stage list into records by stage id, answers what is locked, open, cleared or
 * still to be rewarded, and sends the player into a new or a saved battle. Reads of a status go
 * through GetStatus, which takes the record first and the table row second; outside the loop of
 * Load, changes go through RecordOf, which makes a missing record from that same answer. Ask
 * GetStageRewards before RecordStage: once the bits of a clear are recorded, their goal rows no
 * longer count as due. The chapter marks are kept apart from the records, and Load and Save leave
 * them alone.
 */
#include "profile/CEntityStage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CBattleFile.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "base/knLog.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "file/knFileUtils.h"
#include "ports/IGuideSystem.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CEntityRogue.h"
#include "save/BattleSaveNames.h"
#include "util/CVarSet.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kCampaignChapterType = 1;
constexpr int kStageAction = 1;
constexpr int kStageStarted = 1;
constexpr int kGoldType = 2;
constexpr int kThroughLoading = 2;
constexpr const char* kBattleScene = "SceneBattleGame";

// Null without a kernel, a data system or a row for the id, so a row in hand also proves that the
// kernel is there.
const SStageSetting* StageRow(const CKernel* kernel, int stageId) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    return data != nullptr ? FindRow(GetDataTable<SStageTable>(*data).Map, stageId) : nullptr;
}

}  // namespace

void CEntityStage::Load(const pb::ProgressArgs& progress) {
    m_records.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // Without the stage table every element is kept as it was saved.
    const bool checked = data != nullptr && !GetDataTable<SStageTable>(*data).Map.empty();
    for (const pb::StageArgs& element : progress.stages()) {
        const SStageSetting* row =
            checked ? FindRow(GetDataTable<SStageTable>(*data).Map, element.id()) : nullptr;
        if (checked && row == nullptr) {
            KN_LOG_WARNING("Stage: unknown stage %d dropped", element.id());
            continue;
        }
        // A second element with the same id lands in the same record: its status replaces the
        // earlier one, while its country bits are added.
        TRecord& record = m_records[element.id()];
        record.set_id(element.id());
        record.set_status(element.status());
        // One element per country: a later one of the same country adds its bits.
        for (const pb::ItemArgs& country : element.countryrecords()) MergeCountry(record, country);
        if (record.status() < 0 && row != nullptr && row->Unlocked) record.set_status(0);
        // The test for a status above 0 must stay: -1 has every bit set, so a locked stage would
        // otherwise pass the bit test. A cleared rogue stage saved as 0x102 becomes 0x101; in
        // other chapters the same bit is a plain star and is kept.
        if (row != nullptr && record.status() > 0 && (record.status() & kOldDoneBit) != 0) {
            const SChapterSetting* chapter = FindChapterById(*data, row->ChapterId);
            if (chapter != nullptr && chapter->Type == CEntityRogue::kRogueChapterType)
                record.set_status((record.status() & ~kOldDoneBit) | kDoneBit);
        }
    }
    // A locked stage of the table opens once every stage before it is
    // cleared, also one with no saved record (added by a content update).
    if (!checked) return;
    std::vector<int> opened;
    for (const auto& [id, row] : GetDataTable<SStageTable>(*data).Map) {
        // Stages without previous ids are skipped here because all_of is true for an empty list
        // and would open them all.
        if (row == nullptr || row->PreviousIds.empty() || GetStatus(id) >= 0) continue;
        const bool ready = std::all_of(row->PreviousIds.begin(), row->PreviousIds.end(),
                                       [this](int previous) { return IsStageCleared(previous); });
        if (ready) opened.push_back(id);
    }
    // Status 0 is open but not cleared, so opening one stage cannot make the next in the chain
    // ready in the same pass.
    for (const int id : opened) RecordOf(id).set_status(0);
}

void CEntityStage::Save(pb::ProgressArgs* progress) const {
    for (const auto& [id, record] : m_records) {
        pb::StageArgs* element = progress->add_stages();
        element->set_id(id);
        element->set_status(record.status());
        // The record is const and its countries stand in the order they were first earned, so
        // pointers are sorted instead of the elements.
        std::vector<const pb::ItemArgs*> countries;
        for (const pb::ItemArgs& country : record.countryrecords()) countries.push_back(&country);
        std::sort(countries.begin(), countries.end(),
                  [](const pb::ItemArgs* a, const pb::ItemArgs* b) { return a->id() < b->id(); });
        for (const pb::ItemArgs* country : countries) *element->add_countryrecords() = *country;
    }
}

void CEntityStage::MergeCountry(TRecord& record, const pb::ItemArgs& country) {
    for (pb::ItemArgs& entry : *record.mutable_countryrecords()) {
        if (entry.id() == country.id()) {
            // Bits are joined, never replaced: 0x1 from one clear and 0x4 from a later one give
            // 0x5, so a weaker clear takes nothing away.
            entry.set_count(entry.count() | country.count());
            return;
        }
    }
    pb::ItemArgs* added = record.add_countryrecords();
    added->set_id(country.id());
    added->set_count(country.count());
}

const CEntityStage::TRecord* CEntityStage::FindRecord(int stageId) const {
    const auto found = m_records.find(stageId);
    return found != m_records.end() ? &found->second : nullptr;
}

CEntityStage::TRecord& CEntityStage::RecordOf(int stageId) {
    // The status must be read before the record is inserted. Afterwards GetStatus would find the
    // new, empty record and no longer look at the row, and a locked stage would lose its -1.
    const int status = GetStatus(stageId);
    TRecord& record = m_records[stageId];
    record.set_id(stageId);
    if (!record.has_status()) record.set_status(status);
    return record;
}

int CEntityStage::GetStatus(int stageId) const {
    if (const TRecord* record = FindRecord(stageId)) return record->status();
    // A stage the table opens from the start is open without a record.
    const SStageSetting* row = StageRow(m_kernel, stageId);
    return row != nullptr && row->Unlocked ? 0 : -1;
}

bool CEntityStage::UnlockStage(int stageId) {
    if (GetStatus(stageId) >= 0) return true;
    // An id without a row has no previous stages to check and opens at once.
    if (const SStageSetting* row = StageRow(m_kernel, stageId)) {
        for (int previous : row->PreviousIds) {
            if (!IsStageCleared(previous)) return false;
        }
    }
    RecordOf(stageId).set_status(0);
    return true;
}

// The star bits in the status are lost, but the country elements keep theirs. A record that is
// still locked opens too.
bool CEntityStage::ReopenStage(int stageId) {
    if (FindRecord(stageId) == nullptr) return false;
    RecordOf(stageId).set_status(0);
    return true;
}

bool CEntityStage::RecordStage(int stageId, int countryId, int stars) {
    TRecord& record = RecordOf(stageId);
    const bool first = record.status() <= 0;
    // A status of -1 is first replaced by 0, since any bits joined to -1 leave it -1. With stars
    // 0x3 a locked stage becomes 0x103; a later clear with 0x4 makes it 0x107.
    record.set_status((first ? 0 : record.status()) | kClearedBit | stars);
    if (countryId != 0) {
        pb::ItemArgs country;
        country.set_id(countryId);
        country.set_count(stars);
        MergeCountry(record, country);
    }
    return first;
}

void CEntityStage::MarkStageDone(int stageId) {
    TRecord& record = RecordOf(stageId);
    // An open or locked stage counts as cleared by this as well: 0 and -1 both become 0x101, while
    // 0x104 becomes 0x105.
    record.set_status((record.status() > 0 ? record.status() : kClearedBit) | kDoneBit);
}

void CEntityStage::SetChapterUnlocked(int chapterId, bool unlocked) {
    if (unlocked) {
        m_unlockedChapters.insert(chapterId);
    } else {
        m_unlockedChapters.erase(chapterId);
    }
}

bool CEntityStage::IsChapterUnlocked(int chapterId) const {
    if (m_unlockedChapters.count(chapterId) > 0) return true;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return false;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapter(*data, stages, chapterId);
    for (const SStageSetting* stage : stages) {
        if (GetStatus(stage->Id) >= 0) return true;
    }
    return false;
}

bool CEntityStage::IsChapterStageCleared(int chapterId, int index) const {
    const auto found = m_clearedStages.find(chapterId);
    // A mark set by hand answers first and needs no table; without one the index is a position in
    // the chapter's stage list.
    if (found != m_clearedStages.end() && found->second.count(index) > 0) return true;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // A negative index has to stop here, as the cast to size_t below would turn it into a huge
    // one.
    if (data == nullptr || index < 0) return false;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapter(*data, stages, chapterId);
    return static_cast<size_t>(index) < stages.size() && IsStageCleared(stages[index]->Id);
}

void CEntityStage::SetChapterStageCleared(int chapterId, int index, bool cleared) {
    if (cleared) {
        // Erasing looks the chapter up instead of using the index operator, so that no empty set
        // is left behind.
        m_clearedStages[chapterId].insert(index);
    } else if (const auto found = m_clearedStages.find(chapterId); found != m_clearedStages.end()) {
        found->second.erase(index);
    }
}

bool CEntityStage::IsChapterCompleted(int chapterId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return false;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapter(*data, stages, chapterId);
    return stages.empty() || IsStageCleared(stages.back()->Id);
}

bool CEntityStage::IsStagePerfect(int stageId) const {
    const SStageSetting* row = StageRow(m_kernel, stageId);
    const int status = GetStatus(stageId);
    if (row == nullptr || status <= 0) return false;
    // The status is a signed int, so at most 31 goals (bits 0 to 30) fit.
    const int goals = std::min<int>(static_cast<int>(row->RewardNums.size()), 31);
    // Three goals give (1 << 3) - 1 = 7: a status of 0x107 is perfect, 0x103 is not. The full
    // count is handled apart because 1 << 31 does not fit an int. Without goals the mask is 0 and
    // any cleared stage is perfect.
    const int every = goals >= 31 ? 0x7fffffff : (1 << goals) - 1;
    return (status & every) == every;
}

bool CEntityStage::GetStageRewards(int stageId, int goalMask, int countryId, SBag& bag) const {
    // Emptied before the checks, so a false return leaves an empty bag and not the caller's old
    // content.
    bag.Clear();
    const SStageSetting* row = StageRow(m_kernel, stageId);
    const int status = GetStatus(stageId);
    if (row == nullptr || status < 0) return false;
    int countryEarned = 0;
    // Without an element for the country its earned bits stay 0, and every selected row is due for
    // it.
    if (const TRecord* record = countryId > 0 ? FindRecord(stageId) : nullptr) {
        for (const pb::ItemArgs& country : record->countryrecords())
            if (country.id() == countryId) countryEarned = country.count();
    }
    const int rows = std::min<int>(static_cast<int>(row->RewardNums.size()), 31);
    for (int i = 0; i < rows; ++i) {
        const int bit = 1 << i;
        // The loop ends at bit 30 at the latest, so kNoGoalMask, which holds bit 31 alone, is not
        // 0 and yet matches no row.
        if (goalMask != 0 && (goalMask & bit) == 0) continue;
        // With status 0x101, mask 0x3 and no country, row 0 is earned and left out and row 1 is
        // added. A country that has not earned bit 0 itself gets row 0 too.
        const bool due = (status & bit) == 0 || (countryId > 0 && (countryEarned & bit) == 0);
        if (due) bag.Add(row->RewardNums[static_cast<std::size_t>(i)]);
    }
    if (status > 0 && !row->RewardNums.empty()) {
        const float gold = static_cast<float>(row->RewardNums.front().GetCounter(kGoldType));
        // Set, not added: this replaces the gold of the rows above, and it applies even when no
        // row was due. The cast cuts the fraction: 25 gold at a rate of 0.5 gives 12.
        bag.Counters[kGoldType] = static_cast<int>(gold * row->RewardRepeatRate);
    }
    return true;
}

int CEntityStage::GetProgressStageId() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return 0;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapterType(*data, stages, kCampaignChapterType);
    int progress = 0;
    for (const SStageSetting* stage : stages)
        if (stage->Id > progress && GetStatus(stage->Id) >= 0) progress = stage->Id;
    return progress;
}

bool CEntityStage::StartStage(int stageId) {
    const SStageSetting* row = StageRow(m_kernel, stageId);
    if (row == nullptr || GetStatus(stageId) < 0) return false;
    ISceneManager* manager = m_kernel->GetSceneManager();
    // Checked before the start is posted, so no start is reported for a battle that cannot open.
    if (manager == nullptr) return false;
    // A conquest stage posts its start once the player's side is chosen.
    if (row->ConquestId == 0) {
        if (IUserActions* actions = GetUserActions(m_kernel))
            actions->PostStageAction(kStageAction, stageId, 0, kStageStarted, 0);
    }
    // A row without a file falls back to a name made from the id: stage 12 opens
    // battle/battle12.btlx.
    const std::string file =
        row->BattleFile.empty() ? "battle/battle" + std::to_string(stageId) + ".btlx" : row->BattleFile;
    if (IGuideSystem* guide = m_kernel->GetGuideSystem()) guide->ClearGuide();
    CVarSet arguments;
    CVarSet::AddString(arguments, file.c_str());
    CVarSet::AddInt(arguments, stageId);
    manager->ChangeScene(kBattleScene, arguments, kThroughLoading);
    return true;
}

bool CEntityStage::LoadBattleSave(int gameMode, int stageId) {
    const std::string name = BattleSaves::SaveFileName(GameModeFromInt(gameMode), stageId);
    knFileUtils* files = knFileUtils::GetInstance();
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (name.empty() || files == nullptr || manager == nullptr) return false;
    const std::string path = files->GetWritablePath(name);
    if (!files->IsFileExist(path)) {
        KN_LOG_WARNING("Stage: no battle save %s to resume", name.c_str());
        return false;
    }
    // A save that does not read stays where it is, for the player to start anew.
    pb::BattleArgs battle;
    // The battle read here only proves that the file is good and is then dropped; the scene gets
    // the path.
    if (!CBattleFile::LoadBattle(path, &battle)) {
        KN_LOG_WARNING("Stage: the battle save %s does not read; it is not resumed", name.c_str());
        return false;
    }
    // Comes after all checks, so a failed resume leaves the running guidance as it was.
    if (IGuideSystem* guide = m_kernel->GetGuideSystem()) guide->ClearGuide();
    // The save names its stage itself.
    CVarSet arguments;
    CVarSet::AddString(arguments, path.c_str());
    manager->ChangeScene(kBattleScene, arguments, kThroughLoading);
    return true;
}
