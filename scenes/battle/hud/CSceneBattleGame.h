#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CMapGameTool.h"
#include "CSceneMVC.h"
#include "battle/hud/CBattleHudEvents.h"
#include "data/SBag.h"
#include "movie/MoviePorts.h"
#include "ports/IController.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleGoalInfo;
struct SCountrySetting;
class CBattleGameController;
class CBattleGameMap;
class CBattleHudDiplomacyBar;
class CBattleHudDrops;
class CBattleHudFactionChoice;
class CBattleHudFunctionBar;
class CBattleHudPart;
class CBattleHudReplayBar;
class CBattleHudReport;
class CBattleHudTips;
class CBattleHudTurnBar;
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
// with the controller's numbered events. The HUD's parts (turn bar, report
// panel, diplomacy bar, function bar, drops, replay bar, tips, faction
// choice) are owned
// here and hear the events they registered in the screen's event table; the
// screen keeps the map's touches, the area panel, the menus and the
// affairs. Main thread only.
class CSceneBattleGame : public CSceneMapContainer, public IObserver, public IMovieInvokeHandler {
public:
    static constexpr const char* kName = "SceneBattleGame";
    static constexpr const char* kForm = "form_battle_game";
    static constexpr int kMsgBoxRemoveBuilding = 60;
    static constexpr int kMsgBoxExitBattle = 62;
    static constexpr int kMsgBoxSaveError = 68;
    // The notice that the report was taken; its OK does nothing.
    static constexpr int kMsgBoxAccuseOk = 0;
    static constexpr int kCommandSendGift = 50;

private:
    CBattleGameMap* m_map = nullptr;
    CMapToolFeed m_feed;

    // ---- Parts, in the order they hear an event and get the frame ----
    std::unique_ptr<CBattleHudTurnBar> m_turnBar;
    std::unique_ptr<CBattleHudReport> m_report;
    std::unique_ptr<CBattleHudDiplomacyBar> m_diplomacyBar;
    std::unique_ptr<CBattleHudFunctionBar> m_functionBar;
    std::unique_ptr<CBattleHudDrops> m_drops;
    std::unique_ptr<CBattleHudReplayBar> m_replayBar;
    std::unique_ptr<CBattleHudTips> m_tips;
    std::unique_ptr<CBattleHudFactionChoice> m_factionChoice;
    // What each of the controller's events calls: the screen's rows, then the parts'.
    CBattleHudEvents m_events;

    // Cached by OnFormLoaded; they point into the form.
    CElement* m_common = nullptr;
    CElement* m_innerAffair = nullptr;
    CElement* m_outerAffair = nullptr;
    CElement* m_countryResInfo = nullptr;

    CBattleAreaInfo* m_deferredArea = nullptr;
    int m_touchTime = 0;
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

    bool IsStrategyArmed() const;
    bool IsStrategyLegion(const CBattleLegionInfo* legion) const;
    CBattleAreaInfo* HitArea(float x, float y) const;
    bool WorldPoint(float x, float y, float& wx, float& wy) const;
    // The group's or the selected legion's plan; false when there is none.
    bool GetDraggedPlan(int& group, int& legionId) const;
    void AddLassoPoint(float x, float y);
    bool OpenTaskMenu(CBattleAreaInfo* area);
    void PlaceTaskTip(float width, float height);

    static void GuiEvent_OnBtnPauseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnAccuseClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLoadClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnSendGiftReply(CKernel* kernel, int command, const void* body, size_t length,
                                CSceneBase* scene);
    static void SceneEvent_OnGoToArea(CKernel* kernel, const char* name, void* data, void* userData);
    static void Property_OnGameSpeed(CKernel* kernel, const char* name, const IVarSet& oldValue,
                                     const IVarSet& newValue, void* userData);

    // The parts in their order.
    std::array<CBattleHudPart*, 8> Parts() const;
    // The screen's own rows of the event table: the events that reach several parts.
    void ListenToController();
    void BindButtons();
    void FullRefresh();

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
    // Calls the event's rows of the table; nothing before a form is loaded.
    void OnNotify(int eventId, void* data) override;
    bool OnMovieInvoke(const std::string& func) override;

    // ---- Parts ----
    CBattleHudTurnBar& GetTurnBar() const { return *m_turnBar; }
    CBattleHudReport& GetReport() const { return *m_report; }
    CBattleHudDiplomacyBar& GetDiplomacyBar() const { return *m_diplomacyBar; }
    CBattleHudFunctionBar& GetFunctionBar() const { return *m_functionBar; }
    CBattleHudDrops& GetDrops() const { return *m_drops; }
    CBattleHudReplayBar& GetReplayBar() const { return *m_replayBar; }
    CBattleHudTips& GetTips() const { return *m_tips; }
    CBattleHudFactionChoice& GetFactionChoice() const { return *m_factionChoice; }

