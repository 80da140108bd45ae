/*
 * Lets the player type a code and submits it in one of two ways, chosen by the first entry
 * argument. OnUpdate keeps the OK button in step with the text box. In mode 0 a click posts the
 * code, OnPosted reads the answer, and an accepted code leads to an account request whose reply
 * closes the screen. Failures open a result box and leave this screen open, so another code can be
 * tried. In mode 1 the text goes straight to the user system.
 */
#include "online/CSceneRedeem.h"

#include <memory>

#include "CKernel.h"
#include "CUserSystem.h"
#include "CWebClient.h"
#include "PayCenter.pb.h"
#include "SAppConfig.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "dialogs/CSceneConfirm.h"
#include "input/IKeyboard.h"
#include "online/WebBodies.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CEditBox.h"

bool CSceneRedeem::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneRedeem::GuiEvent_OnBtnOKClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "txt_code", &CSceneRedeem::GuiEvent_OnTxtCodeClick);
    return true;
}

bool CSceneRedeem::Exit(CKernel* /*kernel*/) {
    // The keyboard may still be open on this form's text box when the scene goes, so it is closed
    // here.
    if (IKeyboard* keyboard = GetPlatformKeyboard()) keyboard->Close();
    return true;
}

void CSceneRedeem::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (m_ok == nullptr || m_code == nullptr) return;
    const bool typed = !m_code->GetStringValue().empty();
    // The text is polled at each update, and the button is touched only when its state has to
    // change.
    if (m_ok->IsEnabled() != typed) m_ok->SetEnable(typed);
}

bool CSceneRedeem::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_redeem", true)) return false;
    m_code = dynamic_cast<CEditBox*>(FindElement("txt_code"));
    if (m_code != nullptr) m_code->SetMaxLength(kMaxCodeLength);
    m_ok = FindElement("btn_ok");
    if (m_ok != nullptr) m_ok->SetEnable(false);
    // A missing first argument, or one that is not an integer, means mode 0.
    m_mode = arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt ? arguments.GetInt(0) : 0;
    if (m_mode == 1) {
        SetTitle("switch_account");
        if (m_code != nullptr) m_code->SetFont("font_text_1");
    }
    return true;
}

void CSceneRedeem::GuiEvent_OnTxtCodeClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* /*scene*/) {
    IKeyboard* keyboard = GetPlatformKeyboard();
    if (auto* box = dynamic_cast<CEditBox*>(sender); box != nullptr && keyboard != nullptr)
        keyboard->Open(box);
}

void CSceneRedeem::GuiEvent_OnBtnOKClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // Handlers are static, so the instance comes in through the scene parameter and has to be cast
    // back.
    auto* self = dynamic_cast<CSceneRedeem*>(scene);
    if (self == nullptr || kernel == nullptr || self->m_code == nullptr) return;
    const std::string text = self->m_code->GetStringValue();
    // The button state is refreshed only in OnUpdate, so the text is tested again at the click
    // itself.
    if (text.empty()) return;
    if (self->m_mode == 1) {
        if (auto* users = dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")))
            users->SwitchAccount(text);
        return;
    }
    auto* web = dynamic_cast<CWebClient*>(kernel->GetSystem("WebClient"));
    // While the web client has a request pending, a further click is dropped, which keeps a double
    // click from posting twice.
    if (web == nullptr || web->IsPending()) return;
    const std::string url = GetAppConfig().serviceUrl + kPath;
    web->Post(
        1, url, RewardServiceBody(text),
        [alive = self->GetAliveHandle()](bool success, int /*type*/, const std::string& body) {
            if (auto* scene = alive.Get<CSceneRedeem>()) scene->OnPosted(success, body);
        },
        false);
}

void CSceneRedeem::OnPosted(bool success, const std::string& body) {
    if (!success) {
        ShowResult(-1);
        return;
    }
    const int result = ReadServiceResult(body);
    if (result != kCodeOk) {
        ShowResult(result);
        return;
    }
    // The callback captures the kernel and closes the screen by name, so it does not touch this
    // object. It ignores its arguments, so the screen closes whatever the account request
    // returned.
    CKernel* kernel = m_kernel;
    if (kernel == nullptr) return;
    // Not silent: the network's overlay shows the wait, and the reply reaches the data screen.
    kernel->SendRequest(PayCenter::GetAccountInfo, nullptr, nullptr, false,
                        [kernel](int, const std::string&) {
                            if (ISceneManager* manager = kernel->GetSceneManager())
                                manager->CloseScene(kName);
                        });
}

void CSceneRedeem::ShowResult(int code) {
    ISceneManager* manager = GetSceneManager();
    auto* box = manager != nullptr
                    ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                    : nullptr;
    if (box == nullptr) return;
    // Any negative code reads as a connection failure, which is why OnPosted passes -1 when the
    // post itself failed. Codes from 0 up get their key from RedeemResultKey.
    PublicMethod::SetTextKey(box->GetInfoLabel(),
                             code < 0 ? std::string("connectingfail") : RedeemResultKey(m_kernel, code));
    box->ShowOnly(box->GetApplyButton());
}
