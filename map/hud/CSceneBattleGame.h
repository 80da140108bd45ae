#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CMapGameTool.h"
#include "CSceneMVC.h"
#include "movie/MoviePorts.h"
#include "ports/IController.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleGameController;
class CBattleGameMap;
class CBattleInfo;
class CBattleLegionInfo;
struct SBattleRequirement;
class CElement;
class IScene;
class IVarSet;

// The interactive battle: holds the battle map, starts the battle through
// the kernel's game controller, shows the HUD form and keeps it in step
// with the controller's numbered events; taps go to the map's tool, the
// HUD's buttons become commands and screens. Main thread only.
class CSceneBattleGame : public CSceneMapContainer, public IObserver, public IMovieInvokeHandler {
public:
    static constexpr const char* kName = "SceneBattleGame";
    static constexpr const char* kForm = "form_battle_game";
    static constexpr int kFuncButtons = 25;
    static constexpr int kMsgBoxRemoveBuilding = 60;
    static constexpr int kMsgBoxExitBattle = 62;
    static constexpr int kMsgBoxSaveError = 68;
    static constexpr float kDropInterval = 0.3f;
    static constexpr float kMaxReplaySpeed = 32.0f;
    static constexpr float kMinReplaySpeed = 0.03125f;
    static constexpr uint32_t kGainColour = 0xff13d004u;
    static constexpr uint32_t kLossColour = 0xff193dd5u;

private:
    CBattleGameMap* m_map = nullptr;
    CMapToolFeed m_feed;

    // Cached by OnFormLoaded; they point into the form.
    CElement* m_common = nullptr;
    CElement* m_baseInfo = nullptr;
    CElement* m_playerFaction = nullptr;
    CElement* m_otherFaction = nullptr;
    CElement* m_innerAffair = nullptr;
    CElement* m_outerAffair = nullptr;
    CElement* m_areaFunc = nullptr;
    CElement* m_countryResInfo = nullptr;
    CElement* m_curCountryFlag = nullptr;
    CElement* m_btnDay = nullptr;
    CElement* m_btnAuto = nullptr;
    CElement* m_btnIdleLegion = nullptr;
    CElement* m_btnIdleGroup = nullptr;
    CElement* m_btnEnd = nullptr;
    CElement* m_btnChallenge = nullptr;
    CElement* m_btnChallengeAutoEmbattle = nullptr;
    CElement* m_btnSkip = nullptr;
    CElement* m_btnMission = nullptr;
    CElement* m_btnPause = nullptr;
    CElement* m_dropLayer = nullptr;
    CElement* m_packButton = nullptr;
    std::array<CElement*, kFuncButtons> m_funcButtons{};
    // Coin, food, tech; then the per-round gains in the same order.
    std::array<CElement*, 6> m_resLabels{};

    CBattleFactionInfo* m_chosenFaction = nullptr;
    CElement* m_openTipBox = nullptr;
    CBattleAreaInfo* m_deferredArea = nullptr;
    int m_idleLegionCursor = 0;
    int m_touchTime = 0;
    float m_replaySpeed = 1.0f;
    bool m_replayPaused = false;
    std::deque<std::pair<CBattleLegionInfo*, int>> m_dropQueue;
    float m_dropTimer = 0.0f;
    // Items in flight to the pack; their elements live in the drop layer.
    struct SDrop {
        CElement* element = nullptr;
        float age = 0.0f;
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
    };
    std::vector<SDrop> m_drops;
    // Dialogs opened with battle pointers; closed before the controller goes.
    std::set<std::string> m_battleDialogs;

    static void GuiEvent_OnBtnAutoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEndClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkipClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnIdleLegionClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReplayIncClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReplayDecClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReplayPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnFuncClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLegionInfoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnChallengeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void SceneEvent_OnStartAuto(CKernel* kernel, const char* name, void* data, void* userData);
    static void SceneEvent_OnGoToArea(CKernel* kernel, const char* name, void* data, void* userData);
    static void SceneEvent_OnGoToFaction(CKernel* kernel, const char* name, void* data, void* userData);
    static void GuiEvent_OnBtnRelationClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDominanceGradeClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDominanceJobClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnProvinceBuffClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void BindButtons();
    CElement* Find(const char* name) const;
    // Shows or hides a cached or named element; nothing without it.
    static void SetShown(CElement* element, bool shown);

