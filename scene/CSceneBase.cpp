/*
 * Gives scenes their shared behaviour: one form at a time with its open and close animations,
 * touch and back handling, and tables that route GUI events and server replies to callbacks. GUI
 * events arrive in OnGuiEvent and are looked up by event kind and element name; replies are looked
 * up by command number. Observers, event subscriptions and timers are tied to the scene's address
 * outside the object, so the destructor has to take them back. The kernel and the form can be null
 * and are tested before use.
 */
#include "CSceneBase.h"

#include <string>

#include "CForm.h"
#include "CGuiManager.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "ScreenFlags.h"
#include "WindowForm.h"
#include "anim/CGUIActionManager.h"
#include "base/knLog.h"
#include "defs/CGuidanceDefinitions.h"
#include "ports/IGuideSystem.h"
#include "ports/IMovieHooks.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "systems/CTimerSystem.h"
#include "util/CVarSet.h"

namespace {

// The scene's own manager wins over the kernel's; the result is null when neither exists.
ISceneManager* ManagerOf(ISceneManager* own, CKernel* kernel) {
    if (own != nullptr) return own;
    return kernel != nullptr ? kernel->GetSceneManager() : nullptr;
}

// Null when there is no kernel or no movie, or when the movie does not implement the hooks;
// callers then skip the movie step.
IMovieHooks* MovieHooksOf(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<IMovieHooks*>(kernel->GetMovie()) : nullptr;
}

CGUIActionManager* Actions() { return CGUIActionManager::GetCurrent(); }

// False for null and for an element that is no CForm. A true result therefore also proves the
// type, which the static_cast in PlayOpenAnimation relies on.
bool FormAnimates(const CElement* form) {
    const auto* asForm = dynamic_cast<const CForm*>(form);
    return asForm != nullptr && asForm->IsAnim();
}

CUIScale* MakeScale(CGUIActionManager& actions, float duration, float from, float to) {
    // The cast is unchecked: the number given to CreateAction must belong to the class named in
    // the cast. The same holds for the other CreateAction calls below.
    auto* scale = static_cast<CUIScale*>(actions.CreateAction(8));
    scale->Prepare(duration);
    scale->fromX = scale->fromY = from;
    scale->toX = scale->toY = to;
    // The delta is stored and not derived later, so it must stay equal to to - from; 1.08 to 1.0
    // gives -0.08.
    scale->deltaX = scale->deltaY = to - from;
    return scale;
}

CUIAction* MakeSequence(CGUIActionManager& actions, std::initializer_list<CUIAction*> steps) {
    CVarSet list;
    for (CUIAction* step : steps) CVarSet::AddPointer(list, step);
    return actions.CreateSequence(list);
}

// Whether the comma-separated names hold the name exactly; an empty name matches all.
bool SceneListHolds(const std::string& list, const std::string& name) {
    if (name.empty()) return true;
    size_t start = 0;
    // For "Home,Map" and the name "Map" the pieces are 0 to 4, no match, then 5 to 8, a match.
    // Whole pieces are compared, so "Ma" finds nothing. After the last piece start is size + 1,
    // which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (list.compare(start, end - start, name) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

CSceneBase::CSceneBase() {
    for (auto& table : m_guiEvents) table.max_load_factor(1.0f);
    m_replyHandlers.max_load_factor(1.0f);
}

ISceneManager* CSceneBase::GetSceneManager() const { return ManagerOf(m_manager, m_kernel); }

CSceneBase::~CSceneBase() {
    m_self.reset();
    CKernel* kernel = m_kernel;
    ISceneManager* manager = ManagerOf(m_manager, kernel);
    // The movie is stopped only when no scene is left on the stack; otherwise it may run on for
    // the remaining scenes.
    if (manager != nullptr && manager->GetStack().empty()) StopMovie();
    for (auto& table : m_guiEvents) table.clear();
    m_replyHandlers.clear();
    if (kernel != nullptr) {
        // Each observer was added with this scene as its context, and the kernel would call into a
        // destroyed object if one stayed behind. Timers are ended for the same reason.
        for (const auto& [property, callback] : m_propertyObservers) {
            kernel->RemovePropertyObserver(property.c_str(), callback, this);
        }
        if (CTimerSystem* timers = kernel->GetTimerSystem()) timers->KillTimersOf(this);
    }
    // Stands outside the kernel test because these subscriptions are removed without a kernel.
    for (const auto& [event, callback] : m_sceneEventSubscriptions) {
        RemoveSceneEventSubscriber(event.c_str(), callback, this);
    }
}

void CSceneBase::StopMovie() {
    if (IMovieHooks* movie = MovieHooksOf(m_kernel)) movie->StopAll();
}

// ---- Forms ----

bool CSceneBase::LoadForm(const std::string& formName, bool centre) {
    // A second form is refused and the first stays; UnloadForm has to come in between.
    if (m_form != nullptr) return false;
    m_form = CGuiManager::GetInstance()->CreateLayout(formName);
    if (m_form == nullptr) {
        KN_LOG_ERROR("%s: no form %s in the layouts", m_name.c_str(), formName.c_str());
        return false;
    }
    if (centre) {
        m_form->SetHAlign(CElement::kAlignCenter);
        m_form->SetVAlign(CElement::kAlignMiddle);
    }
    m_form->Show();
    return true;
}

void CSceneBase::UnloadForm() {
    if (m_form == nullptr) return;
    // Running actions work on elements of this tree, so they must end before the tree is deleted.
    if (CGUIActionManager* actions = Actions()) actions->StopActionsInTree(m_form);
    CElement* form = m_form;
    // Cleared at once although the deletion comes later, so the scene counts as having no form and
    // LoadForm can be called again straight away.
    m_form = nullptr;
    // Deferred: the handler running now may sit inside this form.
    CGuiManager::GetInstance()->DeleteLater(form);
}

void CSceneBase::ShowForm(bool show) {
    if (m_form == nullptr) return;
    if (!show) {
        m_form->Hide();
        return;
    }
    // Visibility must be tested before Show changes it. A form that is already visible does not
    // play its opening again.
    if (!m_form->IsVisible()) PlayOpenAnimation();
    m_form->Show();
}

void CSceneBase::MoveFormBy(float dx, float dy) {
    if (m_form != nullptr) m_form->MoveBy(dx, dy);
}

CElement* CSceneBase::FindElement(const std::string& name) const {
    return m_form != nullptr ? m_form->FindElement(name) : nullptr;
}

void CSceneBase::SetTitle(const std::string& textKey) {
    if (auto* form = dynamic_cast<CForm*>(m_form)) form->SetTitle(textKey);
}

void CSceneBase::PlayOpenAnimation() {
    CGUIActionManager* actions = Actions();
    if (actions == nullptr || !FormAnimates(m_form)) return;
    auto* sound = static_cast<CUICallFunc*>(actions->CreateAction(36));
    CForm* form = static_cast<CForm*>(m_form);
    // The raw form pointer is good for as long as the action runs, because UnloadForm stops the
    // actions of the tree before it gives the form up.
    sound->callback = [form] { form->PlayOpenSound(); };
    // The form grows from 1.07 to 1.08 in 0.017 s and shrinks to 1.0 in 0.044 s; the sound follows
    // as the last step, after about 0.061 s.
    CUIAction* popIn = MakeSequence(*actions, {MakeScale(*actions, 0.017f, 1.07f, 1.08f),
                                               MakeScale(*actions, 0.044f, 1.08f, 1.0f), sound});
    if (popIn != nullptr) popIn->Run(m_form);
}

void CSceneBase::PlayCloseAnimation() {
    CGUIActionManager* actions = Actions();
    if (actions == nullptr || !FormAnimates(m_form) || !m_form->IsVisible()) return;
    ISceneManager* manager = ManagerOf(m_manager, m_kernel);
    // While the named scene exists, the form disappears at once and the closing flag is not set.
    if (!m_quietCloseScene.empty() && manager != nullptr &&
        manager->FindScene(m_quietCloseScene) != nullptr) {
        m_form->Hide();
        return;
    }
    m_closeAnimating = true;
    auto* fade = static_cast<CUIFade*>(actions->CreateAction(6));
    fade->Prepare(0.1f);
    fade->from = 255;
    fade->to = 1;
    // The fade has the same rule as the scale: from 255 to 1 the delta is -254.
    fade->delta = 1 - 255;
    auto* done = static_cast<CUICallFunc*>(actions->CreateAction(36));
    // Holds a handle and not the scene pointer, because the scene may be destroyed before the last
    // step; Get then returns null and nothing is written.
    done->callback = [alive = GetAliveHandle()] {
        if (CSceneBase* scene = alive.Get()) scene->m_closeAnimating = false;
    };
    // Scale and fade run side by side for 0.1 s; the callback is a sequence step behind them, so
    // the flag stays set until both have ended.
    CUIAction* close =
        MakeSequence(*actions, {actions->CreateSpawn(MakeScale(*actions, 0.1f, 1.0f, 0.9f), fade), done});
    if (close == nullptr) return;
    close->Run(m_form);
    // Its first step now, so the window is gone 0.1 s after the request.
    close->Step(0.0f);
}

void CSceneBase::OnExit() {
    // The decision hangs on the scene's name, as do the other ScreenFlagsOf switches in this
    // class, so renaming a scene can change its behaviour.
    if (!ScreenFlagsOf(m_name).keepsFormOnExit) UnloadForm();
}

// ---- Input ----

bool CSceneBase::HitTest(float x, float y) { return m_form == nullptr || m_form->HitTest(x, y); }

bool CSceneBase::OnTouchDown(CKernel* kernel, bool /*handled*/, float& x, float& y) {
    // Without a form HitTest is true everywhere, so a scene with no form does not reach the
    // outside-tap handling from here.
    if (HitTest(x, y)) return true;
    return OnTapOutside(kernel);
}

bool CSceneBase::IsTouchThrough() { return ScreenFlagsOf(m_name).touchThrough; }

bool CSceneBase::BlocksGuiWhileRequesting() { return ScreenFlagsOf(m_name).blocksGuiWhileRequesting; }

bool CSceneBase::IsSecondReservedQuery() const { return ScreenFlagsOf(m_name).secondReservedQuery; }

bool CSceneBase::OnTapOutside(CKernel* kernel) {
    if (ScreenFlagsOf(m_name).keepsOnTapOutside) return true;
    // A tap outside acts as Back only for a closable scene whose form is a window. The tap is
    // consumed either way.
    if (m_closable && IsWindowForm(m_form)) OnBack(kernel);
    return true;
}

bool CSceneBase::OnBack(CKernel* kernel) {
    if (ScreenFlagsOf(m_name).ignoresBack) return false;
    // Callers may pass null; the scene's own kernel then stands in.
    if (kernel == nullptr) kernel = m_kernel;
    if (kernel != nullptr) {
        if (const IGuideSystem* guide = kernel->GetGuideSystem()) {
            // While a guide points at a target or shades the screen, Back does nothing: no sound
            // and no closing.
            if (guide->HasTarget() || guide->IsShading()) return false;
        }
        kernel->PlaySound(kBackSound);
    }
    // Also works without a kernel if the scene has its own manager; the guide check and the sound
    // are then left out.
    if (ISceneManager* manager = ManagerOf(m_manager, kernel)) manager->CloseScene(m_name);
    return false;
}

void CSceneBase::OnGuiEvent(const SGuiEvent& event) {
    if (event.type != SGuiEvent::kTypeControl) return;
    CElement* sender = nullptr;
    int64_t value = 0;
    // An event that is no record has no sender or value. It is dispatched with null and 0, so its
    // handler is looked up under the name "0".
    if (event.isRecord) {
        const auto& record = static_cast<const SGuiEventRecord&>(event);
        sender = record.sender;
        value = record.value;
    }
    DispatchGuiEvent(event.id, sender, value);
}

// ---- Events, replies, observations ----

void CSceneBase::RegisterGuiEvent(int kind, const std::string& elementName, GuiEventCallback callback) {
    // The kind is the index into the event tables, so it must be in range; another value is
    // dropped and the caller gets no sign of it.
    if (kind < 0 || kind >= kGuiEventKinds) return;
    m_guiEvents[static_cast<size_t>(kind)].emplace(elementName, callback);
}

bool CSceneBase::HasTouchHandler(const std::string& elementName) const {
    // Only these three kinds make an element count as touchable; a handler for another kind does
    // not.
    for (int kind : {SGuiEventRecord::kEventPressed, SGuiEventRecord::kEventReleasedInside,
                     SGuiEventRecord::kEventClick}) {
        const auto& table = m_guiEvents[static_cast<size_t>(kind)];
        if (table.count(elementName) != 0) return true;
    }
    return false;
}

bool CSceneBase::RegisterGuiEvent(const std::string& sender, int kind, GuiEventHandler handler) {
    if (kind < 0 || kind >= kGuiEventKinds || handler == nullptr) return false;
    auto& table = m_guiEvents[static_cast<size_t>(kind)];
    if (table.count(sender) != 0) return false;
    // The wrapper fits the shorter handler form into the common table: it drops kernel and sender
    // and builds a new event that carries the kind as its id. The handler is moved into the
    // closure, so the table owns it.
    table.emplace(sender, [handler = std::move(handler), kind](CKernel*, CElement*, CSceneBase* scene) {
        SGuiEvent event;
        event.id = kind;
        event.isRecord = true;
        handler(*scene, event);
    });
    return true;
}

bool CSceneBase::DispatchGuiEvent(int kind, CElement* sender, int64_t id) {
    if (kind < 0 || kind >= kGuiEventKinds) return false;
    // An element is looked up by its id. Without a sender, or with an empty id, the number serves
    // as text: 42 becomes "42", and the handler must be registered under that string.
    const std::string key =
        sender != nullptr && !sender->GetId().empty() ? sender->GetId() : std::to_string(id);
    bool ran = false;
    const auto& table = m_guiEvents[static_cast<size_t>(kind)];
    const auto found = table.find(key);
    if (found != table.end() && found->second != nullptr) {
        // The sender is used again below, so a callback must not delete it directly. UnloadForm
        // may be called from here because it defers the deletion.
        found->second(m_kernel, sender, this);
        ran = true;
    }
    // A click reaches the movie even if no callback is registered; the return value reports only
    // the callback.
    if (kind == SGuiEventRecord::kEventClick && sender != nullptr) {
        if (IMovieHooks* movie = MovieHooksOf(m_kernel)) movie->FireElementHook(sender->GetId());
    }
    return ran;
}

void CSceneBase::RegisterReplyHandler(int command, ReplyHandler handler) {
    // Registering the same command again replaces the earlier handler.
    m_replyHandlers[command] = handler;
}

bool CSceneBase::HandleServerMessage(int command, const void* body, size_t length) {
    const auto found = m_replyHandlers.find(command);
    // False tells the caller that this scene has no handler for the command.
    if (found == m_replyHandlers.end() || found->second == nullptr) return false;
    found->second(m_kernel, command, body, length, this);
    return true;
}

void CSceneBase::RequestServerTime(int silent) {
    // A call made while a request is pending leaves the handler entry as it is but still sends
    // another request.
    if (!m_timeRequestPending) {
        m_replyHandlers[kCommandGetUtcTime] = &CSceneBase::OnServerTimeReply;
        m_timeRequestPending = true;
    }
    if (m_kernel != nullptr) m_kernel->SendRequest(kCommandGetUtcTime, nullptr, this, silent != 0);
}

void CSceneBase::OnServerTimeReply(CKernel* kernel, int /*command*/, const void* body, size_t length,
                                   CSceneBase* scene) {
    // Cleared before parsing, so a reply that does not parse cannot leave the request marked as
    // pending.
    scene->m_timeRequestPending = false;
    PayCenter::IntRtArgs reply;
    if (!reply.ParseFromArray(body, static_cast<int>(length))) {
        KN_LOG_WARNING("%s: the server time reply does not parse", scene->m_name.c_str());
        return;
    }
    // The kernel gets the new time before OnServerTime runs, so an override can already use it. A
    // code other than the two tested here calls neither hook.
    if (reply.code() == kCodeOk) {
        if (kernel != nullptr) kernel->SetServerTime(reply.value());
        scene->OnServerTime(kernel, reply.value());
    } else if (reply.code() == kCodeRequestFailed) {
        scene->OnServerTimeFailed();
    }
}

void CSceneBase::SubscribeSceneEvent(const std::string& eventName, SceneEventCallback callback) {
    // Noted only if the subscription was accepted, so the destructor removes just what this scene
    // added.
    if (AddSceneEventSubscriber(eventName.c_str(), callback, this)) {
        m_sceneEventSubscriptions.emplace_back(eventName, callback);
    }
}

void CSceneBase::ObserveProperty(const std::string& propertyName, PropertyCallback callback) {
    // Observers live in the kernel, so a scene must have its kernel before it calls this;
    // otherwise nothing is registered.
    if (m_kernel == nullptr) return;
    if (m_kernel->AddPropertyObserver(propertyName.c_str(), callback, this)) {
        m_propertyObservers.emplace_back(propertyName, callback);
    }
}

bool CSceneBase::StartPendingGuide() {
    if (m_kernel == nullptr) return false;
    auto* progress = dynamic_cast<IProgress*>(m_kernel->GetEntity("Progress"));
    const CDataSystem* data = m_kernel->GetDataSystem();
    if (progress == nullptr || data == nullptr) return false;
    const CGuidanceDefinitions& guidances = GetGuidanceDefinitions(*data);
    // Starts at most one guide per call: the first pending one, in the order progress gives, whose
    // scene list names this scene. Ids without a definition are skipped.
    for (int id : progress->GetPendingGuides()) {
        const SGuidanceSetting* setting = guidances.Find(id);
        if (setting == nullptr || !SceneListHolds(setting->Scene, m_name)) continue;
        // Set before the movie starts, and also when there is no movie; the result is true in both
        // cases.
        progress->SetCurrentGuide(id);
        if (IMovieHooks* movie = MovieHooksOf(m_kernel)) {
            movie->PlayGuidance(id);
            // An update with zero elapsed time lets the movie act on the guidance within this
            // call, without waiting for the next frame. GetMovie is not null here, since its hooks
            // were just found.
            m_kernel->GetMovie()->Update(m_kernel, 0.0f);
        }
        return true;
    }
    return false;
}
