/*
 * Keeps a list of timed tasks for generals and the sweep counters by chapter, both turned over by
 * the server's day number. CheckServerTime drives the day change: it resets counters, rebuilds the
 * task list within the quotas of the Type 1 building, then adjusts the reward factor. A task moves
 * from created through StartTask to ClaimTask, and its starttime and finishtime fields alone tell
 * which state it is in. A collected task stays listed until the next refresh removes it. Rewards
 * go to the current corps, and the optional bag gets a copy of them.
 */
#include "daily/CEntityDailyTask.h"

#include <algorithm>
#include <climits>

#include "CKernel.h"
#include "SceneEvent.h"
#include "ServerDay.h"
#include "base/knLog.h"
#include "corps/CCorps.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "data/CDataSystem.h"
#include "data/EmpireTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "empire/CEntityEmpire.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"

namespace pb = Game::ProtoBuf;

namespace {

// Each day owns a block of 65536 uids, and the random part of 0 to 65534 stays inside it. Day 3
// gives uids from 196608 to 262142.
constexpr int64_t kUidSpan = 65536;
constexpr int kUidRandomMax = 65534;

// Zero in a time field means the step has not happened, so a task counts as started or collected
// only with a time above zero.
bool IsStarted(const pb::DailyTaskArgs& task) { return task.starttime() > 0; }
bool IsCollected(const pb::DailyTaskArgs& task) { return task.finishtime() > 0; }

// A time as the schema's int32 fields store it.
int32_t StoredTime(int64_t time) { return static_cast<int32_t>(std::clamp<int64_t>(time, 0, INT32_MAX)); }

}  // namespace

bool CEntityDailyTask::Synchronised() const { return m_kernel != nullptr && m_kernel->IsSynchronised(); }

int64_t CEntityDailyTask::Now() const { return m_kernel != nullptr ? m_kernel->GetServerTime() : 0; }

const SDailyTaskSetting* CEntityDailyTask::FindTaskRow(int id) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    for (const SDailyTaskSetting* row : data->GetDailyTaskTable().List) {
        if (row->Id == id) return row;
    }
    return nullptr;
}

// The empire keeps one building per Type, so the first match is the only one. Its row holds the
// task quotas and the daily sweep total; without it no tasks are made.
const SEmpireBuildingSetting* CEntityDailyTask::TaskBuilding() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const auto* empire =
        m_kernel != nullptr ? dynamic_cast<const CEntityEmpire*>(m_kernel->GetEntity("Empire")) : nullptr;
    if (data == nullptr || empire == nullptr) return nullptr;
    for (int id : empire->GetBuildings()) {
        const SEmpireBuildingSetting* row = FindRow(data->GetEmpireBuildingTable().Map, id);
        if (row != nullptr && row->Type == 1) return row;
    }
    return nullptr;
}

float CEntityDailyTask::CurrentRewardFactor() const {
    const auto* activities =
        m_kernel != nullptr ? dynamic_cast<const CEntityActivity*>(m_kernel->GetEntity("Activity")) : nullptr;
    return activities != nullptr && activities->IsActivityOpen(kDoubleRewardActivity) ? 2.0f : 1.0f;
}

void CEntityDailyTask::Load(const pb::ProgressArgs& progress) {
    m_tasks.assign(progress.dailytask().begin(), progress.dailytask().end());
    m_refreshDay = progress.dailytaskrefresh();
    m_sweeps.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // An empty chapter table proves nothing about a saved chapter, so the check is left out then.
    // Otherwise every sweep record would be dropped.
    const bool checked = data != nullptr && !data->GetChapterTable().Map.empty();
    for (const pb::DailySweepArgs& sweep : progress.dailysweep()) {
        if (checked && FindRow(data->GetChapterTable().Map, sweep.chapterid()) == nullptr) {
            KN_LOG_WARNING("DailyTask: sweeps of unknown chapter %d dropped", sweep.chapterid());
            continue;
        }
        m_sweeps[sweep.chapterid()] = sweep;
    }
    // Does nothing while the server's time is unknown. CheckServerTime repeats the reset later.
    ResetSweepDays();
}

