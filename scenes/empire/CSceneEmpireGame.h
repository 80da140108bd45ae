#pragma once

#include <utility>
#include <vector>

#include "empire/CSceneEmpireBase.h"
#include "empire/EmpireScreenRules.h"

class CPolyMapFeature;

// "SceneEmpireGame" (form "form_empire"): the empire's world map with its
// cities and wonders, the events panel with its two tabs, the invasion score
// bar, the gold bubble over the home city and the ways to the castle, the
// expeditions and the score ladder. A tapped city opens the screen of its
// type. Main thread only.
class CSceneEmpireGame : public CSceneEmpireBase {
public:
    static constexpr const char* kName = "SceneEmpireGame";
    static constexpr int kTaskBox = 66;
    static constexpr float kSlideTime = 0.1f;
    static constexpr float kGoldWait = 3.0f;
    static constexpr float kUnlockTime = 0.6f;
    enum EGold : int {
        kGoldNone = 0,
        kGoldWaiting = 1,
        kGoldShowing = 2,
        kGoldIdle = 3,
        kGoldCollecting = 4
    };

private:
    bool m_withArguments = false;
    int m_argumentInt = 0;
    bool m_argumentBool = false;
    int m_tab = 0;
    bool m_panelShown = true;
    bool m_sliding = false;
    float m_slideTime = 0.0f;
    float m_slideFrom = 0.0f;
    float m_slideTo = 0.0f;
    CElement* m_events = nullptr;
    int m_goldState = kGoldNone;
    float m_goldWait = 0.0f;
    float m_bobTime = 0.0f;
    float m_goldShowTime = 0.0f;
    float m_restLeft = 0.0f;
    float m_restTop = 0.0f;
    CElement* m_countdown = nullptr;
    // The cities whose unlock plays, with the time it has run.
    std::vector<std::pair<int, float>> m_unlocking;

    static void OnExpeditionClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnCastleClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnEventSwitchClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnScoreClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnTabClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnEventItemClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRootCityClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnMessageBox(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void OnCitySelected(CPolyMapFeature* feature);
    void ShowWonderTip(int wonderId);
    void RefreshTabs();
    void RefreshEvents();
    // An expedition event's dot: by its city's week and the day's sweeps.
    void ShowEventDot(CElement* dot, int cityId, int eventType) const;
    void RefreshScore();
    void SlidePanel(bool show);
    void UpdateGoldBubble(float dt);
    void RefreshCountdown();
    void StartCollect();
    // The cities unlocked since entry turn from their ring to the city.
    void PlayPendingUnlocks();
    void UpdateUnlocks(float dt);
    // The city's map point; false when the city has no point.
    bool CityPoint(int cityId, float& x, float& y) const;
    int CastleLevel() const;
    bool ArenaOpen() const;
    int64_t ServerTime() const;

public:
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnReady() override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // The tapped city's screen (nothing without the Empire's record of it).
    SEmpireDispatch DispatchCity(int cityId);
    void FocusEmpireCity(int cityId);
    bool IsPanelShown() const { return m_panelShown; }
    bool IsSliding() const { return m_sliding; }
    int GetTab() const { return m_tab; }
    int GetGoldState() const { return m_goldState; }
};
