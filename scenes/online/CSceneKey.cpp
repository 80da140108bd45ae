/*
 * Takes a typed code to the server and turns the answer into a reward. A click on OK checks the
 * code's group against the profile's redeemed codes, then sends the request and raises m_waiting.
 * The reply handler lowers that flag, reads the reward text into a bag, applies the bag to the
 * corps, records the code and saves the game. The handlers are static and get their screen back by
 * casting the scene they are passed.
 */
#include "online/CSceneKey.h"

#include <charconv>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "data/SBag.h"
#include "dialogs/CSceneMessageBox.h"
#include "input/IKeyboard.h"
#include "online/WebBodies.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IHeadquarters.h"
#include "ports/ISceneManager.h"
#include "progress/CEntityProgress.h"
#include "widgets/CEditBox.h"

std::string CSceneKey::CodeGroup(const std::string& code) { return code.substr(0, code.find('-')); }

// Adds a pair as soon as its second value is read, so "3,100,5" puts 100 of type 3 in the bag and
// then returns false for the lone 5. A value too large for int, or one with a blank or a plus sign
// in front, is a fault too. Empty text adds nothing and returns true.
bool CSceneKey::ReadRewardPairs(const std::string& text, SBag& bag) {
    std::vector<int> values;
    size_t start = 0;
    // start may equal the size, so a trailing comma yields one more, empty value: "3,100," adds
    // its pair and then fails.
    while (start <= text.size() && !text.empty()) {
        const size_t end = std::min(text.find(',', start), text.size());
        int value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [at, error] = std::from_chars(first, last, value);
        if (first == last || error != std::errc() || at != last) return false;
        values.push_back(value);
        if (values.size() % 2 == 0) bag.AddByType(values[values.size() - 2], value);
        start = end + 1;
    }
    return values.size() % 2 == 0;
}

bool CSceneKey::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "edit_key", &CSceneKey::GuiEvent_OnEditKeyClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneKey::GuiEvent_OnBtnOkClick);
    RegisterReplyHandler(PayCenter::Redeem, &CSceneKey::SysNet_OnRedeem);
    return true;
}

bool CSceneKey::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_key", true)) return false;
    if (auto* key = dynamic_cast<CEditBox*>(FindElement("edit_key"))) key->SetMaxLength(kMaxCodeLength);
    m_waiting = false;
    return true;
}

void CSceneKey::OnExit() {
    if (IKeyboard* keyboard = GetPlatformKeyboard()) keyboard->Close();
    CSceneBase::OnExit();
}

void CSceneKey::GuiEvent_OnEditKeyClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* /*scene*/) {
    IKeyboard* keyboard = GetPlatformKeyboard();
    if (auto* box = dynamic_cast<CEditBox*>(sender); box != nullptr && keyboard != nullptr)
        keyboard->Open(box);
}

void CSceneKey::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneKey*>(scene);
    const auto* key =
        self != nullptr ? dynamic_cast<const CEditBox*>(self->FindElement("edit_key")) : nullptr;
    if (self == nullptr || kernel == nullptr || self->m_waiting) return;
    const std::string code = key != nullptr ? key->GetStringValue() : std::string();
    // With nothing typed, OK acts as a close button.
    if (code.empty()) {
        if (ISceneManager* manager = self->GetSceneManager()) manager->CloseScene(self->GetName());
        return;
    }
    const auto* progress = GetProfileEntity<CEntityProgress>(kernel, "Progress");
    if (progress != nullptr && progress->HasRedeemedCode(CodeGroup(code))) {
        ShowMessageBox(self, 0, "remind", "server_result_36", true, true);
        return;
    }
    PayCenter::StringArgs request;
    request.set_value(code);
    // The flag takes the result of the send, so a false result leaves the button ready for another
    // try.
    self->m_waiting = kernel->SendRequest(PayCenter::Redeem, &request, self, false);
}

void CSceneKey::SysNet_OnRedeem(CKernel* kernel, int /*command*/, const void* body, size_t length,
                                CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneKey*>(scene);
    // A reply counts only while one is awaited, and lowering the flag at once keeps a repeated
    // reply from granting the reward twice.
    if (self == nullptr || !self->m_waiting) return;
    self->m_waiting = false;
    PayCenter::RedeemRtArgs reply;
    // An unreadable reply becomes a failure code and so takes the same message path as a refusal.
    if (!reply.ParseFromArray(body, static_cast<int>(length))) reply.set_code(kCodeRequestFailed);
    if (reply.code() != kCodeOk) {
        ShowMessageBox(self, 0, "remind", ResultKey(kernel, "server_result_", reply.code()), true, true);
        return;
    }
    SBag bag;
    if (!ReadRewardPairs(reply.redemption().reward(), bag))
        KN_LOG_WARNING(
            "SceneKey: the reward \"%s\" is not type,amount pairs; the pairs before the fault are granted",
            reply.redemption().reward().c_str());
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        corps->ApplyBag(bag);
        corps->ShowBagReward(bag);
    }
    // The code is recorded after the reward and before the save, so that one save holds both.
    if (auto* progress = GetProfileEntity<CEntityProgress>(kernel, "Progress"))
        progress->AddRedeemedCode(reply.redemption().code());
    if (auto* headquarters = dynamic_cast<IHeadquarters*>(kernel->GetEntity("Headquarters")))
        headquarters->SaveGame();
    // Alone: the reward pop-up above stays.
    if (ISceneManager* manager = self->GetSceneManager()) manager->RemoveScene(self->GetName());
}
