#include "HttpClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "CurlTransfer.h"
#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"

namespace {

std::unique_ptr<HttpClient> g_instance;

const SCurlTransfer::EMethod kMethods[] = {SCurlTransfer::EMethod::kGet, SCurlTransfer::EMethod::kPost,
                                           SCurlTransfer::EMethod::kPut, SCurlTransfer::EMethod::kDelete};
// POST and PUT never follow a redirect.
const bool kFollows[] = {true, false, false, true};
// A game-server reply is an envelope around one record of the profile.
constexpr size_t kMaxReplyBytes = size_t{4} << 20;
constexpr size_t kMaxReplyHeaderBytes = size_t{64} << 10;

// libcurl keeps the mode of a jar that is there; one it makes follows the umask.
void KeepPrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0777) != kn::kPrivateFileMode)
        ::fchmod(fd, kn::kPrivateFileMode);
    ::close(fd);
}

}  // namespace

HttpClient* HttpClient::GetInstance() {
    if (!g_instance) g_instance = std::make_unique<HttpClient>();
    return g_instance.get();
}

HttpClient* HttpClient::PeekInstance() { return g_instance.get(); }

void HttpClient::DestroyInstance() { g_instance.reset(); }

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void HttpClient::StartWorkerThread() {
    m_stop = false;
    m_worker = std::thread(&HttpClient::WorkerLoop, this);
}

void HttpClient::Send(std::shared_ptr<HttpRequest> request) {
    if (!request) return;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        if (!m_worker.joinable()) StartWorkerThread();
        m_requests.push_back(std::move(request));
    }
    m_wake.notify_one();
}

bool HttpClient::OnTick() {
    std::unique_ptr<HttpResponse> response;
    {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        if (m_responses.empty()) return false;
        response = std::move(m_responses.front());
        m_responses.pop_front();
    }
    // Outside the lock: a completion may send the next request.
    HttpRequest::Completion& completion = response->request->completion;
    if (completion) completion(this, *response);
    return true;
}

size_t HttpClient::GetReadyResponseCount() const {
    std::lock_guard<std::mutex> lock(m_responseMutex);
    return m_responses.size();
}

void HttpClient::SetCookieFilename(const char* path) {
    std::string file = path != nullptr ? path : knFileUtils::GetInstance()->GetWritablePath("cookieFile.txt");
    if (!file.empty()) {
        std::remove(file.c_str());
        // An empty private jar: the cookies libcurl writes into it stay the user's own.
        if (!kn::WriteFileAtomic(file, "", 0)) KN_LOG_WARNING("HttpClient: cannot make the cookie file");
    }
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_cookieFile = std::move(file);
}

bool HttpClient::SetSslFingerprint(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_pinText = text;
    m_pin.clear();
    m_pinInvalid = false;
    if (text.empty()) return true;
    if (DecodeCertificatePin(text, m_pin)) return true;
    m_pinInvalid = true;
    KN_LOG_ERROR("HttpClient: the certificate pin is not 40 hex digits; no transfer starts");
    return false;
}

void HttpClient::SetCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_caFile = path;
}

void HttpClient::WorkerLoop() {
    for (;;) {
        std::shared_ptr<HttpRequest> request;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_wake.wait(lock, [this] { return m_stop.load() || !m_requests.empty(); });
            if (m_stop) break;
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        std::unique_ptr<HttpResponse> response = PerformTransfer(std::move(request));
        if (m_stop) break;
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_responses.push_back(std::move(response));
    }
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requests.clear();
}

std::unique_ptr<HttpResponse> HttpClient::PerformTransfer(std::shared_ptr<HttpRequest> request) {
    auto response = std::make_unique<HttpResponse>();
    response->request = std::move(request);
    const HttpRequest& sent = *response->request;
    if (sent.type < HttpRequest::kGet || sent.type > HttpRequest::kDelete) {
        response->error = "unknown request type";
        return response;
    }
    SCurlTransfer transfer;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        if (m_pinInvalid) {
            response->error = "configuration error: the certificate pin is not 40 hex digits";
            KN_LOG_WARNING("HttpClient: %s not sent: %s", UrlForLog(sent.url).c_str(),
                           response->error.c_str());
            return response;
        }
        transfer.cookieFile = m_cookieFile;
        transfer.caFile = m_caFile;
        transfer.pin = m_pin;
    }
    transfer.method = kMethods[sent.type];
    transfer.followRedirects = kFollows[sent.type];
    transfer.url = sent.url;
    // Only POST and PUT carry the body.
    if (sent.type == HttpRequest::kPost || sent.type == HttpRequest::kPut) transfer.body = sent.body;
    transfer.headers = sent.headers;
    transfer.connectTimeout = m_connectTimeout;
    transfer.totalTimeout = m_totalTimeout;
    transfer.maxBodyBytes = kMaxReplyBytes;
    transfer.maxHeaderBytes = kMaxReplyHeaderBytes;
    transfer.abort = &m_stop;
    SCurlResult result = PerformCurlTransfer(transfer);
    if (!transfer.cookieFile.empty()) KeepPrivate(transfer.cookieFile);
    response->code = result.code;
    response->body = std::move(result.body);
    response->headers = std::move(result.headers);
    response->succeeded = result.completed && result.code >= 200 && result.code <= 299;
    if (!result.completed) {
        response->error = std::move(result.error);
    } else if (!response->succeeded) {
        response->error = "HTTP status " + std::to_string(result.code);
    }
    if (!response->succeeded)
        KN_LOG_WARNING("HttpClient: the transfer to %s failed: %s", UrlForLog(sent.url).c_str(),
                       response->error.c_str());
    return response;
}
