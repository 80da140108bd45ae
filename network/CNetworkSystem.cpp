#include "CNetworkSystem.h"

#include <utility>

#include "CKernel.h"

namespace {

CNetworkSystem::SFeedIdentity g_identity;

std::string OrUnknown(const std::string& value) { return value.empty() ? "unknown" : value; }

std::string Setting(const CKernel* kernel, const char* name) {
    const char* value = kernel != nullptr ? kernel->GetSettings().GetString(name) : nullptr;
    return value != nullptr ? value : "";
}

}  // namespace

void CNetworkSystem::SetFeedIdentity(const SFeedIdentity& identity) { g_identity = identity; }

bool CNetworkSystem::Init(CKernel* /*kernel*/) { return true; }

bool CNetworkSystem::Exit(CKernel* /*kernel*/) {
    ClearQueue();
    m_feeds.clear();
    return true;
}

void CNetworkSystem::PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                                 bool silent, RequestCompletion completion) {
    m_queue.push_back({command, message, receiver, silent, std::move(completion)});
    // In flight until answered; nothing answers yet, so until the queue is emptied.
    m_requesting = true;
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
