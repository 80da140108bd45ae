/*
 * Takes queued server commands through to their handlers, either over HTTPS or with answers made
 * up on the spot. PushRequest appends to m_queue and OnUpdate drives the rest once a frame: it
 * hands out finished responses, then calls SendNextRequest or AnswerLocally, depending on whether
 * Init kept a server address. Online the head stays in m_queue while its transfer is out, and
 * m_requestSent holds back the others until it is answered or given up. Replies to queued commands
 * end in DeliverTo, which informs the scenes before the completion. Feed downloads bypass this
 * queue and go through CUrlSession.
 */
#include "CNetworkSystem.h"

#include <ctime>
#include <utility>

#include "CKernel.h"
#include "CUrlSession.h"
#include "CurlTransfer.h"
#include "HomeFeed.h"
#include "HttpClient.h"
#include "PayCenter.pb.h"
#include "ProtocolEnvelope.h"
#include "SAppConfig.h"
#include "base/knLog.h"
#include "ports/IDeviceIdentity.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "util/CRandom.h"
#include "util/CVarSet.h"

namespace {

constexpr int kCodeOk = 1;
// Range of the starting number only. PushRequest increments before use, so a draw of 10000 gives
// the first request 10001.
constexpr int kSequenceLow = 10000;
constexpr int kSequenceHigh = 300000;
constexpr const char* kRequestTag = "POST Protobuf Message";
// Values of m_overlayState. A silent request passes through the same states without a scene being
// opened, so they tell the phase of the request rather than what is on screen.
constexpr int kOverlayNone = 0;
constexpr int kOverlayConnect = 1;
constexpr int kOverlayRetry = 2;

// Shared by the whole process and empty until SetFeedIdentity is called; an empty device id then
// goes out as "unknown".
CNetworkSystem::SFeedIdentity g_identity;

std::string OrUnknown(const std::string& value) { return value.empty() ? "unknown" : value; }

// Turns a missing kernel or an unset name into "", since building a std::string from a null
// pointer is undefined.
std::string Setting(const CKernel* kernel, const char* name) {
    const char* value = kernel != nullptr ? kernel->GetSettings().GetString(name) : nullptr;
    return value != nullptr ? value : "";
}

// May be null, so callers test the result and carry on without scenes.
ISceneManager* Scenes(const CKernel* kernel) {
    return kernel != nullptr ? kernel->GetSceneManager() : nullptr;
}

}  // namespace

CNetworkSystem::CNetworkSystem() : m_clock([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

CNetworkSystem::~CNetworkSystem() = default;

void CNetworkSystem::SetFeedIdentity(const SFeedIdentity& identity) { g_identity = identity; }

const CNetworkSystem::SFeedIdentity& CNetworkSystem::GetFeedIdentity() { return g_identity; }

bool CNetworkSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    // Drawn here, not at construction: the kernel seeds the C generator at
    // start before the systems' Init, so each launch starts elsewhere.
    m_sequence = RandRange(kSequenceLow, kSequenceHigh);
    // This value decides the mode: IsOnline is true exactly while it is not empty.
    m_serverUrl = Setting(kernel, "CURL");
    if (!m_serverUrl.empty() && !IsHttpsUrl(m_serverUrl)) {
        // The envelope and its answers are never sent or taken in clear.
        KN_LOG_ERROR("Network: the server address %s is not https; refused, the game plays offline",
                     UrlForLog(m_serverUrl).c_str());
        m_serverUrl.clear();
    }
    // SendNextRequest builds the envelope with this salt and OnHttpResponse checks the reply with
    // it; without a kernel it is 0.
    m_salt = kernel != nullptr ? kernel->GetSettings().GetInt("Salt") : 0;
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
    // Waiting requests are dropped here without their completions being called. The HTTP client
    // goes first because the completions given to it hold a pointer to this object.
    ClearQueue();
    m_feeds.clear();
    return true;
}

void CNetworkSystem::PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                                 bool silent, RequestCompletion completion) {
    SQueued queued;
    queued.command = command;
    // Keeps a null message apart from an empty one, which also serialises to zero bytes: the first
    // is sent with no body pointer, the second with a pointer to an empty string.
    queued.hasBody = message != nullptr;
    if (message != nullptr) queued.body = message->SerializeAsString();
    queued.receiver = receiver;
    queued.silent = silent;
    queued.completion = std::move(completion);
    // Numbered when queued, not when sent, so a retry carries the same number and the reply is
    // checked against it.
    queued.sequence = ++m_sequence;
    m_queue.push_back(std::move(queued));
    m_requesting = true;
}

