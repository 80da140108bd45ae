#pragma once

#include <vector>

#include "CSceneBase.h"

class CBankGeneralInfo;
class CEntityDailyTask;
struct SDailyTaskSetting;

// "SceneDailyTaskSelectGeneral" (form "form_dailytask_select_general"): the
// generals of one daily task (pointer argument 0, a task of the "DailyTask"
// entity) chosen by hand before it starts. Slots hold the chosen generals;
// the list holds the slot generals and every owned general free for a task.
// The task is looked up again by its uid on each use. Main thread only.
class CSceneDailyTaskSelectGeneral : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDailyTaskSelectGeneral";
    static constexpr const char* kForm = "form_dailytask_select_general";
    static constexpr float kProgressThreshold = 0.4f;
    static constexpr int kMaxSlots = 3;

private:
    CEntityDailyTask* m_entity = nullptr;
    int m_uid = 0;
    int m_sortOption = 0;
    std::vector<CBankGeneralInfo*> m_slots;
    std::vector<CBankGeneralInfo*> m_candidates;

    void ShowCandidates();
    void ShowMarks();
    void ShowPanel();
    void ChooseSortOption(int option);
    void Start();
    void Close();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;
    // Esc drops the choice as the window button does.
    bool OnBack(CKernel* kernel) override;

    // Empties the general's slot, or puts it in the first empty one (nothing when all are full).
    void Toggle(int generalId);
    // The slot generals' summed ability.
    int GetSum() const;
    const std::vector<CBankGeneralInfo*>& GetSlots() const { return m_slots; }
    const std::vector<CBankGeneralInfo*>& GetCandidates() const { return m_candidates; }
    int GetSortOption() const { return m_sortOption; }
};
