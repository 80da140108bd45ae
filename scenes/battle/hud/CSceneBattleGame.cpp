/*
 * Runs the battle's screen, from taking the controller and map to giving them back. Init gets the
 * controller from the kernel and attaches a map built on it, OnEntry starts the battle and then
 * loads the form, OnExit drops the form and Exit releases map and controller. In between, the
 * controller's events come in through OnNotify to the table the parts filled in the constructor,
 * and frames go to the parts through Parts(). Helpers look controller and map up again on each
 * call instead of trusting a kept pointer, so much of the code has to cope with null.
 */
#include "battle/hud/CSceneBattleGame.h"

#include <algorithm>
#include <memory>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "IMapTool.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "battle/CMapBattleScreen.h"
#include "battle/hud/CBattleHudAffairs.h"
#include "battle/hud/CBattleHudAreaMarks.h"
#include "battle/hud/CBattleHudAreaPanel.h"
#include "battle/hud/CBattleHudBattleButtons.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudDrops.h"
#include "battle/hud/CBattleHudEmbattle.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle/hud/CBattleHudFunctionBar.h"
#include "battle/hud/CBattleHudGroupBar.h"
#include "battle/hud/CBattleHudMapTouches.h"
#include "battle/hud/CBattleHudMenus.h"
#include "battle/hud/CBattleHudOutcomes.h"
#include "battle/hud/CBattleHudReplayBar.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudSelection.h"
#include "battle/hud/CBattleHudTaskMenu.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "displays/DisplayStates.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IGuideSystem.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace {

// Has to equal the id that Aim() sets as kAimTool, or LeaveSkillTool would not recognise the aim
// tool and would leave it in hand.
constexpr int kAimToolId = 1011;
// The zoom at which a jump to an area arrives, whatever the zoom was before.
constexpr float kDefaultZoom = 1.0f;

}  // namespace

// Members are built in the order the header declares them, whatever order is written here. Each
// part receives a screen whose later parts do not exist yet, so a part's constructor must not
// reach for another part through it.
CSceneBattleGame::CSceneBattleGame()
    : m_battleButtons(std::make_unique<CBattleHudBattleButtons>(*this)),
      m_areaMarks(std::make_unique<CBattleHudAreaMarks>(*this)),
      m_mapTouches(std::make_unique<CBattleHudMapTouches>(*this)),
      m_groupBar(std::make_unique<CBattleHudGroupBar>(*this)),
      m_taskMenu(std::make_unique<CBattleHudTaskMenu>(*this)),
      m_areaPanel(std::make_unique<CBattleHudAreaPanel>(*this)),
      m_affairs(std::make_unique<CBattleHudAffairs>(*this)),
      m_menus(std::make_unique<CBattleHudMenus>(*this)),
      m_selection(std::make_unique<CBattleHudSelection>(*this)),
      m_outcomes(std::make_unique<CBattleHudOutcomes>(*this)),
      m_embattle(std::make_unique<CBattleHudEmbattle>(*this)),
      m_turnBar(std::make_unique<CBattleHudTurnBar>(*this)),
      m_report(std::make_unique<CBattleHudReport>(*this)),
      m_diplomacyBar(std::make_unique<CBattleHudDiplomacyBar>(*this)),
      m_functionBar(std::make_unique<CBattleHudFunctionBar>(*this)),
      m_drops(std::make_unique<CBattleHudDrops>(*this)),
      m_replayBar(std::make_unique<CBattleHudReplayBar>(*this)),
      m_tips(std::make_unique<CBattleHudTips>(*this)),
      m_factionChoice(std::make_unique<CBattleHudFactionChoice>(*this)) {
    m_name = kName;
    // The screen's row first, then the parts' in their order.
    ListenToController();
    // Listening waits for the constructor's body, when all the parts exist, so a row may refer to
    // any of them.
    for (CBattleHudPart* part : Parts()) part->Listen(m_events);
}

// Exit removes the observer too. This covers a screen destroyed without it, so that the controller
// does not go on notifying a dead object.
CSceneBattleGame::~CSceneBattleGame() {
    if (CBattleGameController* controller = GetController()) controller->RemoveObserver(this);
}

