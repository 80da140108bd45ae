/*
 * Runs two separate exchanges with the reward service: linking an address and checking for its
 * reward. The link goes out through CUrlSession under the "SceneConnect" overlay and ends in
 * OnLinked, which starts the wait on success; the check goes through CWebClient and ends in
 * OnChecked, which asks the server for fresh account data before the screen closes. OnUpdate turns
 * the stored end of the wait into a countdown on the apply button. Both service callbacks hold an
 * alive handle instead of the screen's pointer, because the player may leave before the answer
 * comes.
 */
#include "online/CSceneLinkEmail.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "CKernel.h"
#include "CNetworkSystem.h"
#include "CUrlSession.h"
#include "CWebClient.h"
#include "HomeFeed.h"
#include "PayCenter.pb.h"
#include "SAppConfig.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "codec/DataCodec.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "input/IKeyboard.h"
#include "online/WebBodies.h"
#include "platform/knDeviceIdentity.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "purchase/CEntityPurchase.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CEditBox.h"
#include "widgets/CLabel.h"

namespace {

// The link body carries kGame and the check body carries kGameId; both go out as JSON texts.
constexpr const char* kGame = "ma";
constexpr const char* kGameId = "15";

// The explanation's look per language: a left margin (0 keeps the layout's) and a font ("" keeps it).
struct STextLook {
    const char* language;
    float left;
    const char* font;
};
const STextLook kTextLooks[] = {
    {"cn", 110.0f, "font_text_3"}, {"tw", 110.0f, "font_text_3"}, {"ko", 0.0f, "font_text_3"},
    {"en", 90.0f, ""},             {"ja", 90.0f, ""},
};

using CodecText = std::unique_ptr<char, decltype(&std::free)>;

// Gives 0, meaning no wait, when the setting is missing or is not an integer.
int WaitUntil(CKernel* kernel) {
    const char* name = CSceneLinkEmail::kWaitSetting;
    return kernel->GetSettings().GetType(name) == CVariableTable::kTypeInt ? kernel->GetSettings().GetInt(name)
                                                                           : 0;
}

void SetWaitUntil(CKernel* kernel, int time) {
    CVariableTable& settings = kernel->GetSettings();
    // A negative type means that the setting does not exist yet, so it is added before its value
    // is set.
    if (settings.GetType(CSceneLinkEmail::kWaitSetting) < 0)
        settings.Add(CSceneLinkEmail::kWaitSetting, CVariableTable::kTypeInt);
    settings.SetInt(CSceneLinkEmail::kWaitSetting, time);
}

// The reply's "result"; false when the body is empty or no JSON object with an integer result.
bool ReadResult(const std::string& body, int& result) {
    // Accepts integers alone: {"result":0} passes, while {"result":"0"} and {"result":0.5} do not.
    // On false, result keeps the value the caller gave it.
    if (body.empty()) return false;
    rapidjson::Document document;
    document.Parse(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    // Both the search and the end go through the const document, so that the two iterators have
    // the same type.
    const auto member = std::as_const(document).FindMember("result");
    if (member == std::as_const(document).MemberEnd() || !member->value.IsInt()) return false;
    result = member->value.GetInt();
    return true;
}

}  // namespace

bool CSceneLinkEmail::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "edit_email", &CSceneLinkEmail::GuiEvent_OnEditEmailClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_apply", &CSceneLinkEmail::GuiEvent_OnBtnApplyClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_check", &CSceneLinkEmail::GuiEvent_OnBtnCheckClick);
    return true;
}

// The keyboard may still be open on this form's edit box, so it is closed here.
bool CSceneLinkEmail::Exit(CKernel* /*kernel*/) {
    if (IKeyboard* keyboard = GetPlatformKeyboard()) keyboard->Close();
    return true;
}

