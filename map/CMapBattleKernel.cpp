#include "CMapBattleKernel.h"

#include "CEntityCamera.h"
#include "CKernel.h"
#include "ports/IProgress.h"

namespace {

CEntityCamera* Camera(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

// The game controller borrows its kernel services; one kernel at a time.
std::unique_ptr<CMapBattleKernel>& Services() {
    static std::unique_ptr<CMapBattleKernel> services;
    return services;
}

}  // namespace

bool CMapBattleKernel::IsCameraMoving() const {
    const CEntityCamera* camera = Camera(m_kernel);
    return camera != nullptr && camera->IsMoving();
}

void CMapBattleKernel::MoveCamera(SBattlePointF point) {
    if (CEntityCamera* camera = Camera(m_kernel)) camera->MoveTo(true, point.X, point.Y);
}

void CMapBattleKernel::FocusCamera(SBattlePointF point, float zoom) {
    CEntityCamera* camera = Camera(m_kernel);
    if (camera == nullptr) return;
    if (zoom > 0.0f) {
        camera->MoveToAndZoom(true, point.X, point.Y, zoom);
    } else {
        camera->MoveTo(true, point.X, point.Y);
    }
}

void CMapBattleKernel::GetZoomLimits(float* low, float* high) const {
    if (const CEntityCamera* camera = Camera(m_kernel)) {
        *low = camera->GetMinZoom();
        *high = camera->GetMaxZoom();
        return;
    }
    IBattleGameKernel::GetZoomLimits(low, high);
}

int CMapBattleKernel::GetChapterAlternative(int chapterId) const {
    const auto* progress =
        m_kernel != nullptr ? dynamic_cast<const IProgress*>(m_kernel->GetEntity("Progress")) : nullptr;
    return progress != nullptr ? progress->GetChapterAlternative(chapterId) : 0;
}

std::unique_ptr<IController> CMapBattleKernel::CreateController(CKernel* kernel, bool game) {
    std::unique_ptr<CBattleController> controller;
    if (game) {
        Services() = std::make_unique<CMapBattleKernel>(kernel);
        controller =
            std::make_unique<CBattleGameController>(kernel->GetDataSystem(), nullptr, Services().get());
    } else {
        controller = std::make_unique<CBattleController>(kernel->GetDataSystem());
    }
    controller->SetKernel(kernel);
    return controller;
}