void CEntityDailyTask::Save(pb::ProgressArgs* progress) const {
    for (const pb::DailyTaskArgs& task : m_tasks) *progress->add_dailytask() = task;
    progress->set_dailytaskrefresh(m_refreshDay);
    for (const auto& [chapter, sweep] : m_sweeps) *progress->add_dailysweep() = sweep;
}

void CEntityDailyTask::ResetSweepDays() {
    if (!Synchronised()) return;
    const int64_t today = DayNumber(Now());
    for (auto& [chapter, sweep] : m_sweeps) {
        // The endtime field holds a day number here, not a time. Any other day, earlier or later,
        // sets the counter back to zero.
        if (sweep.endtime() == today) continue;
        sweep.set_ntimes(0);
        sweep.set_endtime(today);
    }
}

void CEntityDailyTask::CheckServerTime() {
    ResetSweepDays();
    RefreshTasks();
    const bool doubling = CurrentRewardFactor() > 1.0f;
    // Tasks made by the refresh above already carry the current factor, so the whole list is
    // rewritten only when the activity starts or ends.
    if (doubling != m_doubling) ApplyActivityFactor();
}

const pb::DailyTaskArgs* CEntityDailyTask::FindTask(int uid) const {
    for (const pb::DailyTaskArgs& task : m_tasks) {
        if (task.uid() == uid) return &task;
    }
    return nullptr;
}

pb::DailyTaskArgs* CEntityDailyTask::FindTask(int uid) {
    for (pb::DailyTaskArgs& task : m_tasks) {
        if (task.uid() == uid) return &task;
    }
    return nullptr;
}

int64_t CEntityDailyTask::MakeUid(int64_t day) {
    // Computed in 64 bits; a day past the int32 range keeps the last base
    // that fits, so the uid stays unique though it no longer names its day.
    const int64_t base = std::min<int64_t>(day * kUidSpan, INT32_MAX - kUidRandomMax);
    std::uniform_int_distribution<int> pick(0, kUidRandomMax);
    for (;;) {
        const int64_t uid = base + pick(m_random);
        // Zero is refused because it is what an unset uid reads as, and day 0 could draw it. The
        // loop ends because the task list is far smaller than the 65535 possible draws.
        if (uid != 0 && FindTask(static_cast<int>(uid)) == nullptr) return uid;
    }
}

// Fixes a task's random parts when it is made: the ability type from 1 to 4 and which one of the
// row's items it may pay. They are stored with the task, so loading a save does not draw them
// again.
void CEntityDailyTask::CreateTask(const SDailyTaskSetting& row, int64_t day) {
    pb::DailyTaskArgs task;
    task.set_uid(static_cast<int32_t>(MakeUid(day)));
    task.set_id(row.Id);
    task.set_abilitytype(std::uniform_int_distribution<int>(1, 4)(m_random));
    const auto items = static_cast<int>(row.RewardNums.Items.size());
    // An index of -1 marks a row without items; ClaimTask then pays no item.
    task.set_itemindex(items > 0 ? std::uniform_int_distribution<int>(0, items - 1)(m_random) : -1);
    task.set_rewardfactor(CurrentRewardFactor());
    m_tasks.push_back(task);
}

