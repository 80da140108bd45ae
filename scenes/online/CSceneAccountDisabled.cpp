/*
 * Shows the notice for a disabled account with an id that can be copied, and leaves it in one of
 * two ways. OnEntry picks the mode from the first argument: a string is shown as the id, otherwise
 * the id comes from the user system. OnOkClick later reads that mode from m_bindMode to choose
 * between dropping the pending binding and ending the program. Copying goes through one writer,
 * installed with SetPasteboard and shared by every instance.
 */
#include "online/CSceneAccountDisabled.h"

#include <functional>
#include <utility>

#include "CKernel.h"
#include "CUserSystem.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "dialogs/CSceneTip.h"
#include "online/CSceneAccountDeleteConfirm.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

// The writer starts empty, and calling an empty std::function throws, so callers test it first.
std::function<void(const std::string&)>& Pasteboard() {
    static std::function<void(const std::string&)> writer;
    return writer;
}

CUserSystem* Users(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")) : nullptr;
}

void CloseSelf(CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

}  // namespace

bool CSceneAccountDisabled::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_copy", &CSceneAccountDisabled::OnCopyClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneAccountDisabled::OnOkClick);
    return true;
}

bool CSceneAccountDisabled::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_accountdisabled", true)) return false;
    std::string shown;
    // The count is checked before the type, so index 0 is read only when it exists; an argument of
    // another type counts as none.
    m_bindMode = arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeString;
    if (m_bindMode) {
        shown = arguments.GetString(0);
    } else if (const CUserSystem* users = Users(m_kernel)) {
        shown = users->GetBoundOpenId();
    }
    if (m_kernel->GetEntity("Purchase") != nullptr)
        PublicMethod::SetRawText(FindElement("lbl_openid"), shown);
    PublicMethod::SetRawText(
        FindElement("lbl_info"),
        PublicMethod::Localise(m_kernel, m_bindMode ? "bindaccountdisabled_desc" : "accountdisabled_desc"));
    return true;
}

void CSceneAccountDisabled::OnCopyClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    const auto* label = dynamic_cast<const CLabel*>(scene->FindElement("lbl_openid"));
    const std::string text = label != nullptr ? label->GetStringValue() : std::string();
    if (!text.empty() && Pasteboard()) Pasteboard()(text);
    ISceneManager* manager = scene->GetSceneManager();
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    CElement* button = scene->FindElement("btn_copy");
    if (tip != nullptr && button != nullptr) {
        // The tip is anchored at the middle of the button's top edge: x 100 and width 60 give 130.
        const SGuiRect& bounds = button->GetScreenBounds();
        tip->ShowTextTip("copy_ok", bounds.x + bounds.w / 2, bounds.y, true, 1, 0);
    }
}

void CSceneAccountDisabled::OnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneAccountDisabled*>(scene);
    if (self == nullptr) return;
    if (self->m_bindMode) {
        if (CUserSystem* users = Users(kernel)) users->ClearPending();
    } else {
        CSceneAccountDeleteCancel::EndProgram(kernel);
    }
    // Runs after either branch, so the scene still closes when EndProgram returns, as a
    // replacement set with SetProgramEnd may do.
    CloseSelf(scene);
}

void CSceneAccountDisabled::SetPasteboard(std::function<void(const std::string&)> writer) {
    Pasteboard() = std::move(writer);
}
