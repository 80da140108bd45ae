/*
 * Gives the map its special modes, in which a tap means something other than in the ordinary game
 * tool. Entering a tool prepares the view through marks, camera limits, layers or buttons, and
 * leaving clears the marks, sets the camera up again or swaps the buttons back. The tools share
 * the map's selected area, the marks on the area displays and the game map's chosen faction, and
 * report changes to the controller's observers. The skill tool needs its caster selected before it
 * is entered, and the auto skip tool carries its camera place from one use to the next.
 */
#include "CMapModeTools.h"

#include <vector>

#include "CBattleGameMap.h"
#include "CBattleMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapScroller.h"
#include "command/BattleGeneralCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IMovieHooks.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

namespace {

// The least zoom of the zoomed-out modes, by screen class.
float WideZoom(const CEntityCamera& camera) {
    // The starting value is 0.375 on a high resolution screen and 0.15 otherwise; the camera then
    // adjusts it in place, so the result can differ from both.
    float zoom = camera.IsHighResolution() ? 0.375f : 0.15f;
    camera.ClampZoomToFill(zoom);
    return zoom;
}

// What data points to depends on the event: the faction events pass a faction or null, the enter
// and leave events pass null. Without a controller the event is dropped.
void Notify(const CBattleMap& map, int event, void* data) {
    if (IController* controller = map.GetController()) controller->NotifyObservers(event, data);
}

IMovieHooks* Movies(const CBattleMap& map) {
    CKernel* kernel = map.GetKernel();
    return kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr;
}

// Changes only the layers named; others keep the state they had.
void SetLayers(CBattleMap& map, std::initializer_list<const char*> names, bool visible) {
    for (const char* name : names) map.SetLayerState(name, visible);
}

}  // namespace

// ---- Fame ----

void CMapFameTool::OnTap(int /*id*/, float x, float y) {
    if (IsGated(true)) return;
    // Selects without sound, status test or command. A tap off the grid keeps the old selection,
    // while a cell without an area clears it.
    if (const CBattleGridInfo* cell = m_map->GetGridAtScreen(0, x, y))
        m_map->SetSelectedArea(cell->GetArea());
}

// ---- Cast skill ----

void CMapCastSkillTool::OnEnter() {
    const CBattleInfo* battle = GetBattle();
    CBattleGameController* controller = GetGameController();
    // The caster is the area that was selected when the tool was set, so the selection must be
    // made first and kept until the tap.
    CBattleAreaInfo* caster = m_map->GetSelectedArea();
    std::vector<CBattleAreaInfo*> targets;
    if (controller != nullptr && caster != nullptr)
        GetSkillTargetAreas(*controller, caster, targets, nullptr, false);
    // A missing controller or caster leaves the list empty too, so this one test sends each
    // hopeless case back to the game tool. The switch happens while this tool is still being
    // entered.
    if (battle == nullptr || targets.empty()) {
        m_map->SetTool(CMapGameTool::kId);
        return;
    }
    for (const CBattleAreaInfo* target : targets) {
        if (CBattleAreaDisplay* display = AreaDisplay(target)) display->SetSkillTarget(true);
    }
    // Takes the march marks away so that only skill targets stand out. MakeTapCommand reads the
    // same mark, so no march comes of these areas while it stays clear.
    ClearMarks(*battle, &CBattleAreaDisplay::SetReachable);
}

void CMapCastSkillTool::OnLeave() {
    // Clears the mark on the battle's whole area list, so the targets found on entry need not be
    // remembered.
    if (const CBattleInfo* battle = GetBattle()) ClearMarks(*battle, &CBattleAreaDisplay::SetSkillTarget);
}

void CMapCastSkillTool::OnTap(int id, float x, float y) {
    if (IsGated(true)) return;
    CBattleAreaInfo* target = AreaAt(x, y);
    const CBattleAreaDisplay* display = AreaDisplay(target);
    CBattleGameController* controller = GetGameController();
    if (display != nullptr && display->IsSkillTarget() && controller != nullptr) {
        // The command is built before the tool changes, while the selected area is still the
        // caster.
        controller->PushCommand(
            std::make_unique<CBattleCastSkillCommand>(*controller, m_map->GetSelectedArea(), target, 0));
        m_map->SetTool(CMapGameTool::kId);
        return;
    }
    // A tap off the targets cancels the skill and is the game tool's.
    m_map->SetTool(CMapGameTool::kId);
    // The current tool is asked for again because SetTool has just changed it; the same tap can
    // then select an area or make a command without a second touch.
    m_map->GetCurrentTool()->OnTap(id, x, y);
}

