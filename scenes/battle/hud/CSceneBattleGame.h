#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CMapGameTool.h"
#include "CSceneMVC.h"
#include "data/SBag.h"
#include "movie/MoviePorts.h"
#include "ports/IController.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleGoalInfo;
class CSceneTip;
struct SCountrySetting;
namespace Game::ProtoBuf {
class ConquestLogItemArgs;
}
class CBattleGameController;
class CBattleGameMap;
class CBattleGoalInfo;
class IBattleCommand;
struct SBattleRequirement;
struct STerrainTypeSetting;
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
    // The notice that the report was taken; its OK does nothing.
    static constexpr int kMsgBoxAccuseOk = 0;
    static constexpr int kCommandSendGift = 50;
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
    // The report button as it was before the side choice hid it.
    bool m_accuseBeforeChoice = false;
    // The chosen side's rewards, shown by the reward dialog while it is open.
    SBag m_rewardBag;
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

    // ---- Strategy touches (CSceneBattleGameStrategy.cpp) ----
    int m_selectedGroupId = -1;
    int m_addMovingGroupId = -1;
    CBattleLegionInfo* m_selectedLegion = nullptr;
    float m_dragOriginX = 0.0f;
    float m_dragOriginY = 0.0f;
    std::array<float, 4> m_selectStartMargin{};
    std::map<int, CElement*> m_groupBadges;
    bool m_lassoActive = false;
    float m_lastLassoX = 0.0f;
    float m_lastLassoY = 0.0f;
    float m_lastTapX = 0.0f;
    float m_lastTapY = 0.0f;
    // ---- Report panel and faction selection ----
    bool m_reportShown = false;
    bool m_reportMoving = false;
    int m_reportTab = 0;
    bool m_factionSelecting = false;

    bool IsStrategyArmed() const;
    bool IsStrategyLegion(const CBattleLegionInfo* legion) const;
    CBattleAreaInfo* HitArea(float x, float y) const;
    bool WorldPoint(float x, float y, float& wx, float& wy) const;
    // The group's or the selected legion's plan; false when there is none.
    bool GetDraggedPlan(int& group, int& legionId) const;
    void AddLassoPoint(float x, float y);
    bool OpenTaskMenu(CBattleAreaInfo* area);
    void PlaceTaskTip(float width, float height);
    void FillCityRow(CElement* row, CBattleAreaInfo* area, bool capital) const;

    static void GuiEvent_OnBtnAutoClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEndClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAccuseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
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
    static void OnSendGiftReply(CKernel* kernel, int command, const void* body, size_t length,
                                CSceneBase* scene);
    static void SceneEvent_OnStartAuto(CKernel* kernel, const char* name, void* data, void* userData);
    static void SceneEvent_OnGoToArea(CKernel* kernel, const char* name, void* data, void* userData);
    static void SceneEvent_OnGoToFaction(CKernel* kernel, const char* name, void* data, void* userData);
    static void Property_OnGameSpeed(CKernel* kernel, const char* name, const IVarSet& oldValue,
                                     const IVarSet& newValue, void* userData);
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
    // The player's role badges beside the resource bar (Domain 1 only).
    void RefreshRoleIcons();
    void RefreshTurnButtons();
    void RefreshAffairBoxes();
    void RefreshCurrentCountryFlag();
    void RefreshChallengeButtons();
    // Some area of the battle passes the controller's embattle test.
    bool HasEmbattleArea() const;
    void RefreshPackButton();
    void RefreshRoundGains();
    void OnTurnBegan();
    void EndTurn();
    void StartChallenge();
    // Auto-battle on or off (never on in the embattle phase), the turn buttons after.
    void ToggleAutoMode();
    void StartDrop(CBattleLegionInfo* legion, int itemId);
    // Reads the battle's process file into the replay movie and plays its clips.
    void PlayReplay();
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
    const SBag& GetRewardBag() const { return m_rewardBag; }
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
private:
    // The two sliding menus: open and moving flags.
    bool m_conquestMenuOpen = false;
    bool m_conquestMenuMoving = false;
    bool m_rogueMenuOpen = false;
    bool m_rogueMenuMoving = false;
    // Scheduled calls and menu slides hold it weakly: gone with the screen.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    // The active-skill state of function button 0; lists id 0 when the legion has a skill.
    void RefreshActiveSkill(CBattleLegionInfo& legion, std::vector<int>& ids);
    // The area's terrain pictures or name rows; answers the photo's height.
    float RefreshAreaPhoto(CBattleAreaInfo& area);
    // Puts the selected legion's march back (function 16).
    void UndoLastMarch();
    // Report panels the core keeps; empty until it has them.
    void RefreshCityReport();
    void RefreshDiplomacyList();
    void RefreshRogueRelics();