// The queue must not be empty; the callers check that first. m_requestSent is left alone, so the
// online callers clear it themselves.
CNetworkSystem::SQueued CNetworkSystem::PopOldest() {
    SQueued oldest = std::move(m_queue.front());
    m_queue.erase(m_queue.begin());
    m_requesting = !m_queue.empty();
    return oldest;
}

// The offset is added to the device clock: a clock of 1000 with an offset of 30 gives 1030.
// Without a kernel the device time is used as it is.
int64_t CNetworkSystem::CorrectedNow() const {
    const int64_t offset = m_kernel != nullptr ? m_kernel->GetServerOffset() : 0;
    return m_clock() + offset;
}

void CNetworkSystem::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    // At most one HTTP response a frame, then every finished small request.
    if (HttpClient* client = HttpClient::PeekInstance()) client->OnTick();
    // Runs in both modes, as feed downloads do not depend on the command server.
    if (CUrlSession* session = CUrlSession::PeekInstance()) session->DispatchResponses();
    if (IsOnline()) {
        // Comes after the responses: a reply handed out above has already cleared m_requestSent,
        // so the next request can leave in the same frame.
        SendNextRequest();
        // True once per transfer, since the state moves on to connect below. After a failure the
        // state is retry, so the connect overlay does not come back over it.
        if (m_requestSent && m_overlayState == kOverlayNone) {
            // Shown in the frame the request goes; a silent one only keeps the state.
            if (!m_lastSilent) {
                if (ISceneManager* manager = Scenes(m_kernel)) manager->OpenScene("SceneConnect", CVarSet());
            }
            m_overlayState = kOverlayConnect;
        }
        return;
    }
    AnswerLocally();
}

void CNetworkSystem::SendNextRequest() {
    // A failed request keeps m_requestSent set, so those behind it also wait until it is retried
    // or cancelled.
    if (m_queue.empty() || m_requestSent) return;
    const SQueued& head = m_queue.front();
    ProtocolEnvelope::SFields fields;
    fields.command = head.command;
    // Borrowed from the queue entry, so the envelope has to be built while the head is still in
    // place.
    fields.body = head.hasBody ? &head.body : nullptr;
    fields.uuid = GetDeviceIdentity().GetDeviceId();
    fields.platform = GetAppConfig().platformCode;
    fields.sequence = head.sequence;
    // A retry goes with the clock of its own moment.
    fields.unixTime = static_cast<int32_t>(static_cast<uint32_t>(CorrectedNow()));
    auto request = std::make_shared<HttpRequest>();
    request->type = HttpRequest::kPost;
    request->url = m_serverUrl;
    request->body = ProtocolEnvelope::Build(fields, m_salt);
    request->tag = kRequestTag;
    request->userData = head.receiver;
    request->value = head.command;
    // Captured by value for the completion. If transfer 7 is dropped and a new request goes out as
    // transfer 8, the late answer of 7 no longer matches m_transfer and is ignored.
    const uint64_t transfer = ++m_transfer;
    request->completion = [this, transfer](HttpClient* /*client*/, HttpResponse& response) {
        OnHttpResponse(response, transfer);
    };
    m_requestSent = true;
    HttpClient::GetInstance()->Send(std::move(request));
}