bool CSceneLinkEmail::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_link_email", true)) return false;
    m_email = dynamic_cast<CEditBox*>(FindElement("edit_email"));
    if (m_email != nullptr) m_email->SetMaxLength(kMaxEmailLength);
    m_apply = dynamic_cast<GUI::CButton*>(FindElement("btn_apply"));
    m_check = dynamic_cast<GUI::CButton*>(FindElement("btn_check"));
    m_applyCaption.clear();
    if (arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt && arguments.GetInt(0) == 2)
        SetTitle("link_email_title_2");
    if (auto* text = dynamic_cast<CLabel*>(FindElement("label_link_email_text")); text != nullptr && m_kernel) {
        // The rows are tried in turn for the kernel's language. For "en" the left margin becomes
        // 90 and the font stays; for "ko" the font changes and the margin stays. A language
        // outside the table keeps the whole layout.
        for (const STextLook& look : kTextLooks) {
            if (!m_kernel->IsLanguage(look.language)) continue;
            if (look.left > 0.0f) {
                // The margin is copied and written back whole, so the other three edges keep the
                // layout's values.
                SGuiEdges margin = text->GetMargin();
                margin.left = look.left;
                text->SetMargin(margin);
            }
            if (look.font[0] != '\0') text->SetFont(look.font);
        }
    }
    // Once the reward item counts as bought, the check button is disabled and both buttons get
    // their second texts. The apply button is not disabled here.
    const auto* purchase = GetProfileEntity<CEntityPurchase>(m_kernel, "Purchase");
    if (purchase != nullptr && purchase->GetBoughtCount(kRewardItem) > 0) {
        if (m_check != nullptr) {
            m_check->SetText("btn_check_email_2");
            m_check->SetEnable(false);
        }
        if (m_apply != nullptr) m_apply->SetText("btn_link_email_2");
    }
    return true;
}

// Compares the stored end with the server clock on each update. With an end of 1060, a clock of
// 1000 shows "(60)" after the text and 1055 shows "(05)"; at 1060 the wait is over. Since the end
// lives in the kernel settings and not in the screen, reopening the screen resumes the same
// countdown.
void CSceneLinkEmail::OnUpdate(CKernel* kernel, float /*dt*/) {
    if (kernel == nullptr || m_apply == nullptr) return;
    const int until = WaitUntil(kernel);
    const int64_t now = kernel->GetServerTime();
    if (until > 0 && now < until) {
        char caption[256];
        std::snprintf(caption, sizeof(caption), "%s(%02d)",
                      PublicMethod::Localise(kernel, "btn_link_email").c_str(), static_cast<int>(until - now));
        if (m_applyCaption != caption) {
            m_applyCaption = caption;
            m_apply->SetCaption(caption);
        }
        m_apply->SetEnable(false);
        return;
    }
    // Runs once when a wait ends: it clears both the caption and the stored end, so later updates
    // skip it and leave the button's text alone.
    if (!m_applyCaption.empty() || until > 0) {
        m_applyCaption.clear();
        m_apply->SetText("btn_link_email");
        m_apply->SetEnable(true);
        SetWaitUntil(kernel, 0);
    }
}

// Builds the plain JSON, which the apply handler seals with EncryptToken before sending.
std::string CSceneLinkEmail::LinkBody(CKernel* kernel, const std::string& email) {
    std::string device;
    GetDeviceIdentifier(device);
    return JsonOfTexts({{"uid", device},
                        {"email", email},
                        {"game", kGame},
                        {"version", CNetworkSystem::GetFeedIdentity().appVersion},
                        {"lang", HomeFeed::Language(kernel)}});
}

void CSceneLinkEmail::GuiEvent_OnEditEmailClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* /*scene*/) {
    IKeyboard* keyboard = GetPlatformKeyboard();
    if (auto* box = dynamic_cast<CEditBox*>(sender); box != nullptr && keyboard != nullptr) keyboard->Open(box);
}

void CSceneLinkEmail::GuiEvent_OnBtnApplyClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneLinkEmail*>(scene);
    if (self == nullptr || kernel == nullptr || self->m_email == nullptr) return;
    const std::string email = self->m_email->GetStringValue();
    if (email.empty()) return;
    const std::string& base = GetAppConfig().serviceUrl;
    // The address and the sealed token are both checked before the overlay opens, so these early
    // returns leave no overlay behind.
    if (base.empty()) {
        KN_LOG_WARNING("SceneLinkEmail: no service address in the server configuration; nothing is sent");
        self->ShowConfirm("connectingfail");
        return;
    }
    // The token is a C string that must be released with free, hence the custom deleter. The
    // request record gets its own copy.
    CodecText sealed(EncryptToken(LinkBody(kernel, email).c_str()), &std::free);
    if (sealed == nullptr) {
        KN_LOG_ERROR("SceneLinkEmail: the address cannot be sealed");
        return;
    }
    if (ISceneManager* manager = self->GetSceneManager()) manager->OpenScene("SceneConnect", CVarSet());
    HttpRequestRecord record;
    record.method = 1;
    record.url = base + kLinkPath;
    record.body = sealed.get();
    CUrlSession::GetInstance()->Send(
        [alive = self->GetAliveHandle(), kernel](bool success, const std::string& body, int, const std::string&,
                                                 void*) {
            if (auto* screen = alive.Get<CSceneLinkEmail>()) {
                screen->OnLinked(success, body);
            } else if (ISceneManager* manager = kernel->GetSceneManager()) {
                // The screen went meanwhile: its overlay goes too.
                manager->RemoveScene("SceneConnect");
            }
        },
        record, nullptr);
}

