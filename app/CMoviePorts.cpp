/*
 * Connects the movie actions to the running game through a set of port objects: systems, screens,
 * alerts, camera, map and hooks. InstallMoviePorts puts their addresses into the shared MovieWorld
 * and RemoveMoviePorts takes them out again. Calls that need the kernel look it up each time and
 * walk from there to the scene manager, camera, guide or movie. When a link of that chain is
 * missing, commands do nothing and queries answer null, false or a default.
 */
#include "CMoviePorts.h"

#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapMovieView.h"
#include "CSceneBase.h"
#include "anim/CGuideSystem.h"
#include "anim/CGuideTouchHandler.h"
#include "defs/CMovieInfo.h"
#include "graphics/knGraphics.h"
#include "platform/knAlertView.h"
#include "platform/knStoreReview.h"
#include "ports/IMovieHooks.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CScrollViewer.h"

namespace {

// Asked anew on each call, so no port holds a kernel pointer that could outlive the kernel.
CKernel* Kernel() { return CKernel::PeekInstance(); }

// Null without a kernel, and also when its guide system is of another class.
CGuideSystem* Guide() {
    CKernel* kernel = Kernel();
    return kernel != nullptr ? dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem()) : nullptr;
}

// Sound and touch guidance for the movie actions, forwarded to the kernel and its guide system.
class CKernelMovieSystems final : public IMovieSystems {
public:
    void PlayMusic(const std::string& src, bool loop) override {
        if (CKernel* kernel = Kernel()) kernel->PlayMusic(src, loop);
    }
    void PlaySound(const std::string& src) override {
        if (CKernel* kernel = Kernel()) kernel->PlaySound(src);
    }
    // The kernel keeps no save transaction yet: saving goes on as usual.
    void BeginSaveTransaction() override {}
    void EndSaveTransaction() override {}
    void SetGuideHold(bool) override {}
    void CloseCurrentGuidance() override {}
    void SetGuideTouchBlock(bool block) override {
        if (CGuideSystem* guide = Guide()) guide->SetBlockTouches(block);
    }
    void SetTouchContext(IGuideTouchContext* context) override {
        if (CGuideSystem* guide = Guide()) guide->SetGuide(context);
    }
    void ClearTouchContext(IGuideTouchContext* context) override {
        if (CGuideSystem* guide = Guide()) guide->EndGuide(context);
    }
    IGuideTouchContext* GetTouchContext() const override {
        const CGuideSystem* guide = Guide();
        return guide != nullptr ? guide->GetContext() : nullptr;
    }
    // Asks for a touch filter of any kind, whereas IsTapComplete needs it to be a
    // CGuideTouchHandler.
    bool HasTouchHandler() const override {
        const CKernel* kernel = Kernel();
        return kernel != nullptr && kernel->GetTouchFilter() != nullptr;
    }
    // Without a guide touch handler this stays false, so a caller waiting for the tap should check
    // that a handler is there.
    bool IsTapComplete() const override {
        const CKernel* kernel = Kernel();
        const auto* handler =
            kernel != nullptr ? dynamic_cast<const CGuideTouchHandler*>(kernel->GetTouchFilter()) : nullptr;
        return handler != nullptr && handler->IsTapped();
    }
};

ISceneManager* Scenes() {
    CKernel* kernel = Kernel();
    return kernel != nullptr ? kernel->GetSceneManager() : nullptr;
}

// An empty name means the top scene. The answer is also null when the scene found is not a
// CSceneBase, as only that class gives access to the form.
CSceneBase* FindSceneBase(const std::string& name) {
    ISceneManager* scenes = Scenes();
    if (scenes == nullptr) return nullptr;
    return dynamic_cast<CSceneBase*>(name.empty() ? scenes->GetTopScene() : scenes->FindScene(name));
}

// Goes from scene to form to element and answers null as soon as one of them is missing. The tag
// and the visibility rule are passed on to the form's own search.
CElement* FindTarget(const std::string& scene, const std::string& element, int tag, bool onlyVisible) {
    CSceneBase* found = FindSceneBase(scene);
    CElement* form = found != nullptr ? found->GetForm() : nullptr;
    return form != nullptr ? form->FindElementByTag(element, tag, onlyVisible) : nullptr;
}

