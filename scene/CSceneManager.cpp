/*
 * Opens and closes screens in two phases. OpenScene, CloseScene and RemoveScene act on the scene
 * at once but only queue the stack change; OnUpdate applies the queue after the stacked scenes
 * have updated, so a scene may ask for its own closing from inside its update. FindScene and
 * IsSceneAlive therefore look at the queue as well as the stack. The loading transition and the
 * data scene stay outside the stack, and each has its own pointer.
 */
#include "CSceneManager.h"

#include <algorithm>

#include "CKernel.h"
#include "CSceneBase.h"
#include "ISceneDeferral.h"
#include "RegisterScenes.h"
#include "base/knLog.h"

CSceneManager::~CSceneManager() = default;

// The downcast holds because the scenes in the queue and the stack come from Create, which makes
// CSceneBase objects.
CSceneBase* CSceneManager::AsScene(IScene* scene) { return static_cast<CSceneBase*>(scene); }

CSceneBase* CSceneManager::Create(const std::string& name) {
    // CSceneCreator converts to CSceneBase* before the pointer becomes void*, so the cast back
    // must name exactly that type.
    auto* scene = static_cast<CSceneBase*>(m_registry.Create(name.c_str()));
    if (scene == nullptr) {
        // Once a name: a button that names no screen may be pressed often.
        if (m_unknownNames.insert(name).second)
            KN_LOG_ERROR("SceneManager: no screen is registered as %s", name.c_str());
        return nullptr;
    }
    // These are set after construction, so a scene's constructor can't use them; Init is the first
    // call that can.
    scene->SetKernel(m_kernel);
    scene->SetSceneManager(this);
    scene->SetName(name);
    return scene;
}

void CSceneManager::Destroy(CSceneBase* scene) {
    if (scene == nullptr) return;
    KN_LOG_DEBUG("SceneManager: %s closed", scene->GetName().c_str());
    scene->OnExit();
    scene->Exit(m_kernel);
    delete scene;
}

bool CSceneManager::Init(CKernel* kernel) {
    m_kernel = kernel;
    RegisterScenes(*this);
    // The registry must be filled before this. The data scene is entered directly, without a
    // request, so it never joins the stack.
    m_dataScene = Create("SceneData");
    if (m_dataScene != nullptr) {
        m_dataScene->Init(kernel);
        CVarSet empty;
        m_dataScene->OnEntry(empty);
    }
    m_gui = kernel != nullptr ? kernel->GetSystem("GUISystem") : nullptr;
    return true;
}

bool CSceneManager::Exit(CKernel* kernel) {
    // Scenes still queued for opening go as well; nobody else frees them.
    for (SceneRequest& request : m_requests) {
        if (request.operation == SceneRequest::kOpen) Destroy(AsScene(request.scene));
    }
    m_requests.clear();
    // Each scene leaves the stack before it exits, so a scene that looks for
    // others on its way out finds only live ones.
    while (!m_stack.empty()) {
        IScene* scene = m_stack.front();
        m_stack.erase(m_stack.begin());
        scene->Exit(kernel);
        delete scene;
    }
    // The data scene goes after the stack, so scenes on their way out can still reach it through
    // GetDataScene.
    Destroy(m_dataScene);
    m_dataScene = nullptr;
    Destroy(m_transition);
    m_transition = nullptr;
    m_registry.Clear();
    return true;
}

IScene* CSceneManager::GetModalScene() const { return m_transition; }

IScene* CSceneManager::GetDataScene() const { return m_dataScene; }

IScene* CSceneManager::OpenScene(const std::string& name, const IVarSet& arguments) {
    CSceneBase* scene = Create(name);
    if (scene == nullptr) return nullptr;
    // Queued before Init so that FindScene and IsSceneAlive already know the scene while it sets
    // itself up. It joins the stack in a later OnUpdate, even when OnEntry answers false: that
    // answer goes only to OnAfterEntry.
    m_requests.push_back({SceneRequest::kOpen, std::string(), scene});
    scene->Init(m_kernel);
    scene->OnAfterEntry(scene->OnEntry(arguments));
    scene->PlayOpenAnimation();
    return scene;
}

void CSceneManager::OpenSceneWithServerTime(const std::string& name, const IVarSet& arguments) {
    if (m_kernel != nullptr && m_kernel->IsSynchronised()) {
        OpenScene(name, arguments);
        return;
    }
    // The cast gives null both without a data scene and with one that can't defer; the opening is
    // then dropped with the warning.
    if (auto* deferral = dynamic_cast<ISceneDeferral*>(m_dataScene)) {
        deferral->DeferOpenScene(name, arguments);
    } else {
        KN_LOG_WARNING("SceneManager: %s waits for the server time, which nothing asks for", name.c_str());
    }
}

