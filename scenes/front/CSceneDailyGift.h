#pragma once

#include "CSceneBase.h"

class CElement;
class CEntityDailyReward;

// "SceneDailyGift" (form "form_dailygift"): the log-in calendar, one gift a
// server day in the order of the daily reward rows. The counting lives in
// the entity "DailyReward"; this screen shows the days and claims today's.
// It also keeps the main menu's gift button. Main thread only.
class CSceneDailyGift : public CSceneBase {
public:
    static constexpr const char* kName = "SceneDailyGift";
    static constexpr const char* kForm = "form_dailygift";

private:
    CEntityDailyReward* m_entity = nullptr;
    // The row of today's claimable day; null when nothing can be claimed.
    CElement* m_todayRow = nullptr;
    int m_todayIndex = -1;
    bool m_refreshPending = false;

    static void GuiEvent_OnClaimClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillDays();
    void Claim();

    // Whether the first menu refresh that could claim has opened the screen.
    static bool& OpenedOnce();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnExit() override;

    // The main menu's gift group: hidden once every gift is received, its dot
    // shown while one can be claimed; the first call of the process that can
    // claim opens this screen. Returns whether a gift can be claimed now.
    static bool RefreshDailyGiftButton(CKernel* kernel, CSceneBase* menu);
    // A new process: the screen may open by itself again.
    static void ResetProcessState() { OpenedOnce() = false; }

    CElement* GetTodayRow() const { return m_todayRow; }
};
