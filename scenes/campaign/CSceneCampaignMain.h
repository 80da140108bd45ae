#pragma once

#include <string>

#include "CSceneTmpForm.h"
#include "anim/CUI_ANIM.h"
#include "data/SBag.h"

class CBattleController;
class CBattleSumMap;
class CEntityStage;
class CLabel;
struct SChapterSetting;
struct SStageSetting;

// One campaign chapter's stages over a live preview of the selected stage's
// battle map: the list with stars and locks, the stage's name and
// introduction, fight, continue and the reward box. Selecting another stage
// hides the panels, loads its map (preloaded in the background) and shows
// them again; touches are locked meanwhile. Main thread only.
class CSceneCampaignMain : public CSceneTmpForm, public UI_ANIM::VCUIAnimEventReceive {
public:
    static constexpr const char* kName = "SceneCampaignMain";
    static constexpr const char* kForm = "form_campaign_main";
    static constexpr const char* kMapName = "BattleSumMap";
    static constexpr const char* kHideClip = "campaign_hide";
    static constexpr const char* kShowClip = "campaign_show";
    static constexpr uint32_t kSelectedColour = 0xff42d5ff;
    static constexpr uint32_t kLockedColour = 0xffb8b8b8;
    static constexpr uint32_t kOpenColour = 0xffffffff;
    // The first list position (from 1) that scrolls the list to its end.
    static constexpr int kScrollFromItem = 7;
    static constexpr float kInfoFade = 0.2f;

    // The stage switch: idle, hiding, loading the map, showing once the
    // loader is idle, and waiting for the panels to be back.
    enum ESwitch { kIdle = 0, kHiding = 1, kLoading = 2, kRevealing = 3, kShowing = 4 };

private:
    CEntityStage* m_stage = nullptr;
    CBattleController* m_controller = nullptr;
    CBattleSumMap* m_map = nullptr;
    const SStageSetting* m_selected = nullptr;
    const SChapterSetting* m_chapter = nullptr;
    CLabel* m_selectedLabel = nullptr;
    bool m_busy = false;
    int m_switch = kIdle;
    bool m_annotations = true;
    // The world-drawing suppression this screen raised and has not lowered.
    bool m_hidingWorld = false;
    bool m_receiving = false;
    bool m_leaveForChapters = false;
    // The reward box's list, alive while its screen shows it.
    SBag m_rewards;

    static void OnStageClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnFightClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRewardClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CBattleSumMap* GetMap() const;
    void FillStages();
    void RefreshStages();
    void SetSelectedLabels();
    // The fight panel stands beside the stage panel, whatever the form says.
    void PlaceFightBesideStages();
    void SetAnnotationLayers(bool visible);
    void RestartAnnotationLayers();
    void StopWeather();
    void LowerWorldHiding();
    void PlayClip(const char* clip);
    void StartStage();
    void AdvanceSwitch();

public:
    CSceneCampaignMain() { m_name = kName; }
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnReady() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    bool OnBack(CKernel* kernel) override;
    void OnAnimFinished(UI_ANIM::VCUIAnimState* state) override;

    // Starts the switch to the stage; false when busy, unknown or already selected.
    bool SelectStage(int stageId);
    const SStageSetting* GetSelectedStage() const { return m_selected; }
    const SChapterSetting* GetChapter() const { return m_chapter; }
    int GetSwitchState() const { return m_switch; }
    bool IsBusy() const { return m_busy; }
    bool AreAnnotationsShown() const { return m_annotations; }
    static bool IsLoaderIdle();
};
