/*
 * Lets one class serve many screen names: the name given at construction decides whether it acts
 * as a formless reply receiver, as the transition scene or as a plain form showing its own name.
 * Entry loads the form and writes the label, the per-frame update carries out a screen change for
 * the transition scene alone, and the close button and back on the last screen both end in
 * CloseOrReturn.
 */
#include "CScenePlaceholder.h"

#include <algorithm>
#include <initializer_list>

#include "CKernel.h"
#include "CSceneManager.h"
#include "ScreenFlags.h"
#include "widgets/CLabel.h"

namespace {

// Neither a form nor a window: the persistent reply receiver.
constexpr const char* kDataScene = "SceneData";
// The transition scene that performs a screen change.
constexpr const char* kLoadingScene = "SceneLoading";

}  // namespace

CScenePlaceholder::CScenePlaceholder(const std::string& name) { m_name = name; }

bool CScenePlaceholder::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close", &CScenePlaceholder::GuiEvent_OnBtnCloseClick);
    return true;
}

bool CScenePlaceholder::Exit(CKernel* /*kernel*/) { return true; }

bool CScenePlaceholder::OnEntry(const IVarSet& /*arguments*/) {
    // The data scene enters successfully with no form, so a missing form file cannot fail it.
    if (m_name == kDataScene) return true;
    if (!LoadForm(kFormName, true)) return false;
    if (auto* label = dynamic_cast<CLabel*>(FindElement("lbl_name"))) label->SetString(m_name);
    return true;
}

void CScenePlaceholder::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    // As the transition scene: the old screens go and the target opens.
    auto* manager = dynamic_cast<CSceneManager*>(GetSceneManager());
    if (m_finished || m_name != kLoadingScene || manager == nullptr || manager->GetModalScene() != this) return;
    // Raised before the calls below, so the change runs once per scene object however many updates
    // follow.
    m_finished = true;
    manager->CloseAllScenes(nullptr);
    if (!manager->GetChangeTarget().empty()) manager->OpenScene(manager->GetChangeTarget(), manager->GetChangeArguments());
}

bool CScenePlaceholder::OnBack(CKernel* kernel) {
    if (ScreenFlagsOf(m_name).ignoresBack) return false;
    auto* manager = dynamic_cast<CSceneManager*>(GetSceneManager());
    const bool last =
        manager != nullptr && manager->GetStack().size() == 1 && manager->GetStack().back() == this;
    // With other scenes on the stack the base class handles back; only the sole remaining scene
    // takes the path that may return to the previous screen.
    if (!last) return CSceneBase::OnBack(kernel);
    if (kernel == nullptr) kernel = m_kernel;
    if (kernel != nullptr) kernel->PlaySound(kBackSound);
    CloseOrReturn(kernel);
    return false;
}

void CScenePlaceholder::CloseOrReturn(CKernel* /*kernel*/) {
    auto* manager = dynamic_cast<CSceneManager*>(GetSceneManager());
    if (manager == nullptr) return;
    const bool last = manager->GetStack().size() == 1 && manager->GetStack().back() == this;
    // A stack of two just closes this scene; a stack of one with a recorded previous target
    // changes to that target instead.
    if (!last || manager->GetPreviousTarget().empty()) {
        manager->CloseScene(m_name);
        return;
    }
    // A copy: the change overwrites the manager's record.
    CVarSet arguments;
    arguments.Assign(manager->GetPreviousArguments());
    const std::string target = manager->GetPreviousTarget();
    manager->ChangeScene(target, arguments, 0);
}

void CScenePlaceholder::GuiEvent_OnBtnCloseClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (auto* placeholder = dynamic_cast<CScenePlaceholder*>(scene)) placeholder->CloseOrReturn(kernel);
}