// Removes the overlay first, so that it goes on failure as well. A failed request or an unreadable
// answer is logged without a message to the player; a readable result brings a message box,
// whatever its value.
void CSceneLinkEmail::OnLinked(bool success, const std::string& body) {
    if (ISceneManager* manager = GetSceneManager()) manager->RemoveScene("SceneConnect");
    int result = 0;
    if (!success || !ReadResult(body, result)) {
        KN_LOG_WARNING("SceneLinkEmail: the link failed or its answer is no result");
        return;
    }
    // A success at clock 5000 stores 5060, and the next OnUpdate starts the countdown from it.
    // Other results start no wait, so the player can try again at once.
    if (result == kCodeOk && m_kernel != nullptr)
        SetWaitUntil(m_kernel, static_cast<int>(m_kernel->GetServerTime() + kWaitSeconds));
    ShowMessageBox(this, 0, "remind", ResultKey(m_kernel, "link_email_tip_", result), true, true);
}

void CSceneLinkEmail::GuiEvent_OnBtnCheckClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneLinkEmail*>(scene);
    if (self == nullptr || kernel == nullptr || self->m_check == nullptr) return;
    auto* web = dynamic_cast<CWebClient*>(kernel->GetSystem("WebClient"));
    if (web == nullptr) return;
    // Disabled until the answer, so that one check runs at a time. The web client is looked up
    // beforehand, so a missing one leaves the button as it was.
    self->m_check->SetEnable(false);
    std::string device;
    GetDeviceIdentifier(device);
    const std::string body = JsonOfTexts(
        {{"gameid", kGameId}, {"platformid", std::to_string(GetAppConfig().platformCode)}, {"uuid", device}});
    const bool sent = web->Post(
        1, GetAppConfig().serviceUrl + kCheckPath, body,
        [alive = self->GetAliveHandle()](bool success, int /*type*/, const std::string& reply) {
            if (auto* screen = alive.Get<CSceneLinkEmail>()) screen->OnChecked(success, reply);
        },
        false);
    // A check that was not sent is given no answer to wait for, so the button is enabled again
    // here.
    if (!sent) self->m_check->SetEnable(true);
}

// Enables the button before looking at the outcome, so that it works again after a failure too. A
// failed request and a refusal each get their own text in a confirm box.
void CSceneLinkEmail::OnChecked(bool success, const std::string& body) {
    if (m_check != nullptr) m_check->SetEnable(true);
    if (!success) {
        ShowConfirm("connectingfail");
        return;
    }
    const int result = ReadServiceResult(body);
    if (result != kCodeOk) {
        ShowConfirm(ResultKey(m_kernel, "checkemail_result_", result));
        return;
    }
    if (m_kernel == nullptr) return;
    // The callback captures this local pointer and closes the screen by name, so it does not touch
    // the screen object, which may be gone by then.
    CKernel* kernel = m_kernel;
    kernel->SendRequest(PayCenter::GetAccountInfo, nullptr, nullptr, false,
                        [kernel](int, const std::string&) {
                            if (ISceneManager* manager = kernel->GetSceneManager()) manager->CloseScene(kName);
                        });
}

// Does nothing when there is no scene manager or the opened scene is not a CSceneConfirm.
void CSceneLinkEmail::ShowConfirm(const std::string& textKey) {
    ISceneManager* manager = GetSceneManager();
    auto* box = manager != nullptr
                    ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                    : nullptr;
    if (box == nullptr) return;
    PublicMethod::SetTextKey(box->GetInfoLabel(), textKey);
    if (auto* info = dynamic_cast<CLabel*>(box->GetInfoLabel())) info->SetHTextAlign(CElement::kAlignCenter);
    box->ShowOnly(box->GetApplyButton());
}
