#include "online/CSceneAccountWarning.h"

#include <functional>
#include <utility>

#include "CKernel.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "corps/CEntityHeadquarters.h"
#include "dialogs/CSceneTip.h"
#include "online/CSceneAccountDeleteConfirm.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

std::function<void(const std::string&)>& Pasteboard() {
    static std::function<void(const std::string&)> writer;
    return writer;
}

CUserSystem* Users(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")) : nullptr;
}

CEntityHeadquarters* Headquarters(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityHeadquarters*>(kernel->GetEntity("Headquarters"))
                             : nullptr;
}

void CloseSelf(CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

void Restart(CKernel* kernel) {
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem())) guide->ClearGuide();
    kernel->ChangeScene("SceneLogo");
}

}  // namespace

bool CSceneAccountWarning::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneAccountWarning::OnOkClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel", &CSceneAccountWarning::OnCancelClick);
    RegisterReplyHandler(PayCenter::LoadRecord, &CSceneAccountWarning::OnLoadRecordReply);
    return true;
}

bool CSceneAccountWarning::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_messagebox", true)) return false;
    m_switchMode =
        arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeBool && arguments.GetBool(0);
    SetTitle("gamecenter_warning");
    PublicMethod::SetRawText(
        FindElement("lbl_info"),
        PublicMethod::Localise(m_kernel, m_switchMode ? "gamecenter_warning_1" : "gamecenter_warning_desc"));
    return true;
}

void CSceneAccountWarning::OnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneAccountWarning*>(scene);
    CUserSystem* users = Users(kernel);
    if (self == nullptr || users == nullptr) return;
    if (self->m_switchMode) {
        // A new identity for this device, a fresh profile and the binding again.
        if (users->RetryWithNewIdentity()) Restart(kernel);
        CloseSelf(scene);
        return;
    }
    if (!users->AcceptContested()) {
        CloseSelf(scene);
        return;
    }
    if (CEntityHeadquarters* headquarters = Headquarters(kernel)) headquarters->ResetProfile();
    kernel->RequestLoadRecord(scene, true);
}

void CSceneAccountWarning::OnCancelClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (CUserSystem* users = Users(kernel)) users->ClearPending();
    CloseSelf(scene);
}

bool CSceneAccountWarning::OnBack(CKernel* kernel) {
    OnCancelClick(kernel, nullptr, this);
    return true;
}

void CSceneAccountWarning::OnLoadRecordReply(CKernel* kernel, int /*command*/, const void* body,
                                             size_t length, CSceneBase* scene) {
    PayCenter::LoadRecordRtArgs reply;
    if (!reply.ParseFromArray(body, static_cast<int>(length))) reply.set_code(kCodeRequestFailed);
    if (reply.code() == kCodeRequestFailed) return;
    if (reply.code() != kCodeOk) {
        CloseSelf(scene);
        return;
    }
    // A record that does not parse or comes from a newer game is not taken.
    if (CEntityHeadquarters* headquarters = Headquarters(kernel))
        headquarters->ApplyCloudRecord(reply.player(), reply.home(), reply.progress());
    Restart(kernel);
}

bool CSceneAccountDisabled::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_copy", &CSceneAccountDisabled::OnCopyClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneAccountDisabled::OnOkClick);
    return true;
}

bool CSceneAccountDisabled::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_accountdisabled", true)) return false;
    std::string shown;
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
    CloseSelf(scene);
}

void CSceneAccountDisabled::SetPasteboard(std::function<void(const std::string&)> writer) {
    Pasteboard() = std::move(writer);
}
