/*
 * Starts the profile entities and the first scene, then routes input and life-cycle calls to the
 * scenes. The scene manager found by Init is the shared state; without it no scene is called. A
 * modal scene comes first for GUI events and Back, a queued scene for the start of a touch, and
 * otherwise the stack decides, its last element being the top. Where several scenes are told in
 * turn, the loop runs over a copy of the stack, because a handler may change it.
 */
#include "systems/CGameSystem.h"

#include "data/CDataSystem.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "ports/IGuiRoot.h"
#include "ports/IHeadquarters.h"
#include "ports/IMultiplayer.h"
#include "ports/INetworkSystem.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "base/knLog.h"
#include "util/CVarSet.h"

namespace {

// Control events that reach every open scene, and those that pass even while
// a request is in flight.
constexpr int kEventBroadcast = 12;
// 12 is not listed because a broadcast is sent out before this check is reached.
constexpr int kEventsPassingRequests[] = {11, 13, 14};

bool PassesRequests(int id) {
    for (int passing : kEventsPassingRequests) {
        if (id == passing) return true;
    }
    return false;
}

// Ownership passes to the kernel; the pointer returned is borrowed, and null when the factory has
// no creator.
IEntity* AddProfileEntity(CKernel* kernel, const char* name) {
    std::unique_ptr<IEntity> entity = CEntityFactory::GetInstance().Create(name);
    if (!entity) {
        KN_LOG_WARNING("GameSystem: no creator for entity %s", name);
        return nullptr;
    }
    return kernel->AddEntity(name, std::move(entity));
}

}  // namespace

bool CGameSystem::Init(CKernel* kernel) {
    if (kernel == nullptr) return false;
    kernel->GetSystem("GUISystem");
    m_sceneManager = dynamic_cast<ISceneManager*>(kernel->GetSystem("SceneManager"));
    if (IGuiRoot* root = kernel->GetGuiRoot()) root->SetEventReceiver(this);
    if (IMultiplayer* multiplayer = kernel->GetMultiplayer()) multiplayer->InitPlayerCorps();
    AddProfileEntity(kernel, "Progress");
    // LoadGame runs after "Progress" has been added and before the first scene opens, so that
    // scene starts with the game loaded.
    if (auto* headquarters = dynamic_cast<IHeadquarters*>(AddProfileEntity(kernel, "Headquarters"))) {
        headquarters->LoadGame();
    }
    if (m_sceneManager != nullptr) {
        CVarSet arguments;
        m_sceneManager->OpenScene("SceneLogo", arguments);
    }
    return true;
}

bool CGameSystem::Exit(CKernel* kernel) {
    if (kernel != nullptr) kernel->RemoveAllEntities();
    return true;
}

IScene* CGameSystem::GetTopScene() const {
    return m_sceneManager != nullptr ? m_sceneManager->GetTopScene() : nullptr;
}

// A queued scene takes the touch without a hit test. Otherwise the search runs from the top down:
// with a touch-through panel over an ordinary map, a touch beside the panel reaches the map. A
// scene that is not touch-through ends the search wherever the touch falls.
IScene* CGameSystem::FindTouchTarget(float x, float y) const {
    if (m_sceneManager == nullptr) return nullptr;
    if (IScene* queued = m_sceneManager->GetQueuedOpenScene()) return queued;
    const std::vector<IScene*>& stack = m_sceneManager->GetStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        IScene* scene = *it;
        if (scene != nullptr && (!scene->IsTouchThrough() || scene->HitTest(x, y))) return scene;
    }
    return nullptr;
}

void CGameSystem::OnInputEvent(const SGuiEvent& event) { RouteGuiEvent(event); }

