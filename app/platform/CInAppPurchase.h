#pragma once

#include <memory>
#include <string>

#include "CIAPProtocol.h"
#include "platform/IAPHandler.h"

class knMainQueue;
class knNotificationCenter;

inline constexpr const char* kInAppPurchaseBeginNotification = "kInAppPurchaseBeginNotification";
inline constexpr const char* kInAppPurchaseEndNotification = "kInAppPurchaseEndNotification";
inline constexpr const char* kInAppRestoreBeginNotification = "kInAppRestoreBeginNotification";
inline constexpr const char* kInAppRestoreEndNotification = "kInAppRestoreEndNotification";
// "en.korvanix.tavorn.item%d" for the product indices 1 to 50.
inline constexpr int kStoreProductCount = 50;
std::string StoreProductIdentifier(int productIndex);

// The platform store of the game: a local stand-in that completes or fails
// purchases as its settings say. Results reach the purchase system on the
// main thread; transactions stay unfinished until the game finishes them,
// across runs when it has a transaction file.
class CInAppPurchase : public CIAPProtocol {
    int m_pendingIndex = -1;
    std::string m_payload;
    // Not owned; null: the running kernel's "IAPSystem", looked up at each use
    // so that a kernel made again is found too.
    IIAPSystem* m_system = nullptr;
    knNotificationCenter& m_notifications;
    std::unique_ptr<IAPHandler> m_handler;

    IIAPSystem* System() const;
    void ClearPending() {
        m_pendingIndex = -1;
        m_payload.clear();
    }

public:
    // A null system stands for the running kernel's. With a transaction file
    // the purchased, unfinished transactions live there across runs.
    CInAppPurchase(IIAPSystem* system, knMainQueue& queue, knNotificationCenter& notifications,
                   const SLocalStoreSettings& settings, const std::string& transactionFile = std::string());
    ~CInAppPurchase() override;

    // The process-wide store, made on first use with the kernel's "IAPSystem"
    // and the settings and transaction files of the writable folder.
    static CInAppPurchase* GetInstance();

    // Gives the purchase system the identifiers of the products 1 to 50.
    void GiveProductIdentifiers();

    void RequestProducts(int productIndex) override;
    bool Purchase(int productIndex, const char* payload) override;
    void Restore() override;
    void FinishTransaction(int productIndex) override;
    int ReservedQuery() override { return 0; }
    // It keeps its unfinished transactions itself and delivers them again.
    int StoresPendingOrders() override { return 0; }
    // The local store charges the Game Center player: a purchase waits while
    // nobody is signed in.
    int RequiresSignIn() override { return 1; }

    // The handler's reports.
    void SetPriceText(const std::string& identifier, const std::string& priceText);
    void DeliverResult(int state, const std::string& identifier, const std::string& receipt);
    void RestoreEnded(bool failed);

    int GetPendingIndex() const { return m_pendingIndex; }
    const std::string& GetPayload() const { return m_payload; }
    IAPHandler& GetHandler() { return *m_handler; }
};
