#pragma once

#include <string>
#include <vector>

#include "ports/INetworkSystem.h"

// The system "Network": the queue of server requests and of feed downloads.
// Nothing is sent yet: the envelope and the HTTP client come later. Until
// then each request is answered here on the update after it was queued: the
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

private:
    struct SQueued {
        int command = 0;
        // Serialised when queued: the caller's message may be gone before it is sent.
        std::string body;
        IScene* receiver = nullptr;
        bool silent = false;
        RequestCompletion completion;
        // Seen by an update; the next one answers it.
        bool sent = false;
    };

    std::vector<SQueued> m_queue;
    std::vector<SFeedRequest> m_feeds;
    bool m_localAnswers = true;

    // Takes the oldest request off the queue; the rest stay in flight.
    SQueued PopOldest();
    bool Deliver(const void* body, size_t length, bool success);
    // A reply closes the overlay shown for a request that is not silent.
    void CloseOverlay(bool silent);

protected:
    void PushRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion) override;

public:
    static void SetFeedIdentity(const SFeedIdentity& identity);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // The local answers.
    void OnUpdate(CKernel* kernel, float dt) override;
    // Off: requests wait until a reply or a cancel is delivered by hand.
    void SetLocalAnswers(bool on) { m_localAnswers = on; }
    void ClearQueue() override;
    // Builds the item's address from the base, the language, the device,
    // the version, the platform and the country, and queues a GET for it.
    bool DownloadFeedItem(const std::string& base, int kind, const std::string& name) override;
    // The reply of the oldest request: to the data scene, then to the
    // requester while it is alive, then to the completion (success). False
    // when no request waits.
    bool DeliverReply(const void* body, size_t length);
    // The oldest request is cancelled: Code 99 goes to its requester (else the
    // data scene) while alive and the completion hears of the failure.
    bool CancelRequest() override;
    // The body the oldest request was queued with; empty when none waits.
    std::string GetOldestBody() const { return m_queue.empty() ? std::string() : m_queue.front().body; }
    int GetQueuedCount() const { return static_cast<int>(m_queue.size()); }
    const std::vector<SFeedRequest>& GetFeedRequests() const { return m_feeds; }
};
