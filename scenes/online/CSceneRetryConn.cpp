/*
 * Offers a choice after a failed network request. Retry closes the screen and lets the network
 * system send the request again; cancel drops the request and then closes the screen.
 */
#include "online/CSceneRetryConn.h"

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "ports/INetworkSystem.h"
#include "ports/ISceneManager.h"
#include "widgets/CLabel.h"

bool CSceneRetryConn::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_retry", &CSceneRetryConn::GuiEvent_OnBtnRetryClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel", &CSceneRetryConn::GuiEvent_OnBtnCancelClick);
    return true;
}

bool CSceneRetryConn::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_retryconn", true)) return false;
    // Only the integer 400 replaces the message; with other arguments, or none, the label keeps
    // the form's own text.
    if (arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt &&
        arguments.GetInt(0) == kCodeWrongTime) {
        if (auto* info = dynamic_cast<CLabel*>(FindElement("lbl_info")))
            info->SetText("connectingfail_wrongtime");
    }
    return true;
}

void CSceneRetryConn::GuiEvent_OnBtnRetryClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The screen closes even when there is no network system. The scene is not used after this
    // call, so the handler does not depend on it still existing.
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
    INetworkSystem* network = kernel != nullptr ? kernel->GetNetwork() : nullptr;
    if (network == nullptr) return;
    // The queued request goes again at the next network update.
    network->ClearRequestSent();
    // Only state 2 is reset to 0; an overlay in another state is left alone.
    if (network->GetOverlayState() == 2) network->SetOverlayState(0);
}

void CSceneRetryConn::GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The request is cancelled first, and the screen closes even without a network system.
    if (INetworkSystem* network = kernel != nullptr ? kernel->GetNetwork() : nullptr)
        network->CancelRequest();
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}