// OnExit sets m_form to null, so a late call gets null here instead of searching an unloaded form.
CElement* CSceneBattleGame::Find(const char* name) const {
    return m_form != nullptr ? FindElement(name) : nullptr;
}

void CSceneBattleGame::SetShown(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// Peeks, while Init uses GetBattleGameController, the call that Exit pairs with a release. Nothing
// is cached, and a dynamic_cast of null is null, so a missing controller and one of another type
// both come out as null.
CBattleGameController* CSceneBattleGame::GetController() const {
    CKernel* kernel = GetKernel();
    return kernel != nullptr ? dynamic_cast<CBattleGameController*>(kernel->PeekBattleGameController())
                             : nullptr;
}

CBattleInfo* CSceneBattleGame::GetBattle() const {
    CBattleGameController* controller = GetController();
    return controller != nullptr ? controller->GetBattle() : nullptr;
}

CBattleGameMap* CSceneBattleGame::GetMap() const {
    // The kernel may have ended its entities (at shutdown) before the screen.
    const CKernel* kernel = GetKernel();
    // The kept pointer is only compared with what the kernel holds under m_modelName, not
    // followed. Once the kernel has let the map go the two differ, and callers get null instead of
    // a stale address.
    if (m_map == nullptr || kernel == nullptr || kernel->GetEntity(m_modelName) != m_map) return nullptr;
    return m_map;
}

// ---- Life cycle ----

bool CSceneBattleGame::Init(CKernel* kernel) {
    // Without a kernel nothing is set up, not even the buttons, and Init still reports success.
    if (kernel == nullptr) return true;
    auto* controller = dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController());
    // The shared textures and the battle atlases before the layers that draw with them.
    if (auto* res = dynamic_cast<CCommonRes*>(kernel->GetResource())) {
        res->LoadCommonTextures();
        res->LoadAtlases();
    }
    if (controller != nullptr) {
        auto map = std::make_unique<CBattleGameMap>(controller);
        // The raw pointer is taken before the move gives up ownership; afterwards `map` is empty.
        m_map = map.get();
        const std::string name = m_map->GetName();
        AttachMap(name, std::move(map));
        // GetMap succeeds only if the kernel now holds this very map. Otherwise the pointer is
        // dropped, and the screen neither observes the controller nor builds layers.
        if (GetMap() == nullptr) {
            m_map = nullptr;
        } else {
            controller->AddObserver(this);
            m_map->BuildLayers();
        }
    }
    // Done even without a controller or map, and before OnEntry loads the form.
    BindButtons();
    return true;
}

bool CSceneBattleGame::Exit(CKernel* kernel) {
    // First of all, so that nothing the teardown sets off comes back to this screen as an event.
    if (CBattleGameController* controller = GetController()) controller->RemoveObserver(this);
    // Dialogs that hold the battle's objects go before the controller that owns them.
    if (ISceneManager* manager = GetSceneManager()) {
        for (const std::string& name : m_battleDialogs) {
            // Names stay in the set after a dialog is closed, so each one is looked up before it
            // is removed.
            if (manager->FindScene(name) != nullptr) manager->RemoveScene(name);
        }
    }
    m_battleDialogs.clear();
    // A lock still held when the battle ends must not carry over into the next screen.
    if (kernel != nullptr) kernel->SetInputLocked(false);
    // GetMap needs both m_modelName and m_map, so the two are cleared only after this. The map was
    // built on the controller and therefore goes before the controller is released below.
    if (kernel != nullptr && GetMap() != nullptr) kernel->ReleaseEntity(m_modelName);
    m_modelName.clear();
    m_map = nullptr;
    m_drops->Clear();
    if (kernel != nullptr && kernel->PeekBattleGameController() != nullptr)
        kernel->ReleaseBattleGameController();
    return true;
}

