/*
 * Runs the battle's map: it builds the layer stack and the tools, chooses between the normal and
 * the strategic view, steps the battle and fits the camera to the grid. Each frame OnUpdate first
 * settles the view from the zoom, the mode and the current tool, then lets StepTurn advance the
 * controller, with extra steps when computer turns are hurried along. One table, kLayers, drives
 * both the building of the layers and their switching by view, so a layer's name has to be the
 * same wherever its state is set. When a new battle is loaded, OnNotify drops the old selection
 * and sets the camera up again.
 */
#include "CBattleGameMap.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapGameTool.h"
#include "CMapModeTools.h"
#include "CMapNamedLayer.h"
#include "command/BattleLegionCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/EBattleEvent.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/DisplayStates.h"
#include "graphics/knGraphics.h"
#include "layers/CMapAreaBuffLayer.h"
#include "layers/CMapAreaCountrySymbolLayer.h"
#include "layers/CMapAreaFactionBorderLayer.h"
#include "layers/CMapAreaKeySymbolLayer.h"
#include "layers/CMapAreaLayer.h"
#include "layers/CMapAreaMarkLayers.h"
#include "layers/CMapAreaStatusLayers.h"
#include "layers/CMapGroundLayer.h"
#include "layers/CMapSkyLayers.h"
#include "layers/CMapTerrainLayers.h"
#include "layers/GridLayers.h"
#include "layers/StandingLayers.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/BattleSpeech.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IMovieHooks.h"

