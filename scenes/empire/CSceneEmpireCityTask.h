#pragma once

#include "CSceneBase.h"
#include "empire/CEntityEmpire.h"

struct SCityTaskSetting;

// "SceneEmpireCityTask" (form "form_empire_city_task"): the pending task of
// one of the player's cities, a talk with up to three answers or a battle.
// Opened by the empire map with (int city id). Main thread only.
class CSceneEmpireCityTask : public CSceneBase {
public:
    static constexpr const char* kName = "SceneEmpireCityTask";
    static constexpr const char* kForm = "form_empire_city_task";
    static constexpr const char* kFinishedEvent = "SceneEvent_CityTaskFinished";
    enum EType : int { kTalk = 1, kBattle = 2 };

private:
    CEntityEmpire* m_empire = nullptr;
    CEntityEmpire::TTask m_task;
    const SCityTaskSetting* m_row = nullptr;
    int m_cityId = 0;

    void Close();
    void ShowGeneral();
    void OnTaskFinished(const CEntityEmpire::TTask& task, int option);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override;

    // Answer 0..2 of a talk.
    bool Answer(int index);
    // The battle of a battle task; false when none starts.
    bool StartBattle();
    int GetBattleStage() const;
};
