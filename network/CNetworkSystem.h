#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/INetworkSystem.h"

struct HttpResponse;

// The system "Network": the queue of game-server requests and of feed
// downloads. With a server address ("CURL") every command travels in the
// checksummed envelope as one HTTPS POST at a time, and the reply envelope is
// checked before its body is delivered. Without one the game plays offline:
// each request is answered here on the update after it was queued, the
// server time with the UTC clock, every other command with Code 99. Main
// thread only.
class CNetworkSystem : public INetworkSystem {
public:
    // What a feed address names besides the base; the host fills it in.
    struct SFeedIdentity {
        std::string deviceId;
        std::string appVersion;
        std::string platform;
        std::string symbol;
    };
    // A GET request for a feed item, tagged with its name.
    struct SFeedRequest {
        std::string tag;
        int kind = 0;
        std::string address;
    };
    // Local Unix seconds; the device clock by default.
    using Clock = std::function<int64_t()>;

private:
    struct SQueued {
        int command = 0;
        // Serialised when queued: the caller's message may be gone before it is sent.
        std::string body;
        bool hasBody = false;
        IScene* receiver = nullptr;
        bool silent = false;
        RequestCompletion completion;
        int32_t sequence = 0;
        // Offline: seen by an update; the next one answers it.
        bool sent = false;
    };

    std::vector<SQueued> m_queue;
    std::vector<SFeedRequest> m_feeds;
    bool m_localAnswers = true;
    // Read at Init; never logged.
    std::string m_serverUrl;
    int32_t m_salt = 0;
    // Drawn at Init from the seeded C generator.
    int32_t m_sequence = 0;
    // Counts transfers, so that the answer of a transfer whose request was
    // dropped meanwhile is not taken for the next one.
    uint64_t m_transfer = 0;
    Clock m_clock;

    // Takes the oldest request off the queue; the rest stay queued.
    SQueued PopOldest();
    bool Deliver(const void* body, size_t length, bool success);
    // Replies to the data scene, then to the requester while it is alive,
    // then to the completion.
    void DeliverTo(SQueued& request, int command, const std::string& body, bool success);
    // A reply closes the overlay shown for a request that is not silent.
    void CloseOverlay(bool silent);
    void AnswerLocally();
    void SendNextRequest();
    void OnHttpResponse(const HttpResponse& response, uint64_t transfer);
    int64_t CorrectedNow() const;

protected:
    void PushRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion) override;

public:
    CNetworkSystem();
    ~CNetworkSystem() override;

    static void SetFeedIdentity(const SFeedIdentity& identity);
    static const SFeedIdentity& GetFeedIdentity();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // Offline: the local answers. Online: one HTTP response, the URL
    // session's responses, then the next request goes and its overlay shows.
    void OnUpdate(CKernel* kernel, float dt) override;
    // Offline: off, requests wait until a reply or a cancel is delivered by hand.
    void SetLocalAnswers(bool on) { m_localAnswers = on; }
    bool IsOnline() const { return !m_serverUrl.empty(); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void ClearQueue() override;
    // Builds the item's address from the base, the language, the device,
    // the version, the platform and the country, and queues a GET for it.
    bool DownloadFeedItem(const std::string& base, int kind, const std::string& name) override;
    // The reply of the oldest request: to the data scene, then to the
    // requester while it is alive, then to the completion. False when no
    // request waits.
    bool DeliverReply(const void* body, size_t length);
    // The oldest request is given up: its requester (else the data scene)
    // hears Code 99 while alive. Online only once its transfer failed (the
    // retry overlay is up), and its completion has heard of it already.
    bool CancelRequest() override;
    // The body the oldest request was queued with; empty when none waits.
    std::string GetOldestBody() const { return m_queue.empty() ? std::string() : m_queue.front().body; }
    int GetQueuedCount() const { return static_cast<int>(m_queue.size()); }
    // The sequence number the next request takes is one above this.
    int32_t GetSequence() const { return m_sequence; }
    const std::vector<SFeedRequest>& GetFeedRequests() const { return m_feeds; }
};
