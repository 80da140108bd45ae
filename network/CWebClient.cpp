/*
 * Lets a screen send one request at a time through CUrlSession and hands the reply to the
 * completion given to Post. That stored completion doubles as the busy flag: Post sets it,
 * OnResponse and Exit clear it, and OnUpdate counts waiting time only while it is set. The kernel
 * kept by Init is what lets OnResponse close the overlay that OnUpdate opened.
 */
#include "CWebClient.h"

#include <utility>

#include "CKernel.h"
#include "CUrlSession.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {

constexpr const char* kOverlay = "SceneConnect";

}  // namespace

bool CWebClient::Init(CKernel* kernel) {
    m_kernel = kernel;
    return true;
}

bool CWebClient::Exit(CKernel* /*kernel*/) {
    m_pending = nullptr;
    return true;
}

bool CWebClient::Post(int method, const std::string& url, const std::string& body, Completion completion,
                      bool silent) {
    if (m_pending) return false;
    m_pending = std::move(completion);
    // An empty completion still marks the request pending.
    if (!m_pending) m_pending = [](bool, int, const std::string&) {};
    m_silent = silent;
    m_waited = 0.0f;
    HttpRequestRecord record;
    record.method = method;
    record.url = url;
    record.body = body;
    // All state is set before this call, so even a reply delivered inside it would find its
    // completion.
    CUrlSession::GetInstance()->Send(
        [](bool success, const std::string& reply, int type, const std::string& /*tag*/, void* user) {
            static_cast<CWebClient*>(user)->OnResponse(success, type, reply);
        },
        record, this);
    return true;
}

void CWebClient::OnResponse(bool success, int type, const std::string& body) {
    if (!m_silent && m_kernel != nullptr) {
        if (ISceneManager* manager = m_kernel->GetSceneManager()) manager->CloseScene(kOverlay);
    }
    m_waited = 0.0f;
    if (!m_pending) return;
    // Cleared first: the completion may post the next request.
    Completion completion = std::move(m_pending);
    m_pending = nullptr;
    completion(success, type, body);
}

void CWebClient::OnUpdate(CKernel* kernel, float dt) {
    if (!m_pending || m_silent) {
        m_waited = 0.0f;
        return;
    }
    m_waited += dt;
    // With dt 0.25 the fourth update reaches 1.0 and still returns; the fifth, at 1.25, opens the
    // overlay.
    if (m_waited <= kOverlayDelay || kernel == nullptr) return;
    ISceneManager* manager = kernel->GetSceneManager();
    if (manager != nullptr && manager->FindScene(kOverlay) == nullptr)
        manager->OpenScene(kOverlay, CVarSet());
}
