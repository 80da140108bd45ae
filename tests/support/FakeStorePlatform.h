#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CIAPProtocol.h"

// A platform store that records what the purchase system asks of it and
// answers as the test sets it.
class CFakeStorePlatform : public CIAPProtocol {
public:
    std::vector<std::pair<int, std::string>> purchases;
    std::vector<int> finished;
    bool acceptsPurchase = true;
    int storesPendingOrders = 0;
    int requiresSignIn = 0;

    void RequestProducts(int /*productIndex*/) override {}
    bool Purchase(int productIndex, const char* payload) override {
        purchases.emplace_back(productIndex, payload != nullptr ? payload : "");
        return acceptsPurchase;
    }
    void Restore() override {}
    void FinishTransaction(int productIndex) override { finished.push_back(productIndex); }
    int ReservedQuery() override { return 0; }
    int StoresPendingOrders() override { return storesPendingOrders; }
    int RequiresSignIn() override { return requiresSignIn; }
    // The store's report, as it reaches the bound listener.
    void Report(int productIndex, const std::string& orderNo, int state, const std::string& receipt) {
        if (m_listener != nullptr)
            m_listener->OnTransactionUpdate(this, productIndex, orderNo, state, receipt);
    }
};