void CSceneManager::ChangeScene(const std::string& name, const IVarSet& arguments, int mode) {
    // A change to a name no screen has would close every screen and open
    // none: it does nothing instead.
    if (m_registry.Find(name.c_str()) == nullptr) {
        if (m_unknownNames.insert(name).second)
            KN_LOG_ERROR("SceneManager: no screen is registered as %s", name.c_str());
        return;
    }
    // Made before anything is replaced, so that without a loading scene the running transition and
    // the stored target stay as they were.
    CSceneBase* loading = Create("SceneLoading");
    if (loading == nullptr) return;
    Destroy(m_transition);
    m_transition = loading;
    // Changing to A, then B, leaves A as the previous target with its arguments; a further change
    // to B keeps A, so a reload doesn't lose the way back.
    if (!m_changeTarget.empty() && m_changeTarget != name) {
        m_previousTarget = m_changeTarget;
        m_previousArguments.Assign(m_changeArguments);
    }
    m_changeTarget = name;
    m_changeArguments.Assign(arguments);
    m_changeMode = mode;
    loading->Init(m_kernel);
    CVarSet empty;
    loading->OnEntry(empty);
}

IScene* CSceneManager::CloseScene(const std::string& name) {
    if (!name.empty()) {
        auto* scene = static_cast<CSceneBase*>(FindScene(name));
        if (scene == nullptr) return nullptr;
        scene->SetClosing(true);
        scene->PlayCloseAnimation();
    }
    m_requests.push_back({SceneRequest::kClose, name, nullptr});
    // The stack is still unchanged here, so this is the scene now below the top: with three scenes
    // stacked, the one at index 1.
    return m_stack.size() >= 2 ? m_stack[m_stack.size() - 2] : nullptr;
}

// Takes out the named scene alone, whereas a named CloseScene also pops what lies above it.
void CSceneManager::RemoveScene(const std::string& name) {
    auto* scene = static_cast<CSceneBase*>(FindScene(name));
    if (scene == nullptr) return;
    scene->SetClosing(true);
    scene->PlayCloseAnimation();
    m_requests.push_back({SceneRequest::kRemove, name, nullptr});
}

// Queued opens come first, oldest first, then the stack from the top down, then the data scene;
// with duplicate names the first match in that order wins.
IScene* CSceneManager::FindScene(const std::string& name) const {
    for (const SceneRequest& request : m_requests) {
        if (request.operation == SceneRequest::kOpen && AsScene(request.scene)->GetName() == name) {
            return request.scene;
        }
    }
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (AsScene(*it)->GetName() == name) return *it;
    }
    if (m_dataScene != nullptr && m_dataScene->GetName() == name) return m_dataScene;
    return nullptr;
}

bool CSceneManager::IsSceneAlive(const IScene* scene) const {
    if (scene == nullptr) return false;
    if (scene == m_dataScene) return true;
    for (const SceneRequest& request : m_requests) {
        if (request.operation == SceneRequest::kOpen && request.scene == scene) return true;
    }
    // The scene is read only after its address is found in the stack, so a pointer to a deleted
    // scene is compared but not followed.
    return std::find(m_stack.begin(), m_stack.end(), scene) != m_stack.end() && !scene->IsClosing();
}

void CSceneManager::CloseAllScenes(const IScene* keep) {
    std::vector<IScene*> scenes;
    // The stack is emptied first, so an exiting scene can't find the others that are about to go.
    // Queued opens are left alone.
    scenes.swap(m_stack);
    for (IScene* scene : scenes) {
        if (scene == keep) {
            m_stack.push_back(scene);
            continue;
        }
        CSceneBase* closing = AsScene(scene);
        // OnExit may keep the form because of the screen flags; unloading it first makes it go
        // regardless.
        closing->UnloadForm();
        Destroy(closing);
    }
}

