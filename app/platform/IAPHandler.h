#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class CInAppPurchase;
class knMainQueue;

// How the local store behaves: read from "store.json" in the writable folder,
// for example
//   {"canMakePayments": true, "purchase": "purchased", "productsRequest": "succeeds",
//    "restore": "succeeds", "defaultPrice": "$0.99",
//    "prices": {"en.korvanix.tavorn.item1": "$0.99"}}
// "purchase" is "purchased", "failed" or "cancelled". A product with no price
// takes the default price; with an empty default it is unknown to the store.
struct SLocalStoreSettings {
    bool canMakePayments = true;
    enum class EOutcome { kPurchased, kFailed, kCancelled };
    EOutcome purchase = EOutcome::kPurchased;
    bool productsRequestFails = false;
    bool restoreFails = false;
    std::string defaultPrice = "$0.99";
    std::map<std::string, std::string> prices;

    // The settings of the file; the defaults (with a warning) when the file is
    // damaged, and without one when it is missing.
    static SLocalStoreSettings Load(const std::string& path);
    // The same from the text of such a file.
    static SLocalStoreSettings Parse(const std::string& text, bool& ok);
};

inline constexpr const char* kStoreSettingsFile = "store.json";
// The purchased transactions the game has not finished yet, kept across
// runs as a platform store keeps them.
inline constexpr const char* kStoreTransactionsFile = "store_transactions.sav";

// The store handler: asks the (local) store for products, adds payments to
// its payment queue and turns the queue's transaction updates into results
// for CInAppPurchase. The local store answers through the main queue. Its
// purchased transactions stay in a file (sealed in the save container) until
// the game finishes them, and are delivered again at the next start.
class IAPHandler {
    struct SProduct {
        std::string identifier;
        std::string priceText;
    };
    struct STransaction {
        int serial = 0;
        std::string identifier;
        // Purchased transactions stay until the game finishes them.
        bool purchased = false;
        std::string receipt;
    };
    enum : int { kErrorCancelled = 2, kErrorUnknown = 0 };

    std::set<std::string> m_productIdentifiers;
    bool m_productsRequestPending = false;
    std::vector<SProduct> m_productArray;
    std::vector<STransaction> m_paymentQueue;
    int m_lastSerial = 0;
    // The file is damaged and could not be kept aside: it is never written.
    bool m_transactionsRefused = false;
    // Empty: nothing is kept across runs.
    std::string m_transactionFile;
    SLocalStoreSettings m_settings;
    CInAppPurchase& m_owner;
    knMainQueue& m_queue;

    void OnProductsResponse(const std::set<std::string>& identifiers);
    void OnProductsRequestFailed();
    void OnTransactionUpdated(int serial);
    void CompleteTransaction(STransaction& transaction);
    void FailTransaction(const STransaction& transaction, int errorCode, const std::string& description);
    void RemoveTransaction(int serial);
    void LoadTransactions();
    void SaveTransactions() const;

public:
    // With a file, the purchased transactions it holds are delivered again
    // through the main queue.
    IAPHandler(CInAppPurchase& owner, knMainQueue& queue, const SLocalStoreSettings& settings,
               const std::string& transactionFile = std::string());

    void SetSettings(const SLocalStoreSettings& settings) { m_settings = settings; }
    const SLocalStoreSettings& GetSettings() const { return m_settings; }

    bool CanMakePayments() const { return m_settings.canMakePayments; }
    // Identifiers joined by ","; ignored while a request is pending.
    void RequestProductData(const std::string& identifiers);
    bool IsRequestPending() const { return m_productsRequestPending; }
    // False when the product has not arrived from the store.
    bool PurchaseProduct(const std::string& identifier);
    bool HasTransactionFor(const std::string& identifier) const;
    void FinishTransaction(const std::string& identifier);
    void RestoreCompletedTransactions();
    int GetWaitingTransactionCount() const { return static_cast<int>(m_paymentQueue.size()); }
};
