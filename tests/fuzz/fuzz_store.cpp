// "store.json" of arbitrary bytes in the writable folder, read as the local
// store's settings, then a store run on them: products asked for, a purchase,
// its end and a restore.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "platform/CInAppPurchase.h"
#include "platform/IAPHandler.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"

namespace {

// The game's product list: three products the store names.
class CProducts : public IIAPSystem, public IAPActionListener {
public:
    std::vector<SStoreProduct> products{{1, ""}, {2, ""}, {3, ""}};

    void BindPlatform(CIAPProtocol* platform) override { platform->SetListener(this); }
    void SetProductIdentifier(int productIndex, const std::string& identifier) override {
        for (SStoreProduct& product : products) {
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
            if (!identifier.empty() && product.identifier == identifier) return &product;
        }
        return nullptr;
    }
    void SetProductPriceText(int, const std::string&) override {}
    void OnTransactionUpdate(CIAPProtocol*, int, const std::string&, int, const std::string&) override {}
    void OnRestoreFinished(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    char pattern[] = "/tmp/mf_fuzz_store_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    knFileUtilsLinux::SetWritableRoot(pattern);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = knFileUtils::GetInstance()->GetWritablePath(kStoreSettingsFile);
    if (path.empty() || !kn::WriteFileAtomic(path, data, size)) __builtin_trap();
    const SLocalStoreSettings settings = SLocalStoreSettings::Load(path);
    knMainQueue queue;
    knNotificationCenter notifications;
    CProducts products;
    CInAppPurchase store(&products, queue, notifications, settings);
    products.BindPlatform(&store);
    store.RequestProducts(-1);
    queue.DrainAll();
    store.Purchase(2, "order");
    queue.DrainAll();
    store.Finish(2);
    store.Restore();
    queue.DrainAll();
    if (store.GetPendingIndex() != -1) __builtin_trap();
    return 0;
}
