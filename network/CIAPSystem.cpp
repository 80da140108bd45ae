#include "CIAPSystem.h"

bool CIAPSystem::Init(CKernel* /*kernel*/) { return true; }

bool CIAPSystem::Exit(CKernel* /*kernel*/) { return true; }

void CIAPSystem::StartPurchase(int productId, const std::string& orderNo) {
    m_started.emplace_back(productId, orderNo);
}

void CIAPSystem::OnRechargeEnded(int outcome) { m_ended.push_back(outcome); }

void CIAPSystem::WritePurchaseRecords(Game::ProtoBuf::PurchaseRecordArgs* record) const {
    for (const Game::ProtoBuf::LocalOrderArgs& order : m_orders) *record->add_orders() = order;
}

void CIAPSystem::ReadPurchaseRecords(const Game::ProtoBuf::PurchaseRecordArgs& record) {
    m_orders.assign(record.orders().begin(), record.orders().end());
}
