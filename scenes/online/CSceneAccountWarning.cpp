/*
 * Asks the player how to settle a conflict between the signed-in account and this device's save,
 * then carries out the answer. OnEntry fixes the mode; OK either retries under a new identity or
 * accepts the contested account, resets the profile and requests its record. On that second path
 * the scene stays open to receive the reply, which is applied before the game restarts at
 * SceneLogo.
 */
#include "online/CSceneAccountWarning.h"

#include "CKernel.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "corps/CEntityHeadquarters.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {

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

// Clears the guide first, then changes scene. Unlike the helpers above, it needs a kernel that is
// not null.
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
    // Only a bool that is true selects switch mode; no argument, another type or false gives keep
    // mode.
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
        // Closes whether or not the retry worked; only a success restarts.
        CloseSelf(scene);
        return;
    }
    if (!users->AcceptContested()) {
        CloseSelf(scene);
        return;
    }
    // The profile is reset only after the contested account was accepted, so a refusal above
    // leaves it as it was.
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
    // A body that does not parse takes the request-failed code, so both cases meet in the next
    // return: nothing is applied and the scene stays open.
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