// Lets movie actions open scenes, find elements in them, scroll containers and show a confirm
// dialog. Elements are looked up again by name on each call, so nothing here refers to a scene
// that has closed.
class CSceneMovieScreens final : public IMovieScreens {
public:
    bool OpenScene(const std::string& name, const CVarSet& arguments) override {
        ISceneManager* scenes = Scenes();
        // Success means the manager returned a scene, not merely that it was asked.
        return scenes != nullptr && scenes->OpenScene(name, arguments) != nullptr;
    }
    bool IsSceneOpen(const std::string& name) const override {
        ISceneManager* scenes = Scenes();
        const IScene* scene = scenes != nullptr ? scenes->FindScene(name) : nullptr;
        // A closing scene can still be found by name but no longer counts as open.
        return scene != nullptr && !scene->IsClosing();
    }
    std::string GetTopSceneName() const override {
        ISceneManager* scenes = Scenes();
        const IScene* top = scenes != nullptr ? scenes->GetTopScene() : nullptr;
        return top != nullptr ? top->GetSceneName() : std::string();
    }
    IMovieInvokeHandler* FindInvokeHandler(const std::string& scene) override {
        ISceneManager* scenes = Scenes();
        if (scenes == nullptr) return nullptr;
        // The scene object itself has to implement IMovieInvokeHandler; one that does not gives
        // null, as does a scene that is not found.
        return dynamic_cast<IMovieInvokeHandler*>(scene.empty() ? scenes->GetTopScene()
                                                                : scenes->FindScene(scene));
    }
    bool HasVisibleElement(const std::string& scene, const std::string& element) const override {
        CSceneBase* found = FindSceneBase(scene);
        CElement* form = found != nullptr ? found->GetForm() : nullptr;
        return form != nullptr && form->FindVisibleElement(element) != nullptr;
    }
    // Answers in scaled units: at scale 2, an element at (100, 50) sized 40 by 20 gives (200, 100,
    // 80, 40). `rect` is left untouched when the element is not found.
    bool FindElementRect(const std::string& scene, const std::string& element, int tag, bool onlyVisible,
                         SMovieRect& rect) const override {
        const CElement* target = FindTarget(scene, element, tag, onlyVisible);
        if (target == nullptr) return false;
        const float scale = knGraphics::GetContentScale();
        const knVec2 position = target->GetWorldPosition();
        rect = {position.x * scale, position.y * scale, target->GetWidth() * scale,
                target->GetHeight() * scale};
        return true;
    }
    bool HitTestElement(const std::string& scene, const std::string& element, int tag, bool onlyVisible,
                        float x, float y) const override {
        const CElement* target = FindTarget(scene, element, tag, onlyVisible);
        const float scale = knGraphics::GetContentScale();
        // The reverse of FindElementRect: the point is divided by the scale before the test, so x
        // 220 at scale 2 is tested as 110. The scale is checked first to avoid dividing by zero.
        return target != nullptr && scale > 0.0f && target->HitTest(x / scale, y / scale);
    }
    float GetContentScale() const override { return knGraphics::GetContentScale(); }
    // Measures how far the repeater item holding the target lies from the first item of that
    // repeater. False means that the target or the scroll viewer is not visible or does not exist;
    // true with 0 and 0 means there is nothing to scroll by.
    bool GetScrollDistance(const std::string& scene, const std::string& element, int tag,
                           const std::string& container, float& dx, float& dy) const override {
        const CElement* target = FindTarget(scene, element, tag, true);
        CSceneBase* found = FindSceneBase(scene);
        CElement* form = found != nullptr ? found->GetForm() : nullptr;
        const auto* viewer = form != nullptr && !container.empty()
                                 ? dynamic_cast<CScrollViewer*>(form->FindVisibleElement(container))
                                 : nullptr;
        if (target == nullptr || viewer == nullptr) return false;
        dx = 0.0f;
        dy = 0.0f;
        const CRepeaterItem* item = nullptr;
        // Finds the innermost repeater item around the target. The walk starts at the parent, so a
        // target that is itself an item is not taken for its own container.
        for (const CElement* at = target->GetParent(); at != nullptr && item == nullptr;
             at = at->GetParent()) {
            item = dynamic_cast<const CRepeaterItem*>(at);
        }
        const auto* repeater = item != nullptr ? dynamic_cast<const CRepeater*>(item->GetParent()) : nullptr;
        const CRepeaterItem* first = repeater != nullptr ? repeater->GetItem(0) : nullptr;
        // A target outside a repeater has no first item to measure from, which still counts as
        // success with both distances 0.
        if (first == nullptr) return true;
        const float scale = knGraphics::GetContentScale() > 0.0f ? knGraphics::GetContentScale() : 1.0f;
        const int32_t mode = viewer->GetScrollMode();
        // Each axis is filled only if the viewer scrolls along it; the other keeps the 0 set
        // above.
        if (mode == CScrollViewer::kScrollHorizontal || mode == CScrollViewer::kScrollBoth)
            dx = (item->GetWorldPosition().x - first->GetWorldPosition().x) / scale;
        if (mode == CScrollViewer::kScrollVertical || mode == CScrollViewer::kScrollBoth)
            dy = (item->GetWorldPosition().y - first->GetWorldPosition().y) / scale;
        return true;
    }
    void ScrollContainer(const std::string& scene, const std::string& container, float dx,
                         float dy) override {
        CSceneBase* found = FindSceneBase(scene);
        CElement* form = found != nullptr ? found->GetForm() : nullptr;
        auto* viewer =
            form != nullptr ? dynamic_cast<CScrollViewer*>(form->FindVisibleElement(container)) : nullptr;
        // Both signs are flipped on the way to the viewer: a dx of 30 is passed as -30. A
        // container that is missing, hidden or no scroll viewer is ignored.
        if (viewer != nullptr) viewer->ScrollBy({-dx, -dy}, false);
    }
    // Opens the confirm scene as a plain message with its cancel button hidden. The label and the
    // button are optional, and the answer is true once the scene is open, even if neither is
    // found.
    bool OpenConfirm(const std::string& text) override {
        ISceneManager* scenes = Scenes();
        if (scenes == nullptr) return false;
        auto* confirm = dynamic_cast<CSceneBase*>(scenes->OpenScene("SceneConfirm", CVarSet()));
        if (confirm == nullptr) return false;
        CElement* form = confirm->GetForm();
        if (form != nullptr) {
            if (CElement* label = form->FindElement("lbl_info")) label->SetText(text);
            if (CElement* cancel = form->FindElement("btn_cancel")) cancel->SetVisible(false);
        }
        return true;
    }
};

