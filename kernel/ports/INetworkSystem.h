#pragma once

#include <functional>
#include <string>

#include "IEntity.h"

namespace google::protobuf {
class Message;
}

class IScene;

// Told of a request's outcome: the reply's command and body, or (0, empty)
// when the request failed or was dropped without being sent.
using RequestCompletion = std::function<void(int command, const std::string& body)>;

// What the kernel uses of the network system (system "Network"): requests
// with the silent rule, the in-flight state and the queue.
class INetworkSystem : public IEntity {
protected:
    // A request is being sent and not answered yet.
    bool m_requesting = false;
    // Whether the last request queued was silent.
    bool m_lastSilent = false;
    // The request in flight has been sent; cleared, the next update sends it again.
    bool m_requestSent = false;
    // 0 no overlay, 1 "SceneConnect" shown, 2 "SceneRetryConn" shown.
    int m_overlayState = 0;
    // The body the request being answered was sent with, while its reply or
    // failure is handed out; null otherwise.
    const std::string* m_answeredBody = nullptr;

    // Marks the request being answered for the length of a delivery.
    class CAnswering {
        INetworkSystem& m_network;
        const std::string* m_previous;

    public:
        CAnswering(INetworkSystem& network, const std::string& body)
            : m_network(network), m_previous(network.m_answeredBody) {
            network.m_answeredBody = &body;
        }
        ~CAnswering() { m_network.m_answeredBody = m_previous; }
        CAnswering(const CAnswering&) = delete;
        CAnswering& operator=(const CAnswering&) = delete;
    };

    // Queues a request that passed the silent rule.
    virtual void PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                             bool silent, RequestCompletion completion) = 0;

public:
    // A silent request is dropped while a request is in flight and the last
    // one queued was not silent; its completion is told at once that it
    // failed. Returns whether the request was queued.
    bool SendRequest(int command, const google::protobuf::Message* message, IScene* receiver, bool silent,
                     RequestCompletion completion);
    virtual void ClearQueue() = 0;
    // Queues the download of a feed item (the name tags the reply); false
    // when it was not queued.
    virtual bool DownloadFeedItem(const std::string& /*base*/, int /*kind*/, const std::string& /*name*/) {
        return false;
    }

    // Drops the oldest request; its receiver hears Code 99. False when none waits.
    virtual bool CancelRequest() { return false; }

    bool IsRequesting() const { return m_requesting; }
    bool IsRequestSent() const { return m_requestSent; }
    void ClearRequestSent() { m_requestSent = false; }
    int GetOverlayState() const { return m_overlayState; }
    void SetOverlayState(int state) { m_overlayState = state; }
    bool IsLastSilent() const { return m_lastSilent; }
    // While a reply is handed out: the body its request was sent with (a
    // handler tells by it which of its requests is answered); else null.
    const std::string* GetAnsweredBody() const { return m_answeredBody; }
};
