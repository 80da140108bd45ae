#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "CSceneBase.h"
#include "anim/CUI_ANIM.h"

class CCorps;
class CElement;
class IActivities;

// "SceneMain": the hub the game opens on after loading and to which the mode
// screens return. It sends the player into the modes and services, keeps the
// daily-gift, privilege and activity badges current, asks the server once a
// server day for the enabled activities (a waiting box, then a retry prompt
// when no answer comes), warns of a newer version, shows the agreement while
// it is not accepted, checks a pending account deletion and asks before
// quitting. It hears the form's UI animation, when the form has one, while
// the form is loaded. Main thread only.
class CSceneMain : public CSceneBase, public UI_ANIM::VCUIAnimEventReceive {
public:
    static constexpr const char* kName = "SceneMain";
    static constexpr const char* kForm = "form_main";
    static constexpr int kClientVersion = 152700;
    // How long the waiting box waits for the activities.
    static constexpr float kActivityWait = 10.0f;
    static constexpr int64_t kDeletionGrace = 2592000;
    static constexpr int kQuitBoxId = 1;
    static constexpr int kDeletedBoxId = 65;
    static constexpr const char* kLeaderboard = "vesk_conquest1_high_scores";
    // The form's clip event after which the daily-gift button is refreshed.
    static constexpr const char* kAnimOk = "anim_ok";

private:
    IActivities* m_activities = nullptr;
    CCorps* m_corps = nullptr;
    CElement* m_privilegeDot = nullptr;
    bool m_giftRefreshPending = false;
    // The form's UI animation player this menu listens to; null when none.
    CUI_ANIM* m_animPlayer = nullptr;
    // Seconds the waiting box has been up; -1 while not waiting.
    float m_activityWait = -1.0f;

    // The server-corrected time of the last activity refresh, for every menu.
    static int64_t& LastActivityRefresh();

    void BindPlayerButtons();
    void BindDeveloperButtons();
    void RefreshDailyGift();
    void RefreshLocks();
    void OnActivityReply(int count, int minimumVersion);
    void OpenRetryPrompt();
    void ShowChapterTip(CElement* sender, bool moved);
    void OpenOnceTimeKnown(const std::string& name, const IVarSet& arguments);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnReady() override;
    void OnChildSceneClosed(const std::string& name) override;
    bool OnBack(CKernel* kernel) override;
    void OnServerTime(CKernel* kernel, int64_t serverTime) override;
    void OnExit() override;
    void OnAnimFinished(UI_ANIM::VCUIAnimState* /*state*/) override {}
    void OnAnimEvent(UI_ANIM::VCUIAnimState* state, const SUIAnimEvent& event) override;

    void PlayAnim(const char* name);
    void StopAnim(const char* name);
    void RefreshBoundLabel();
    void CheckAccountDeletion();
    void RefreshPrivilegeRedPoint();
    // The developer's values: the activity wait with two decimals.
    std::map<std::string, std::string> GetDebugValues() const;

    float GetActivityWait() const { return m_activityWait; }
    bool IsGiftRefreshPending() const { return m_giftRefreshPending; }
    // A new process: no activity refresh has happened yet.
    static void ResetProcessState() { LastActivityRefresh() = 0; }
};
