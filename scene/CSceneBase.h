#pragma once

#include <array>
#include <memory>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CKernel.h"
#include "SceneEvent.h"
#include "ports/IScene.h"

class CElement;
class CSceneBase;
class ISceneManager;
class IVarSet;

// A callback's link to the screen that made it: cheap to copy, it expires
// when the screen is destroyed, so a late delay or reply can ask before it
// touches the screen.
class CSceneAliveHandle {
public:
    CSceneAliveHandle() = default;
    bool IsAlive() const { return !m_token.expired(); }
    // The screen while it lives, else null.
    template <typename T = CSceneBase>
    T* Get() const {
        const std::shared_ptr<CSceneBase*> held = m_token.lock();
        return held != nullptr ? static_cast<T*>(*held) : nullptr;
    }

private:
    friend class CSceneBase;
    explicit CSceneAliveHandle(const std::shared_ptr<CSceneBase*>& token) : m_token(token) {}
    std::weak_ptr<CSceneBase*> m_token;
};

using GuiEventCallback = std::function<void(CKernel* kernel, CElement* sender, CSceneBase* scene)>;
using ReplyHandler = void (*)(CKernel* kernel, int command, const void* body, size_t length, CSceneBase* scene);

// The base of every screen: its registry name, its form, the tables that
// bind GUI events and server replies to static callbacks, its observations
// and subscriptions, the pop-in and close animations of window forms and the
// default back and tap-outside behaviour. Main thread only.
class CSceneBase : public IScene {
public:
    static constexpr int kGuiEventKinds = 18;
    static constexpr int kCommandGetUtcTime = 11;
    static constexpr int kCodeOk = 1;
    static constexpr int kCodeRequestFailed = 99;
    static constexpr const char* kBackSound = "sfx_click2.wav";

protected:
    std::string m_name = "SceneBase";
    std::string m_quietCloseScene;
    std::string m_reshowAfterScene;
    CElement* m_form = nullptr;
    // The manager that made the scene (else the kernel's).
    ISceneManager* m_manager = nullptr;
    bool m_closing = false;
    bool m_closeAnimating = false;
    bool m_closable = true;
    std::array<std::unordered_map<std::string, GuiEventCallback>, kGuiEventKinds> m_guiEvents;
    std::unordered_map<int, ReplyHandler> m_replyHandlers;
    std::vector<std::pair<std::string, PropertyCallback>> m_propertyObservers;
    // Every (event, callback) pair subscribed, so that none outlives the scene.
    std::vector<std::pair<std::string, SceneEventCallback>> m_sceneEventSubscriptions;
    bool m_timeRequestPending = false;

private:
    // Reset by the destructor; callbacks hold it weakly, through GetAliveHandle().
    std::shared_ptr<CSceneBase*> m_self = std::make_shared<CSceneBase*>(this);

protected:
    static void OnServerTimeReply(CKernel* kernel, int command, const void* body, size_t length,
                                  CSceneBase* scene);

public:
    CSceneBase();
    ~CSceneBase() override;

    // ---- Life cycle, called by the scene manager ----
    bool Init(CKernel* kernel) override = 0;
    bool Exit(CKernel* kernel) override = 0;
    // Loads the form and fills the screen; the answer goes to OnAfterEntry.
    virtual bool OnEntry(const IVarSet& arguments) = 0;
    virtual void OnAfterEntry(bool /*entered*/) {}
    // Leaving the stack: the form goes (the screen flags may keep it).
    virtual void OnExit();
    virtual void StopMovie();
    virtual void OnReady() {}
    virtual bool CheckGuide() { return StartPendingGuide(); }
    // On the top scene after a close-to request, with the name popped last.
    virtual void OnChildSceneClosed(const std::string& /*name*/) {}
    // A transition scene that has finished its change is ended by the manager.
    virtual bool IsTransitionFinished() const { return false; }

    // ---- Input ----
    bool OnTouchDown(CKernel* kernel, bool handled, float& x, float& y) override;
    bool HitTest(float x, float y) override;
    // A window form closes on a tap outside it while closable (unless the screen flags keep it).
    virtual bool OnTapOutside(CKernel* kernel);
    // Closes the scene with the click sound unless a guide step shows or the screen flags ignore back.
    bool OnBack(CKernel* kernel) override;
    // The flag queries answer from the screen flags of the scene's name.
    bool IsTouchThrough() override;
    bool BlocksGuiWhileRequesting() override;
    bool IsSecondReservedQuery() const;
    void OnGuiEvent(const SGuiEvent& event) override;
    bool IsClosing() const override { return m_closing; }
    virtual void SetTitle(const std::string& textKey);
    virtual void OnServerTimeFailed() {}

    // ---- Forms ----
    // False when a form is already loaded or the layouts have no such form.
    bool LoadForm(const std::string& formName, bool centre);
    // Stops the form's actions and hands it to the GUI for deletion at its next update.
    void UnloadForm();
    void ShowForm(bool show);
    void PlayOpenAnimation();
    void PlayCloseAnimation();
    CElement* GetForm() const { return m_form; }
    CElement* GetCurrentForm() const override { return m_form; }
    // Moves the loaded form by (dx, dy); nothing without one.
    void MoveFormBy(float dx, float dy);
    // The form's element of that name, or null.
    CElement* FindElement(const std::string& name) const;

    // ---- Events, replies, observations ----
    // Kinds above 17 are ignored; the first binding of a name wins.
    void RegisterGuiEvent(int kind, const std::string& elementName, GuiEventCallback callback);
    // The same for the controls, which bind through the scene interface.
    bool RegisterGuiEvent(const std::string& sender, int kind, GuiEventHandler handler) override;
    // True when a callback ran.
    bool DispatchGuiEvent(int kind, CElement* sender, int64_t id);
    // Whether a press, release or click of the element reaches a callback.
    bool HasTouchHandler(const std::string& elementName) const;
    void RegisterReplyHandler(int command, ReplyHandler handler);
    bool HandleServerMessage(int command, const void* body, size_t length) override;
    void RequestServerTime(int silent) override;
    void SubscribeSceneEvent(const std::string& eventName, SceneEventCallback callback);
    void ObserveProperty(const std::string& propertyName, PropertyCallback callback);
    bool StartPendingGuide();

    // ---- State ----
    const std::string& GetName() const { return m_name; }
    std::string GetSceneName() const override { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    void SetSceneManager(ISceneManager* manager) { m_manager = manager; }
    ISceneManager* GetSceneManager() const;
    void SetClosing(bool closing) { m_closing = closing; }
    bool IsCloseAnimating() const { return m_closeAnimating; }
    bool IsClosable() const { return m_closable; }
    void SetClosable(bool closable) { m_closable = closable; }
    const std::string& GetReshowAfterScene() const { return m_reshowAfterScene; }
    bool IsTimeRequestPending() const { return m_timeRequestPending; }
    // The handle a delayed callback holds instead of the screen itself.
    CSceneAliveHandle GetAliveHandle() const { return CSceneAliveHandle(m_self); }
};
