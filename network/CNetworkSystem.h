#pragma once

#include <vector>

#include "ports/INetworkSystem.h"

// The system "Network": the queue of server requests. Nothing is sent yet:
// the envelope and the HTTP client come later, so requests wait in the queue.
class CNetworkSystem : public INetworkSystem {
    struct SQueued {
        int command = 0;
        const google::protobuf::Message* message = nullptr;
        IScene* receiver = nullptr;
        bool silent = false;
        RequestCompletion completion;
    };

    std::vector<SQueued> m_queue;

protected:
    void PushRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion) override;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void ClearQueue() override;
    int GetQueuedCount() const { return static_cast<int>(m_queue.size()); }
};
