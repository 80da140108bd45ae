#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CSceneMVC.h"
#include "battle/hud/CBattleHudEvents.h"
#include "movie/MoviePorts.h"
#include "ports/IController.h"

class CBattleFactionInfo;
class CBattleGameController;
class CBattleGameMap;
class CBattleHudAffairs;
class CBattleHudAreaMarks;
class CBattleHudBattleButtons;
class CBattleHudAreaPanel;
class CBattleHudDiplomacyBar;
class CBattleHudDrops;
class CBattleHudEmbattle;
class CBattleHudFactionChoice;
class CBattleHudFunctionBar;
class CBattleHudGroupBar;
class CBattleHudMapTouches;
class CBattleHudMenus;
class CBattleHudOutcomes;
class CBattleHudPart;
class CBattleHudReplayBar;
class CBattleHudReport;
class CBattleHudSelection;
class CBattleHudTaskMenu;
class CBattleHudTips;
class CBattleHudTurnBar;
class CBattleInfo;
class CBattleLegionInfo;
class CElement;
class IScene;
class IVarSet;

// The interactive battle: holds the battle map, starts the battle through
// the kernel's game controller, shows the HUD form and keeps it in step
// with the controller's numbered events. The HUD is made of parts, owned
// here, each with its own elements and state: the battle's own buttons, the
// area marks, the map's touches, the group bar, the task menu, the area
// panel, the affairs, the menus, the selection, the outcomes of commands,
// the embattle, the turn bar, the report panel, the diplomacy bar, the
// function bar, the drops, the replay bar, the tips and the faction choice.
// The parts hear the events they registered in the screen's event table and
// get the frames; the screen starts and ends the battle, loads and unloads
// the form, hands the touches to the map's touches and moves the camera to
// an area asked for. Main thread only.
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
    static constexpr std::size_t kPartCount = 19;

    CBattleGameMap* m_map = nullptr;

    // ---- Parts, in the order they hear an event and get the frame ----
    std::unique_ptr<CBattleHudBattleButtons> m_battleButtons;
    std::unique_ptr<CBattleHudAreaMarks> m_areaMarks;
    std::unique_ptr<CBattleHudMapTouches> m_mapTouches;
    std::unique_ptr<CBattleHudGroupBar> m_groupBar;
    std::unique_ptr<CBattleHudTaskMenu> m_taskMenu;
    std::unique_ptr<CBattleHudAreaPanel> m_areaPanel;
    std::unique_ptr<CBattleHudAffairs> m_affairs;
    std::unique_ptr<CBattleHudMenus> m_menus;
    std::unique_ptr<CBattleHudSelection> m_selection;
    std::unique_ptr<CBattleHudOutcomes> m_outcomes;
    std::unique_ptr<CBattleHudEmbattle> m_embattle;
    std::unique_ptr<CBattleHudTurnBar> m_turnBar;
    std::unique_ptr<CBattleHudReport> m_report;
    std::unique_ptr<CBattleHudDiplomacyBar> m_diplomacyBar;
    std::unique_ptr<CBattleHudFunctionBar> m_functionBar;
    std::unique_ptr<CBattleHudDrops> m_drops;
    std::unique_ptr<CBattleHudReplayBar> m_replayBar;
    std::unique_ptr<CBattleHudTips> m_tips;
    std::unique_ptr<CBattleHudFactionChoice> m_factionChoice;
    // What each of the controller's events calls: the screen's row, then the parts'.
    CBattleHudEvents m_events;

    // Cached by OnFormLoaded; it points into the form.
    CElement* m_common = nullptr;
    // Dialogs opened with battle pointers; closed before the controller goes.
    std::set<std::string> m_battleDialogs;

    static void SceneEvent_OnGoToArea(CKernel* kernel, const char* name, void* data, void* userData);
    static void Property_OnGameSpeed(CKernel* kernel, const char* name, const IVarSet& oldValue,
                                     const IVarSet& newValue, void* userData);

    // The parts in their order.
    std::array<CBattleHudPart*, kPartCount> Parts() const;
    // The screen's own row of the event table: a new round refreshes the whole HUD.
    void ListenToController();
    // The parts' buttons, the map's scene event and the game speed's property.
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
    CBattleHudAreaMarks& GetAreaMarks() const { return *m_areaMarks; }
    CBattleHudMapTouches& GetMapTouches() const { return *m_mapTouches; }
    CBattleHudGroupBar& GetGroupBar() const { return *m_groupBar; }
    CBattleHudTaskMenu& GetTaskMenu() const { return *m_taskMenu; }
    CBattleHudAreaPanel& GetAreaPanel() const { return *m_areaPanel; }
    CBattleHudAffairs& GetAffairs() const { return *m_affairs; }
    CBattleHudMenus& GetMenus() const { return *m_menus; }
    CBattleHudSelection& GetSelection() const { return *m_selection; }
    CBattleHudOutcomes& GetOutcomes() const { return *m_outcomes; }
    CBattleHudEmbattle& GetEmbattle() const { return *m_embattle; }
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
};
