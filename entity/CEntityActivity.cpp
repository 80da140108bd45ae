#include "CEntityActivity.h"

#include "CKernel.h"

bool CEntityActivity::Init(CKernel* /*kernel*/) { return true; }

bool CEntityActivity::Exit(CKernel* /*kernel*/) {
    m_records.clear();
    return true;
}

int64_t CEntityActivity::Now() const {
    return m_kernel != nullptr ? static_cast<int64_t>(m_kernel->GetCurrentTime()) : 0;
}

void CEntityActivity::CollectActivities(int low, int high, std::vector<SRecord>& out) const {
    for (auto it = m_records.lower_bound(low); it != m_records.end() && it->first <= high; ++it)
        out.push_back(it->second);
}

const IActivities::SRecord* CEntityActivity::GetOpenActivity(int code) const {
    const auto found = m_records.find(code);
    if (found == m_records.end()) return nullptr;
    const int64_t now = Now();
    return found->second.startTime <= now && now <= found->second.endTime ? &found->second : nullptr;
}

bool CEntityActivity::IsActivityOpen(int code) const { return GetOpenActivity(code) != nullptr; }
