/*
 * Covers a change of scene: the screen fades to black, the old scenes are closed, the target
 * opens, and the cover lifts once the resource loader has been idle for a while. OnEntry takes the
 * target, arguments and mode from the scene manager and starts the fade; the GUI's two fade events
 * and OnUpdate then move m_state from kCovering through the waiting states to kUncovering and
 * kDone. The form is handed to the GUI as the fade's overlay, so m_form does not own it after
 * that.
 */
#include "online/CSceneLoading.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "builders/GeneralBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "corps/CCorps.h"
#include "data/TroopTables.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "resource/ResourceSystemMT.h"
#include "systems/CCommonRes.h"
#include "util/CRandom.h"
#include "widgets/CLabel.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

constexpr const char* kForm = "form_loading";
constexpr const char* kBattleScene = "SceneBattleGame";
// From this mode up, atlases are loaded under the cover. Mode 0 shows no form and opens the target
// at once, hidden.
constexpr int kBattleLoadMode = 2;
constexpr int kFadeOutDone = 14;
constexpr int kFadeInDone = 13;
// A general setting of this type is a skin of its base general.
constexpr int kSkinType = 2;

}  // namespace

// Returns a reference to a static held in the function, so callers can both set and call the
// preloader. While it is empty, the battle preload is skipped.
CSceneLoading::Preloader& CSceneLoading::PreloaderSlot() {
    static Preloader preloader;
    return preloader;
}

std::function<bool()>& CSceneLoading::LoaderProbe() {
    static std::function<bool()> probe;
    return probe;
}

// A probe, when set, replaces the loader's own request count. Without a loader instance the answer
// is idle.
bool CSceneLoading::LoaderBusy() {
    if (LoaderProbe()) return LoaderProbe()();
    const ResourceSystemMT* loader = ResourceSystemMT::PeekInstance();
    return loader != nullptr && loader->GetRequestCount() > 0;
}

bool CSceneLoading::Init(CKernel* /*kernel*/) {
    m_gui = CGuiManager::PeekInstance();
    m_scenes = dynamic_cast<CSceneManager*>(GetSceneManager());
    // The fade events are registered under the fade's id as text, in the place where other screens
    // give an element's name.
    RegisterGuiEvent(kFadeOutDone, std::to_string(kFadeOutId), &CSceneLoading::OnFadeOutDone);
    RegisterGuiEvent(kFadeInDone, std::to_string(kFadeInId), &CSceneLoading::OnFadeInDone);
    return true;
}

bool CSceneLoading::OnEntry(const IVarSet& /*arguments*/) {
    if (m_scenes != nullptr) {
        m_target = m_scenes->GetChangeTarget();
        // Stores the arguments in a member, because the target may open many frames later.
        m_arguments.Assign(m_scenes->GetChangeArguments());
        m_mode = m_scenes->GetChangeMode();
    }
    if (m_mode != 0 && LoadForm(kForm, true)) {
        if (auto* title = dynamic_cast<CSkeletonAnimation*>(FindElement("skel_title"))) {
            const char* language =
                m_kernel != nullptr ? m_kernel->GetSettings().GetString("Language") : nullptr;
            PublicMethod::ShowSkeletonEffect(m_kernel, title, "form_main_title",
                                             language != nullptr ? language : "", 0, nullptr);
        }
        ShowGeneral();
    }
    if (m_gui != nullptr) {
        std::unique_ptr<CElement> overlay;
        // The form leaves its parent without being deleted, and the GUI takes ownership. m_form
        // still points to it so that UpdateForm can drive it.
        if (m_form != nullptr && m_form->GetParent() != nullptr)
            overlay = m_form->GetParent()->RemoveChild(m_form);
        m_gui->StartFadeToBlack(kFadeOutId, std::move(overlay));
        // Lays the form out and sets its alpha at once, without waiting for the first update.
        UpdateForm(0.0f);
    }
    m_hidden = nullptr;
    if (m_mode == 0) OpenTarget(true);
    m_state = kCovering;
    return true;
}

