#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IPurchaseOffers.h"
#include "profile/IStore.h"

struct SPaySetting;

// The entity "Purchase": the medals bought as last agreed with the server
// and, per product of the pay table, how often it was bought in all and in
// the current day window; whether a product can be bought now.
class CEntityPurchase : public IEntity, public IPurchaseOffers, public IStore {
    // One record per pay-table row, by Id.
    std::map<int, Game::ProtoBuf::PurchaseItemArgs> m_bought;
    int m_medal = 0;
    // Carried through load and save.
    int m_day = 0;
    // The product being bought; -1 when none.
    int m_buying = -1;
    std::string m_openId;

    const SPaySetting* FindRow(int productId) const;
    // Fresh counters: one record per pay-table row, all 0.
    void ResetCounters();

public:
    static constexpr int kFirstPurchaseProduct = 201;
    static constexpr int kCommandBeginRecharge = 4;
    // Products whose reward the server's count never grants again.
    static constexpr int kFirstUngrantedProduct = 101;
    static constexpr int kLastUngrantedProduct = 999;
    static constexpr int64_t kDaySeconds = 86400;
    static constexpr int kDiscountActivity = 1;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // Opens a new day window while the server time is known.
    void OnUpdate(CKernel* kernel, float dt) override;
    // Counters of known Ids; elements of Ids the pay table lacks are dropped.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // One element per pay-table row, ascending Id, all four counters; Medal only when not 0.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    // For every product with a daily limit whose window began a day or more
    // before now: the window restarts at now's day, its count at 0.
    void RefreshDayWindows(int64_t serverTime);
    // -1 for a product that is not offered or whose cost the corps cannot
    // pay, 0 when its total or daily limit is reached, else 1.
    int CheckProduct(int productId) const;
    // Remembers the product and sends BeginRecharge {ItemId, ProductId}.
    bool BeginMoneyPurchase(int productId, const std::string& platformIdentifier);
    // The server's account record: the medals bought above (below) Medal are
    // added to (taken from) the corps, and Medal follows the server; a
    // product counted more often there is granted its reward once per
    // missing purchase (101..999 excepted), its ids going to the list.
    void ApplyAccountTotals(int totalMedal, const std::vector<std::pair<int, int>>& countsAndIds,
                            std::vector<int>* granted);
    // The medal price of one unit: CostMedal, or its discount while the
    // discount activity (code 1) runs.
    int GetMedalPrice(int productId) const;
    // Buys count units of a medal-priced product (or of product 201): the
    // price and the request items times count paid, the reward times count
    // granted and shown, the privileges added, both counters raised per unit,
    // the profile saved and "SceneEvent_Purchase" raised. False (nothing
    // changed) when the product cannot be bought now, the limits leave fewer
    // than count or the price cannot be paid.
    bool BuyWithMedals(int productId, int count);
    // Seconds until the daily limit of the product opens again; 0 without one.
    int64_t GetSecondsToRefresh(int productId) const;
    int GetBuyingProduct() const { return m_buying; }
    void SetBuyingProduct(int productId) { m_buying = productId; }
    const std::string& GetOpenId() const { return m_openId; }
    void SetOpenId(const std::string& openId) { m_openId = openId; }
    int GetMedal() const { return m_medal; }
    // A delivered purchase: both counts rise by 1.
    void RecordPurchase(int productId);
    int GetBoughtCount(int productId) const;
    int GetDayBoughtCount(int productId) const;
    // Null for an Id the pay table lacks.
    const Game::ProtoBuf::PurchaseItemArgs* GetCounters(int productId) const;
    // Product id -> bought in all, for the products bought at least once.
    std::map<int, int> GetBoughtCounts() const;
    bool IsPurchaseProduct201Available() const override { return CheckProduct(kFirstPurchaseProduct) == 1; }
};
