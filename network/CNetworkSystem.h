#pragma once

#include <string>
#include <vector>

#include "ports/INetworkSystem.h"

// The system "Network": the queue of server requests and of feed downloads.
// Nothing is sent yet: the envelope and the HTTP client come later, so
// requests wait in the queue, and a request stays in flight until the queue
// is emptied. Main thread only.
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
        const google::protobuf::Message* message = nullptr;
        IScene* receiver = nullptr;
        bool silent = false;
        RequestCompletion completion;
    };

    std::vector<SQueued> m_queue;
    std::vector<SFeedRequest> m_feeds;

protected:
    void PushRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion) override;

public:
    static void SetFeedIdentity(const SFeedIdentity& identity);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void ClearQueue() override;
    // Builds the item's address from the base, the language, the device,
    // the version, the platform and the country, and queues a GET for it.
    bool DownloadFeedItem(const std::string& base, int kind, const std::string& name) override;
    int GetQueuedCount() const { return static_cast<int>(m_queue.size()); }
    const std::vector<SFeedRequest>& GetFeedRequests() const { return m_feeds; }
};
