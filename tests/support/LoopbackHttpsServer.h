#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The certificates the loopback server and its clients use, made once per
// process by openssl in a folder of their own: a test CA and a leaf for
// 127.0.0.1 signed by it, a leaf signed by the same CA for another host name
// only, and a second CA that signed nothing.
struct STestCertificates {
    std::string folder;
    std::string caFile;
    std::string otherCaFile;
    std::string leafFile;
    std::string leafKeyFile;
    std::string otherHostLeafFile;
    std::string otherHostLeafKeyFile;
    // SHA-1 fingerprints as openssl prints them ("AB:CD:..").
    std::string leafPin;
    std::string otherPin;
    std::string error;
};

// A real HTTPS server on 127.0.0.1 at an ephemeral port (a Python child
// process): scripted replies by path, every request recorded. It stops with
// the object and never outlives the test process.
class CLoopbackHttpsServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct SReply {
        SReply() = default;
        SReply(int code, std::string text, Headers extra = {}, double delay = 0, bool dropped = false)
            : status(code),
              body(std::move(text)),
              headers(std::move(extra)),
              delaySeconds(delay),
              drop(dropped) {}
        int status = 200;
        std::string body;
        Headers headers;
        double delaySeconds = 0;
        // Close the connection without an answer.
        bool drop = false;
        // Above 0: that many bytes of body instead of the text.
        long long size = 0;
        // With size: no Content-Length, the body ends with the connection.
        bool unsized = false;
        // Extra headers of 1000 bytes each.
        int padHeaders = 0;
    };
    // What the server presents: the leaf for 127.0.0.1, the trusted leaf of
    // another host name, or plain HTTP without TLS.
    enum class EMode { kLoopback, kOtherHostName, kPlainHttp };
    struct SRequest {
        std::string method;
        std::string path;
        std::string body;
        Headers headers;
        // Requests being answered at once when this one came, itself included.
        int active = 0;
        // Set for a request the parent answers (Ask).
        int id = 0;
        // The value of a header (any case), empty when absent.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    static const STestCertificates& Certificates();

    explicit CLoopbackHttpsServer(EMode mode = EMode::kLoopback);
    ~CLoopbackHttpsServer();
    CLoopbackHttpsServer(const CLoopbackHttpsServer&) = delete;
    CLoopbackHttpsServer& operator=(const CLoopbackHttpsServer&) = delete;

    // Empty when the server runs.
    const std::string& GetError() const { return m_error; }
    int GetPort() const { return m_port; }
    std::string Url(const std::string& path) const;
    // The reply of a path from now on (every other path: 200, empty).
    bool Script(const std::string& path, const SReply& reply);
    // Answers each request of the path with what the handler makes of it; the
    // handler runs on the server's reader thread, one request at a time. Each
    // path keeps its own handler.
    using Handler = std::function<SReply(const SRequest& request)>;
    bool Ask(const std::string& path, Handler handler);
    // Every request the server has seen so far.
    std::vector<SRequest> GetRequests() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

private:
    pid_t m_child = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    int m_port = 0;
    EMode m_mode = EMode::kLoopback;
    std::string m_error;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<SRequest> m_requests;
    int m_acks = 0;
    mutable int m_commands = 0;
    bool m_closed = false;
    // Asked path (without its query) -> its handler.
    std::map<std::string, Handler> m_handlers;

    bool SendCommand(const std::string& line) const;
    void ReadLines();
    void HandleLine(const std::string& line);
    void Answer(const SRequest& request);
};