namespace {

// Cells in a row lie 55 apart and rows 48 apart, with every other row shifted sideways by half a
// cell.
constexpr float kCellWidth = 55.0f;
constexpr float kHalfCell = 27.5f;
constexpr float kRowHeight = 48.0f;
// Zooms are given for a screen of this height.
constexpr float kDesignHeight = 375.0f;
// Seconds before a general speaks again after a selection.
constexpr float kSpeechCoolDown = 30.0f;

constexpr unsigned kNormalView = CBattleGameMap::kNormalView;
constexpr unsigned kStrategicView = CBattleGameMap::kStrategicView;
constexpr unsigned kStrategicMode0 = CBattleGameMap::kStrategicMode0;
constexpr unsigned kStrategicMode1 = CBattleGameMap::kStrategicMode1;
constexpr unsigned kStrategicMode2 = CBattleGameMap::kStrategicMode2;

// Gives the area layers plain functions of one signature, so the table can hold a pointer to each.
template <class T>
std::unique_ptr<CMapLayer> NewAreaLayer(CBattleMap* map) {
    return std::make_unique<T>(map);
}

// The stack, bottom first, with the views each layer shows in (0: its
// state is left as it is). Layers whose classes are not in this build hold
// their places as placeholders of their names.
constexpr CBattleGameMap::SLayerRow kLayers[] = {
    {"MapGroundLayer", &CreateGroundLayer, 0},
    {"MapTerrainLayer0", CreateTerrainLayer0, 0},
    {"MapTerrainLayer1", CreateTerrainLayer1, 0},
    {"MapSeaWaveLayer", CreateSeaWaveLayer, 0},
    {"MapRiverLayer", CreateRiverLayer, 0},
    {"MapTerrainLayer2", CreateTerrainLayer2, 0},
    {"MapTerrainLayer3", CreateTerrainLayer3, 0},
    {"MapMarginLayer", CreateMarginLayer, 0},
    {"MapGridHexaLayer", NewGridLayer<CMapGridHexaLayer>, 0},
    {"MapAreaDisabledLayer", NewAreaLayer<CMapAreaDisabledLayer>, 0},
    {"MapAreaLockedLayer", NewAreaLayer<CMapAreaLockedLayer>, 0},
    {"MapAreaFactionFillLayer", NewAreaLayer<CMapAreaFactionFillLayer>, kStrategicView},
    {"MapAreaCityLayer", NewGridLayer<CMapAreaCityLayer>, kNormalView},
    {"MapAreaProvinceLayer", NewGridLayer<CMapAreaProvinceLayer>, kNormalView},
    {"MapAreaFactionBorderLayer", NewAreaLayer<CMapAreaFactionBorderLayer>, 0},
    {"MapAreaHighlightLayer", NewAreaLayer<CMapAreaHighlightLayer>, 0},
    {"MapAreaAimedLayer", NewAreaLayer<CMapAreaAimedLayer>, kNormalView},
    {"MapGridAnnotationLayer0", NewGridAnnotationLayer<0>, kNormalView},
    {"MapBuildingModelLayer", NewStandingLayer<CMapBuildingModelLayer>, kNormalView},
    {"MapTerrainEffectLayer", CreateTerrainEffectLayer, 0},
    {"MapGridAnnotationLayer1", NewGridAnnotationLayer<1>, 0},
    {"MapBuildingStrategicLayer", NewStandingLayer<CMapBuildingStrategicLayer>,
     kStrategicMode1 | kStrategicMode2},
    {"MapBarracksStrategicLayer", NewStandingLayer<CMapBarracksStrategicLayer>,
     kStrategicMode1 | kStrategicMode2},
    {"MapStrategicLayer", NewGridLayer<CMapStrategicLayer>, kStrategicMode2},
    {"MapTimeLayer", CreateTimeLayer, 0},
    {"MapAreaReachableLayer", NewAreaLayer<CMapAreaReachableLayer>, kNormalView},
    {"MapAreaKeySymbolLayer", NewAreaLayer<CMapAreaKeySymbolLayer>, kNormalView},
    {"MapAreaBuffLayer", NewAreaLayer<CMapAreaBuffLayer>, kNormalView},
    {"MapBuildingFlagLayer", NewStandingLayer<CMapBuildingFlagLayer>, kNormalView},
    {"MapLegionBottomLayer", NewStandingLayer<CMapLegionBottomLayer>, 0},
    {"MapLegionModelLayer", NewStandingLayer<CMapLegionModelLayer>, kNormalView},
    {"MapBuildingIconLayer", NewStandingLayer<CMapBuildingIconLayer>, kNormalView},
    {"MapLegionModelLayer_selected", NewStandingLayer<CMapLegionModelLayer_Selected>, kNormalView},
    {"MapLegionStrategicLayer", NewGridLayer<CMapLegionStrategicLayer>, kStrategicMode2},
    {"MapAllLegionStrategicLayer", NewGridLayer<CMapAllLegionStrategicLayer>, kStrategicMode1},
    {"MapAllLegionStrategicGroupLayer", NewGridLayer<CMapAllLegionStrategicGroupLayer>, kStrategicMode1},
    {"MapSelectedLegionStrategicLayer", NewGridLayer<CMapSelectedLegionStrategicLayer>, kStrategicMode1},
    {"MapGridAnnotationLayer2", NewGridAnnotationLayer<2>, 0},
    {"MapEffectLayer0", CreateEffectLayer0, kNormalView},
    {"MapAreaEmbattleLayer", NewAreaLayer<CMapAreaEmbattleLayer>, kNormalView},
    {"MapAreaCountrySymbolLayer", NewAreaLayer<CMapAreaCountrySymbolLayer>, kStrategicMode0},
    {"MapAreaAimableLayer", NewAreaLayer<CMapAreaAimableLayer>, 0},
    {"MapAreaAttackableLayer", NewAreaLayer<CMapAreaAttackableLayer>, kNormalView},
    {"MapAreaSkillableLayer", NewAreaLayer<CMapAreaSkillableLayer>, 0},
    {"MapAreaExchangeableLayer", NewAreaLayer<CMapAreaExchangeableLayer>, 0},
    {"MapAreaSelectionLayer", NewAreaLayer<CMapAreaSelectionLayer>, 0},
    {"MapLegionTextLayer", NewStandingLayer<CMapLegionTextLayer>, kNormalView},
    {"MapBuildingTextLayer", NewStandingLayer<CMapBuildingTextLayer>, 0},
    {"MapLegionSpeakLayer", NewStandingLayer<CMapLegionSpeakLayer>, kNormalView},
    {"MapCloudShadowLayer", CreateCloudShadowLayer, 0},
    {"MapCloudLayer", CreateCloudLayer, 0},
};

// Falls back to the camera's own view height when there is no device or it reports no height, so
// the zoom formulas do not come out as 0 for want of a device.
float ScreenHeight(const CEntityCamera& camera) {
    const knGraphics* device = knGraphics::GetInstance();
    const int height = device != nullptr ? device->GetLogicalHeight() : 0;
    return height > 0 ? static_cast<float>(height) : camera.GetViewHeight();
}

}  // namespace