// Passes the platform alert's answer to the action that showed it.
class CPlatformMovieAlerts final : public IMovieAlerts, public knAlertDelegate {
    // Not owned. Null while no answer is awaited; there is room for one receiver, so a newer alert
    // takes the place of an older one.
    IMovieAlertReceiver* m_receiver = nullptr;

public:
    void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                   IMovieAlertReceiver* receiver) override {
        // Stored before the alert is shown, so that an answer given during the call already finds
        // its receiver.
        m_receiver = receiver;
        ShowNativeAlert(title.c_str(), message.c_str(), button.c_str(), nullptr, nullptr, this);
    }
    // A receiver has to detach before it is destroyed, or the answer would reach a dead object.
    // The comparison keeps an earlier receiver from cancelling the alert of a later one.
    void Detach(IMovieAlertReceiver* receiver) override {
        if (m_receiver == receiver) m_receiver = nullptr;
    }
    void RequestReview() override { requestReviewEveryTenth(); }
    void OnAlertButton(int /*index*/) override {
        IMovieAlertReceiver* receiver = m_receiver;
        // Cleared before the call, because the receiver may show its next alert from
        // OnAlertAnswered; clearing afterwards would lose that new receiver. It also means that
        // one alert is answered at most once.
        m_receiver = nullptr;
        if (receiver != nullptr) receiver->OnAlertAnswered();
    }
};

