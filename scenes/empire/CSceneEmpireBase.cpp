/*
 * Sets up the empire map screen and passes its input on. Init adds the map entity to the kernel,
 * looks up the camera and creates the navigation tool; frame updates and touches then go to the
 * current tool, while zooming acts on the camera directly. SetupEmpireCamera needs the camera
 * link, so it has no effect before Init has found one. Exit drops the tools and gives the map
 * back.
 */
#include "empire/CSceneEmpireBase.h"

#include <algorithm>

#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/ModeBarBuilders.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "displays/DisplayStates.h"
#include "empire/CEntityEmpire.h"
#include "empire/EmpireScreenRules.h"
#include "empire/map/CEntityEmpireMap.h"
#include "empire/map/CPolyMapTool_Navigate.h"
#include "expedition/CEntityExpedition.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {
constexpr const char* kMainScene = "SceneMain";
}  // namespace

// Null without a kernel, without its data system or when the table lacks the row; Init only logs
// this and carries on.
const SMapSetting* CSceneEmpireBase::FindMapRow() const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr ? FindRow(GetDataTable<SMapTable>(*data).Map, kEmpireMapSettingsId) : nullptr;
}

float CSceneEmpireBase::InterfaceScale() const {
    return m_kernel != nullptr ? m_kernel->GetScreen().deviceScale : 1.0f;
}

bool CSceneEmpireBase::Init(CKernel* kernel) {
    SetupTopBar();
    if (kernel == nullptr) return true;
    if (FindMapRow() == nullptr) KN_LOG_WARNING("Empire: map row %d missing", kEmpireMapSettingsId);
    // The kernel takes ownership of the new entity, and m_map is a plain link to it; Exit
    // therefore releases it through the kernel by name.
    m_map = dynamic_cast<CEntityEmpireMap*>(
        kernel->AddEntity(CEntityEmpireMap::kName, std::make_unique<CEntityEmpireMap>()));
    if (m_map != nullptr) m_map->LoadResources();
    m_empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
    m_camera = dynamic_cast<CEntityCamera*>(kernel->GetCamera());
    m_expedition = dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName));
    m_tools.push_back(std::make_unique<CPolyMapTool_Navigate>(kernel, m_camera, m_map));
    // Borrowed from m_tools, which owns the tool; it must be reset whenever that vector is
    // cleared.
    m_tool = m_tools.front().get();
    PublicMethod::BindModeSideButtons(this);
    PublicMethod::BindModeBottomButtons(this);
    return true;
}

bool CSceneEmpireBase::Exit(CKernel* kernel) {
    // The tools go first because the navigation tool was given the map's pointer, which must not
    // outlive the entity released below.
    m_tools.clear();
    m_tool = nullptr;
    if (kernel != nullptr && m_map != nullptr) kernel->ReleaseEntity(CEntityEmpireMap::kName);
    m_map = nullptr;
    return true;
}

bool CSceneEmpireBase::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    RefreshPurchaseDot(this);
    PublicMethod::LayoutModeSideButtons(m_form, PublicMethod::kSideColumnEmpire,
                                        PublicMethod::IsWideLayout(m_kernel));
    PublicMethod::InitModeSideButtons(m_kernel, this);
    PublicMethod::RefreshBottomBarDots(m_kernel, this);
    const auto* tasks =
        m_kernel != nullptr
            ? dynamic_cast<const CEntityDailyTask*>(m_kernel->GetEntity(CEntityDailyTask::kName))
            : nullptr;
    // The reminder is set either way, so it is hidden when there is no daily task entity.
    if (CElement* reminder = FindElement("fx_reminder"))
        reminder->SetVisible(tasks != nullptr && tasks->HasReminder());
    return true;
}

void CSceneEmpireBase::OnReady() {
    PublicMethod::PlaySideButtonsEntrance(this);
    PublicMethod::PlayBottomButtonsEntrance(this);
}

void CSceneEmpireBase::OnChildSceneClosed(const std::string& /*name*/) {
    PublicMethod::RefreshBottomBarDots(m_kernel, this);
}

void CSceneEmpireBase::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_tool != nullptr) m_tool->OnUpdate(dt);
}

// A null kernel falls back to the one the screen holds. The guide is cleared before the change of
// scene is requested, while this screen is still the one in use.
bool CSceneEmpireBase::OnBack(CKernel* kernel) {
    if (kernel == nullptr) kernel = m_kernel;
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene(kMainScene, CVarSet(), 0);
    return true;
}

// The centre is read before the zoom changes and restored after it, so a pinch scales the view
// around the same map point. A locked camera ignores the gesture.
void CSceneEmpireBase::OnZoom(CKernel* /*kernel*/, float& a, float& /*b*/, float& /*c*/) {
    if (m_camera == nullptr || m_cameraLocked) return;
    const float zoom = EmpireZoomStep(m_camera->GetZoom(), a, m_camera->GetPinchLimit(), m_cameraLocked);
    const float x = m_camera->GetCenterX();
    const float y = m_camera->GetCenterY();
    m_camera->SetZoom(zoom, false);
    m_camera->LookAt(true, x, y);
}

void CSceneEmpireBase::OnTouchBegan(CKernel* /*kernel*/, int id, float x, float y) {
    if (m_tool != nullptr) m_tool->OnTouchBegan(id, x, y);
}

void CSceneEmpireBase::OnTouchMoved(CKernel* /*kernel*/, int id, float x, float y) {
    if (m_tool != nullptr) m_tool->OnTouchMoved(id, x, y);
}

void CSceneEmpireBase::OnTouchEnded(CKernel* /*kernel*/, int id, float x, float y) {
    if (m_tool != nullptr) m_tool->OnTouchEnded(id, x, y);
}

// Bounds come first, then the zoom limits, and the opening view last: fully zoomed in on the
// middle of the map.
void CSceneEmpireBase::SetupEmpireCamera(const SMapSetting& row) {
    if (m_camera == nullptr) return;
    m_camera->SetTiltByZoom(false);
    m_camera->SetMapBounds(0.0f, 0.0f, static_cast<float>(static_cast<int>(row.PixelWidth)),
                           static_cast<float>(static_cast<int>(row.PixelHeight)), 0.0f);
    SEmpireZoomRange range = EmpireZoomRange(InterfaceScale());
    m_camera->ClampZoomToFill(range.maxZoom);
    m_camera->ClampZoomToFill(range.minZoom);
    m_camera->SetPinchLimit(range.maxZoom);
    m_camera->SetMaxZoom(range.maxZoom);
    m_camera->SetMinZoom(range.minZoom);
    m_camera->ApplyCamera(0);
    // Lies 40% of the way up the zoom range: limits of 0.5 and 1.5 give 0.9. It is computed after
    // both limits have passed through the fill clamp.
    m_threshold = range.minZoom + (range.maxZoom - range.minZoom) * 0.4f;
    m_camera->ClampZoomToFill(m_threshold);
    m_camera->SetStrategicZoom(m_threshold);
    m_camera->SetMargins(0.0f, 0.0f);
    // Follows the game speed but stays between 0.001 and 0.1: a factor of 1 gives 0.05, and a
    // factor of 3 would give 150 and is cut to 100, hence 0.1.
    m_camera->SetSmoothing(std::clamp(GetGameSpeedFactor() * 50.0f, 1.0f, 100.0f) * 0.001f);
    m_camera->SetZoom(range.maxZoom, false);
    m_camera->LookAt(true, row.PixelWidth * 0.5f, row.PixelHeight * 0.5f);
    m_camera->UpdateView();
}