void CSceneManager::CancelOut() {
    for (size_t i = 0; i < m_requests.size();) {
        const SceneRequest& close = m_requests[i];
        if (close.operation == SceneRequest::kOpen || close.name.empty()) {
            ++i;
            continue;
        }
        size_t open = 0;
        // Only an open queued before the close counts: open A, close A cancel out, while close A,
        // open A stays and reopens the screen.
        while (open < i && !(m_requests[open].operation == SceneRequest::kOpen &&
                             AsScene(m_requests[open].scene)->GetName() == close.name)) {
            ++open;
        }
        if (open == i) {
            ++i;
            continue;
        }
        CSceneBase* scene = AsScene(m_requests[open].scene);
        // The later index goes first so that the earlier one stays valid. Destroy waits until both
        // are erased, because OnExit may add requests.
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(open));
        Destroy(scene);
        // The entry that followed the open has moved into its place, so the scan resumes there and
        // skips nothing.
        i = open;
    }
}

// One running close animation holds back the whole queue, opens included, until a later update
// finds it finished.
bool CSceneManager::HoldsForCloseAnimation() const {
    for (const SceneRequest& request : m_requests) {
        if (request.operation == SceneRequest::kOpen) continue;
        const IScene* scene = FindScene(request.name);
        if (scene != nullptr && static_cast<const CSceneBase*>(scene)->IsCloseAnimating()) return true;
    }
    return false;
}

void CSceneManager::PopToScene(const std::string& name) {
    if (m_stack.empty()) return;
    std::string popped;
    const auto popTop = [this, &popped] {
        CSceneBase* top = AsScene(m_stack.back());
        m_stack.pop_back();
        popped = top->GetName();
        Destroy(top);
    };
    if (name.empty()) {
        popTop();
    } else {
        const auto found = std::find_if(m_stack.rbegin(), m_stack.rend(),
                                        [&name](IScene* scene) { return AsScene(scene)->GetName() == name; });
        if (found != m_stack.rend()) {
            // The named scene is popped too. For A, B, C, D and the name B, the reverse distance
            // is 2 and keep is 1, so D, C and B go, popped ends as B and A becomes the top.
            const size_t keep = static_cast<size_t>(m_stack.rend() - found) - 1;
            while (m_stack.size() > keep) popTop();
        }
    }
    if (m_stack.empty()) return;
    CSceneBase* top = AsScene(m_stack.back());
    if (top->GetReshowAfterScene() == name) top->ShowForm(true);
    top->OnChildSceneClosed(popped);
}

// Scenes above stay in place, and the top scene gets no OnChildSceneClosed.
void CSceneManager::RemoveSceneNow(const std::string& name) {
    if (name.empty()) return;
    const auto found =
        std::find_if(m_stack.begin(), m_stack.end(), [&name](IScene* scene) { return AsScene(scene)->GetName() == name; });
    if (found == m_stack.end()) return;
    CSceneBase* scene = AsScene(*found);
    m_stack.erase(found);
    Destroy(scene);
}

void CSceneManager::OnUpdate(CKernel* kernel, float dt) {
    if (m_transition != nullptr) {
        m_transition->OnUpdate(kernel, dt);
        if (m_transition->IsTransitionFinished()) {
            CSceneBase* finished = m_transition;
            // Cleared before Destroy, so GetModalScene no longer returns the scene while it exits.
            m_transition = nullptr;
            Destroy(finished);
        }
    }
    // A copy, because an update may change m_stack, for example through CloseAllScenes, which
    // would invalidate a loop over it.
    const std::vector<IScene*> scenes = m_stack;
    for (IScene* scene : scenes) {
        // A scene closed by one below it this step is gone already.
        if (std::find(m_stack.begin(), m_stack.end(), scene) != m_stack.end()) scene->OnUpdate(kernel, dt);
    }
    CancelOut();
    if (HoldsForCloseAnimation()) return;
    // Taken first: a scene's OnExit may queue further requests for the next step.
    std::vector<SceneRequest> requests;
    requests.swap(m_requests);
    for (const SceneRequest& request : requests) {
        if (request.operation == SceneRequest::kRemove) {
            RemoveSceneNow(request.name);
        } else if (request.operation == SceneRequest::kClose) {
            PopToScene(request.name);
        }
    }
    // Opens come after all closes, whatever their order in the queue. With A stacked, open B
    // followed by an unnamed close pops A and leaves B; in one pass B itself would be popped.
    for (const SceneRequest& request : requests) {
        if (request.operation != SceneRequest::kOpen) continue;
        m_stack.push_back(request.scene);
        KN_LOG_DEBUG("SceneManager: %s opened", AsScene(request.scene)->GetName().c_str());
    }
}

void CSceneManager::Render(CKernel* kernel) {
    // Bottom first, so upper scenes draw over lower ones; the transition is not drawn from here.
    for (IScene* scene : m_stack) scene->Render(kernel);
}