// Null without a kernel, and also when its camera is not a CEntityCamera.
CEntityCamera* Camera() {
    CKernel* kernel = Kernel();
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

// Forwards to the kernel's camera; the port is installed only while one exists.
class CMapMovieCamera final : public IMovieCamera {
public:
    void MoveTo(bool strict, float x, float y) override {
        if (CEntityCamera* camera = Camera()) camera->MoveTo(strict, x, y);
    }
    void MoveToAndZoom(bool strict, float x, float y, float zoom) override {
        if (CEntityCamera* camera = Camera()) camera->MoveToAndZoom(strict, x, y, zoom);
    }
    bool IsMoving() const override {
        const CEntityCamera* camera = Camera();
        return camera != nullptr && camera->IsMoving();
    }
    float GetMinZoom() const override {
        const CEntityCamera* camera = Camera();
        // Without a camera both zoom limits are 1, which leaves callers a usable range.
        return camera != nullptr ? camera->GetMinZoom() : 1.0f;
    }
    float GetMaxZoom() const override {
        const CEntityCamera* camera = Camera();
        return camera != nullptr ? camera->GetMaxZoom() : 1.0f;
    }
    SBattlePointF GetCenter() const override {
        const CEntityCamera* camera = Camera();
        return camera != nullptr ? SBattlePointF{camera->GetCenterX(), camera->GetCenterY()}
                                 : SBattlePointF{};
    }
    void Shake(float range, float speed, int count) override {
        CEntityCamera* camera = Camera();
        // A shake asked for while the camera is still vibrating is dropped; it neither restarts
        // nor extends the current one.
        if (camera != nullptr && !camera->IsVibrating()) camera->Vibrate(range, speed, count);
    }
    // Converts in place. Without a camera x and y keep their world values and the caller is not
    // told, unlike ScreenToWorld, which answers false.
    void WorldToScreen(float& x, float& y) const override {
        if (const CEntityCamera* camera = Camera()) camera->WorldToScreen(x, y);
    }
    bool ScreenToWorld(float& x, float& y) const override {
        const CEntityCamera* camera = Camera();
        return camera != nullptr && camera->ScreenToWorld(x, y);
    }
};

// The movie entity's hooks and player.
class CKernelMovieHooks final : public IMovieHooks {
    // The kernel's movie is reached through the same interface that this class implements, so each
    // method below hands its call to the method of the same name.
    static IMovieHooks* Movie() {
        CKernel* kernel = Kernel();
        return kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr;
    }

public:
    CMovieInfo* FireElementHook(const std::string& name) override {
        IMovieHooks* movie = Movie();
        return movie != nullptr ? movie->FireElementHook(name) : nullptr;
    }
    void PlayGuidance(int id) override {
        if (IMovieHooks* movie = Movie()) movie->PlayGuidance(id);
    }
    void StopAll() override {
        if (IMovieHooks* movie = Movie()) movie->StopAll();
    }
    // Ownership moves on to the movie. Without one, the info is destroyed when this call returns
    // and nothing is played.
    void Play(std::unique_ptr<CMovieInfo> played) override {
        if (IMovieHooks* movie = Movie()) movie->Play(std::move(played));
    }
    void SetFactionHook(int key, int id) override {
        if (IMovieHooks* movie = Movie()) movie->SetFactionHook(key, id);
    }
    void SetAreaHook(int key, int id) override {
        if (IMovieHooks* movie = Movie()) movie->SetAreaHook(key, id);
    }
    void SetElementHook(const std::string& key, int id) override {
        if (IMovieHooks* movie = Movie()) movie->SetElementHook(key, id);
    }
    void SetCommandHook(int key, int id) override {
        if (IMovieHooks* movie = Movie()) movie->SetCommandHook(key, id);
    }
    void SetEmpireCityHook(int key, int id) override {
        if (IMovieHooks* movie = Movie()) movie->SetEmpireCityHook(key, id);
    }
};

// The ports have static storage, so the addresses given to MovieWorld stay valid however often
// they are installed and removed.
CKernelMovieSystems g_systems;
CSceneMovieScreens g_screens;
CPlatformMovieAlerts g_alerts;
CMapMovieCamera g_camera;
CKernelMovieHooks g_hooks;
CMapMovieView g_map;

}  // namespace

// Needs no kernel of its own, since the kernel is looked up when a port is used. Calling it twice
// only stores the same addresses again.
void InstallMoviePorts() {
    SMovieWorld& world = MovieWorld();
    world.systems = &g_systems;
    world.screens = &g_screens;
    world.alerts = &g_alerts;
    world.camera = &g_camera;
    world.map = &g_map;
    world.hooks = &g_hooks;
}

// Assigns a fresh SMovieWorld, which resets the whole struct and not only the ports set above.
// Code that runs later must expect the ports to be gone.
void RemoveMoviePorts() { MovieWorld() = SMovieWorld(); }
