/*
 * Runs one battle on a map entity that the kernel owns while the screen keeps only a plain pointer
 * to it. OnEntry takes the battle path, builds the map, starts the battle and then sets up camera,
 * tool and play, in that order. Updates, touches and zoom fetch the map through GetMap, which asks
 * the kernel whether the entity is still the same one. The battle path is static, so it is shared
 * by all screens of this class and outlasts each of them.
 */
#include "battle/CMapBattleScreen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "controller/CBattleGameController.h"
#include "file/knFileUtils.h"
#include "systems/CCommonRes.h"

namespace {

// The size test must come first: with a text shorter than the ending, the unsigned subtraction
// would wrap around.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// stat follows symbolic links, so a link to a regular file passes while a directory does not.
bool IsReadableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

// The bundle is tried first, then the file system. "battle1" has no slash and becomes
// "battle/battle1.btlx"; a name that already ends in ".btlx" is kept as it is. When the bundle
// does not hold the path, only a name with the ending can still match a file on disk.
std::string CMapBattleScreen::ResolveBattle(const std::string& name) {
    if (name.empty()) return std::string();
    if (CBattleController::IsBattlePath(name) || name.find('/') == std::string::npos) {
        const std::string path = EndsWith(name, ".btlx") ? name : "battle/" + name + ".btlx";
        knFileUtils* files = knFileUtils::GetInstance();
        if (CBattleController::IsBattlePath(path) && files != nullptr &&
            !files->FullPathForFilename(path).empty() && files->IsFileExist(files->FullPathForFilename(path)))
            return path;
    }
    if (EndsWith(name, ".btlx") && IsReadableFile(name)) return name;
    return std::string();
}

bool CMapBattleScreen::OnEntry(const IVarSet& arguments) {
    // The loading screen hands on the battle it preloaded.
    const char* path = arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeString
                           ? arguments.GetString(0)
                           : nullptr;
    // Without a non-empty string argument the path set earlier stays, at first kDefaultBattle.
    if (path != nullptr && *path != '\0') SetBattle(path);
    CKernel* kernel = GetKernel();
    auto* controller =
        kernel != nullptr ? dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController()) : nullptr;
    if (controller == nullptr) return false;
    // The shared textures and the battle atlases before the layers that draw with them.
    if (auto* res = dynamic_cast<CCommonRes*>(kernel->GetResource())) {
        res->LoadCommonTextures();
        res->LoadAtlases();
    }
    // The map first: the battle's objects get its displays as they are built.
    auto map = std::make_unique<CBattleGameMap>(controller);
    // The plain pointer is taken before the move, since the unique_ptr is empty once the kernel
    // owns the map.
    m_map = map.get();
    kernel->AddEntity(m_map->GetName(), std::move(map));
    m_map->BuildLayers();
    if (!controller->StartBattle(GetBattle(), 0, 0)) {
        KN_LOG_ERROR("Battle screen: %s does not start", GetBattle().c_str());
        // A failed start undoes the registration, so no map without a battle stays with the kernel
        // and GetMap answers null.
        kernel->ReleaseEntity(kMapName);
        m_map = nullptr;
        return false;
    }
    // Reached only with a started battle; play begins last, once camera and tool are in place.
    m_map->SetupCamera();
    m_map->SetTool(CMapGameTool::kId);
    controller->BeginPlay();
    return true;
}

CBattleGameMap* CMapBattleScreen::GetMap() const {
    // The kernel may have ended its entities (at shutdown) before the screen.
    const CKernel* kernel = GetKernel();
    // m_map is only compared here, not dereferenced, so the test also works when the entity has
    // already been destroyed.
    if (m_map == nullptr || kernel == nullptr || kernel->GetEntity(kMapName) != m_map) return nullptr;
    return m_map;
}

bool CMapBattleScreen::Exit(CKernel* kernel) {
    // GetMap guards the release: an entity that is gone, or another one under the same name, is
    // left alone.
    if (GetMap() != nullptr && kernel != nullptr) kernel->ReleaseEntity(kMapName);
    m_map = nullptr;
    return true;
}

void CMapBattleScreen::OnUpdate(CKernel* /*kernel*/, float dt) {
    // While GetMap gives null, updates and touches are dropped.
    if (CBattleGameMap* map = GetMap()) map->GetCurrentTool()->Update(dt);
}

void CMapBattleScreen::OnTouchBegan(CKernel* /*kernel*/, int id, float x, float y) {
    if (CBattleGameMap* map = GetMap()) m_feed.TouchBegan(*map, id, x, y);
}

void CMapBattleScreen::OnTouchMoved(CKernel* /*kernel*/, int id, float x, float y) {
    if (CBattleGameMap* map = GetMap()) m_feed.TouchMoved(*map, id, x, y);
}

void CMapBattleScreen::OnTouchEnded(CKernel* /*kernel*/, int id, float x, float y) {
    if (CBattleGameMap* map = GetMap()) m_feed.TouchEnded(*map, id, x, y);
}

void CMapBattleScreen::OnZoom(CKernel* /*kernel*/, float& a, float& /*b*/, float& /*c*/) {
    CBattleGameMap* map = GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    // Only the first value is used. From zoom 1.0, two notches give 1.2 and minus one gives 0.9. A
    // pinch limit of 0 or less means no upper cap here.
    float zoom = camera->GetZoom() + a * 0.1f;
    if (camera->GetPinchLimit() > 0.0f) zoom = std::min(zoom, camera->GetPinchLimit());
    // The centre is read before the zoom changes, so that LookAt can return to the same point
    // afterwards.
    const float x = camera->GetCenterX();
    const float y = camera->GetCenterY();
    camera->SetZoom(zoom, false);
    camera->LookAt(true, x, y);
}
