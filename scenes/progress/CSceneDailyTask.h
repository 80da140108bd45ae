#pragma once

#include <vector>

#include "CSceneBase.h"

namespace Game::ProtoBuf {
class DailyTaskArgs;
}

class CBankGeneralInfo;
class CEntityDailyTask;
class CRepeater;
struct SDailyTaskSetting;

// "SceneDailyTask" (form "form_daily_task"): today's dispatch tasks, the
// claimable ones first, then those not started, then the running ones, one
// card each. A card picks generals at one key (or opens the selection),
// starts the task and collects its reward when its time has run. The tasks
// live in the "DailyTask" entity; rows point into its list, which is shown
// again whenever the entity refreshes it. Main thread only.
class CSceneDailyTask : public CSceneBase {
public:
    using TTask = Game::ProtoBuf::DailyTaskArgs;
    static constexpr const char* kName = "SceneDailyTask";
    static constexpr const char* kForm = "form_daily_task";
    static constexpr const char* kSelectScene = "SceneDailyTaskSelectGeneral";
    static constexpr float kProgressThreshold = 0.3f;
    static constexpr int kFewRows = 4;

private:
    CEntityDailyTask* m_entity = nullptr;
    CRepeater* m_rows = nullptr;
    // Row i shows task i (the entity's own records).
    std::vector<TTask*> m_shown;

    void BuildList();
    void UpdateButtons(CElement* item, TTask& task, const SDailyTaskSetting& row, int ability);
    void StartCountdown(CElement* button, int uid);
    void OneKeyOrAccept(TTask* task);
    void Collect(TTask* task);
    void SaveProfile();
    int IndexOf(const TTask* task) const;
    TTask* TaskOf(const CElement* sender) const;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;

    // Refreshes row index; nothing for an index outside the list.
    void UpdateTask(int index);
    const std::vector<TTask*>& GetShown() const { return m_shown; }

    // The general of the id when it is owned and not removed; else null.
    static CBankGeneralInfo* CountedGeneral(CKernel* kernel, int generalId);
    // The summed ability the task shows: the stored one once started.
    static int ShownAbility(CKernel* kernel, const TTask& task);
    // The seconds until the task can be collected (0 when due; -1 when not running).
    static int SecondsLeft(CKernel* kernel, const TTask& task, const SDailyTaskSetting& row);
    // Fills a reward cell; count = int(factor x amount).
    static void FillReward(CKernel* kernel, CElement* cell, int itemId, int amount, float factor, bool masked);
};
