#pragma once

#include <string>

class CIAPProtocol;
struct SPaySetting;

// The purchase system's side of the store: transaction results and the end
// of a restore. state 0 purchased, 1 failed, 2 cancelled, 3 and 4 restored or
// otherwise delivered again; states 0, 3 and 4 carry the receipt.
class IAPActionListener {
public:
    virtual void OnTransactionUpdate(CIAPProtocol* source, int productIndex, const std::string& payload,
                                     int state, const std::string& receipt) = 0;
    // failed: 0 or 1.
    virtual void OnRestoreFinished(int /*failed*/) {}

protected:
    ~IAPActionListener() = default;
};

// The platform store as the purchase system reaches it.
class CIAPProtocol {
protected:
    // Not owned; set when the purchase system binds the object.
    IAPActionListener* m_listener = nullptr;

public:
    virtual ~CIAPProtocol() = default;

    // A negative index asks for every product of the purchase system.
    virtual void RequestProducts(int productIndex) = 0;
    // False at once while another purchase is pending, when payments are not
    // allowed, or when a transaction of the product still waits.
    virtual bool Purchase(int productIndex, const char* payload) = 0;
    virtual void Restore() = 0;
    // Finishes the first waiting transaction of the product.
    virtual void FinishTransaction(int productIndex) = 0;
    virtual int ReservedQuery() = 0;
    // Not 0: the store forgets unfinished transactions, so the purchase
    // system keeps them and sends them again. 0: the store keeps them and
    // delivers them again at the next start.
    virtual int StoresPendingOrders() = 0;
    // Not 0: a purchase waits for a signed-in player.
    virtual int RequiresSignIn() = 0;

    void SetListener(IAPActionListener* listener) { m_listener = listener; }
    IAPActionListener* GetListener() const { return m_listener; }
};

// One product of the purchase system's list.
struct SStoreProduct {
    int index = 0;
    std::string identifier;
};

// What the platform store uses of the purchase system ("IAPSystem"): its
// ordered product list and the binding.
class IIAPSystem {
public:
    // Keeps the store and makes itself the store's listener.
    virtual void BindPlatform(CIAPProtocol* platform) = 0;
    // Indices it does not know are ignored.
    virtual void SetProductIdentifier(int productIndex, const std::string& identifier) = 0;
    virtual int GetProductCount() const = 0;
    // In list order; null outside the list.
    virtual const SStoreProduct* GetProductAt(int position) const = 0;
    virtual const SStoreProduct* FindProduct(int productIndex) const = 0;
    virtual const SStoreProduct* FindProductById(const std::string& identifier) const = 0;
    virtual void SetProductPriceText(int productIndex, const std::string& text) = 0;

protected:
    ~IIAPSystem() = default;
};