    // ---- Gates ----
    bool InputGate() const;
    bool IsPlayerTurn() const;
    bool IsCameraStill() const;
    void LeaveSkillTool();
    void HidePanels();

    // ---- Refreshers ----
    void FullRefresh();
    void RefreshBaseInfo();
    void RefreshTurnButtons();
    void RefreshAffairBoxes();
    void RefreshCurrentCountryFlag();
    void RefreshChallengeButtons();
    void RefreshPackButton();
    void RefreshRoundGains();
    void OnTurnBegan();
    void EndTurn();
    void StartChallenge();
    // Auto-battle on or off (never on in the embattle phase), the turn buttons after.
    void ToggleAutoMode();
    void StartDrop(CBattleLegionInfo* legion, int itemId);
    void UpdateDrops(float dt);

    // ---- Diplomacy (CSceneBattleGameDiplomacy.cpp) ----
    // The camera goes to the faction, then its diplomacy panel opens; not while
    // input is blocked, under auto-play or without a human player.
    void OpenDiplomacyPanel(CBattleFactionInfo* faction);
    // The request's dialog: a join-battle request, an offer or a demand.
    void OpenDiplomacyRequest(const SBattleRequirement& request);
    // A dominance or province dialog, only on the player's own turn with input open.
    IScene* OpenOwnDialog(const char* scene);
    // The red point of "btn_province_buff": some province of the conquest can be
    // managed and paid for, and the province dialog is not open.
    void RefreshProvincePoint();
    // What the diplomacy events of the controller open.
    void OnDiplomacyEvent(int eventId, void* data);

    // ---- Function bar ----
    void RunFunction(int index);
    void UseSkill();
    void Aim();
    void OpenWithArea(const char* scene, void* pointer);
    void ShowSkillTip(bool shown);

public:
    CSceneBattleGame();
    ~CSceneBattleGame() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnReady() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    // A pinch of `a`: the zoom moves by a tenth of it within the camera's ceiling.
    void OnZoom(CKernel* kernel, float& a, float& b, float& c) override;
    bool OnBack(CKernel* kernel) override;
    void OnEnterBackground(CKernel* kernel) override;
    void OnFormLoaded() override;
    void OnNotify(int eventId, void* data) override;
    bool OnMovieInvoke(const std::string& func) override;

    // The screen's map while the kernel holds it; null before and after.
    CBattleGameMap* GetMap() const;
    CBattleGameController* GetController() const;
    CBattleInfo* GetBattle() const;
    CElement* GetFuncButton(int index) const {
        return index >= 0 && index < kFuncButtons ? m_funcButtons[static_cast<size_t>(index)] : nullptr;
    }
    float GetReplaySpeed() const { return m_replaySpeed; }
    std::size_t GetDropQueueSize() const { return m_dropQueue.size(); }
    std::size_t GetDropsInFlight() const { return m_drops.size(); }
    int GetTouchTime() const { return m_touchTime; }
    CBattleFactionInfo* GetChosenFaction() const { return m_chosenFaction; }
    // The player's legions that can still march or attack this turn.
    std::vector<CBattleLegionInfo*> GetIdleLegions() const;
    // "+%d" for 0 or more, "%d" below, with the colour of a gain or a loss.
    static std::string FormatGain(int value, uint32_t* colour);
    static bool IsKnownFaction(const CBattleInfo& battle, int factionId);
    // Opens a dialog that holds battle pointers; null while no controller lives.
    IScene* OpenBattleDialog(const std::string& name, const IVarSet& arguments);
    // The input gate of the HUD's buttons: a guide holds the touch, or the controller is free.
    bool IsInputOpen() const { return InputGate(); }

    // Panels, area bar and actions
};