// Keeps one look per general. If base 10 has skins and the player wears skin 12, the entry with id
// 12 stays while 10 and the other skins drop out. With no skin worn, or the general not held, the
// base entry stays. Generals for which GetGeneralSkins returns false are all kept.
void CSceneLoading::GetCandidateGenerals(CKernel* kernel, std::vector<const SGeneralSetting*>& out) {
    out.clear();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    CCorps* corps = GetCurrentCorps(kernel);
    const CGeneralBank* bank = corps != nullptr ? &corps->GetBanks().GetGeneralBank() : nullptr;
    std::vector<const SGeneralSetting*> marked;
    GetLoadingGenerals(*data, marked);
    std::vector<const SGeneralSetting*> skins;
    for (const SGeneralSetting* general : marked) {
        const int baseId = general->Type == kSkinType ? general->BaseId : general->Id;
        if (!GetGeneralSkins(*data, baseId, skins)) {
            out.push_back(general);
            continue;
        }
        const CBankGeneralInfo* held = bank != nullptr ? bank->GetGeneral(baseId) : nullptr;
        const int worn = held != nullptr && held->GetSkin() > 0 ? held->GetSkin() : baseId;
        if (general->Id == worn) out.push_back(general);
    }
}

void CSceneLoading::ShowGeneral() {
    std::vector<const SGeneralSetting*> candidates;
    GetCandidateGenerals(m_kernel, candidates);
    // An empty list leaves the form without a general, and RandBelow is not called with 0.
    if (candidates.empty()) return;
    const SGeneralSetting* shown =
        candidates[static_cast<size_t>(RandBelow(static_cast<int>(candidates.size())))];
    PublicMethod::ShowGeneralBodyImage(m_kernel, m_form, shown, nullptr);
    if (auto* name = dynamic_cast<CLabel*>(FindElement("lbl_general_name"))) {
        name->SetString(PublicMethod::GetGeneralSettingName(m_kernel, shown));
    }
    if (auto* desc = dynamic_cast<CLabel*>(FindElement("lbl_general_desc"))) {
        desc->SetString(PublicMethod::GetGeneralDescText(m_kernel, shown));
    }
}

// Called with true to open the target unseen, and with false to reveal that scene or, without one,
// to open the target now. Both calls clear the target and arguments, so a later call cannot open
// the same target twice.
void CSceneLoading::OpenTarget(bool hidden) {
    if (m_scenes != nullptr) {
        if (hidden) {
            m_hidden = static_cast<CSceneBase*>(m_scenes->OpenScene(m_target, m_arguments));
            if (m_hidden != nullptr) m_hidden->ShowForm(false);
        } else if (m_hidden != nullptr) {
            // The hidden screen may have been closed while it waited.
            if (m_scenes->IsSceneAlive(m_hidden)) m_hidden->ShowForm(true);
            m_hidden = nullptr;
        } else if (!m_target.empty()) {
            m_scenes->OpenScene(m_target, m_arguments);
        }
    }
    m_target.clear();
    m_arguments.Clear();
}

void CSceneLoading::OnFadeOutDone(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* loading = static_cast<CSceneLoading*>(scene);
    // A fade event that arrives in another state is ignored, so the scenes are closed once per
    // change.
    if (loading->m_state != kCovering) return;
    if (loading->m_scenes != nullptr) {
        const std::vector<IScene*>& stack = loading->m_scenes->GetStack();
        // The name is read before CloseAllScenes empties the stack. The scene opened hidden is
        // passed on as the one to spare.
        loading->m_scenes->SetPreviousSceneName(stack.empty() ? std::string() : stack.back()->GetSceneName());
        loading->m_scenes->CloseAllScenes(loading->m_hidden);
    }
    if (loading->m_mode >= kBattleLoadMode) {
        // The battle's image sheets come through the loader, under the cover.
        if (auto* res = dynamic_cast<CCommonRes*>(kernel != nullptr ? kernel->GetResource() : nullptr)) {
            res->LoadAtlasesMT();
        }
    }
    // This must come before OpenTarget, which clears the target and arguments read here.
    if (loading->m_mode >= kBattleLoadMode && loading->m_target == kBattleScene &&
        loading->m_arguments.GetCount() > 0 && PreloaderSlot()) {
        const IVarSet& arguments = loading->m_arguments;
        // Checks both count and type, so a missing or mistyped argument falls back to an empty
        // path, 0 or null.
        const auto is = [&arguments](int index, int type) {
            return arguments.GetCount() > index && arguments.GetType(index) == type;
        };
        SPreload preload;
        // Copies: the arguments go once the target opens.
        if (is(0, IVarSet::kTypeString) && arguments.GetString(0) != nullptr)
            preload.path = arguments.GetString(0);
        preload.first = is(1, IVarSet::kTypeInt) ? arguments.GetInt(1) : 0;
        preload.second = is(2, IVarSet::kTypeInt) ? arguments.GetInt(2) : 0;
        if (arguments.GetCount() >= kPointerFormArguments) {
            preload.withPointer = true;
            preload.pointer = is(3, IVarSet::kTypePointer) ? arguments.GetPointer(3) : nullptr;
            preload.count = is(4, IVarSet::kTypeInt) ? arguments.GetInt(4) : 0;
        }
        PreloaderSlot()(preload);
    }
    // The preloads above may have queued requests, so the loader is asked after them. When it is
    // idle, the target opens right away.
    if (LoaderBusy()) {
        loading->m_state = kWaitingToOpen;
    } else {
        loading->m_state = kWaitingToUncover;
        loading->OpenTarget(false);
    }
    loading->m_waitTime = 0.0f;
}

