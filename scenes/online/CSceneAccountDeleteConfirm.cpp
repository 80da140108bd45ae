/*
 * Two screens that ask the server to delete the account and, once that is under way, show the days
 * left and let the player withdraw or quit. The first accepts a click only while the confirming
 * word is typed, and on success stores the time and opens the second. Both send the same request
 * with a different flag, and change the stored delete time only when a reply arrives.
 */
#include "online/CSceneAccountDeleteConfirm.h"

#include <csignal>
#include <ctime>
#include <string>
#include <utility>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CEditBox.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr const char* kKeyText = "delete_account_input";

// The function is created on first use and shared by SetProgramEnd and EndProgram; it stays empty
// until one is set.
std::function<void()>& ProgramEnd() {
    static std::function<void()> end;
    return end;
}

// The device clock in seconds, shifted by the kernel's server offset, so that the day count does
// not hang on the device clock alone.
int64_t ServerNow(const CKernel* kernel) {
    return static_cast<int64_t>(std::time(nullptr)) + (kernel != nullptr ? kernel->GetServerOffset() : 0);
}

// The corps holds the time in memory; the profile is written only when save is true.
void SetDeleteTime(CKernel* kernel, int64_t time, bool save) {
    if (CCorps* corps = GetCurrentCorps(kernel)) corps->SetDeleteTime(static_cast<int>(time));
    if (CDataSystem* data = save && kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

void CloseSelf(CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

// True asks for the deletion and false withdraws it. The answer goes to the receiver, which must
// have a handler registered for DeleteAccount. The kernel must not be null.
void SendDelete(CKernel* kernel, bool value, IScene* receiver) {
    PayCenter::BoolArgs request;
    request.set_value(value);
    kernel->SendRequest(PayCenter::DeleteAccount, &request, receiver, false);
}

}  // namespace

bool CSceneAccountDeleteConfirm::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_confirm",
                     &CSceneAccountDeleteConfirm::OnConfirmClick);
    RegisterReplyHandler(PayCenter::DeleteAccount, &CSceneAccountDeleteConfirm::OnDeleteReply);
    RegisterReplyHandler(PayCenter::GetAccountInfo, &CSceneAccountDeleteConfirm::OnAccountInfoReply);
    return true;
}

bool CSceneAccountDeleteConfirm::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_account_delete_confirm", true)) return false;
    if (auto* key = dynamic_cast<CEditBox*>(FindElement("edit_key"))) key->SetMaxLength(kMaxKeyLength);
    // Disabled from the start; OnUpdate enables it once the word matches.
    if (CElement* button = FindElement("btn_confirm")) button->SetEnable(false);
    return true;
}

bool CSceneAccountDeleteConfirm::IsKeyTyped() const {
    const auto* key = dynamic_cast<const CEditBox*>(FindElement("edit_key"));
    if (key == nullptr) return false;
    // The typed text is cut to kMaxKeyLength bytes but the wanted word is not, so the localised
    // word has to fit in that length to be matched.
    const std::string typed = key->GetStringValue().substr(0, kMaxKeyLength);
    const std::string wanted = PublicMethod::Localise(m_kernel, kKeyText);
    // An empty wanted word never matches, otherwise an empty box would confirm the deletion.
    return !wanted.empty() && typed == wanted;
}

void CSceneAccountDeleteConfirm::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    CElement* button = FindElement("btn_confirm");
    if (button == nullptr) return;
    const bool typed = IsKeyTyped();
    // The button is touched only when its state changes, although the text is compared on every
    // update.
    if (button->IsEnabled() != typed) button->SetEnable(typed);
}

void CSceneAccountDeleteConfirm::OnConfirmClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneAccountDeleteConfirm*>(scene);
    // The word is checked again at the click, so the request does not depend on the button's state
    // from the last update.
    if (kernel == nullptr || self == nullptr || !self->IsKeyTyped()) return;
    SendDelete(kernel, true, scene);
}