// A completed transfer uses up the request, even when its envelope is refused. Only a failed
// transfer leaves the request at the head, where it can be retried.
void CNetworkSystem::OnHttpResponse(const HttpResponse& response, uint64_t transfer) {
    // The request it answered was dropped (queue emptied) or sent again.
    if (transfer != m_transfer || m_queue.empty() || !m_requestSent) return;
    const bool silent = m_lastSilent;
    CloseOverlay(silent);
    // CloseOverlay returns early for a silent request and leaves the state alone, so it is reset
    // here; otherwise OnUpdate would show no overlay for the next request.
    m_overlayState = kOverlayNone;
    if (response.succeeded) {
        // Taken off and marked as done before anything is delivered, because a handler may queue
        // another request or clear the queue.
        SQueued request = PopOldest();
        m_requestSent = false;
        ProtocolEnvelope::SExpected expected;
        expected.command = request.command;
        expected.sequence = request.sequence;
        expected.uuid = GetDeviceIdentity().GetDeviceId();
        expected.now = CorrectedNow();
        expected.salt = m_salt;
        // The command that asks for the time cannot depend on the local clock being right already.
        expected.clockExempt = request.command == PayCenter::GetUTCTime;
        PayCenter::ProtocolData reply;
        const ProtocolEnvelope::ECheck check =
            ProtocolEnvelope::Check(response.body.data(), response.body.size(), expected, reply);
        if (check != ProtocolEnvelope::ECheck::kAccepted) {
            // A refused reply is a failed request: a purchase must not take it for its answer.
            KN_LOG_WARNING("Network: the reply to command %d was refused (%s)", request.command,
                           ProtocolEnvelope::CheckName(check));
            DeliverTo(request, request.command, ProtocolEnvelope::FailedReply(request.command), false);
            return;
        }
        DeliverTo(request, request.command, reply.commandbody(), true);
        return;
    }
    // The request stays at the head, in flight, for a retry or a cancel.
    // A copy: the completion may queue another request.
    const RequestCompletion completion = m_queue.front().completion;
    // Called for each failed attempt, so one completion may hear 0 several times before a retry
    // brings the real reply.
    if (completion) completion(0, std::string());
    // Set before the silent case below, since CancelRequest refuses to act online in any other
    // state.
    m_overlayState = kOverlayRetry;
    // A silent request offers no retry: it is given up at once, and its receiver gets the failed
    // reply.
    if (silent) {
        CancelRequest();
        return;
    }
    if (ISceneManager* manager = Scenes(m_kernel)) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, static_cast<int>(response.code));
        manager->OpenScene("SceneRetryConn", arguments);
    }
}

// Requests are marked in one update and answered in the next. With A and B marked and C new, due
// is 2: C is marked now, A and B are answered, and C follows an update later. Marked entries are
// always at the front, because new ones join at the back. The loop looks at the front again each
// time, as a handler may have emptied the queue.
void CNetworkSystem::AnswerLocally() {
    size_t due = 0;
    while (due < m_queue.size() && m_queue[due].sent) ++due;
    for (size_t i = due; i < m_queue.size(); ++i) m_queue[i].sent = true;
    m_requestSent = !m_queue.empty();
    if (!m_localAnswers) return;
    // A handler may queue more; those wait for the next update.
    for (size_t i = 0; i < due && !m_queue.empty() && m_queue.front().sent; ++i) {
        const int command = m_queue.front().command;
        if (command == PayCenter::GetUTCTime) {
            PayCenter::IntRtArgs reply;
            reply.set_code(kCodeOk);
            reply.set_value(static_cast<int32_t>(std::time(nullptr)));
            const std::string body = reply.SerializeAsString();
            Deliver(body.data(), body.size(), true);
        } else if (command == PayCenter::GetEnabledActivities) {
            // Without a server no activity is enabled.
            PayCenter::GetEnabledActivitiesRtArgs reply;
            reply.set_code(kCodeOk);
            reply.set_currenttime(static_cast<int32_t>(std::time(nullptr)));
            const std::string body = reply.SerializeAsString();
            Deliver(body.data(), body.size(), true);
        } else {
            // Scenes receive this failed body under the command's own number, while the completion
            // gets 0 and an empty string.
            const std::string body = ProtocolEnvelope::FailedReply(command);
            Deliver(body.data(), body.size(), false);
        }
    }
}

void CNetworkSystem::CloseOverlay(bool silent) {
    // For a silent request no scene was opened, so closing one here could hit a scene that belongs
    // to something else.
    if (silent || m_overlayState == kOverlayNone) return;
    if (ISceneManager* manager = Scenes(m_kernel))
        manager->CloseScene(m_overlayState == kOverlayConnect ? "SceneConnect" : "SceneRetryConn");
    m_overlayState = kOverlayNone;
}

bool CNetworkSystem::DeliverReply(const void* body, size_t length) { return Deliver(body, length, true); }

