#include "CUserActionSystem.h"

#include "CKernel.h"

bool CUserActionSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    return true;
}

bool CUserActionSystem::Exit(CKernel* /*kernel*/) { return true; }

bool CUserActionSystem::IsUserActionEnabled() const {
    return m_kernel != nullptr && m_kernel->GetSettings().GetInt(kEnabledSetting) > 0;
}

void CUserActionSystem::PostStatisticsText(const std::string& text) {
    if (IsUserActionEnabled()) m_posts.push_back(text);
}