void CGameSystem::RouteGuiEvent(const SGuiEvent& event) {
    if (m_sceneManager == nullptr) return;
    // A modal scene takes every event, broadcasts included.
    if (IScene* modal = m_sceneManager->GetModalScene()) {
        modal->OnGuiEvent(event);
        return;
    }
    const std::vector<IScene*>& stack = m_sceneManager->GetStack();
    if (stack.empty()) return;
    if (event.type == 0 && event.id == kEventBroadcast) {
        // A copy: a scene may close another while it handles the event.
        const std::vector<IScene*> scenes(stack.rbegin(), stack.rend());
        // Runs from the top scene down. The copy holds plain pointers, so a scene closed on the
        // way must stay allocated until the loop ends.
        for (IScene* scene : scenes) {
            if (scene != nullptr) scene->OnGuiEvent(event);
        }
        return;
    }
    IScene* top = stack.back();
    // While the top scene is closing the event is dropped, not passed to the scene below.
    if (top == nullptr || top->IsClosing()) return;
    if (event.type == 0 && !PassesRequests(event.id) && m_kernel != nullptr) {
        const INetworkSystem* network = m_kernel->GetNetwork();
        // During a request that is not silent, with a top scene that blocks, id 5 of type 0 is
        // dropped, while id 13 or an event of another type goes through.
        if (network != nullptr && network->IsRequesting() && !network->IsLastSilent() &&
            top->BlocksGuiWhileRequesting()) {
            return;
        }
    }
    top->OnGuiEvent(event);
}

void CGameSystem::OnZoom(CKernel* kernel, float& a, float& b, float& c) {
    if (IScene* top = GetTopScene()) top->OnZoom(kernel, a, b, c);
}

void CGameSystem::OnTouchBegan(CKernel* kernel, int id, float x, float y) {
    if (IScene* target = FindTouchTarget(x, y)) target->OnTouchBegan(kernel, id, x, y);
}

// Moves and ends go to the top scene without a hit test, unlike the start of a touch.
void CGameSystem::OnTouchMoved(CKernel* kernel, int id, float x, float y) {
    if (IScene* top = GetTopScene()) top->OnTouchMoved(kernel, id, x, y);
}

void CGameSystem::OnTouchEnded(CKernel* kernel, int id, float x, float y) {
    if (IScene* top = GetTopScene()) top->OnTouchEnded(kernel, id, x, y);
}

void CGameSystem::OnBack(CKernel* kernel) {
    if (m_sceneManager == nullptr) return;
    if (IScene* modal = m_sceneManager->GetModalScene()) {
        modal->OnBack(kernel);
        return;
    }
    if (IScene* queued = m_sceneManager->GetQueuedOpenScene()) {
        queued->OnBack(kernel);
        return;
    }
    const std::vector<IScene*>& stack = m_sceneManager->GetStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        // Unlike a GUI event, Back passes over a closing scene to the next one below.
        if (*it == nullptr || (*it)->IsClosing()) continue;
        (*it)->OnBack(kernel);
        return;
    }
}

void CGameSystem::OnEnterBackground(CKernel* kernel) {
    if (m_sceneManager != nullptr) {
        const std::vector<IScene*> scenes = m_sceneManager->GetStack();
        for (IScene* scene : scenes) {
            if (scene != nullptr) scene->OnEnterBackground(kernel);
        }
    }
    // Comes after the scenes have been told, so that what they change in their handlers can still
    // be saved. Other editions do not save here.
    if (kernel != nullptr && kernel->GetEdition() == 0) {
        if (CDataSystem* data = kernel->GetDataSystem()) data->SaveAll();
    }
}

void CGameSystem::OnEnterForeground(CKernel* kernel) {
    if (m_sceneManager != nullptr) {
        const std::vector<IScene*> scenes = m_sceneManager->GetStack();
        for (IScene* scene : scenes) {
            if (scene != nullptr) scene->OnEnterForeground(kernel);
        }
    }
    if (kernel != nullptr && kernel->GetEdition() == 0) {
        if (IScene* top = GetTopScene()) top->RequestServerTime(1);
    }
}

// Raw touches follow the same rule: the start goes through FindTouchTarget, the rest to the top
// scene.
void CGameSystem::OnRawTouchBegan(CKernel* kernel, int id, float x, float y) {
    if (IScene* target = FindTouchTarget(x, y)) target->OnRawTouchBegan(kernel, id, x, y);
}

void CGameSystem::OnRawTouchMoved(CKernel* kernel, int id, float x, float y) {
    if (IScene* top = GetTopScene()) top->OnRawTouchMoved(kernel, id, x, y);
}

void CGameSystem::OnRawTouchEnded(CKernel* kernel, int id, float x, float y) {
    if (IScene* top = GetTopScene()) top->OnRawTouchEnded(kernel, id, x, y);
}