void CSceneAccountDeleteConfirm::OnDeleteReply(CKernel* kernel, int /*command*/, const void* body,
                                               size_t length, CSceneBase* scene) {
    PayCenter::ResultArgs reply;
    // A reply that cannot be read is treated as a failed request and takes the same path as any
    // other error code.
    if (!reply.ParseFromArray(body, static_cast<int>(length))) reply.set_code(kCodeRequestFailed);
    if (reply.code() == kCodeNoAccount) {
        ShowMessageBox(scene, 0, "remind", "unbound_gamecenter", true, true);
    } else if (reply.code() == kCodeOk) {
        // The time is stored and saved before the next screen opens, because that screen reads it
        // on entry to count the days.
        SetDeleteTime(kernel, ServerNow(kernel), true);
        CloseSelf(scene);
        if (ISceneManager* manager = scene->GetSceneManager())
            manager->OpenScene(CSceneAccountDeleteCancel::kName, CVarSet());
    } else {
        // On any other code the outcome is unclear here, so the server is asked for the account's
        // state and OnAccountInfoReply takes the delete time from it.
        kernel->SendRequest(PayCenter::GetAccountInfo, nullptr, scene, false);
    }
}

void CSceneAccountDeleteConfirm::OnAccountInfoReply(CKernel* kernel, int /*command*/, const void* body,
                                                    size_t length, CSceneBase* scene) {
    PayCenter::GetAccountInfoRtArgs reply;
    // A bad reply changes nothing and leaves the screen open.
    if (!reply.ParseFromArray(body, static_cast<int>(length)) || reply.code() != kCodeOk) return;
    SetDeleteTime(kernel, reply.deletetime(), false);
    CloseSelf(scene);
}

bool CSceneAccountDeleteCancel::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel", &CSceneAccountDeleteCancel::OnCancelClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_exit", &CSceneAccountDeleteCancel::OnExitClick);
    RegisterReplyHandler(PayCenter::DeleteAccount, &CSceneAccountDeleteCancel::OnDeleteReply);
    return true;
}

// Counts a begun day as a whole one: 1 second left gives 1 day, 86400 still 1, and 86401 gives 2.
int CSceneAccountDeleteCancel::RemainingDays(int64_t deleteTime, int64_t now) {
    const int64_t left = kDeletionPeriod + deleteTime - now;
    // Past the period there is nothing left (the division would round a negative count up to a day).
    if (left <= 0) return 0;
    return static_cast<int>((left - 1) / kDay + 1);
}

bool CSceneAccountDeleteCancel::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_account_delete_cancel", true)) return false;
    const CCorps* corps = GetCurrentCorps(m_kernel);
    // Without a corps the delete time counts as 0.
    const int days = RemainingDays(corps != nullptr ? corps->GetDeleteTime() : 0, ServerNow(m_kernel));
    PublicMethod::SetRawText(FindElement("lbl_status"), m_kernel->FormatText("delete_account_status", days));
    return true;
}

void CSceneAccountDeleteCancel::OnCancelClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    if (kernel != nullptr) SendDelete(kernel, false, scene);
}

void CSceneAccountDeleteCancel::OnDeleteReply(CKernel* kernel, int /*command*/, const void* body,
                                              size_t length, CSceneBase* scene) {
    PayCenter::ResultArgs reply;
    // Unless the server agrees, the stored time stays and the screen remains open, so the player
    // can press again.
    if (!reply.ParseFromArray(body, static_cast<int>(length)) || reply.code() != kCodeOk) return;
    SetDeleteTime(kernel, 0, true);
    CloseSelf(scene);
}

void CSceneAccountDeleteCancel::SetProgramEnd(std::function<void()> end) { ProgramEnd() = std::move(end); }

// The profile is saved first, since either way of ending may not return. A function set through
// SetProgramEnd replaces the signal.
void CSceneAccountDeleteCancel::EndProgram(CKernel* kernel) {
    if (kernel != nullptr) {
        if (CDataSystem* data = kernel->GetDataSystem()) data->SaveAll();
    }
    if (ProgramEnd()) {
        // The first call fetches the stored function and the second runs it.
        ProgramEnd()();
        return;
    }
    // The host's quit signal ends the frame loop and shuts the game down.
    std::raise(SIGTERM);
}

// Quitting sends nothing to the server, so a deletion under way stays as it is.
void CSceneAccountDeleteCancel::OnExitClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* /*scene*/) {
    EndProgram(kernel);
}
