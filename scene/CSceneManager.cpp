#include "CSceneManager.h"

#include "base/knLog.h"

bool CSceneManager::Init(CKernel* /*kernel*/) { return true; }

bool CSceneManager::Exit(CKernel* /*kernel*/) {
    m_requests.clear();
    m_stack.clear();
    m_modal = nullptr;
    return true;
}

void CSceneManager::OpenScene(const std::string& name, const IVarSet& /*arguments*/) {
    KN_LOG_DEBUG("SceneManager: no screen registered for %s", name.c_str());
}

void CSceneManager::ChangeScene(const std::string& name, const IVarSet& /*arguments*/, int /*mode*/) {
    KN_LOG_DEBUG("SceneManager: no screen registered for %s", name.c_str());
}

bool CSceneManager::CloseScene(const std::string& name) {
    if (name.empty()) return false;
    m_requests.push_back({SceneRequest::kClose, name, nullptr});
    return true;
}
