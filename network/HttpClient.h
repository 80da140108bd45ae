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

class HttpClient;
struct HttpResponse;

// One transfer for the HTTP client.
struct HttpRequest {
    enum EType : int { kGet = 0, kPost = 1, kPut = 2, kDelete = 3 };
    using Completion = std::function<void(HttpClient* client, HttpResponse& response)>;

    int type = kGet;
    std::string url;
    std::string body;
    std::string tag;
    std::vector<std::string> headers;
    Completion completion;
    void* userData = nullptr;
    // The sender's own value (the network system's command).
    int value = 0;
};

struct HttpResponse {
    std::shared_ptr<HttpRequest> request;
    bool succeeded = false;
    long code = -1;
    std::string body;
    std::string headers;
    std::string error;
};

// HTTP transfers on libcurl, run one at a time on one worker thread; the
// responses go back to the main loop one per OnTick. Peer and host are always
// verified; a certificate pin adds the SHA-1 of the server's leaf.
class HttpClient {
public:
    static HttpClient* GetInstance();
    // The instance when there is one; never makes it.
    static HttpClient* PeekInstance();
    // Stops and joins the worker; queued requests and responses are dropped
    // and no completion runs.
    static void DestroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request and starts the worker on first use.
    void Send(std::shared_ptr<HttpRequest> request);
    // Calls the completion of the oldest response, outside the lock; false
    // when none is ready.
    bool OnTick();
    bool DispatchOneResponse() { return OnTick(); }
    // Responses finished and not yet handed out.
    size_t GetReadyResponseCount() const;

    // Keeps the cookie file and deletes any file there, so that each run
    // starts without cookies; null selects "cookieFile.txt" in the writable
    // folder, "" turns cookies off.
    void SetCookieFilename(const char* path);
    // Exactly 40 hex digits, separators allowed; empty turns pinning off.
    // Anything else is a configuration error: false, and every transfer
    // fails without connecting until a valid pin or none is set.
    bool SetSslFingerprint(const std::string& text);
    // The trusted CA certificates (PEM); empty: the system's.
    void SetCaFile(const std::string& path);

    void SetTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    void SetTimeoutForRead(int seconds) { m_totalTimeout = seconds; }
    int GetTimeoutForConnect() const { return m_connectTimeout; }
    int GetTimeoutForRead() const { return m_totalTimeout; }
    const std::vector<uint8_t>& GetPin() const { return m_pin; }

private:
    std::atomic<int> m_connectTimeout{30};
    std::atomic<int> m_totalTimeout{60};

    mutable std::mutex m_settingsMutex;
    std::string m_cookieFile;
    std::string m_caFile;
    std::string m_pinText;
    std::vector<uint8_t> m_pin;
    bool m_pinInvalid = false;

    std::mutex m_requestMutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<HttpRequest>> m_requests;
    mutable std::mutex m_responseMutex;
    std::deque<std::unique_ptr<HttpResponse>> m_responses;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;

    void StartWorkerThread();
    void WorkerLoop();
    std::unique_ptr<HttpResponse> PerformTransfer(std::shared_ptr<HttpRequest> request);
};