    // ---- What the parts share ----
    // The screen's map while the kernel holds it; null before and after.
    CBattleGameMap* GetMap() const;
    CBattleGameController* GetController() const;
    CBattleInfo* GetBattle() const;
    // The form's element of that name; null without a form or such element.
    CElement* Find(const char* name) const;
    // Shows or hides a cached or named element; nothing without it.
    static void SetShown(CElement* element, bool shown);
    // Opens a dialog that holds battle pointers; null while no controller lives.
    IScene* OpenBattleDialog(const std::string& name, const IVarSet& arguments);
    // The input gate of the HUD's buttons: a guide holds the touch, or the controller is free.
    bool InputGate() const;
    bool IsInputOpen() const { return InputGate(); }
    // No faction on turn, or a human one without auto-battle.
    bool IsPlayerTurn() const;
    bool IsCameraStill() const;
    // Back to the game tool from the skill or aim tool, keeping the selection.
    void LeaveSkillTool();
    // The legion-info button and the open tip box go.
    void HidePanels();
    // The player's legions that can still march or attack this turn.
    std::vector<CBattleLegionInfo*> GetIdleLegions() const;
    // The area the report's city row asked for, selected once the camera is free.
    void DeferAreaSelection(CBattleAreaInfo* area) { m_deferredArea = area; }
    CElement* GetCountryResInfo() const { return m_countryResInfo; }
    CElement* GetInnerAffair() const { return m_innerAffair; }
    CElement* GetOuterAffair() const { return m_outerAffair; }
    int GetTouchTime() const { return m_touchTime; }
    CBattleFactionInfo* GetChosenFaction() const;
    const SBag& GetRewardBag() const;

    // ---- Menus, affairs and the area panel ----
private:
    // The two sliding menus: open and moving flags.
    bool m_conquestMenuOpen = false;
    bool m_conquestMenuMoving = false;
    bool m_rogueMenuOpen = false;
    bool m_rogueMenuMoving = false;

    // The area's terrain pictures or name rows; answers the photo's height.
    float RefreshAreaPhoto(CBattleAreaInfo& area);
    void RefreshRogueRelics();

public:
    void SlideConquestMenu(bool open);
    void SlideRogueMenu(bool open);
    void ConquestMenuSlideDone(bool open);
    void RogueMenuSlideDone(bool open);
    void ApplyDeferredArea();
    void OnCommandFinished(IBattleCommand* command);
    void OnMissionChanged(CBattleGoalInfo* goal);
    void SelectAreaIfAllowed(CBattleAreaInfo* area);
    // Whether the legion that took the area is the player's.
    bool IsPlayerCapture(const CBattleAreaInfo* area) const;
    // The inner or outer affair box for the strategic view, then the overlay buttons.
    void RefreshAffairBoxes();
    // The open report panel follows the battle.
    void RefreshCityReport();

    void RefreshSelectedAreaPanel();
    void RefreshRogueMana();

    static CElement* AddAreaGainRow(CElement* list, const std::string& icon, const std::string& text,
                                    bool back);
    static CElement* AddAreaBarRow(CElement* list, const std::string& icon, const std::string& text,
                                   uint32_t colour, bool bigFont, float ratio);
    static CElement* AddResourceChangeRow(CElement* list, const std::string& icon, int value);
    void ShowUnitDebugInfo(CElement* label, const std::string& text);
    bool IsConquestMenuOpen() const { return m_conquestMenuOpen; }
    bool IsRogueMenuOpen() const { return m_rogueMenuOpen; }
    // The area picture of the terrain rows ("" when there is none), else the
    // terrain types to name, in photo order.
    static std::string PickAreaPhoto(const std::vector<const STerrainTypeSetting*>& types,
                                     std::vector<int>* names);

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

    bool IsFactionSelecting() const;

    // ---- Buttons of the tips, the faction panels and the task menu
    // (CSceneBattleGameStrategyButtons.cpp) ----
private:
    void BindStrategyButtons();
    void OnMissionClick(CElement* sender);
    // "btn_faction" and "btn_march": the outer affairs' page 1 or 2.
    void OnAffairPageClick(CElement* sender);
    void OnDayClick(CElement* sender);
    void OnTerrainClick(CElement* sender);
    void OnTaskEntryClick(CElement* sender);
    // The next strategy group without an order, in view on the faction page.
    void OnIdleGroupClick();
    // The selected area's legion joins the clicked badge's group.
    void OnGroupAddClick(CElement* sender);
    int m_idleGroupCursor = 0;
    void CloseTaskMenu();
    // The area of the plan's legion, or of its group's first member.
    CBattleAreaInfo* PlanArea(const CBattleInfo& battle, int group) const;

    // ---- The smaller HUD buttons (CSceneBattleGameHudButtons.cpp) ----
private:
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
    void OnRelicClick(CElement* sender);
    void OnNameTipClick(CElement* sender);
    // The battle's default building order: 0, 1, 2, then 0 again.
    void OnDefaultBuildingOrderClick(CElement* sender);

public:
    // The income and expense rows of the base-info tip.
    void FillResourceChanges();
    // The light image on the overlay button of the controller's mode.
    void RefreshOverlayButtons();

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
