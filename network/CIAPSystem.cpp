#include "CIAPSystem.h"

bool CIAPSystem::Init(CKernel* /*kernel*/) { return true; }

bool CIAPSystem::Exit(CKernel* /*kernel*/) { return true; }

void CIAPSystem::StartPurchase(int productId, const std::string& orderNo) {
    m_started.emplace_back(productId, orderNo);
}

void CIAPSystem::OnRechargeEnded(int outcome) { m_ended.push_back(outcome); }