public:
    void SlideConquestMenu(bool open);
    void SlideRogueMenu(bool open);
    void ConquestMenuSlideDone(bool open);
    void RogueMenuSlideDone(bool open);
    void ApplyDeferredArea();
    void OnCommandFinished(IBattleCommand* command);
    void OnMissionChanged(CBattleGoalInfo* goal);
    void RefreshDayWeather();
    void SelectAreaIfAllowed(CBattleAreaInfo* area);
    // Whether the legion that took the area is the player's.
    bool IsPlayerCapture(const CBattleAreaInfo* area) const;
    void OpenDiplomacyWithFaction(CBattleFactionInfo* faction);
    void PlayInvasionWarning();
    // Events 29 coin, 30 tech, 31 food.
    void RollResourceLabel(int eventId, CBattleFactionInfo* faction);
    void RefreshScores();
    void OnDiplomacyRequest(const SBattleRequirement* request);
    void ShowFactionSelectTitle();
    void LeaveFactionSelect();

    void RefreshAreaFunctions();
    void RefreshSelectedAreaPanel();
    void OnCommandPushed(IBattleCommand* command);
    void RefreshRogueMana();

    void RefreshFeatButton();
    // The player's net coin, food and tech per round; untouched without a player.
    void GetRoundNetGains(int* coin, int* food, int* tech) const;
    void ShowFunctionButtons(const std::vector<int>& ids);
    static CElement* AddAreaGainRow(CElement* list, const std::string& icon, const std::string& text,
                                    bool back);
    static CElement* AddAreaBarRow(CElement* list, const std::string& icon, const std::string& text,
                                   uint32_t colour, bool bigFont, float ratio);
    static CElement* AddResourceChangeRow(CElement* list, const std::string& icon, int value);
    void ToggleTipBox(CElement* box);
    void ShowUnitDebugInfo(CElement* label, const std::string& text);
    CElement* GetOpenTipBox() const { return m_openTipBox; }
    bool IsConquestMenuOpen() const { return m_conquestMenuOpen; }
    bool IsRogueMenuOpen() const { return m_rogueMenuOpen; }
    // The area picture of the terrain rows ("" when there is none), else the
    // terrain types to name, in photo order.
    static std::string PickAreaPhoto(const std::vector<const STerrainTypeSetting*>& types,
                                     std::vector<int>* names);
    // The function ids the bar offers now, in index order.
    std::vector<int> GetShownFunctions() const;

    // ---- Strategy touches and the group bar ----
    static constexpr int kDoubleTapWindow = 300;
    static constexpr float kDoubleTapDistance = 20.0f;
    static constexpr uint32_t kGroupColours[10] = {0xff0000af, 0xffb16632, 0xff00c1c7, 0xffa8a700,
                                                   0xffb754a0, 0xff219017, 0xff8e8e8e, 0xff205bcc,
                                                   0xff1eb68e, 0xffc49630};
    void BeginGroupAddDrag(int groupId);
    void SelectStrategyGroup(int groupId);
    void ShowGroupTaskSelect();
    static void SetTipNameAlign(CSceneBase* scene, int horizontal, int vertical);
    void ClearStrategySelection();
    void RefreshIdleCounts();
    // The badge of a group in the group bar, kept by the frame update.
    void SetGroupBadge(int groupId, CElement* badge);
    int GetSelectedGroupId() const { return m_selectedGroupId; }
    int GetAddMovingGroupId() const { return m_addMovingGroupId; }
    CBattleLegionInfo* GetSelectedLegion() const { return m_selectedLegion; }
    bool IsLassoActive() const { return m_lassoActive; }

    // ---- Tips (CSceneBattleGameTips.cpp) ----
    static void ShowMissionTip(CSceneTip* tip, const CBattleGoalInfo* mission, const CElement* anchor);
    static void ShowMissionGroupTip(CSceneTip* tip, const std::vector<CBattleGoalInfo*>& missions,
                                    const CElement* anchor);
    static void ShowCampaignGoalTip(CSceneTip* tip, const CBattleInfo* battle, const CElement* anchor);
    static void ShowAreaTip(CSceneTip* tip, const std::vector<std::string>& nameKeys,
                            const std::vector<std::string>& buffs, const std::vector<std::string>& fetters,
                            const std::vector<std::string>& states, const CElement* anchor);
    // The widening of an area tip of height `height` on a screen of `screenHeight`.
    static float AreaTipWidthFactor(float height, float screenHeight, const std::string& language);
    static void ShowTimeWeatherTip(CSceneTip* tip, const CElement* anchor, int time, int weather,
                                   float width);
    static void ShowElementTipBeside(CSceneTip* tip, const CElement* anchor);
    // A new item of the conquest log: the banner and the report's dots.
    void OnConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item);

    // ---- Report panel (CSceneBattleGameReport.cpp) ----
    void SetReportShown(bool shown);
    bool IsReportShown() const { return m_reportShown; }
    bool IsReportMoving() const { return m_reportMoving; }
    void SetReportTab(int tab) { m_reportTab = tab; }
    int GetReportTab() const { return m_reportTab; }
    void RefreshReportContent();
    void ShowCountryInfo(const CBattleFactionInfo* faction);
    void RefreshDefaultBuildingOrder();
    static void SetBuildingOrderImage(CElement* element, int order);
    void RefreshConquestLog();
    // The log's scroll viewer at the end that holds the newest line.
    void ShowNewestLogLine();
    void ShowCityReportFor(CBattleInfo* battle);
    void RefreshDiplomacyReport();
    // Capital first, then key areas, then the highest level facility.
    static void SortCities(std::vector<CBattleAreaInfo*>& cities, const CBattleInfo& battle);
    static bool IsCity(const CBattleAreaInfo* area);

    // ---- Faction selection (CSceneBattleGameFaction.cpp) ----
    void ShowFactionInfo(bool shown);
    void FillFactionInfo();
    static void SetDiplomacyTypeButton(CElement* box, int type);
    static void AddFlagRow(CElement* list, const SCountrySetting* country);
    bool IsFactionSelecting() const { return m_factionSelecting; }

    // ---- Buttons of the tips, the report, the faction panels and the task
    // menu (CSceneBattleGameStrategyButtons.cpp) ----