bool CEntityDailyTask::RefreshTasks() {
    if (!Synchronised()) return false;
    const int64_t today = DayNumber(Now());
    if (today == m_refreshDay) return false;
    // The day is recorded before the list is built, so further calls on the same day return false
    // even if no building was found.
    m_refreshDay = static_cast<int>(std::min<int64_t>(today, INT32_MAX));
    // Tasks under way or waiting to be collected survive the change of day. Those never started
    // and those already collected go.
    std::erase_if(m_tasks,
                  [](const pb::DailyTaskArgs& task) { return !IsStarted(task) || IsCollected(task); });

    const CDataSystem* data = m_kernel->GetDataSystem();
    const SEmpireBuildingSetting* building = TaskBuilding();
    if (data != nullptr && building != nullptr) {
        std::vector<const SDailyTaskSetting*> rows(data->GetDailyTaskTable().List.begin(),
                                                   data->GetDailyTaskTable().List.end());
        // The shuffle followed by a stable sort leaves rows of equal Type and Level in random
        // order. The quotas below take rows from the front, so this order decides which of them
        // become tasks today.
        std::shuffle(rows.begin(), rows.end(), m_random);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SDailyTaskSetting* a, const SDailyTaskSetting* b) {
                             return a->Type != b->Type ? a->Type < b->Type : a->Level < b->Level;
                         });
        // The kept tasks count toward today's quotas.
        int shardTasks = 0;
        std::map<int, int> perLevel;
        std::set<int> shardRows;
        for (const pb::DailyTaskArgs& task : m_tasks) {
            const SDailyTaskSetting* row = FindTaskRow(task.id());
            if (row == nullptr) continue;
            if (row->Type == 1) {
                ++shardTasks;
                shardRows.insert(row->Id);
            } else if (row->Type == 2) {
                ++perLevel[row->Level];
            }
        }
        for (const SDailyTaskSetting* row : rows) {
            if (row->Type == 1) {
                // The insert fails for a row that a kept task already uses, so a Type 1 row is not
                // listed twice. The quota is tested first, so a row beyond it does not enter the
                // set.
                if (shardTasks >= building->ShardTaskCount || !shardRows.insert(row->Id).second) continue;
                ++shardTasks;
            } else if (row->Type == 2) {
                const int level = row->Level;
                // Levels count from 1 and the quotas from index 0. With quotas of 3 and 2, level 2
                // may have 2 tasks, and level 3 has no entry and gets none.
                const int quota = level >= 1 && level <= static_cast<int>(building->DailyTaskCount.size())
                                      ? building->DailyTaskCount[level - 1]
                                      : 0;
                if (perLevel[level] >= quota) continue;
                ++perLevel[level];
            } else {
                continue;
            }
            CreateTask(*row, today);
        }
    }
    RaiseSceneEvent("SCENE_EVENT_DAILYTASK_REFRESH", this);
    return true;
}

// Adds up the generals' ability of the type drawn for the task and compares the sum with RandMin.
// With a RandMin of 500, abilities of 300 and 150 are refused and the task stays unchanged. Every
// id passed is stored, also one that added nothing because its general is locked or gone.
bool CEntityDailyTask::StartTask(int uid, const std::vector<int>& generalIds) {
    auto found =
        std::find_if(m_tasks.begin(), m_tasks.end(), [uid](const auto& task) { return task.uid() == uid; });
    if (found == m_tasks.end() || IsStarted(*found) || IsCollected(*found)) return false;
    const SDailyTaskSetting* row = FindTaskRow(found->id());
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (row == nullptr || corps == nullptr) return false;
    int64_t ability = 0;
    // A removed general counts nothing.
    for (int id : generalIds) {
        const CBankGeneralInfo* general = corps->GetBanks().GetGeneralBank().GetGeneral(id);
        if (general != nullptr && !general->IsLocked()) ability += general->GetAbility(found->abilitytype());
    }
    if (ability < row->RandMin) return false;
    found->clear_generallist();
    for (int id : generalIds) found->add_generallist(id);
    // The sum is built in 64 bits and cut to the field's range. ClaimTask compares this stored
    // value with RandMax, so later changes to the generals do not alter the result.
    found->set_ability(static_cast<int32_t>(std::min<int64_t>(ability, INT32_MAX)));
    found->set_starttime(StoredTime(Now()));
    return true;
}