IScene* CSceneBattleGame::OpenBattleDialog(const std::string& name, const IVarSet& arguments) {
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr || GetController() == nullptr) return nullptr;
    IScene* dialog = manager->OpenScene(name, arguments);
    // Only a dialog that really opened is noted. Opening the same one twice leaves a single entry,
    // since Exit needs just the name.
    if (dialog != nullptr) m_battleDialogs.insert(name);
    return dialog;
}

// The arguments go by position and the later ones may be missing: battle path, stage, difficulty,
// replay flag, family id. With ("a", 2) the battle is "a" at stage 2, difficulty 0, not a replay.
// A false return means that no battle was started.
bool CSceneBattleGame::OnEntry(const IVarSet& arguments) {
    CBattleGameController* controller = GetController();
    CBattleGameMap* map = GetMap();
    if (controller == nullptr || map == nullptr) return false;
    const int count = arguments.GetCount();
    // The battle CMapBattleScreen holds is the default; a null or empty first argument leaves it
    // in place.
    std::string path = CMapBattleScreen::GetBattle();
    if (count > 0 && arguments.GetString(0) != nullptr && arguments.GetString(0)[0] != '\0')
        path = arguments.GetString(0);
    const int stage = count > 1 ? arguments.GetInt(1) : 0;
    const int difficulty = count > 2 ? arguments.GetInt(2) : 0;
    // Set before StartBattle, so that the battle already starts as a replay with recording off.
    if (count >= 4 && arguments.GetBool(3)) {
        controller->SetReplay(true);
        controller->SetRecordingProcess(false);
    }
    if (!controller->StartBattle(path, stage, difficulty)) {
        KN_LOG_ERROR("SceneBattleGame: battle %s does not start", path.c_str());
        return false;
    }
    // A family battle knows the family it is fought for.
    if (count >= 5 && controller->GetBattle()->GetMode() == EGameMode::kFamily)
        controller->GetBattle()->SetFamousFamilyId(arguments.GetInt(4));
    // The first save is made as soon as the battle has started; OnExit and OnEnterBackground make
    // the later ones.
    controller->AutoSave(false);
    map->SetupCamera();
    map->SetTool(CMapGameTool::kId);
    // The result of loading the form does not change the return value: the battle has started by
    // now, so entry counts as done.
    if (LoadForm(kForm, true)) {
        OnFormLoaded();
        const bool replay = controller->IsReplay();
        // Exactly one of these two boxes is shown. This comes after OnFormLoaded, so it has the
        // last word over whatever the parts did to them.
        SetShown(Find("gbox_normal"), !replay);
        SetShown(Find("gbox_replay"), replay);
        SetShown(Find("gbox_diplomacy"), false);
        SetShown(Find("gbox_skill_tips"), false);
    }
    return true;
}

void CSceneBattleGame::OnExit() {
    // The parts let go of their elements while the form still exists; m_common points into it as
    // well and is dropped before the unload.
    for (CBattleHudPart* part : Parts()) part->OnFormUnloaded();
    m_common = nullptr;
    UnloadForm();
    m_form = nullptr;
    if (CBattleGameController* controller = GetController()) {
        // The controller is still there, because only Exit releases it, so the state the player
        // leaves is saved here.
        if (controller->GetBattle() != nullptr) controller->AutoSave(false);
    }
}

void CSceneBattleGame::OnEnterBackground(CKernel* /*kernel*/) {
    CBattleGameController* controller = GetController();
    if (controller != nullptr && controller->GetBattle() != nullptr) controller->AutoSave(false);
}

void CSceneBattleGame::OnReady() {
    CBattleGameController* controller = GetController();
    // Both the loading screen and OnUpdate can call this, so a battle that has already started is
    // turned away and BeginPlay is not repeated.
    if (controller == nullptr || controller->GetBattle() == nullptr || controller->IsStarted()) return;
    controller->BeginPlay();
    // A replay has nobody to set it going, so it plays by itself.
    if (controller->IsReplay()) m_replayBar->Play();
}

