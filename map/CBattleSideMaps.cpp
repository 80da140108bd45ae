#include "CBattleSideMaps.h"

#include <cmath>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CMapModeTools.h"
#include "CMapNamedLayer.h"
#include "controller/CBattleController.h"
#include "controller/EBattleEvent.h"
#include "graphics/knGraphics.h"
#include "layers/CMapGroundLayer.h"
#include "layers/CMapTerrainLayers.h"
#include "layers/GridLayers.h"
#include "model/CBattleInfo.h"

namespace {

// Bottom first; the layers are placeholders of their names in this build.
constexpr const char* kFameLayers[] = {"MapPassageLayer", "MapGridAnnotationLayer0"};
constexpr const char* kSumLayers[] = {
    "MapTerrainLayer0",        "MapTerrainLayer1",
    "MapTerrainLayer2",        "MapTerrainLayer3",          "MapMarginLayer",
    "MapShadeLayer",           "MapAreaDisabledLayer",      "MapAreaLockedLayer",
    "MapAreaFactionFillLayer", "MapAreaFactionBorderLayer", "MapGridAnnotationLayer0",
    "MapGridAnnotationLayer1", "MapGridAnnotationLayer2",
};

struct SZoomLimits {
    float min = 0.0f;
    float max = 0.0f;  // 0: left as it is
    float strategic = 0.0f;
};

// The flat camera over the battle's grid, started at the battle's stored
// view or at the least zoom on the grid's centre. Answers the zoom set.
float FitFlatCamera(const CBattleInfo& battle, CEntityCamera& camera, const SZoomLimits& limits) {
    const CBattleInfo::SRect& grid = battle.GetRect();
    float left = static_cast<float>(grid.X) * 55.0f - 27.5f;
    if (grid.Y % 2 == 0) left -= 27.5f;
    const float top = static_cast<float>(grid.Y) * 48.0f - 32.0f;
    const float width = static_cast<float>(grid.Width) * 55.0f + 27.5f;
    const float height = static_cast<float>(grid.Height) * 48.0f + 16.0f;
    camera.SetMapBounds(left, top, width, height, 0.0f);
    camera.SetTiltByZoom(false);
    camera.SetSmoothing(0.1f);
    float low = limits.min;
    camera.ClampZoomToFill(low);
    camera.SetMinZoom(low);
    if (limits.max > 0.0f) {
        float high = limits.max;
        camera.ClampZoomToFill(high);
        camera.SetMaxZoom(high);
    }
    if (limits.strategic > 0.0f) {
        float strategic = limits.strategic;
        camera.ClampZoomToFill(strategic);
        camera.SetStrategicZoom(strategic);
    }
    float zoom = low;
    float x = left + width * 0.5f;
    float y = top + height * 0.5f;
    if (battle.GetInitedCameraScale() > 0.0f) {
        const knGraphics* device = knGraphics::GetInstance();
        const float screen = device != nullptr && device->GetLogicalHeight() > 0
                                 ? static_cast<float>(device->GetLogicalHeight())
                                 : camera.GetViewHeight();
        zoom = battle.GetInitedCameraScale() * std::sqrt(screen / 375.0f);
        x = battle.GetInitedCameraPos().X;
        y = battle.GetInitedCameraPos().Y;
    }
    camera.SetZoom(zoom, false);
    camera.LookAt(true, x, y);
    return camera.GetZoom();
}

// The layer of the name, or a placeholder of it.
std::unique_ptr<CMapLayer> SideLayer(CBattleMap* map, const char* name) {
    if (std::unique_ptr<CMapLayer> layer = NewGridLayerByName(map, name)) return layer;
    if (std::unique_ptr<CMapLayer> layer = CreateSkyTerrainLayer(map, name)) return layer;
    if (std::unique_ptr<CMapLayer> layer = CBattleGameMap::CreateLayer(map, name)) return layer;
    return std::make_unique<CMapNamedLayer>(map, name);
}

}  // namespace

// ---- Fame map ----

void CBattleFameMap::BuildLayers() {
    // Each map has its own ground, below everything.
    AddLayer(CreateGroundLayer(this));
    for (const char* name : kFameLayers) AddLayer(SideLayer(this, name));
    AddTool(std::make_unique<CMapFameTool>(this));
    SetTool(CMapFameTool::kId);
}

void CBattleFameMap::SetupCamera() {
    const CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = GetCamera();
    if (battle == nullptr || camera == nullptr) return;
    float zoom = FitFlatCamera(*battle, *camera, {camera->IsHighResolution() ? 1.0f : 0.4f, 0.0f, 0.0f});
    // Pinches cannot change the zoom.
    camera->ClampZoomToFill(zoom);
    camera->SetMinZoom(zoom);
    camera->SetMaxZoom(zoom);
}

void CBattleFameMap::OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* /*previous*/) {
    if (m_controller != nullptr) m_controller->NotifyObservers(BattleEvent::kAreaSelected, area);
}

void CBattleFameMap::OnNotify(int eventId, void* /*data*/) {
    if (eventId != BattleEvent::kBattleLoadedLate) return;
    SetupCamera();
    // What was in view belonged to the battle before, freed now.
    RefreshVisibleObjects();
}

// ---- Summary map ----

void CBattleSumMap::BuildLayers() {
    AddLayer(CreateGroundLayer(this));
    for (const char* name : kSumLayers) AddLayer(SideLayer(this, name));
}

void CBattleSumMap::SetupCamera() {
    const CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = GetCamera();
    if (battle == nullptr || camera == nullptr) return;
    FitFlatCamera(*battle, *camera, {0.15f, 2.5f, 2.5f});
}

void CBattleSumMap::OnNotify(int eventId, void* /*data*/) {
    if (eventId != BattleEvent::kBattleLoadedLate) return;
    SetupCamera();
    // What was in view belonged to the battle before, freed now.
    RefreshVisibleObjects();
}
