/*
 * Claims a reward described by an encrypted token, without a form of its own. OnEntry opens the
 * token, checks its address and sends the sealed claim. The scene then stays until the reply
 * arrives, since only m_leaving makes OnUpdate remove it. A refused or failed claim shows a box
 * and sets that flag. An accepted claim first requests the account information, and the reply to
 * that sets it.
 */
#include "online/CSceneServerReward.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "CKernel.h"
#include "CUrlSession.h"
#include "PayCenter.pb.h"
#include "SAppConfig.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "codec/DataCodec.h"
#include "dialogs/CSceneConfirm.h"
#include "online/WebBodies.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {

// A malloc'd text of the codec, freed with it.
using CodecText = std::unique_ptr<char, decltype(&std::free)>;

// The token's "url" and "data"; false when it does not open or is no such JSON.
bool OpenToken(const std::string& token, std::string& url, std::string& data) {
    // The decrypted text is owned by this pointer, so each return below frees it. The strings are
    // copied out before that happens.
    CodecText plain(DecryptToken(token.c_str()), &std::free);
    if (plain == nullptr) return false;
    rapidjson::Document document;
    document.Parse(plain.get());
    if (document.HasParseError() || !document.IsObject()) return false;
    const auto urlMember = std::as_const(document).FindMember("url");
    const auto dataMember = std::as_const(document).FindMember("data");
    // Both members must be present and be strings before either output is written, so on failure
    // url and data keep their old values.
    if (urlMember == std::as_const(document).MemberEnd() || !urlMember->value.IsString() ||
        dataMember == std::as_const(document).MemberEnd() || !dataMember->value.IsString())
        return false;
    url = urlMember->value.GetString();
    data = dataMember->value.GetString();
    return true;
}

}  // namespace

bool CSceneServerReward::OnEntry(const IVarSet& arguments) {
    std::string url;
    std::string data;
    const bool oneText = arguments.GetCount() == 1 && arguments.GetType(0) == IVarSet::kTypeString;
    // The type test comes first, so the argument is read as a string only when it is one.
    if (!oneText || !OpenToken(arguments.GetString(0), url, data)) {
        KN_LOG_WARNING("SceneServerReward: the token does not open; nothing is claimed");
        // Entry still reports success on failure; the flag has the next update remove the scene.
        m_leaving = true;
        return true;
    }
    // The claim carries the device's identity: only to the configuration's own hosts.
    if (!GetAppConfig().IsAllowedLink(url)) {
        KN_LOG_WARNING(
            "SceneServerReward: the token names an address outside the server configuration; "
            "nothing is claimed");
        m_leaving = true;
        return true;
    }
    // The token's data is wrapped in the service's request body, and the whole body is then
    // encrypted.
    CodecText sealed(EncryptToken(RewardServiceBody(data).c_str()), &std::free);
    if (sealed == nullptr) {
        KN_LOG_ERROR("SceneServerReward: the claim cannot be sealed");
        m_leaving = true;
        return true;
    }
    HttpRequestRecord record;
    record.method = 1;
    record.url = url;
    record.body = sealed.get();
    CUrlSession::GetInstance()->Send(
        [alive = GetAliveHandle()](bool success, const std::string& body, int, const std::string&, void*) {
            if (auto* scene = alive.Get<CSceneServerReward>()) scene->SysNet_OnServerReward(success, body);
        },
        record, nullptr);
    return true;
}

void CSceneServerReward::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!m_leaving) return;
    // Cleared first, so one request to leave causes one removal.
    m_leaving = false;
    if (ISceneManager* manager = GetSceneManager()) manager->RemoveScene(m_name);
}

void CSceneServerReward::ShowBoxAndLeave(const std::string& textKey) {
    if (ISceneManager* manager = GetSceneManager()) {
        if (auto* box = dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))) {
            PublicMethod::SetTextKey(box->GetInfoLabel(), textKey);
            box->ShowOnly(box->GetApplyButton());
        }
    }
    // Set even when the box could not be opened, so a missing manager or dialog does not keep the
    // scene waiting.
    m_leaving = true;
}

void CSceneServerReward::SysNet_OnServerReward(bool success, const std::string& body) {
    if (!success) {
        ShowBoxAndLeave("connectingfail");
        return;
    }
    // A delivered reply can still be a refusal: success covers only the transfer, and the code in
    // the body decides.
    const int result = ReadServiceResult(body);
    if (result != kCodeOk) {
        ShowBoxAndLeave(RedeemResultKey(m_kernel, result));
        return;
    }
    CKernel* kernel = m_kernel;
    if (kernel == nullptr) return;
    // The callback ignores the outcome, so the scene leaves once the account request is answered,
    // whether or not it succeeded.
    kernel->SendRequest(PayCenter::GetAccountInfo, nullptr, nullptr, false,
                        [alive = GetAliveHandle()](int, const std::string&) {
                            if (auto* scene = alive.Get<CSceneServerReward>()) scene->m_leaving = true;
                        });
}