// Counts idle time in one stretch: any busy update sets it back to zero. A change that found the
// loader busy needs two such stretches, one before the target opens and one after, since opening
// it may queue more work.
void CSceneLoading::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_state == kWaitingToOpen || m_state == kWaitingToUncover) {
        if (LoaderBusy()) {
            m_waitTime = 0.0f;
        } else {
            m_waitTime += dt;
            if (m_waitTime > kIdleTime) {
                m_waitTime = 0.0f;
                if (m_state == kWaitingToOpen) {
                    m_state = kWaitingToUncover;
                    OpenTarget(false);
                } else {
                    BeginFadeIn();
                }
            }
        }
    }
    UpdateForm(dt);
}

void CSceneLoading::BeginFadeIn() {
    m_state = kUncovering;
    if (CElement* label = FindElement("lbl_loading")) label->Hide();
    if (m_gui != nullptr) m_gui->StartFadeFromBlack(kFadeInId);
}

// Updates, measures and arranges the form by hand, because it has left its parent in the GUI tree.
void CSceneLoading::UpdateForm(float dt) {
    if (m_form == nullptr || m_state == kDone) return;
    // A fade alpha of 1 gives a form alpha of 1, 0.75 gives 0.5, and 0.5 or less gives 0. Without
    // a GUI the form is fully shown.
    const float fade = m_gui != nullptr ? m_gui->GetFadeAlpha() : 1.0f;
    // Seen only in the second half of the cover.
    m_form->SetAlpha(std::clamp(1.0f - 2.0f * (1.0f - fade), 0.0f, 1.0f));
    m_form->Update(dt);
    if (m_gui != nullptr) {
        const knVec2 size = m_gui->GetScreenDesignSize();
        m_form->Measure(size);
        m_form->Arrange(size, false);
        m_form->UpdateTransform({0.0f, 0.0f}, SGuiRect{0.0f, 0.0f, size.x, size.y}, false);
    }
    m_form->LateUpdate(dt);
}

void CSceneLoading::OnFadeInDone(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    auto* loading = static_cast<CSceneLoading*>(scene);
    // The GUI deletes its overlay, the form, whenever a fade back ends.
    loading->m_form = nullptr;
    if (loading->m_state != kUncovering) return;
    // The scene at the bottom of the stack is told that it is ready only now, when the cover is
    // gone. An empty stack skips this.
    if (loading->m_scenes != nullptr && !loading->m_scenes->GetStack().empty()) {
        auto* bottom = static_cast<CSceneBase*>(loading->m_scenes->GetStack().front());
        bottom->StopMovie();
        bottom->OnReady();
        bottom->CheckGuide();
    }
    loading->m_state = kDone;
}

// A parent means that the form was not handed to the fade, so this screen unloads it. Otherwise
// the pointer is just dropped.
void CSceneLoading::OnExit() {
    // A form handed to the fade belongs to the GUI.
    if (m_form != nullptr && m_form->GetParent() != nullptr) {
        UnloadForm();
    }
    m_form = nullptr;
}
