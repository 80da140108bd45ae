/*
 * Runs HTTPS transfers one at a time on a worker thread and gives their results back on the thread
 * that calls DispatchResponses. Send puts a request into m_pending, WorkerLoop performs it, and
 * OnTaskComplete moves the outcome to m_completed, where it waits for the next dispatch. m_mutex
 * guards both queues and the settings, and it is not held during a transfer or a completion. A
 * refused or failed request takes the same way back, with success false.
 */
#include "CUrlSession.h"

#include <algorithm>
#include <utility>

#include "CurlTransfer.h"
#include "SAppConfig.h"
#include "base/knLog.h"

namespace {

// No lock guards this pointer, so creating, fetching and destroying the session belong on one
// thread.
std::unique_ptr<CUrlSession> g_session;

constexpr const char* kUserAgent = "User-Agent: Mozilla/5.0 (Powered By Brevanto)";
constexpr long kConnectTimeout = 10;
constexpr long kTotalTimeout = 60;

}  // namespace

CUrlSession* CUrlSession::GetInstance() {
    // The configuration is read only when the session is created; later changes to it reach a new
    // session, not this one.
    if (!g_session) {
        g_session = std::make_unique<CUrlSession>();
        const SAppConfig& config = GetAppConfig();
        g_session->SetAllowedHosts(config.AllowedHosts());
        g_session->SetCaFile(config.caFile);
        g_session->SetCertificatePin(config.pin);
    }
    return g_session.get();
}

CUrlSession* CUrlSession::PeekInstance() { return g_session.get(); }

void CUrlSession::DestroyInstance() { g_session.reset(); }

CUrlSession::CUrlSession() = default;

CUrlSession::~CUrlSession() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that the worker cannot test the flag, miss the change and then
        // sleep through the wake-up.
        m_stop = true;
    }
    m_wake.notify_all();
    // The worker uses the members, so it has to end before they are destroyed. Requests not yet
    // dispatched are dropped without a call to their completions.
    if (m_worker.joinable()) m_worker.join();
}

void CUrlSession::SetAllowedHosts(std::vector<std::string> hosts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hosts = std::move(hosts);
}

void CUrlSession::SetCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caFile = path;
}

// An empty text means no pin and is valid. A text that cannot be decoded, such as one of 39
// digits, makes WorkerLoop fail every request instead of sending it unpinned.
bool CUrlSession::SetCertificatePin(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pin.clear();
    m_pinInvalid = !text.empty() && !DecodeCertificatePin(text, m_pin);
    if (m_pinInvalid)
        KN_LOG_ERROR("CUrlSession: the certificate pin is not 40 hex digits; no transfer starts");
    return !m_pinInvalid;
}

// The caller holds m_mutex, which must not be locked again here. The host has to equal an entry
// exactly, so an entry for a domain does not cover its subdomains, and an empty list refuses
// everything.
bool CUrlSession::IsAllowed(const std::string& url) const {
    std::string scheme;
    std::string host;
    if (!SplitUrlHost(url, scheme, host) || scheme != "https") return false;
    return std::find(m_hosts.begin(), m_hosts.end(), host) != m_hosts.end();
}

void CUrlSession::Send(Completion completion, const HttpRequestRecord& record, void* userData) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!IsAllowed(record.url)) {
            KN_LOG_WARNING("CUrlSession: %s is not an https host of the configuration; not sent",
                           UrlForLog(record.url).c_str());
            // Queued as a failure instead of calling the completion here, so the caller never gets
            // its answer from inside Send.
            m_completed.push_back(
                {std::move(completion), std::string(), false, userData, record.tag, record.type});
            return;
        }
        // The thread starts with the first accepted request; a session that sends nothing has
        // none.
        if (!m_worker.joinable()) m_worker = std::thread(&CUrlSession::WorkerLoop, this);
        m_pending.push_back({std::move(completion), record, userData});
    }
    m_wake.notify_one();
}

void CUrlSession::WorkerLoop() {
    for (;;) {
        SPending pending;
        SCurlTransfer transfer;
        bool pinInvalid = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop.load() || !m_pending.empty(); });
            // Stopping takes precedence over requests that still wait.
            if (m_stop) return;
            pending = std::move(m_pending.front());
            m_pending.pop_front();
            // Set under the same lock that takes the request off, so IsIdle cannot see an empty
            // queue while this one is in work.
            m_busy = true;
            // Copied under the lock: a setter called during the transfer affects the next request,
            // not this one.
            transfer.caFile = m_caFile;
            transfer.pin = m_pin;
            pinInvalid = m_pinInvalid;
        }
        if (pinInvalid) {
            KN_LOG_WARNING("CUrlSession: %s not sent: the certificate pin is not 40 hex digits",
                           UrlForLog(pending.record.url).c_str());
            OnTaskComplete(pending, false, std::string());
            continue;
        }
        transfer.method =
            pending.record.method == 0 ? SCurlTransfer::EMethod::kGet : SCurlTransfer::EMethod::kPost;
        transfer.url = pending.record.url;
        transfer.body = pending.record.body;
        // Exactly one header of ours; curl's own Accept goes too.
        transfer.headers = {kUserAgent, "Accept:"};
        transfer.connectTimeout = kConnectTimeout;
        transfer.totalTimeout = kTotalTimeout;
        transfer.maxBodyBytes = pending.record.maxReplyBytes;
        // Points at the flag the destructor sets, so that a running transfer can be cut short
        // instead of holding up the join.
        transfer.abort = &m_stop;
        SCurlResult result = PerformCurlTransfer(transfer);
        if (m_stop) return;
        // Only status 200 counts; a 204 or a redirect status that ends the transfer is reported as
        // a failure.
        const bool success = result.completed && result.code == 200;
        if (!success) {
            const std::string error =
                result.completed ? "HTTP status " + std::to_string(result.code) : result.error;
            KN_LOG_WARNING("CUrlSession: the transfer to %s failed: %s", UrlForLog(transfer.url).c_str(),
                           error.c_str());
        }
        // Whatever body a failed transfer returned goes along too, so receivers have to go by
        // success.
        OnTaskComplete(pending, success, std::move(result.body));
    }
}

void CUrlSession::OnTaskComplete(SPending& pending, bool success, std::string body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Storing the result and clearing m_busy happen under one lock, leaving no moment in which
    // IsIdle would overlook this request.
    m_completed.push_back({std::move(pending.completion), std::move(body), success, pending.userData,
                           pending.record.tag, pending.record.type});
    m_busy = false;
}

void CUrlSession::DispatchResponses() {
    std::vector<SCompleted> completed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Takes the whole batch and lets go of the lock, because a completion may call Send, which
        // locks m_mutex itself. Results that arrive meanwhile wait for the next call.
        completed.swap(m_completed);
    }
    for (SCompleted& record : completed) {
        if (record.completion)
            record.completion(record.success, record.body, record.type, record.tag, record.userData);
    }
}

bool CUrlSession::IsIdle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Results not yet dispatched count as work, so idle means that no completion is outstanding in
    // the queues.
    return m_pending.empty() && !m_busy && m_completed.empty();
}

size_t CUrlSession::GetReadyResponseCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts failures and refused requests as well as successes.
    return m_completed.size();
}
