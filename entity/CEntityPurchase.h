#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IPurchaseOffers.h"
#include "profile/IStore.h"

// The entity "Purchase": the medals bought and, per product, how often it was
// bought in all and in the current day; whether a product can be bought now.
class CEntityPurchase : public IEntity, public IPurchaseOffers, public IStore {
    std::map<int, Game::ProtoBuf::PurchaseItemArgs> m_bought;
    int m_medal = 0;
    int m_day = 0;
    // The product being bought; -1 when none.
    int m_buying = -1;
    std::string m_openId;

public:
    static constexpr int kFirstPurchaseProduct = 201;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // One element per product of the pay table and per product bought, ascending id.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    // -1 for a product that is not offered, 0 when its purchase limit is
    // reached, else 1.
    int CheckProduct(int productId) const;
    // The server's totals: medals above the corps' are added; a product's
    // count above the recorded one is recorded (its ids go to the list).
    void ApplyAccountTotals(int totalMedal, const std::vector<std::pair<int, int>>& countsAndIds,
                            std::vector<int>* granted);
    int GetBuyingProduct() const { return m_buying; }
    void SetBuyingProduct(int productId) { m_buying = productId; }
    const std::string& GetOpenId() const { return m_openId; }
    void SetOpenId(const std::string& openId) { m_openId = openId; }
    void RecordPurchase(int productId);
    int GetBoughtCount(int productId) const;
    // Product id -> bought in all, for the products bought at least once.
    std::map<int, int> GetBoughtCounts() const;
    bool IsPurchaseProduct201Available() const override { return CheckProduct(kFirstPurchaseProduct) == 1; }
};
