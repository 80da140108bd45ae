/*
 * Carries a purchase from the game to the local store and its result back. Purchase remembers one
 * product index and payload, then hands the product's identifier to the IAPHandler, whose queued
 * answer returns through DeliverResult to the listener and clears that pending state. Product
 * requests, restores and finishing pass through the same handler. Products are matched by
 * identifier, so the purchase system must have its identifiers before a result can find its
 * product.
 */
#include "platform/CInAppPurchase.h"

#include <cstdio>

#include "CKernel.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "platform/knMainQueue.h"
#include "platform/knNotificationCenter.h"

std::string StoreProductIdentifier(int productIndex) {
    // The 23 characters of the prefix, at most 11 of an int and the terminator fit; index 7 gives
    // "en.korvanix.tavorn.item7".
    char text[48];
    std::snprintf(text, sizeof(text), "en.korvanix.tavorn.item%d", productIndex);
    return text;
}

CInAppPurchase::CInAppPurchase(IIAPSystem* system, knMainQueue& queue, knNotificationCenter& notifications,
                               const SLocalStoreSettings& settings, const std::string& transactionFile)
    : m_system(system), m_notifications(notifications) {
    // This comes before the handler is made, because the handler's constructor queues stored
    // purchases whose delivery looks products up by identifier.
    GiveProductIdentifiers();
    m_handler = std::make_unique<IAPHandler>(*this, queue, settings, transactionFile);
}

IIAPSystem* CInAppPurchase::System() const {
    if (m_system != nullptr) return m_system;
    CKernel* kernel = CKernel::PeekInstance();
    // The result is null without a kernel, or when its system is not an IIAPSystem, so callers
    // check it at each use.
    return kernel != nullptr ? dynamic_cast<IIAPSystem*>(kernel->GetSystem("IAPSystem")) : nullptr;
}

void CInAppPurchase::GiveProductIdentifiers() {
    IIAPSystem* system = System();
    if (system == nullptr) return;
    // Product indices start at 1 and the last one is included.
    for (int index = 1; index <= kStoreProductCount; ++index) {
        system->SetProductIdentifier(index, StoreProductIdentifier(index));
    }
}

CInAppPurchase::~CInAppPurchase() = default;

CInAppPurchase* CInAppPurchase::GetInstance() {
    static std::unique_ptr<CInAppPurchase> instance;
    if (!instance) {
        knFileUtils* files = knFileUtils::GetInstance();
        const std::string path = files->GetWritablePath(kStoreSettingsFile);
        instance = std::make_unique<CInAppPurchase>(
            nullptr, knMainQueue::GetInstance(), knNotificationCenter::GetInstance(),
            SLocalStoreSettings::Load(path), files->GetWritablePath(kStoreTransactionsFile));
    }
    return instance.get();
}

void CInAppPurchase::RequestProducts(int productIndex) {
    IIAPSystem* system = System();
    if (system == nullptr) return;
    std::string identifiers;
    // A negative index asks for all products in one comma-separated list; otherwise the list holds
    // a single identifier.
    if (productIndex < 0) {
        const int count = system->GetProductCount();
        for (int i = 0; i < count; ++i) {
            const SStoreProduct* product = system->GetProductAt(i);
            if (product == nullptr || product->identifier.empty()) continue;
            identifiers += product->identifier;
            // The handler drops empty pieces, so a comma left behind by a skipped last product
            // does no harm.
            if (i + 1 < count) identifiers += ",";
        }
    } else {
        const SStoreProduct* product = system->FindProduct(productIndex);
        if (product == nullptr) return;
        identifiers = product->identifier;
    }
    m_handler->RequestProductData(identifiers);
}

bool CInAppPurchase::Purchase(int productIndex, const char* payload) {
    // One purchase runs at a time: -1 means none is pending, and DeliverResult sets it back.
    if (m_pendingIndex != -1) return false;
    m_pendingIndex = productIndex;
    m_payload = payload != nullptr ? payload : "";
    const SStoreProduct* product = System() != nullptr ? System()->FindProduct(productIndex) : nullptr;
    // The order matters: PurchaseProduct comes last because it queues a payment, while the checks
    // before it change nothing. An unfinished transaction for the same product blocks a second
    // purchase until FinishTransaction removes it.
    if (product != nullptr && m_handler->CanMakePayments() &&
        !m_handler->HasTransactionFor(product->identifier) &&
        m_handler->PurchaseProduct(product->identifier)) {
        m_notifications.Post(kInAppPurchaseBeginNotification);
        return true;
    }
    // A refused purchase must not leave the index set, or each later call would be turned away at
    // the top.
    ClearPending();
    return false;
}

void CInAppPurchase::Restore() {
    // With payments off, neither the begin nor the end notification of a restore is posted.
    if (!m_handler->CanMakePayments()) return;
    m_handler->RestoreCompletedTransactions();
    m_notifications.Post(kInAppRestoreBeginNotification);
}

void CInAppPurchase::FinishTransaction(int productIndex) {
    const SStoreProduct* product = System() != nullptr ? System()->FindProduct(productIndex) : nullptr;
    if (product != nullptr) m_handler->FinishTransaction(product->identifier);
}

void CInAppPurchase::SetPriceText(const std::string& identifier, const std::string& priceText) {
    const SStoreProduct* product = System() != nullptr ? System()->FindProductById(identifier) : nullptr;
    if (product != nullptr) System()->SetProductPriceText(product->index, priceText);
}

// State 0 is a purchase, 1 a failure and 2 a cancellation. The handler also calls this for
// purchases kept from an earlier run, which had no begin notification in this one.
void CInAppPurchase::DeliverResult(int state, const std::string& identifier, const std::string& receipt) {
    m_notifications.Post(kInAppPurchaseEndNotification);
    const SStoreProduct* product = System() != nullptr ? System()->FindProductById(identifier) : nullptr;
    if (m_listener != nullptr) {
        if (product != nullptr) {
            // The payload belongs to the pending product only; a purchase delivered again after a
            // restart finds index -1 and gets an empty payload.
            const std::string payload = product->index == m_pendingIndex ? m_payload : std::string();
            m_listener->OnTransactionUpdate(this, product->index, payload, state, receipt);
        } else if (state == 1 || state == 2) {
            // When no product matches, a failure or cancellation is reported against the pending
            // index: with 7 pending, a declined payment arrives as index 7, state 1.
            m_listener->OnTransactionUpdate(this, m_pendingIndex, std::string(), state, receipt);
        }
    }
    // Cleared last, since the calls above still read the index and the payload.
    ClearPending();
}

void CInAppPurchase::RestoreEnded(bool failed) {
    if (m_listener != nullptr) m_listener->OnRestoreFinished(failed ? 1 : 0);
    m_notifications.Post(kInAppRestoreEndNotification);
}
