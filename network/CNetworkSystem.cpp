#include "CNetworkSystem.h"

#include <utility>

#include "CKernel.h"
#include "Protocol.pb.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

namespace {

constexpr int kCodeRequestFailed = 99;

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
    return true;
}

bool CNetworkSystem::Exit(CKernel* /*kernel*/) {
    ClearQueue();
    m_feeds.clear();
    return true;
}

void CNetworkSystem::PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                                 bool silent, RequestCompletion completion) {
    m_queue.push_back({command, message != nullptr ? message->SerializeAsString() : std::string(), receiver,
                       silent, std::move(completion)});
    // In flight until answered; nothing answers yet, so until the queue is emptied.
    m_requesting = true;
}

CNetworkSystem::SQueued CNetworkSystem::PopOldest() {
    SQueued oldest = std::move(m_queue.front());
    m_queue.erase(m_queue.begin());
    m_requesting = !m_queue.empty();
    return oldest;
}

bool CNetworkSystem::DeliverReply(const void* body, size_t length) {
    if (m_queue.empty()) return false;
    // Off the queue first: a handler may send the next request or empty the queue.
    SQueued request = PopOldest();
    ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (manager != nullptr) {
        IScene* data = manager->GetDataScene();
        if (data != nullptr) data->HandleServerMessage(request.command, body, length);
        if (request.receiver != nullptr && request.receiver != data && manager->IsSceneAlive(request.receiver)) {
            request.receiver->HandleServerMessage(request.command, body, length);
        }
    }
    if (request.completion) request.completion(true);
    return true;
}

bool CNetworkSystem::CancelRequest() {
    if (m_queue.empty()) return false;
    SQueued request = PopOldest();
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