void CSceneBattleGame::OnFormLoaded() {
    m_common = Find("gbox_common");
    // The parts take up their elements first, because FullRefresh below writes through them.
    for (CBattleHudPart* part : Parts()) part->OnFormLoaded();
    SetShown(Find("gbox_load_info"), false);
    FullRefresh();
    // These two are not in FullRefresh, so a new round does not repeat them.
    m_turnBar->RefreshChallengeButtons();
    m_drops->RefreshPackButton();
}

// ---- Gates ----

void CSceneBattleGame::HidePanels() {
    SetShown(Find("btn_legion_info"), false);
    m_tips->HideOpen();
}

bool CSceneBattleGame::InputGate() const {
    CKernel* kernel = GetKernel();
    const IGuideSystem* guide = kernel != nullptr ? kernel->GetGuideSystem() : nullptr;
    // A guide with a target opens the gate even while the controller blocks input, so that the
    // step it asks for can be made. Without a guide target and without a controller the gate is
    // shut.
    if (guide != nullptr && guide->HasTarget()) return true;
    CBattleGameController* controller = GetController();
    return controller != nullptr && !controller->IsInputBlocked();
}

bool CSceneBattleGame::IsPlayerTurn() const {
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return false;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    // The two missing cases differ: no battle gave false above, but a battle with no faction on
    // turn gives true. A player's faction under auto mode gives false.
    return current == nullptr || (!controller->IsAutoMode() && current->IsPlayer());
}

bool CSceneBattleGame::IsCameraStill() const {
    CBattleGameMap* map = GetMap();
    const CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    // No map or no camera counts as still, so whoever waits for the camera to stop is not held up
    // for good.
    return camera == nullptr || !camera->IsMoving();
}

void CSceneBattleGame::LeaveSkillTool() {
    CBattleGameMap* map = GetMap();
    if (map == nullptr || map->GetCurrentTool() == nullptr) return;
    const int tool = map->GetCurrentTool()->GetId();
    // Any other tool stays in hand, so calling this with the game tool active changes nothing.
    if (tool != 1010 && tool != kAimToolId) return;
    // Read before the switch and put back after it, so the selection survives whatever SetTool
    // does to it.
    CBattleAreaInfo* selected = map->GetSelectedArea();
    map->SetTool(CMapGameTool::kId);
    map->SetSelectedArea(selected);
}

// ---- Refreshers ----

void CSceneBattleGame::FullRefresh() {
    m_turnBar->RefreshBaseInfo();
    m_turnBar->Refresh();
    m_affairs->RefreshAffairBoxes();
    m_functionBar->Refresh();
    m_turnBar->RefreshDayWeather();
    m_turnBar->RefreshScores();
    m_menus->RefreshRogueMana();
}

// Goes by the faction on turn, whoever controls it, and finds the legions through their areas, so
// the result follows the order of the area list. Empty without a battle or a faction on turn.
std::vector<CBattleLegionInfo*> CSceneBattleGame::GetIdleLegions() const {
    std::vector<CBattleLegionInfo*> idle;
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (controller == nullptr || battle == nullptr) return idle;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current == nullptr) return idle;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
        // A legion with mobility 0 is not idle even with a target in reach. This plain test also
        // spares the two controller queries below for legions that cannot qualify.
        if (legion == nullptr || legion->GetFaction() != current || legion->GetMobility() <= 0) continue;
        if (controller->CanLegionMove(area) || controller->HasAttackTargets(area)) idle.push_back(legion);
    }
    return idle;
}

// ---- Observer ----

std::array<CBattleHudPart*, CSceneBattleGame::kPartCount> CSceneBattleGame::Parts() const {
    // A new part has to be added here, in the header and in kPartCount together. With the count
    // raised but no entry here, the array would end in a null pointer, and the loops over it call
    // each part unchecked.
    return {m_battleButtons.get(), m_areaMarks.get(),    m_mapTouches.get(),   m_groupBar.get(),
            m_taskMenu.get(),      m_areaPanel.get(),    m_affairs.get(),      m_menus.get(),
            m_selection.get(),     m_outcomes.get(),     m_embattle.get(),     m_turnBar.get(),
            m_report.get(),        m_diplomacyBar.get(), m_functionBar.get(),  m_drops.get(),
            m_replayBar.get(),     m_tips.get(),         m_factionChoice.get()};
}