// Shared by the local answers and DeliverReply. The body is the bare command body, without an
// envelope.
bool CNetworkSystem::Deliver(const void* body, size_t length, bool success) {
    if (m_queue.empty()) return false;
    // Off the queue first: a handler may send the next request or empty the queue.
    SQueued request = PopOldest();
    CloseOverlay(request.silent);
    DeliverTo(request, request.command, std::string(static_cast<const char*>(body), length), success);
    return true;
}

void CNetworkSystem::DeliverTo(SQueued& request, int command, const std::string& body, bool success) {
    // Stays in scope until the last handler has returned; the body it is given belongs to the
    // caller's request, which outlives this call.
    const CAnswering answering(*this, request.body);
    if (ISceneManager* manager = Scenes(m_kernel)) {
        IScene* data = manager->GetDataScene();
        if (data != nullptr) data->HandleServerMessage(command, body.data(), body.size());
        // A receiver that is the data scene has just had the message and is not told twice.
        // Whether it is alive is asked only now, because the data scene's handler may have closed
        // it.
        if (request.receiver != nullptr && request.receiver != data && manager->IsSceneAlive(request.receiver)) {
            request.receiver->HandleServerMessage(command, body.data(), body.size());
        }
    }
    // The completion runs even when the receiver is gone. It tells failure by command 0, as the
    // one in RequestSyncMails does.
    if (!request.completion) return;
    if (success) {
        request.completion(command, body);
    } else {
        request.completion(0, std::string());
    }
}

bool CNetworkSystem::CancelRequest() {
    if (m_queue.empty()) return false;
    // Online only a failed transfer can be given up; its completion heard of it then.
    const bool online = IsOnline();
    if (online && m_overlayState != kOverlayRetry) return false;
    SQueued request = PopOldest();
    if (online) m_requestSent = false;
    // The retry overlay that gave up closes itself.
    if (m_overlayState == kOverlayRetry) m_overlayState = kOverlayNone;
    ISceneManager* manager = Scenes(m_kernel);
    const CAnswering answering(*this, request.body);
    if (manager != nullptr && request.command > 0) {
        // Only one scene hears of the cancel, unlike in DeliverTo, where the data scene and the
        // receiver both do.
        IScene* receiver = request.receiver != nullptr ? request.receiver : manager->GetDataScene();
        if (receiver != nullptr && manager->IsSceneAlive(receiver)) {
            const std::string body = ProtocolEnvelope::FailedReply(request.command);
            receiver->HandleServerMessage(request.command, body.data(), body.size());
        }
    }
    if (!online && request.completion) request.completion(0, std::string());
    return true;
}

// No scene or completion is told. The answer of a transfer still out is dropped by the checks at
// the top of OnHttpResponse.
void CNetworkSystem::ClearQueue() {
    m_queue.clear();
    m_requesting = false;
    m_requestSent = false;
}

// Without a device id or country, the query carries openid=unknown and local=unknown; an empty
// language stays empty.
bool CNetworkSystem::DownloadFeedItem(const std::string& base, int kind, const std::string& name) {
    const std::string language = Setting(m_kernel, "Language");
    const std::string country = Setting(m_kernel, "CountryCode");
    const std::string address = base + "?lan=" + language + "&openid=" + OrUnknown(g_identity.deviceId) +
                                "&version=" + g_identity.appVersion + "&platform=" + g_identity.platform +
                                "&symbol=" + g_identity.symbol + "&local=" + OrUnknown(country);
    m_feeds.push_back({name, kind, address});
    HttpRequestRecord record;
    // CUrlSession takes 0 as GET and any other value as POST.
    record.method = 0;
    record.url = address;
    // Kind and name travel with the request and come back to the completion, which tells HomeFeed
    // which item has arrived.
    record.type = kind;
    record.tag = name;
    record.maxReplyBytes = HomeFeed::MaxDownloadBytes(kind);
    // The kernel may be gone by the time the answer is handed out.
    CUrlSession::GetInstance()->Send(
        [](bool success, const std::string& body, int type, const std::string& tag, void* /*userData*/) {
            HomeFeed::OnDownloaded(CKernel::PeekInstance(), success, body, type, tag);
        },
        record, nullptr);
    // Means handed over, not downloaded: even a host that is refused is reported only through
    // OnDownloaded.
    return true;
}