bool CEntityDailyTask::HasReminder() const {
    if (!Synchronised()) return false;
    const int64_t now = Now();
    return std::any_of(m_tasks.begin(), m_tasks.end(), [this, now](const pb::DailyTaskArgs& task) {
        const SDailyTaskSetting* row = IsStarted(task) && !IsCollected(task) ? FindTaskRow(task.id()) : nullptr;
        // Widened to 64 bits, because a start time near the int32 limit plus the row's duration
        // would overflow.
        return row != nullptr && now >= int64_t{task.starttime()} + row->Times;
    });
}

bool CEntityDailyTask::StartTask(int uid) {
    const pb::DailyTaskArgs* task = FindTask(uid);
    if (task == nullptr) return false;
    // The list is copied first, since the other overload clears the task's own list before filling
    // it from its argument.
    const std::vector<int> generals(task->generallist().begin(), task->generallist().end());
    return StartTask(uid, generals);
}

// Pays a task once its start time plus the row's Times has been reached. All refusals come before
// the first change, so a false result leaves the task and the corps as they were.
bool CEntityDailyTask::ClaimTask(int uid, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    auto found =
        std::find_if(m_tasks.begin(), m_tasks.end(), [uid](const auto& task) { return task.uid() == uid; });
    if (found == m_tasks.end() || !IsStarted(*found) || IsCollected(*found)) return false;
    const SDailyTaskSetting* row = FindTaskRow(found->id());
    CCorps* corps = GetCurrentCorps(m_kernel);
    const int64_t now = Now();
    if (row == nullptr || corps == nullptr || now < int64_t{found->starttime()} + row->Times) return false;
    // Marks the task as collected before anything is paid, so a second claim is refused above.
    found->set_finishtime(StoredTime(now));
    if (auto* achievements = dynamic_cast<CEntityAchievement*>(m_kernel->GetEntity("Achievement")))
        achievements->AddProgress(1, 60, 1);

    const float factor = found->rewardfactor();
    SBag reward;
    // Amounts are scaled and then cut to whole numbers. A counter of 50 pays 100 at a factor of 2.
    // The factor is the one stored in the task, not the one that holds now.
    reward.AddByType(1, static_cast<int>(factor * static_cast<float>(row->RewardNums.GetCounter(1))));
    reward.AddByType(2, static_cast<int>(factor * static_cast<float>(row->RewardNums.GetCounter(2))));
    const int index = found->itemindex();
    // The drawn item is a bonus for an ability sum that reaches RandMax. The index comes from the
    // save, so it is checked against the row's present list, which may be shorter.
    if (found->ability() >= row->RandMax && index >= 0 &&
        index < static_cast<int>(row->RewardNums.Items.size())) {
        const SIntTriple& item = row->RewardNums.Items[index];
        reward.AddByType(item.Id, static_cast<int>(factor * static_cast<float>(item.Count)));
    }
    // The fragments belong to the first general in the list, whose id serves as the type in the
    // bag.
    if (row->FragmentNum > 0 && found->generallist_size() > 0)
        reward.AddByType(found->generallist(0),
                         static_cast<int>(factor * static_cast<float>(row->FragmentNum)));
    corps->ApplyBag(reward);
    // Every listed general still in the bank gains the experience; an id no longer there is passed
    // over.
    for (int id : found->generallist()) {
        if (CBankGeneralInfo* general = corps->GetBanks().GetGeneralBank().GetGeneral(id))
            general->SetTotalExp(general->GetTotalExp() + kGeneralExp);
    }
    if (bag != nullptr) *bag = reward;
    return true;
}

// A general counts as sent away as soon as an uncollected task lists it, even if that task has not
// started. Collecting the task releases the general.
bool CEntityDailyTask::IsGeneralDispatched(int generalId) const {
    return std::any_of(m_tasks.begin(), m_tasks.end(), [generalId](const pb::DailyTaskArgs& task) {
        return !IsCollected(task) && std::find(task.generallist().begin(), task.generallist().end(),
                                               generalId) != task.generallist().end();
    });
}