void CSceneBattleGame::ListenToController() {
    // Capturing `this` is fine because the table is a member and dies with the screen.
    m_events.Add(BattleEvent::kNewRound, [this](void*) { FullRefresh(); });
}

void CSceneBattleGame::OnNotify(int eventId, void* data) {
    if (m_form == nullptr) return;
    m_events.Dispatch(eventId, data);
}

// ---- Frames ----

void CSceneBattleGame::OnUpdate(CKernel* /*kernel*/, float dt) {
    // The loading screen calls OnReady as it uncovers the battle; without one
    // on the stack the first frame does.
    if (CBattleGameController* controller = GetController();
        controller != nullptr && !controller->IsStarted()) {
        ISceneManager* manager = GetSceneManager();
        if (manager == nullptr || manager->FindScene("SceneLoading") == nullptr) OnReady();
    }
    if (CBattleGameMap* map = GetMap()) {
        // The tool is updated before the parts, which read what it has done in this same frame.
        if (map->GetCurrentTool() != nullptr) map->GetCurrentTool()->Update(dt);
    }
    // Shown again every frame, so hiding gbox_common elsewhere lasts only until the next update.
    SetShown(m_common, true);
    // The area marks come first: they follow the selection the map's tool has just made.
    for (CBattleHudPart* part : Parts()) part->Update(dt);
}

// The name is ignored: whichever child closes, the same refreshes run. Only a conquest battle
// brings the country's resource box back.
void CSceneBattleGame::OnChildSceneClosed(const std::string& /*name*/) {
    CBattleInfo* battle = GetBattle();
    if (battle != nullptr && battle->GetMode() == EGameMode::kConquest)
        SetShown(m_menus->GetCountryResInfo(), true);
    m_affairs->RefreshAffairBoxes();
    m_diplomacyBar->RefreshProvincePoint();
    // The round notice closes as the player's turn opens: the legions that can act now.
    m_groupBar->RefreshIdleCounts();
}

// ---- Touches ----

void CSceneBattleGame::OnTouchBegan(CKernel* /*kernel*/, int id, float x, float y) {
    // None of the three touch handlers asks InputGate, so any blocking of touches is up to
    // m_mapTouches.
    m_mapTouches->TouchBegan(id, x, y);
}

void CSceneBattleGame::OnTouchMoved(CKernel* /*kernel*/, int id, float x, float y) {
    m_mapTouches->TouchMoved(id, x, y);
}

void CSceneBattleGame::OnTouchEnded(CKernel* /*kernel*/, int id, float x, float y) {
    m_mapTouches->TouchEnded(id, x, y);
}

void CSceneBattleGame::OnZoom(CKernel* /*kernel*/, float& a, float& /*b*/, float& /*c*/) {
    CBattleGameMap* map = GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    // A pinch during a camera move is dropped, so the two do not pull the zoom in different
    // directions.
    if (camera == nullptr || camera->IsMoving()) return;
    CBattleGameController* controller = GetController();
    if (controller != nullptr && controller->IsInputBlocked()) {
        // Blocked input still lets the zoom through when the current tool allows it.
        const IMapTool* tool = map->GetCurrentTool();
        if (tool == nullptr || !tool->AllowsZoom()) return;
    }
    // From zoom 1.0, a pinch of 2 gives 1.2 and one of -1 gives 0.9. With a pinch limit of 1.1 the
    // first stops at 1.1; a limit of 0 or less means no ceiling. No lower bound is applied here.
    float zoom = camera->GetZoom() + a * 0.1f;
    if (camera->GetPinchLimit() > 0.0f) zoom = std::min(zoom, camera->GetPinchLimit());
    // The centre is read before the zoom changes and looked at again afterwards, so the view
    // scales about its middle.
    const float x = camera->GetCenterX();
    const float y = camera->GetCenterY();
    camera->SetZoom(zoom, false);
    camera->LookAt(true, x, y);
}

