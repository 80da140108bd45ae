#include "CNetworkSystem.h"

#include <ctime>
#include <utility>

#include "CKernel.h"
#include "CUrlSession.h"
#include "HttpClient.h"
#include "Protocol.pb.h"
#include "SAppConfig.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

namespace {

constexpr int kCodeOk = 1;
constexpr int kCodeRequestFailed = 99;
constexpr int kCommandGetUtcTime = 11;

CNetworkSystem::SFeedIdentity g_identity;

std::string OrUnknown(const std::string& value) { return value.empty() ? "unknown" : value; }

std::string Setting(const CKernel* kernel, const char* name) {
    const char* value = kernel != nullptr ? kernel->GetSettings().GetString(name) : nullptr;
    return value != nullptr ? value : "";
}

}  // namespace

void CNetworkSystem::SetFeedIdentity(const SFeedIdentity& identity) { g_identity = identity; }

bool CNetworkSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    // The client's cookies start afresh each run; shorter time-outs than its own.
    HttpClient* client = HttpClient::GetInstance();
    client->SetCookieFilename(nullptr);
    client->SetSslFingerprint(Setting(kernel, "FPrint"));
    client->SetCaFile(GetAppConfig().caFile);
    client->SetTimeoutForConnect(5);
    client->SetTimeoutForRead(10);
    return true;
}

bool CNetworkSystem::Exit(CKernel* /*kernel*/) {
    // Their workers are joined; pending responses are dropped.
    HttpClient::DestroyInstance();
    CUrlSession::DestroyInstance();
    ClearQueue();
    m_feeds.clear();
    return true;
}

void CNetworkSystem::PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                                 bool silent, RequestCompletion completion) {
    m_queue.push_back({command, message != nullptr ? message->SerializeAsString() : std::string(), receiver,
                       silent, std::move(completion), false});
    // In flight until answered; nothing answers yet, so until the queue is emptied.
    m_requesting = true;
}

CNetworkSystem::SQueued CNetworkSystem::PopOldest() {
    SQueued oldest = std::move(m_queue.front());
    m_queue.erase(m_queue.begin());
    m_requesting = !m_queue.empty();
    return oldest;
}

void CNetworkSystem::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    // At most one HTTP response a frame, then every finished small request.
    if (HttpClient* client = HttpClient::PeekInstance()) client->OnTick();
    if (CUrlSession* session = CUrlSession::PeekInstance()) session->DispatchResponses();
    size_t due = 0;
    while (due < m_queue.size() && m_queue[due].sent) ++due;
    for (size_t i = due; i < m_queue.size(); ++i) m_queue[i].sent = true;
    m_requestSent = !m_queue.empty();
    if (!m_localAnswers) return;
    // A handler may queue more; those wait for the next update.
    for (size_t i = 0; i < due && !m_queue.empty() && m_queue.front().sent; ++i) {
        std::string body;
        const bool time = m_queue.front().command == kCommandGetUtcTime;
        if (time) {
            Game::ProtoBuf::IntRtArgs reply;
            reply.set_code(kCodeOk);
            reply.set_value(static_cast<int32_t>(std::time(nullptr)));
            body = reply.SerializeAsString();
        } else {
            Game::ProtoBuf::ResultArgs reply;
            reply.set_code(kCodeRequestFailed);
            body = reply.SerializeAsString();
        }
        Deliver(body.data(), body.size(), time);
    }
}

void CNetworkSystem::CloseOverlay(bool silent) {
    if (silent || m_overlayState == 0) return;
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (manager != nullptr) manager->CloseScene(m_overlayState == 1 ? "SceneConnect" : "SceneRetryConn");
    m_overlayState = 0;
}

bool CNetworkSystem::DeliverReply(const void* body, size_t length) { return Deliver(body, length, true); }

bool CNetworkSystem::Deliver(const void* body, size_t length, bool success) {
    if (m_queue.empty()) return false;
    // Off the queue first: a handler may send the next request or empty the queue.
    SQueued request = PopOldest();
    CloseOverlay(request.silent);
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (manager != nullptr) {
        IScene* data = manager->GetDataScene();
        if (data != nullptr) data->HandleServerMessage(request.command, body, length);
        if (request.receiver != nullptr && request.receiver != data && manager->IsSceneAlive(request.receiver)) {
            request.receiver->HandleServerMessage(request.command, body, length);
        }
    }
    if (request.completion) request.completion(success);
    return true;
}

bool CNetworkSystem::CancelRequest() {
    if (m_queue.empty()) return false;
    SQueued request = PopOldest();
    // The retry overlay that gave up closes itself.
    if (m_overlayState == 2) m_overlayState = 0;
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (manager != nullptr) {
        IScene* receiver = request.receiver != nullptr ? request.receiver : manager->GetDataScene();
        if (receiver != nullptr && manager->IsSceneAlive(receiver)) {
            Game::ProtoBuf::ResultArgs cancelled;
            cancelled.set_code(kCodeRequestFailed);
            const std::string body = cancelled.SerializeAsString();
            receiver->HandleServerMessage(request.command, body.data(), body.size());
        }
    }
    if (request.completion) request.completion(false);
    return true;
}

void CNetworkSystem::ClearQueue() {
    m_queue.clear();
    m_requesting = false;
}

bool CNetworkSystem::DownloadFeedItem(const std::string& base, int kind, const std::string& name) {
    const std::string language = Setting(m_kernel, "Language");
    const std::string country = Setting(m_kernel, "CountryCode");
    const std::string address = base + "?lang=" + language + "&openid=" + OrUnknown(g_identity.deviceId) +
                                "&version=" + g_identity.appVersion + "&platform=" + g_identity.platform +
                                "&symbol=" + g_identity.symbol + "&local=" + OrUnknown(country);
    m_feeds.push_back({name, kind, address});
    return true;
}
