// "store.json" of arbitrary bytes in the writable folder, read as the local
// store's settings, and the same bytes sealed as its transaction file, then
// a store run on them: the kept transactions delivered again, products asked
// for, a purchase, its end and a restore.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakeProductList.h"
#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "platform/CInAppPurchase.h"
#include "platform/IAPHandler.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"
#include "save/CSaveContainer.h"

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
    const std::string kept = knFileUtils::GetInstance()->GetWritablePath(kStoreTransactionsFile);
    CSaveContainer::WriteFile(kept, data, size, CSaveContainer::kModeAes);
    knMainQueue queue;
    knNotificationCenter notifications;
    CFakeProductList products;
    products.products = {{1, ""}, {2, ""}, {3, ""}};
    CInAppPurchase store(&products, queue, notifications, settings, kept);
    products.BindPlatform(&store);
    store.RequestProducts(-1);
    queue.DrainAll();
    store.Purchase(2, "order");
    queue.DrainAll();
    store.FinishTransaction(2);
    store.Restore();
    queue.DrainAll();
    if (store.GetPendingIndex() != -1) __builtin_trap();
    return 0;
}