// Returns false on every path. The tool and the panels are put away even when no pause screen
// follows, as in a battle without a player faction.
bool CSceneBattleGame::OnBack(CKernel* kernel) {
    const IGuideSystem* guide = kernel != nullptr ? kernel->GetGuideSystem() : nullptr;
    // While a guide has a target the back key does nothing, so it cannot lead the player away from
    // the step.
    if (guide != nullptr && guide->HasTarget()) return false;
    LeaveSkillTool();
    HidePanels();
    CBattleInfo* battle = GetBattle();
    ISceneManager* manager = GetSceneManager();
    if (battle != nullptr && battle->GetPlayerFaction() != nullptr && manager != nullptr)
        manager->OpenScene("SceneBattlePause", CVarSet());
    return false;
}

bool CSceneBattleGame::OnMovieInvoke(const std::string& func) {
    CBattleGameController* controller = GetController();
    if (controller == nullptr) return false;
    // The call is matched as a whole string, brackets included; anything else returns false as not
    // handled.
    if (func == "TryHandleEvents()") {
        // Repeats until the controller reports nothing left, so that everything pending is done
        // before the movie goes on. TryHandleEvents must return false at some point or this does
        // not end.
        while (controller->TryHandleEvents()) {
        }
        return true;
    }
    if (func == "TryHandleProvinces()") {
        // One call only, unlike the two loops around it, and its outcome does not affect the
        // result.
        controller->TryHandleProvinces();
        return true;
    }
    if (func == "TryHandleAims()") {
        while (controller->StepAutoPlay()) {
        }
        return true;
    }
    return false;
}

// ---- Buttons ----

void CSceneBattleGame::BindButtons() {
    m_battleButtons->Bind();
    m_turnBar->Bind();
    m_replayBar->Bind();
    m_functionBar->Bind();
    m_report->Bind();
    m_diplomacyBar->Bind();
    SubscribeSceneEvent("SceneEvent_GoToArea", &CSceneBattleGame::SceneEvent_OnGoToArea);
    m_tips->Bind();
    m_affairs->Bind();
    m_areaPanel->Bind();
    m_taskMenu->Bind();
    m_groupBar->Bind();
    m_factionChoice->Bind();
    m_embattle->Bind();
    m_menus->Bind();
    ObserveProperty("GameSpeed", &CSceneBattleGame::Property_OnGameSpeed);
}

// A faster game moves the camera faster too.
void CSceneBattleGame::Property_OnGameSpeed(CKernel* /*kernel*/, const char* /*name*/,
                                            const IVarSet& /*oldValue*/, const IVarSet& /*newValue*/,
                                            void* userData) {
    // A void pointer must be cast back to the type it was made from. The class has several bases
    // whose addresses may differ, so the step through CSceneBase matters.
    auto* scene = static_cast<CSceneBattleGame*>(static_cast<CSceneBase*>(userData));
    CBattleGameMap* map = scene != nullptr ? scene->GetMap() : nullptr;
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    // Factor 1 gives 50 and so 0.05; factor 2 gives 0.1; factor 3 would give 150 but is held at
    // 100, so 0.1 again. The smoothing stays between 0.001 and 0.1, never zero.
    camera->SetSmoothing(std::clamp(GetGameSpeedFactor() * 50.0f, 1.0f, 100.0f) * 0.001f);
}

void CSceneBattleGame::SceneEvent_OnGoToArea(CKernel* /*kernel*/, const char* /*name*/, void* data,
                                             void* userData) {
    auto* hud = static_cast<CSceneBattleGame*>(userData);
    auto* area = static_cast<CBattleAreaInfo*>(data);
    CBattleGameMap* map = hud != nullptr ? hud->GetMap() : nullptr;
    if (map == nullptr || area == nullptr) return;
    // Comes first because it puts the old selection back; the new area is selected last, so it is
    // the one that stays.
    hud->LeaveSkillTool();
    // Without a camera the area is still selected, only the view does not move.
    if (CEntityCamera* camera = map->GetCamera()) {
        const SBattlePoint centre = area->GetCenterPos();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y),
                              kDefaultZoom);
    }
    map->SetSelectedArea(area);
}