// Rewrites the factor of every task, started ones included, and records the state so that
// CheckServerTime does not call again until it changes.
void CEntityDailyTask::ApplyActivityFactor() {
    const float factor = CurrentRewardFactor();
    m_doubling = factor > 1.0f;
    for (pb::DailyTaskArgs& task : m_tasks) task.set_rewardfactor(factor);
}

int CEntityDailyTask::GetSweepTimes(int chapterId) const {
    const auto found = m_sweeps.find(chapterId);
    return found != m_sweeps.end() ? found->second.ntimes() : 0;
}

int CEntityDailyTask::GetSweepsLeft(int chapterId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SChapterSetting* chapter =
        data != nullptr ? FindRow(data->GetChapterTable().Map, chapterId) : nullptr;
    if (chapter == nullptr) return 0;
    // Two limits apply and the smaller one counts. With 3 sweeps for the chapter and 1 made, 2
    // remain; with 10 for the building and 9 used over all chapters, 1 remains, so the answer is
    // 1.
    const int ofChapter = chapter->DailySweepCount - GetSweepTimes(chapterId);
    const int ofBuilding = GetDailySweepTotal() - GetSweepsUsedToday();
    return std::max(0, std::min(ofChapter, ofBuilding));
}

const pb::DailySweepArgs* CEntityDailyTask::FindSweepRecord(int chapterId) const {
    const auto found = m_sweeps.find(chapterId);
    return found != m_sweeps.end() ? &found->second : nullptr;
}

int CEntityDailyTask::GetDailySweepTotal() const {
    const SEmpireBuildingSetting* building = TaskBuilding();
    return building != nullptr ? building->DailySweepCount : 0;
}

int CEntityDailyTask::GetSweepsUsedToday() const {
    int total = 0;
    for (const auto& [id, sweep] : m_sweeps) total += sweep.ntimes();
    return total;
}

int CEntityDailyTask::Sweep(int chapterId, SBag* bag) {
    if (bag != nullptr) bag->Clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SChapterSetting* chapter =
        data != nullptr ? FindRow(data->GetChapterTable().Map, chapterId) : nullptr;
    if (chapter == nullptr) return kUnknownChapter;
    // Without this reset, counters of an earlier day could refuse the first sweep of today.
    ResetSweepDays();
    if (GetSweepTimes(chapterId) >= chapter->DailySweepCount) return kNoSweepsLeft;
    CCorps* corps = GetCurrentCorps(m_kernel);
    if (corps == nullptr || !corps->CanAfford(chapter->SweepCostNums) || !corps->Pay(chapter->SweepCostNums))
        return kCannotPay;
    SBag reward = chapter->SweepRewardNums;
    std::uniform_int_distribution<int> percent(0, 99);
    for (const SIntTriple& item : chapter->SweepRewardStrsPercent) {
        // The draw runs from 0 to 99, so a First of 30 hits 30 times in 100, 100 hits every time
        // and 0 never does.
        if (percent(m_random) < item.First) reward.AddByType(item.Id, item.Count);
    }
    corps->ApplyBag(reward);
    // The first sweep of a chapter creates its record here, with a count of zero that then becomes
    // 1.
    pb::DailySweepArgs& sweep = m_sweeps[chapterId];
    sweep.set_chapterid(chapterId);
    sweep.set_endtime(DayNumber(Now()));
    sweep.set_ntimes(sweep.ntimes() + 1);
    if (bag != nullptr) *bag = reward;
    // Saves after the cost, the reward and the counter have all changed, so the stored state does
    // not hold one without the others.
    if (CDataSystem* saving = m_kernel->GetDataSystem()) saving->SaveAll();
    return kSwept;
}
