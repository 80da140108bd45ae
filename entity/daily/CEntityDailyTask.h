#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

struct SBag;
struct SDailyTaskSetting;
struct SEmpireBuildingSetting;

// The entity "DailyTask": today's tasks (sending generals away for a time) in
// list order, the day of the last refresh and the sweep counters by chapter.
// Days are the kernel's server days; nothing changes before the server's time
// is known. Main thread only.
class CEntityDailyTask : public IEntity, public IStore {
public:
    static constexpr const char* kName = "DailyTask";
    // The activity that doubles the rewards of tasks made while it runs.
    static constexpr int kDoubleRewardActivity = 2;
    static constexpr int kGeneralExp = 100;
    // Sweep results.
    static constexpr int kSwept = 0;
    static constexpr int kUnknownChapter = -1;
    static constexpr int kNoSweepsLeft = -2;
    static constexpr int kCannotPay = -3;

private:
    std::vector<Game::ProtoBuf::DailyTaskArgs> m_tasks;
    int m_refreshDay = 0;
    std::map<int, Game::ProtoBuf::DailySweepArgs> m_sweeps;
    std::mt19937 m_random{std::random_device{}()};
    // Whether the doubling activity ran at the last check.
    bool m_doubling = false;

    bool Synchronised() const;
    int64_t Now() const;
    // The player's empire building of Type 1; null without one.
    const SEmpireBuildingSetting* TaskBuilding() const;
    float CurrentRewardFactor() const;
    int64_t MakeUid(int64_t day);
    void CreateTask(const SDailyTaskSetting& row, int64_t day);
    // Brings the counters of other days to today.
    void ResetSweepDays();

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) override { CheckServerTime(); }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // The refresh of a new day, the sweep counters of other days and the
    // factor when the doubling activity starts or ends.
    void CheckServerTime() override;

    void SetRandomSeed(unsigned seed) { m_random.seed(seed); }
    const std::vector<Game::ProtoBuf::DailyTaskArgs>& GetTasks() const { return m_tasks; }
    const Game::ProtoBuf::DailyTaskArgs* FindTask(int uid) const;
    // The task itself, for the screens that choose its generals; null when absent.
    Game::ProtoBuf::DailyTaskArgs* FindTask(int uid);
    const SDailyTaskSetting* FindTaskRow(int id) const;
    int GetRefreshDay() const { return m_refreshDay; }

    // On a new day: keeps the started, uncollected tasks and tops the list
    // up from the task table by the empire building's quotas
    // ("SCENE_EVENT_DAILYTASK_REFRESH"). False when nothing was done.
    bool RefreshTasks();
    // Sends the generals on the task; false when it was started before or
    // their ability sum is below the row's RandMin.
    bool StartTask(int uid, const std::vector<int>& generalIds);
    // The same with the generals already listed in the task.
    bool StartTask(int uid);
    // Collects a task whose time has run: its rewards go to the corps and
    // into the bag (cleared first).
    bool ClaimTask(int uid, SBag* bag);
    bool IsGeneralDispatched(int generalId) const;
    // A started task's time has run and its reward waits to be collected.
    bool HasReminder() const;
    // Every task's factor follows whether the doubling activity runs now.
    void ApplyActivityFactor();

    // A sweep of the chapter: kSwept, or a refusal (nothing changed).
    int Sweep(int chapterId, SBag* bag);
    int GetSweepTimes(int chapterId) const;
    int GetSweepsLeft(int chapterId) const;
    // The day's sweeps of the chapter are all done.
    bool IsTaskDone(int chapterId) const { return GetSweepsLeft(chapterId) == 0; }
    // The record of the chapter; null before its first sweep.
    const Game::ProtoBuf::DailySweepArgs* FindSweepRecord(int chapterId) const;
    // The sweeps a day of all chapters together (the Type 1 building's; 0
    // without one) and those made today.
    int GetDailySweepTotal() const;
    int GetSweepsUsedToday() const;
};
