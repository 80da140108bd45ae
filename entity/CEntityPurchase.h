#pragma once

#include <map>

#include "IEntity.h"
#include "ports/IPurchaseOffers.h"

// The entity "Purchase", least form: the store products bought so far and
// whether a product can be bought now.
class CEntityPurchase : public IEntity, public IPurchaseOffers {
    std::map<int, int> m_bought;

public:
    static constexpr int kFirstPurchaseProduct = 201;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // 0 when the product is not on offer today (or unknown) or its purchase
    // limit is reached, else 1.
    int CheckProduct(int productId) const;
    void RecordPurchase(int productId) { ++m_bought[productId]; }
    int GetBoughtCount(int productId) const;
    bool IsPurchaseProduct201Available() const override { return CheckProduct(kFirstPurchaseProduct) == 1; }
};
