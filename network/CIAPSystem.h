#pragma once

#include <string>
#include <utility>
#include <vector>

#include "IEntity.h"
#include "IPurchaseRecordStore.h"

// The system "IAPSystem": the store products and purchases. Until the store
// round trip is built it records what it is asked to do.
class CIAPSystem : public IEntity, public IPurchaseRecordStore {
    // The store transactions kept across restarts, in list order.
    std::vector<Game::ProtoBuf::LocalOrderArgs> m_orders;
    std::vector<std::pair<int, std::string>> m_started;
    std::vector<int> m_ended;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // Buys the product under the server's order number.
    void StartPurchase(int productId, const std::string& orderNo);
    // The end of a recharge: 1 OK, 2 already accomplished, 3 failed, 4 request failed.
    void OnRechargeEnded(int outcome);

    const std::vector<std::pair<int, std::string>>& GetStartedPurchases() const { return m_started; }
    const std::vector<int>& GetRechargeOutcomes() const { return m_ended; }

    void WritePurchaseRecords(Game::ProtoBuf::PurchaseRecordArgs* record) const override;
    void ReadPurchaseRecords(const Game::ProtoBuf::PurchaseRecordArgs& record) override;
    const std::vector<Game::ProtoBuf::LocalOrderArgs>& GetOrders() const { return m_orders; }
};
