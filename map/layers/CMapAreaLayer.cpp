/*
 * Gives area layers their frame loop and their link to the battle controller. OnUpdate and Draw
 * walk the map's visible areas and hand each to UpdateArea or DrawArea; a subclass that overrides
 * OnUpdate without calling this one gets no UpdateArea calls. Between OnCreate and OnRelease the
 * layer observes the controller and passes the late battle-loaded event on to OnBattleLoaded.
 */
#include "layers/CMapAreaLayer.h"

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "controller/EBattleEvent.h"
#include "displays/CBattleAreaDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"

namespace {


}  // namespace

CMapAreaLayer::~CMapAreaLayer() = default;

void CMapAreaLayer::OnCreate(CKernel* kernel) {
    if (kernel == nullptr) return;
    if (IController* controller = kernel->PeekBattleController()) controller->AddObserver(this);
}

void CMapAreaLayer::OnRelease(CKernel* kernel) {
    if (kernel == nullptr) return;
    // The current controller may have changed since: off both the kernel keeps.
    if (IController* controller = kernel->PeekBattleController()) controller->RemoveObserver(this);
    if (IController* controller = kernel->PeekBattleGameController()) controller->RemoveObserver(this);
}

void CMapAreaLayer::OnNotify(int eventId, void* data) {
    // The cast from void* is unchecked, so the sender of this event must pass a CBattleInfo
    // pointer.
    if (eventId == BattleEvent::kBattleLoadedLate) OnBattleLoaded(static_cast<CBattleInfo*>(data));
}

CBattleInfo* CMapAreaLayer::GetBattle() const { return m_map != nullptr ? m_map->GetBattle() : nullptr; }

CEntityCamera* CMapAreaLayer::GetCameraEntity() const {
    // Before the layer has a kernel of its own, the process-wide one stands in.
    CKernel* kernel = m_kernel != nullptr ? m_kernel : CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

bool CMapAreaLayer::ApplyCamera(int index) const {
    CEntityCamera* camera = GetCameraEntity();
    if (camera == nullptr) return false;
    camera->ApplyCamera(index);
    return true;
}

void CMapAreaLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    // A battle implies a map, since GetBattle returns null without one; the walk below relies on
    // that.
    if (GetBattle() == nullptr) return;
    for (CBattleAreaInfo* area : m_map->GetVisibleAreas()) UpdateArea(*area, dt);
}

void CMapAreaLayer::Draw() {
    // The camera is set before the first area so that all areas share it. Drawing asks for a map
    // but, unlike updating, not for a battle.
    ApplyCamera(GetCameraIndex());
    if (m_map == nullptr) return;
    for (CBattleAreaInfo* area : m_map->GetVisibleAreas()) DrawArea(*area);
}

CBattleAreaDisplay* CMapAreaLayer::AreaDisplay(const CBattleAreaInfo* area) {
    return area != nullptr ? dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
}

int CMapAreaLayer::ShownStatus(const CBattleAreaInfo* area) {
    const CBattleAreaDisplay* display = AreaDisplay(area);
    return display != nullptr ? display->GetShownStatus() : -1;
}
