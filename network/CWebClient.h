#pragma once

#include <functional>
#include <string>

#include "IEntity.h"

// The system "WebClient": one URL-session request at a time for a screen
// that waits for it; "SceneConnect" shows once the wait passes a second,
// unless the request is silent. Main thread.
class CWebClient : public IEntity {
public:
    using Completion = std::function<void(bool success, int type, const std::string& body)>;
    static constexpr float kOverlayDelay = 1.0f;

private:
    Completion m_pending;
    bool m_silent = false;
    float m_waited = 0.0f;

    void OnResponse(bool success, int type, const std::string& body);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    // Sends the request (method 0 GET, else POST); false, and nothing sent,
    // while another one is pending.
    bool Post(int method, const std::string& url, const std::string& body, Completion completion,
              bool silent);
    bool IsPending() const { return static_cast<bool>(m_pending); }
};
