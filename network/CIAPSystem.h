#pragma once

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CIAPProtocol.h"
#include "IEntity.h"
#include "purchase/IPurchaseRecordStore.h"

class CKernel;
class IScene;
struct SPaySetting;

// A platform product: a PaySettings row of Type 9 or less; index is the row's Id.
struct SIAPProduct : SStoreProduct {
    // Owned by the data system.
    const SPaySetting* setting = nullptr;
};

// One purchase order: from the server's order number to the platform's
// receipt and the server's confirmation.
struct SIAPOrder {
    enum EState : int {
        kOrderCreated = 0,
        kOrderPurchasing = 1,
        kOrderPaid = 2,
        kOrderSent = 3,
        kOrderConfirmed = 4,
        kOrderFailed = 5,
    };
    int ItemId = 0;
    // Empty for a transaction the platform delivered without one.
    std::string OrderNo;
    std::string ReceiptData;
    int state = kOrderCreated;
    // The platform reported the payment as completed, or the server listed the order.
    bool Paid = false;
    // The platform reported a transaction for the order, or the server listed it.
    bool Reported = false;
};

// The system "IAPSystem": turns an order the server opened into a platform
// payment, carries the receipt to the server (EndRecharge) and, once the
// server accepts it, finishes the platform transaction and asks for the
// account again. It owns the products and the orders; the two queues and the
// current order point into the order list. Confirmed orders stay in the list
// (and in "prd.sav"), so that no later report can undo them. Main thread only.
class CIAPSystem : public IEntity, public IAPActionListener, public IIAPSystem, public IPurchaseRecordStore {
public:
    static constexpr int kCommandEndRecharge = 5;
    static constexpr int kCommandGetAccountInfo = 7;
    // EndRecharge reply kinds.
    enum EResult : int {
        kResultOk = 1,
        kResultAccomplished = 2,
        kResultRefused = 3,
        kResultRequestFailed = 4
    };

private:
    // Not owned; null until bound.
    CIAPProtocol* m_platform = nullptr;
    std::vector<std::unique_ptr<SIAPProduct>> m_products;
    // Orders whose EndRecharge waits to be sent, oldest first.
    std::deque<SIAPOrder*> m_waiting;
    // Orders whose EndRecharge is out, in sending order.
    std::deque<SIAPOrder*> m_sent;
    // The order whose platform payment is in progress; null when none.
    SIAPOrder* m_current = nullptr;
    std::list<std::unique_ptr<SIAPOrder>> m_orders;
    // OrderNo -> the first order of the list with it (empty numbers are not kept).
    std::unordered_map<std::string, SIAPOrder*> m_byOrderNo;

    SIAPOrder* AppendOrder(const std::string& orderNo);
    void Unqueue(SIAPOrder* order);
    void Send(SIAPOrder* order);
    // The sent order the reply being handed out answers: the one sent with
    // its order number and receipt; the oldest sent one when the reply comes
    // from no known request.
    SIAPOrder* TakeAnsweredOrder();
    void Confirm(SIAPOrder* order);
    void ContinuePurchase();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // Sends the oldest waiting order while the network is idle, the scene
    // stack settled and the logo gone; one a frame.
    void OnUpdate(CKernel* kernel, float dt) override;

    // The PaySettings rows offered now of Type 9 or less, in table order.
    void BuildProductList();
    void ClearProducts();
    void ClearOrders();

    void BindPlatform(CIAPProtocol* platform) override;
    CIAPProtocol* GetPlatform() const { return m_platform; }

    int GetProductCount() const override { return static_cast<int>(m_products.size()); }
    const SStoreProduct* GetProductAt(int position) const override;
    const SStoreProduct* FindProduct(int productIndex) const override;
    const SStoreProduct* FindProductById(const std::string& identifier) const override;
    const SIAPProduct* FindProductByIdentifier(const std::string& identifier) const;
    void SetProductIdentifier(int productIndex, const std::string& identifier) override;
    void SetProductPriceText(int productIndex, const std::string& text) override;

    // The server opened the order: the platform payment starts, unless an
    // order is current, the product is unknown or no platform is bound.
    void StartPurchase(int productId, const std::string& orderNo);
    // The sign-in a purchase waited for succeeded / failed.
    void ResumePurchase();
    void CancelPendingSignIn();

    void OnTransactionUpdate(CIAPProtocol* source, int productId, const std::string& orderNo, int state,
                             const std::string& receipt) override;
    // The EndRecharge reply being handed out, as EResult.
    void OnEndRechargeResult(int kind);
    // An order the server lists as incomplete; false for one sent or confirmed.
    bool QueueIncompleteOrder(int itemId, const std::string& orderNo);

    // The order with that number, or a new one at the end of the list with
    // both flags clear; then its product, receipt and state are set.
    SIAPOrder* PutOrder(const std::string& orderNo, int itemId, const std::string& receipt, int state);
    // The first order with that number; null for an empty one.
    SIAPOrder* FindOrder(const std::string& orderNo) const;
    // Unlinks and deletes the order, out of the queues too; nothing when it is not in the list.
    void RemoveOrder(SIAPOrder* order);

    // "prd.sav": every order but those just created; only confirmed ones
    // while the platform keeps unfinished transactions itself.
    void WritePurchaseRecords(Game::ProtoBuf::PurchaseRecordArgs* record) const override;
    void ReadPurchaseRecords(const Game::ProtoBuf::PurchaseRecordArgs& record) override;

    const std::list<std::unique_ptr<SIAPOrder>>& GetOrders() const { return m_orders; }
    const std::deque<SIAPOrder*>& GetWaitingOrders() const { return m_waiting; }
    const std::deque<SIAPOrder*>& GetSentOrders() const { return m_sent; }
    SIAPOrder* GetCurrentOrder() const { return m_current; }
};

// Sends EndRecharge {OrderNo, ReceiptData}, not silent.
void SendEndRecharge(CKernel* kernel, const std::string& orderNo, const std::string& receipt,
                     IScene* receiver);
// The process-wide price texts of the products, by Id.
void SetProductPriceText(int id, const std::string& text);
// The cached price; else the text of "iap_money_<id>" in the current
// language; else "".
std::string GetProductPriceText(int id);
void ClearProductPriceTexts();
// The store's money purchase: the "Purchase" entity remembers the product
// and sends BeginRecharge with its platform identifier; false when it is no
// platform product.
bool BeginPlatformPurchase(CKernel* kernel, int productId);
