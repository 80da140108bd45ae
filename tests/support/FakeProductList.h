/*
 * Stands in for the purchase system in tests: a store passed to BindPlatform gets this object as
 * its listener, so its transaction reports land in events as short texts. The lookups answer from
 * products, which a test can fill directly, while identifiers and prices handed in are written to
 * products and prices.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/CInAppPurchase.h"

// The purchase system's product list and listener side, recording both: what
// the local store names and prices, and every transaction it reports.
class CFakeProductList : public IIAPSystem, public IAPActionListener {
public:
    std::vector<SStoreProduct> products;
    std::map<int, std::string> prices;
    std::vector<std::string> events;
    CIAPProtocol* bound = nullptr;

    void BindPlatform(CIAPProtocol* platform) override {
        bound = platform;
        platform->SetListener(this);
    }
    void SetProductIdentifier(int productIndex, const std::string& identifier) override {
        for (SStoreProduct& product : products) {
            // An index that no entry has changes nothing; entries sharing an index are all
            // renamed, though FindProduct returns only the first.
            if (product.index == productIndex) product.identifier = identifier;
        }
    }
    int GetProductCount() const override { return static_cast<int>(products.size()); }
    const SStoreProduct* GetProductAt(int position) const override {
        return position >= 0 && position < GetProductCount() ? &products[static_cast<size_t>(position)]
                                                             : nullptr;
    }
    const SStoreProduct* FindProduct(int productIndex) const override {
        for (const SStoreProduct& product : products) {
            if (product.index == productIndex) return &product;
        }
        return nullptr;
    }
    const SStoreProduct* FindProductById(const std::string& identifier) const override {
        for (const SStoreProduct& product : products) {
            // An empty identifier matches nothing; otherwise asking for one would return the first
            // product not yet named.
            if (!identifier.empty() && product.identifier == identifier) return &product;
        }
        return nullptr;
    }
    void SetProductPriceText(int productIndex, const std::string& text) override {
        prices[productIndex] = text;
    }

    void OnTransactionUpdate(CIAPProtocol*, int productIndex, const std::string& payload, int state,
                             const std::string& receipt) override {
        // The receipt is reduced to present or absent: index 3, payload a, state 1 and no receipt
        // give update:3:a:1:-.
        events.push_back("update:" + std::to_string(productIndex) + ":" + payload + ":" +
                         std::to_string(state) + (receipt.empty() ? ":-" : ":receipt"));
    }
    void OnRestoreFinished(int failed) override { events.push_back("restored:" + std::to_string(failed)); }
};