private:
    void BindStrategyButtons();
    void OnMissionClick(CElement* sender);
    // "btn_faction" and "btn_march": the outer affairs' page 1 or 2.
    void OnAffairPageClick(CElement* sender);
    void OnDayClick(CElement* sender);
    void OnTerrainClick(CElement* sender);
    void OnSwitchReportClick();
    void OnReportTabClick(CElement* sender);
    void OnReportCityClick(CElement* sender);
    void OnReportDiplomacyClick(CElement* sender);
    void OnSelectFactionOkClick();
    void OnChallConquestOkClick();
    void OnTaskEntryClick(CElement* sender);
    // The next strategy group without an order, in view on the faction page.
    void OnIdleGroupClick();
    // The selected area's legion joins the clicked badge's group.
    void OnGroupAddClick(CElement* sender);
    int m_idleGroupCursor = 0;
    void CloseTaskMenu();
    // The area of the plan's legion, or of its group's first member.
    CBattleAreaInfo* PlanArea(const CBattleInfo& battle, int group) const;

public:
    // The chosen faction becomes the player's, with its sound.
    void ChooseFaction();

    // ---- The smaller HUD buttons (CSceneBattleGameHudButtons.cpp) ----
private:
    // Set by a diplomacy item that needs no dialog; the frame rebuilds the list.
    bool m_diplomacyListDirty = false;
    void BindHudButtons();
    void OnBaseInfoClick(CElement* sender);
    void OnAutoEmbattleClick(CElement* sender);
    // The expedition's automatic embattle: its fit generals, the best first.
    void AutoEmbattleExpedition(CBattleGameController& controller, CBattleInfo& battle,
                                CBattleFactionInfo& player);
    void OnMenuSwitchClick(CElement* sender);
    void OnConquestMenuCloseClick(CElement* sender);
    void OnConquestRewardClick(CElement* sender);
    void OnScienceClick(CElement* sender);
    void OnAffairClick(CElement* sender);
    void OnOverlayClick(CElement* sender);
    void OnFilterOtherClick(CElement* sender);
    void OnHeraldicClick(CElement* sender);
    void OnDiplomacyItemClick(CElement* sender);
    void OnRelicClick(CElement* sender);
    void OnNameTipClick(CElement* sender);
    // The battle's default building order: 0, 1, 2, then 0 again.
    void OnDefaultBuildingOrderClick(CElement* sender);

public:
    // The income and expense rows of the base-info tip.
    void FillResourceChanges();
    // The light image on the overlay button of the controller's mode.
    void RefreshOverlayButtons();
    // The current player's waiting diplomacy requests as flag buttons.
    void RefreshDiplomacyRequests();

    // ---- Selection and reach on the map (CSceneBattleGameMarks.cpp) ----
    static constexpr uint32_t kSelectedMark = 0x6000e0ffu;
    static constexpr uint32_t kReachMark = 0x78ffc060u;
    static constexpr uint32_t kAttackMark = 0x783030ffu;
    // The highlight of the area: the selected one, an attack target, a march
    // target, else none (0).
    static uint32_t AreaMarkColour(const CBattleAreaInfo& area, const CBattleAreaInfo* selected);
    // Puts the marks on the areas of the map's highlight layer, each frame.
    void RefreshAreaMarks();

private:
    std::vector<CBattleAreaInfo*> m_markedAreas;
};