CBattleGameMap::CBattleGameMap(CBattleController* controller) : CBattleMap(controller) {}

std::span<const CBattleGameMap::SLayerRow> CBattleGameMap::GetLayerRows() { return kLayers; }

// Returns null both for an unknown name and for a row without a factory; unlike BuildLayers it
// puts no placeholder in.
std::unique_ptr<CMapLayer> CBattleGameMap::CreateLayer(CBattleMap* map, const std::string& name) {
    for (const SLayerRow& row : kLayers) {
        if (name == row.name) return row.create != nullptr ? row.create(map) : nullptr;
    }
    return nullptr;
}

// Null when the controller is missing or of another kind. OnUpdate checks this before it calls
// RefreshView and StepTurn, which use the result unchecked.
CBattleGameController* CBattleGameMap::GetGameController() const {
    return dynamic_cast<CBattleGameController*>(m_controller);
}

// Microseconds, from m_clock when one is set. The steady clock never runs backwards, so the
// differences taken in StepTurn cannot be negative; a clock put in its place has to keep to that.
int64_t CBattleGameMap::Now() const {
    if (m_clock) return m_clock();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- Building ----

void CBattleGameMap::BuildLayers() {
    // Layers are added in table order, which is the stacking order, so moving a row changes what
    // covers what. Each row yields a layer, if only a placeholder under the same name.
    for (const SLayerRow& row : kLayers) {
        std::unique_ptr<CMapLayer> layer = row.create != nullptr ? row.create(this) : nullptr;
        if (!layer) layer = std::make_unique<CMapNamedLayer>(this, row.name);
        AddLayer(std::move(layer));
    }
    // The view code switches tools by id, so a tool it names, such as the outer affair or
    // auto-skip one, has to be added here.
    AddTool(std::make_unique<CMapGameTool>(this));
    AddTool(std::make_unique<CMapCastSkillTool>(this));
    AddTool(std::make_unique<CMapChooseFactionTool>(this));
    AddTool(std::make_unique<CMapOuterAffairTool>(this));
    AddTool(std::make_unique<CMapEmbattleTool>(this));
    AddTool(std::make_unique<CMapAutoSkipTool>(this));
}

// Rows marked for the normal or strategic view are switched by the view alone. Rows marked only
// with strategic modes are hidden in the normal view and shown in the strategic view when their
// mode is the current one. Rows with 0 are not touched, so the callers set those they care about
// themselves.
void CBattleGameMap::ShowViewLayers(ILayer& map, bool strategic, int strategicMode) {
    // In the strategic view a mode outside 0 to 2 leaves the rows that depend on the mode as they
    // were.
    const bool knownMode = strategicMode >= 0 && strategicMode <= 2;
    for (const SLayerRow& row : kLayers) {
        if ((row.views & (kNormalView | kStrategicView)) != 0) {
            map.SetLayerState(row.name, (row.views & (strategic ? kStrategicView : kNormalView)) != 0);
        } else if ((row.views & kAnyStrategicMode) != 0 && (!strategic || knownMode)) {
            // The mode picks its bit by shifting, which needs the three mode flags to be
            // consecutive bits. Testing strategic first keeps the shift from being made in the
            // normal view, where the mode may be anything.
            map.SetLayerState(row.name, strategic && (row.views & (kStrategicMode0 << strategicMode)) != 0);
        }
    }
}

// ---- Frame ----

void CBattleGameMap::OnUpdate(CKernel* kernel, float dt) {
    CBattleGameController* controller = GetGameController();
    if (controller == nullptr || controller->GetBattle() == nullptr) return;
    // Comes before the turn because it reads the battle without a null check, and the step may end
    // that battle.
    RefreshView();
    StepTurn(kernel, dt);
}

// Advances the battle by one ordinary step and then, in a conquest that is fast-forwarded or in
// auto mode, by as many extra steps as the frame's time budget allows. Time played in extra steps
// is carried over and taken off the next frame's ordinary step.
void CBattleGameMap::StepTurn(CKernel* kernel, float dt) {
    CBattleGameController* controller = GetGameController();
    const int64_t start = Now();
    // With 0.010 s carried and a dt of 0.016 the controller advances by 0.006. A carried time as
    // long as dt or longer is dropped, so the step is never zero or negative on its account.
    const float carried = GetCarriedStepTime() < dt ? GetCarriedStepTime() : 0.0f;
    // Named with its class on purpose: a plain OnUpdate would come back into this method without
    // end.
    CBattleMap::OnUpdate(kernel, dt);
    IBattleAIDriver* ai = controller->GetAIDriver();
    if (ai != nullptr) ai->SetStepTimeLeft(kFastStepBudget);
    const bool stepped = controller->UpdateState(dt - carried);
    SetCarriedStepTime(0.0f);
    // Asked for only after the step, since UpdateState may have replaced or ended the battle.
    const CBattleInfo* battle = controller->GetBattle();
    if (!stepped || battle == nullptr || battle->GetMode() != EGameMode::kConquest ||
        !(controller->IsFastForward() || controller->IsAutoMode()))
        return;
    int64_t previous = start;
    m_fastBudget.BeginFrame(start);
    // The step may replace or end the battle: it is asked for afresh each time.
    while ((battle = controller->GetBattle()) != nullptr &&
           battle->GetStatus() == CBattleGameController::kStatusPlaying) {
        const CBattleFactionInfo* player = battle->GetPlayerFaction();
        // Extra steps are for turns nobody is playing by hand: they stop once the player's faction
        // is not run by the computer, unless skip is on.
        if (!(player != nullptr && controller->IsComputerFaction(player)) && !controller->IsSkip()) break;
        const int64_t now = Now();
        // The step before (the frame's own at first) ended now: the next one
        // starts only when a step as long as the longest lately still fits.
        m_fastBudget.StepDone(previous, now);
        if (now - start >= kFastStepBudget || !m_fastBudget.CanStep(now)) break;
        // Each extra step advances the game by the real time the step before it took, turned from
        // microseconds to seconds: 4000 gives 0.004.
        const float step = static_cast<float>(now - previous) * 1e-6f;
        previous = now;
        CBattleMap::OnUpdate(kernel, step);
        // The AI gets only what is left of the frame's budget, measured from the frame's start.
        if (ai != nullptr) ai->SetStepTimeLeft(kFastStepBudget - (now - start));
        if (!controller->StepFast(step)) break;
        // Reached only when StepFast returned true, so the step that ends the loop is not carried
        // over.
        SetCarriedStepTime(GetCarriedStepTime() + step);
    }
}

bool CBattleGameMap::HasStrategicView(const CBattleInfo* battle) {
    return battle != nullptr &&
           (battle->GetMode() == EGameMode::kConquest || battle->GetMode() == EGameMode::kRogue);
}

// Picks the view anew each frame; the first case that fits wins and returns. Needs a game
// controller with a battle and a current tool, since none of them is checked here.
void CBattleGameMap::RefreshView() {
    const CBattleGameController* controller = GetGameController();
    const CBattleInfo* battle = controller->GetBattle();
    const CEntityCamera* camera = GetCamera();
    const EGameMode mode = battle->GetMode();
    if (camera != nullptr && HasStrategicView(battle)) {
        // While a faction is being chosen only the strategic flag is set; the tool and the layers
        // stay as they are, whatever the zoom.
        if (m_currentTool->GetId() == CMapChooseFactionTool::kId) {
            SetStrategicView(true);
            return;
        }
        const CBattleFactionInfo* player = battle->GetPlayerFaction();
        // In a conquest, a player's faction run by the computer takes the auto-skip tool, and the
        // zoom is not looked at.
        if (mode == EGameMode::kConquest && player != nullptr && controller->IsComputerFaction(player)) {
            SetTool(CMapAutoSkipTool::kId);
            return;
        }
        // A conquest switches at the strategic zoom itself, a rogue battle only halfway from there
        // to the smallest zoom: with 0.2 and 0.6 the conquest switches below 0.6 and the rogue
        // battle below 0.4.
        const float threshold = mode == EGameMode::kConquest
                                    ? camera->GetStrategicZoom()
                                    : (camera->GetMinZoom() + camera->GetStrategicZoom()) * 0.5f;
        if (camera->GetZoom() < threshold) {
            ShowStrategicView();
            return;
        }
    }
    ShowNormalView();
}

// Runs again on each frame spent in this view, so observers are told only when the controller's
// value really changes.
void CBattleGameMap::ShowNormalView() {
    CBattleGameController* controller = GetGameController();
    SetStrategicView(false);
    if (controller->GetStrategicView() != 0) {
        controller->SetStrategicView(0);
        controller->NotifyObservers(BattleEvent::kZoomedOutChanged, nullptr);
    }
    const int tool = m_currentTool->GetId();
    // These two tools belong to the strategic side, so coming back to the normal view puts the
    // game tool in their place.
    if (tool == CMapAutoSkipTool::kId || tool == CMapOuterAffairTool::kId) SetTool(CMapGameTool::kId);
    const bool grid = m_kernel != nullptr && m_kernel->GetSettings().GetInt("AreaGrid") != 0;
    SetLayerState("MapGridHexaLayer", grid);
    // The mode passed here has no effect, as modes count only in the strategic view.
    ShowViewLayers(*this, false, 0);
    // Reads the current tool again, because the lines above may have changed it.
    SetLayerState("MapAreaSkillableLayer", m_currentTool->GetId() == CMapCastSkillTool::kId);
    // The aiming tool's id; no map of this build registers it.
    SetLayerState("MapAreaAimableLayer", m_currentTool->GetId() == 1011);
    SetLayerState("MapSeaWaveLayer", true);
}

void CBattleGameMap::ShowStrategicView() {
    CBattleGameController* controller = GetGameController();
    // The tool first: leaving the auto-skip tool clears the flag.
    SetTool(CMapOuterAffairTool::kId);
    SetStrategicView(true);
    if (controller->GetStrategicView() != 1) {
        controller->SetStrategicView(1);
        controller->NotifyObservers(BattleEvent::kZoomedOutChanged, nullptr);
    }
    SetLayerState("MapGridHexaLayer", false);
    const int mode = controller->GetStrategicMode();
    ShowViewLayers(*this, true, mode);
    SetLayerState("MapAreaSkillableLayer", false);
    SetLayerState("MapAreaAimableLayer", false);
    SetLayerState("MapSeaWaveLayer", true);
    // In mode 1 the table turns on both the single and the grouped legion layer. This has to
    // follow ShowViewLayers, or its result would be overwritten and both would show.
    if (mode == 1) {
        const bool grouped = controller->IsLegionGroups();
        SetLayerState("MapAllLegionStrategicLayer", !grouped);
        SetLayerState("MapAllLegionStrategicGroupLayer", grouped);
    }
}

// ---- Camera ----

bool CBattleGameMap::FitCameraToCells(int x, int y, int width, int height) {
    SCameraFit fit;
    return FitCamera(x, y, width, height, &fit);
}

// Gives the camera its bounds, zoom limits and smoothing for a block of cells, and reports the
// block's world rectangle and zooms in fit. Without a battle or a camera it returns false and
// leaves fit untouched.
bool CBattleGameMap::FitCamera(int gridX, int gridY, int gridWidth, int gridHeight, SCameraFit* fit) {
    CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = GetCamera();
    if (battle == nullptr || camera == nullptr) return false;
    // The left edge is half a cell before the first cell's centre, and even rows start another
    // half cell further left: x 2 gives 82.5 from row 3 and 55 from row 4.
    float left = static_cast<float>(gridX) * kCellWidth - kHalfCell;
    if (gridY % 2 == 0) left -= kHalfCell;
    const float top = static_cast<float>(gridY) * kRowHeight - 32.0f;
    // The extra half cell makes room for the shifted rows: 10 cells take 577.5. A cell is 64 high,
    // 32 above and below its centre, so 10 rows take 480 + 16 = 496.
    const float width = static_cast<float>(gridWidth) * kCellWidth + kHalfCell;
    const float height = static_cast<float>(gridHeight) * kRowHeight + 16.0f;
    const EGameMode mode = battle->GetMode();
    const bool wide = mode == EGameMode::kConquest || mode == EGameMode::kRogue;
    float maxZoom = 0.0f;
    float minZoom = 0.0f;
    // High resolution makes the margins one and a half times and the zoom limits two and a half
    // times those of the other branch. Conquest and rogue maps may be zoomed out further in both.
    if (camera->IsHighResolution()) {
        camera->SetMapBounds(left - 111.0f, top - 36.0f, width + 222.0f, height + 87.0f, 30.0f);
        maxZoom = 4.0f;
        minZoom = wide ? 0.375f : 1.0f;
    } else {
        // The bounds start 74 to the left and grow by 148, so both sides get the same margin;
        // vertically it is 24 above and 34 below.
        camera->SetMapBounds(left - 74.0f, top - 24.0f, width + 148.0f, height + 58.0f, 30.0f);
        maxZoom = 1.6f;
        minZoom = wide ? 0.15f : 0.4f;
    }
    // Starts equal to the largest zoom but is clamped and set as a limit of its own.
    // ClampZoomToFill works on the variable passed, so the limits have to be clamped before they
    // are set.
    float pinch = maxZoom;
    camera->ClampZoomToFill(maxZoom);
    camera->ClampZoomToFill(pinch);
    camera->ClampZoomToFill(minZoom);
    camera->SetMaxZoom(maxZoom);
    camera->SetPinchLimit(pinch);
    camera->SetMinZoom(minZoom);
    camera->SetTiltByZoom(true);
    const float screenHeight = ScreenHeight(*camera);
    // A battle's own middle scale is meant for the design height, so 0.5 becomes 1.0 on a screen
    // 750 high. Otherwise it comes from the limits: 0.15 and 1.6 give 1.75 / 4 = 0.4375 in a
    // conquest, while other modes divide by 2.
    float strategic = battle->GetCustomMiddleScale() > 0.01f
                          ? battle->GetCustomMiddleScale() * screenHeight / kDesignHeight
                          : (minZoom + pinch) / (mode == EGameMode::kConquest ? 4.0f : 2.0f);
    camera->ClampZoomToFill(strategic);
    camera->SetStrategicZoom(strategic);
    camera->SetMargins(12.0f, 12.0f);
    // Follows the game speed but stays between 0.001 and 0.1; a factor of 1 gives 0.05.
    camera->SetSmoothing(std::clamp(GetGameSpeedFactor() * 50.0f, 1.0f, 100.0f) * 0.001f);
    *fit = {left, top, width, height, minZoom, maxZoom, strategic};
    return true;
}

// Fits the camera first, so that bounds and limits are in place when the opening zoom and position
// are set. If the fit fails, the camera and the battle's zoom marks are left alone.
void CBattleGameMap::SetupCamera() {
    CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = GetCamera();
    SCameraFit fit;
    if (battle == nullptr || camera == nullptr) return;
    const CBattleInfo::SRect& grid = battle->GetRect();
    if (!FitCamera(grid.X, grid.Y, grid.Width, grid.Height, &fit)) return;
    const EGameMode mode = battle->GetMode();
    float x = fit.left + fit.width * 0.5f;
    float y = fit.top + fit.height * 0.5f;
    // A conquest opens zoomed out as far as it goes, the other modes at the strategic zoom.
    float zoom = mode == EGameMode::kConquest ? fit.minZoom : fit.strategic;
    // An arena battle may bring its own opening view, used only when its scale is above 0; the
    // scale is fitted to the screen height as the middle scale is.
    if (mode == EGameMode::kArena && battle->GetInitedCameraScale() > 0.0f) {
        x = battle->GetInitedCameraPos().X;
        y = battle->GetInitedCameraPos().Y;
        zoom = battle->GetInitedCameraScale() * ScreenHeight(*camera) / kDesignHeight;
    }
    camera->SetZoom(zoom, false);
    camera->LookAt(true, x, y);
    // The marks lie midway between neighbouring zooms: with 0.2, 0.4 and 1.6 the normal mark is
    // 1.0 and the strategic one 0.3.
    battle->SetNormalZoomMark((fit.maxZoom + fit.strategic) * 0.5f);
    battle->SetStrategicZoomMark((fit.strategic + fit.minZoom) * 0.5f);
}

// ---- Reactions ----

void CBattleGameMap::OnToolChanged(IMapTool* newTool, IMapTool* /*oldTool*/) {
    if (m_controller != nullptr) m_controller->NotifyObservers(BattleEvent::kToolChanged, newTool);
}

// Lights up the areas the legion can act on. A legion that can be recalled gets only exchange
// targets; otherwise moves and attacks are marked, each on its own condition. Marks are only
// turned on here, so clearing earlier ones is left to others.
void CBattleGameMap::MarkTargets(CBattleGameController& controller, CBattleAreaInfo& area,
                                 CBattleLegionInfo& legion) {
    const CBattleInfo* battle = controller.GetBattle();
    // Takes the setter as a member pointer, so one loop serves the three kinds of mark; areas
    // without a display are passed over.
    const auto mark = [](const std::vector<CBattleAreaInfo*>& areas, void (CBattleAreaDisplay::*set)(bool)) {
        for (const CBattleAreaInfo* each : areas) {
            if (CBattleAreaDisplay* display = CMapGameTool::AreaDisplay(each)) (display->*set)(true);
        }
    };
    std::vector<CBattleAreaInfo*> areas;
    if (controller.CanRecallLegion(&area)) {
        // The areas the exchange command would accept.
        for (CBattleAreaInfo* other : battle->GetAreaList()) {
            if (other != &area && CBattleExchangeLegionCommand(controller, &area, other).CanExecute())
                areas.push_back(other);
        }
        mark(areas, &CBattleAreaDisplay::SetExchangeable);
        return;
    }
    if (legion.GetMobility() > 0) {
        controller.GetReachableFreeAreas(&area, areas);
        mark(areas, &CBattleAreaDisplay::SetReachable);
    }
    if (legion.CanAttack()) {
        GetAttackTargetsFrom(area, areas);
        mark(areas, &CBattleAreaDisplay::SetAttackable);
    }
}

// Marks the targets of the selected legion, lets its general speak and fires the movie hook for
// the area. A null area means nothing is selected: those steps are skipped, but observers are
// still told.
void CBattleGameMap::OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* /*previous*/) {
    CBattleGameController* controller = GetGameController();
    if (area != nullptr && controller != nullptr) {
        if (CBattleLegionInfo* legion = area->GetLegion()) {
            MarkTargets(*controller, *area, *legion);
            if (CBattleGeneralInfo* general = legion->GetGeneralInfo()) {
                // Builds a list of speech choices parted by "|": the general's own text, then a
                // key for low strength and one for low morale. The bar goes in only when something
                // stands before it.
                std::string speech = general->GetSpeakerText();
                const auto add = [&speech](const char* key) {
                    if (!speech.empty()) speech += "|";
                    speech += key;
                };
                // With a full strength of 1000 the key is added below 300, not at 300 itself;
                // morale works the same way at a quarter of its maximum.
                if (legion->GetStrength() < 0.3f * static_cast<float>(legion->GetMaxStrength()))
                    add(BattleSpeech::kLessStrength);
                if (legion->GetMorale() < 0.25f * static_cast<float>(legion->GetProps().MaxMorale))
                    add(BattleSpeech::kLessMorale);
                auto* display = dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay());
                // A speech still showing is not replaced, and the cool-down is set only when a new
                // one really started.
                if (display != nullptr && display->GetSpeech().empty() && display->TryStartSpeech(speech))
                    display->SetCoolDown(kSpeechCoolDown);
            }
        }
        CKernel* kernel = GetKernel();
        // The cast gives null both for a missing movie and for one without these hooks.
        if (auto* movies = kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr)
            movies->FireAreaHook(area->GetId());
    }
    // Goes through the base controller pointer, so a controller of another kind hears of the
    // selection too. It comes last, when the marks are already set.
    if (m_controller != nullptr) m_controller->NotifyObservers(BattleEvent::kAreaSelected, area);
}

// Acts on the late load event alone; other events are ignored.
void CBattleGameMap::OnNotify(int eventId, void* /*data*/) {
    if (eventId != BattleEvent::kBattleLoadedLate) return;
    SetSelectedLegion(nullptr);
    // What was selected and in view belonged to the battle before, freed now:
    // the selection is let go and the lists are rebuilt at once, not only when
    // the view next moves.
    m_selectedGrid = nullptr;
    m_selectedArea = nullptr;
    m_selectedRiver = nullptr;
    m_selectedPassage = nullptr;
    // Comes before the refresh, since the visible objects depend on where the camera now looks.
    SetupCamera();
    RefreshVisibleObjects();
}
