#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small fire-and-forget request (statistics, feed downloads, links).
struct HttpRequestRecord {
    // 0 GET, any other value POST.
    int method = 0;
    std::string tag;
    // The caller's own code, handed back with the result.
    int type = -1;
    std::string url;
    std::string body;
    // The most bytes of reply taken; a longer reply fails.
    size_t maxReplyBytes = kDefaultMaxReply;

    static constexpr size_t kDefaultMaxReply = size_t{1} << 20;
};

// The shared URL session: requests run one after another on its own thread
// over libcurl, and their results wait until the main loop calls
// DispatchResponses. Only https addresses whose host the server
// configuration names are sent; any other fails without a transfer. The
// configuration's certificate pin guards every transfer as the HTTP client's.
class CUrlSession {
public:
    using Completion = std::function<void(bool success, const std::string& body, int type,
                                          const std::string& tag, void* userData)>;

    static CUrlSession* GetInstance();
    // The instance when there is one; never makes it.
    static CUrlSession* PeekInstance();
    // Drops the pending requests and results; no completion runs.
    static void DestroyInstance();

    CUrlSession();
    ~CUrlSession();
    CUrlSession(const CUrlSession&) = delete;
    CUrlSession& operator=(const CUrlSession&) = delete;

    void Send(Completion completion, const HttpRequestRecord& record, void* userData);
    // Main thread: each finished record's completion in arrival order, called
    // after the record is taken out of the lock.
    void DispatchResponses();
    size_t GetReadyResponseCount() const;
    // Nothing waits, runs or waits to be handed out.
    bool IsIdle() const;

    // The hosts requests may go to, and the trusted CA file; both come from
    // the server configuration when the session is made.
    void SetAllowedHosts(std::vector<std::string> hosts);
    void SetCaFile(const std::string& path);
    // As HttpClient::SetSslFingerprint: a pin that does not decode fails every
    // transfer without connecting.
    bool SetCertificatePin(const std::string& text);

private:
    struct SPending {
        Completion completion;
        HttpRequestRecord record;
        void* userData = nullptr;
    };
    struct SCompleted {
        Completion completion;
        std::string body;
        bool success = false;
        void* userData = nullptr;
        std::string tag;
        int type = -1;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SPending> m_pending;
    std::vector<SCompleted> m_completed;
    std::vector<std::string> m_hosts;
    std::string m_caFile;
    std::vector<uint8_t> m_pin;
    bool m_pinInvalid = false;
    // A transfer is running on the worker.
    bool m_busy = false;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;

    bool IsAllowed(const std::string& url) const;
    void WorkerLoop();
    void OnTaskComplete(SPending& pending, bool success, std::string body);
};