// ---- Choose faction ----

void CMapChooseFactionTool::OnEnter() {
    const CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = GetCamera();
    if (battle != nullptr && camera != nullptr) {
        // The upper limit is 1.6 times the lower: 0.375 gives 0.6 and 0.15 gives 0.24, before the
        // camera adjusts the result.
        const float low = WideZoom(*camera);
        float high = low * 1.6f;
        camera->ClampZoomToFill(high);
        // The limits are set before the move, so that they already hold for the zoom it asks for.
        camera->SetMinZoom(low);
        camera->SetMaxZoom(high);
        const CBattleInfo::SRect& rect = battle->GetRect();
        const SBattlePointF centre =
            CBattleGridInfo::GetCellCenter(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
        // The view starts in the middle of the battle's rectangle, at the lower limit when the
        // reference stage is -1 and at the upper limit otherwise.
        camera->MoveToAndZoom(false, centre.X, centre.Y, battle->GetRefStageId() == -1 ? low : high);
    }
    SetLayers(*m_map, {"MapAreaFactionFillLayer", "MapAreaCountrySymbolLayer"}, true);
    // Units, buildings, marks and notes are hidden so that the faction colours and country symbols
    // can be read at the small zoom.
    SetLayers(*m_map,
              {"MapLegionModelLayer",       "MapLegionModelLayer_selected", "MapBuildingModelLayer",
               "MapBuildingFlagLayer",      "MapBuildingIconLayer",         "MapBuildingStrategicLayer",
               "MapBarracksStrategicLayer", "MapAreaReachableLayer",        "MapAreaAttackableLayer",
               "MapAreaSkillableLayer",     "MapAreaAimableLayer",          "MapAreaAimedLayer",
               "MapAreaCityLayer",          "MapAreaProvinceLayer",         "MapAreaBuffLayer",
               "MapAreaKeySymbolLayer",     "MapAreaEmbattleLayer",         "MapGridAnnotationLayer0",
               "MapEffectLayer0",           "MapLegionSpeakLayer"},
              false);
    // Sent last, so observers find the camera and the layers already set.
    Notify(*m_map, BattleEvent::kFactionChoiceEntered, nullptr);
}

void CMapChooseFactionTool::OnLeave() {
    // The choice does not outlive the mode; an observer that needs it must have taken it before
    // the tool is left.
    if (auto* map = dynamic_cast<CBattleGameMap*>(m_map)) map->SetChosenFaction(nullptr);
    if (CEntityCamera* camera = GetCamera()) {
        // The centre is read before SetupCamera, which may move the camera, and is then given back
        // at the strategic zoom, so the player keeps the place looked at.
        const float x = camera->GetCenterX();
        const float y = camera->GetCenterY();
        m_map->SetupCamera();
        camera->MoveToAndZoom(false, x, y, camera->GetStrategicZoom());
    }
    Notify(*m_map, BattleEvent::kFactionChoiceLeft, nullptr);
}

void CMapChooseFactionTool::OnTouchMoved(int id, float x, float y) {
    if (IsGated(false)) return;
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchMoved(id, x, y);
    auto* map = dynamic_cast<CBattleGameMap*>(m_map);
    // Dragging the map drops the choice. Once it is null, further moves of the same drag send no
    // more events.
    if (map != nullptr && map->GetChosenFaction() != nullptr) {
        map->SetChosenFaction(nullptr);
        Notify(*m_map, BattleEvent::kFactionChosen, nullptr);
    }
}

void CMapChooseFactionTool::OnTap(int /*id*/, float x, float y) {
    if (IsGated(true)) return;
    auto* map = dynamic_cast<CBattleGameMap*>(m_map);
    const CBattleAreaInfo* area = AreaAt(x, y);
    CBattleFactionInfo* faction = area != nullptr ? area->GetFaction() : nullptr;
    if (map == nullptr || faction == nullptr) return;
    // Only a side the stage gives a role to may be chosen.
    const SConquestCountrySetting* role = faction->GetRoleSetting();
    // A role of 0 is accepted; only a missing setting or a negative role is refused.
    if (role == nullptr || role->Role < 0) return;
    // With a choice standing, a tap on any side that may be chosen cancels it, even if it is
    // another side. Going from one side to another therefore takes two taps.
    if (map->GetChosenFaction() != nullptr) {
        map->SetChosenFaction(nullptr);
        PlaySound("sfx_cancel.wav");
    } else {
        map->SetChosenFaction(faction);
        PlaySound("sfx_select.wav");
        if (IMovieHooks* movies = Movies(*m_map)) movies->FireFactionHook(faction->GetId());
    }
    // Sent after the change, so the event carries the new choice, or null after a cancel.
    Notify(*m_map, BattleEvent::kFactionChosen, map->GetChosenFaction());
}

// ---- Outer affairs ----

void CMapOuterAffairTool::OnEnter() { m_map->SetSelectedArea(nullptr); }

// A selection left standing would become the source of the next tap's command in the game tool.
void CMapOuterAffairTool::OnLeave() { m_map->SetSelectedArea(nullptr); }

void CMapOuterAffairTool::OnTap(int /*id*/, float x, float y) {
    if (IsGated(true)) return;
    CBattleAreaInfo* area = AreaAt(x, y);
    CBattleInfo* battle = GetBattle();
    if (area == nullptr || battle == nullptr) return;
    if (const CEntityCamera* camera = GetCamera(); camera != nullptr) {
        // Remembers the zoom only below the strategic zoom: with 0.5 as that zoom, 0.4 is stored
        // and 0.5 is not. The game tool stores the other half of the range.
        if (camera->GetZoom() < camera->GetStrategicZoom()) battle->SetStrategicZoomMark(camera->GetZoom());
    }
    const CBattleGameController* controller = GetGameController();
    const int mode = controller != nullptr ? controller->GetStrategicMode() : 0;
    // In this mode the tap only selects: an area with a legion is taken, and one without clears
    // the selection.
    if (mode == 1) {
        m_map->SetSelectedArea(area->GetLegion() != nullptr ? area : nullptr);
        return;
    }
    // Modes 0 and 2 go on to the faction below, and a missing controller counts as 0; other modes
    // ignore the tap.
    if (mode != 0 && mode != 2) return;
    CBattleFactionInfo* faction = area->GetFaction();
    const bool human = faction != nullptr && (controller != nullptr ? !controller->IsComputerFaction(faction)
                                                                    : faction->IsPlayer());
    // Areas without an owner and those of human players get no answer, not even a sound, so the
    // event and the hook below carry computer factions or, without a controller, those not flagged
    // as the player's.
    if (faction == nullptr || human) return;
    PlaySound("sfx_select.wav");
    Notify(*m_map, BattleEvent::kOuterAffairFaction, faction);
    if (IMovieHooks* movies = Movies(*m_map)) movies->FireFactionHook(faction->GetId());
}

// ---- Embattle ----

CElement* CMapEmbattleTool::FindButton(const char* id) const {
    // Searches the form of whichever screen is on top at the moment of the call. Nothing is
    // cached, so a button of a closed screen is not touched, and a break in the chain gives null.
    CKernel* kernel = m_map->GetKernel();
    ISceneManager* scenes = kernel != nullptr ? kernel->GetSceneManager() : nullptr;
    IScene* top = scenes != nullptr ? scenes->GetTopScene() : nullptr;
    CElement* form = top != nullptr ? top->GetCurrentForm() : nullptr;
    return form != nullptr ? form->FindElement(id) : nullptr;
}

// A button that is not found is skipped, so the tool also works under a screen that has neither.
void CMapEmbattleTool::ShowButtons(bool pause, bool start) const {
    if (CElement* button = FindButton("btn_pause")) pause ? button->Show() : button->Hide();
    if (CElement* button = FindButton("btn_start")) start ? button->Show() : button->Hide();
}

void CMapEmbattleTool::OnEnter() { ShowButtons(false, true); }

// The exact reverse of OnEnter: pause returns and start goes.
void CMapEmbattleTool::OnLeave() { ShowButtons(true, false); }

// ---- Auto skip ----

void CMapAutoSkipTool::OnEnter() {
    // Set before the camera test, as OnLeave also resets it before its own, so the flag is paired
    // even on a map without a camera.
    CBattleGameMap::SetStrategicView(true);
    CEntityCamera* camera = GetCamera();
    if (camera == nullptr) return;
    // A negative saved X stands for no place saved yet. The first entry then takes the present
    // centre and the least zoom; later entries find what OnLeave stored.
    if (m_savedX < 0.0f) {
        m_savedX = camera->GetCenterX();
        m_savedY = camera->GetCenterY();
        m_savedZoom = camera->GetMinZoom();
    }
    // Must follow the save above, which reads the old least zoom.
    camera->SetMinZoom(WideZoom(*camera));
    // The limit lies just under the strategic zoom, so 0.5 gives 0.499 before the camera adjusts
    // it.
    float pinch = camera->GetStrategicZoom() - 0.001f;
    camera->ClampZoomToFill(pinch);
    camera->SetPinchLimit(pinch);
    camera->MoveToAndZoom(false, m_savedX, m_savedY, m_savedZoom);
    SetLayers(*m_map,
              {"MapAreaFactionFillLayer", "MapSeaWaveLayer", "MapStrategicLayer", "MapBuildingStrategicLayer",
               "MapBarracksStrategicLayer", "MapLegionStrategicLayer"},
              true);
    // The detailed map and its marks are hidden along with the selected and grouped legion layers,
    // which leaves the plain strategic layers named above.
    SetLayers(*m_map,
              {"MapLegionModelLayer",
               "MapLegionModelLayer_selected",
               "MapBuildingModelLayer",
               "MapBuildingFlagLayer",
               "MapBuildingIconLayer",
               "MapAreaReachableLayer",
               "MapAreaAttackableLayer",
               "MapAreaSkillableLayer",
               "MapAreaAimableLayer",
               "MapAreaAimedLayer",
               "MapAreaCityLayer",
               "MapAreaProvinceLayer",
               "MapAreaBuffLayer",
               "MapAreaKeySymbolLayer",
               "MapAreaCountrySymbolLayer",
               "MapAreaEmbattleLayer",
               "MapAllLegionStrategicLayer",
               "MapSelectedLegionStrategicLayer",
               "MapAllLegionStrategicGroupLayer",
               "MapGridAnnotationLayer0",
               "MapEffectLayer0",
               "MapLegionSpeakLayer",
               "MapLegionTextLayer",
               "MapGridHexaLayer"},
              false);
}

void CMapAutoSkipTool::OnLeave() {
    CBattleGameMap::SetStrategicView(false);
    CEntityCamera* camera = GetCamera();
    if (camera == nullptr) return;
    // Saved before SetupCamera and the moves below change the camera; the next OnEnter starts from
    // these three values.
    m_savedX = camera->GetCenterX();
    m_savedY = camera->GetCenterY();
    m_savedZoom = camera->GetZoom();
    m_map->SetupCamera();
    // The old zoom and place are put back first, so the final move to the strategic zoom starts
    // from the view the player was looking at.
    camera->SetZoom(m_savedZoom, false);
    camera->LookAt(true, m_savedX, m_savedY);
    camera->MoveToAndZoom(false, m_savedX, m_savedY, camera->GetStrategicZoom());
}

void CMapAutoSkipTool::Update(float dt) {
    // No input gate here, unlike in the game tool: the map can still be scrolled while the
    // controller blocks the input.
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->Update(dt);
}

void CMapAutoSkipTool::OnTouchBegan(int id, float x, float y) {
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchBegan(id, x, y);
}

void CMapAutoSkipTool::OnTouchMoved(int id, float x, float y) {
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchMoved(id, x, y);
}

void CMapAutoSkipTool::OnTouchEnded(int id, float x, float y) {
    // Ungated like the touch-down, so a drag begun in this mode also reaches its end in the
    // scroller.
    if (CMapScroller* scroller = m_map->GetScroller()) scroller->OnTouchEnded(id, x, y);
}
