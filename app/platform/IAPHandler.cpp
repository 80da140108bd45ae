#include "platform/IAPHandler.h"

#include <rapidjson/document.h>

#include <sstream>

#include "base/knLog.h"
#include "file/knRegularFile.h"
#include "platform/CInAppPurchase.h"
#include "platform/knAlertView.h"
#include "platform/knMainQueue.h"

namespace {

// A store file is a few lines; anything this large is damage.
constexpr std::size_t kMaxStoreFileSize = 1u << 20;

struct SOutcomeRow {
    const char* name;
    SLocalStoreSettings::EOutcome outcome;
};

constexpr SOutcomeRow kOutcomes[] = {
    {"purchased", SLocalStoreSettings::EOutcome::kPurchased},
    {"failed", SLocalStoreSettings::EOutcome::kFailed},
    {"cancelled", SLocalStoreSettings::EOutcome::kCancelled},
};

const rapidjson::Value* FindValue(const rapidjson::Value& object, const char* name) {
    return object.HasMember(name) ? &object[name] : nullptr;
}

// "succeeds" or "fails"; anything else is damage.
bool ReadFails(const rapidjson::Value& document, const char* name, bool& fails) {
    const rapidjson::Value* member = FindValue(document, name);
    if (member == nullptr) return true;
    if (!member->IsString()) return false;
    const std::string value = member->GetString();
    if (value != "succeeds" && value != "fails") return false;
    fails = value == "fails";
    return true;
}

}  // namespace

SLocalStoreSettings SLocalStoreSettings::Parse(const std::string& text, bool& ok) {
    SLocalStoreSettings settings;
    ok = false;
    rapidjson::Document document;
    // Iterative: a deeply nested file must not run the parser out of stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return SLocalStoreSettings();
    if (const rapidjson::Value* member = FindValue(document, "canMakePayments")) {
        if (!member->IsBool()) return SLocalStoreSettings();
        settings.canMakePayments = member->GetBool();
    }
    if (const rapidjson::Value* member = FindValue(document, "purchase")) {
        if (!member->IsString()) return SLocalStoreSettings();
        const std::string value = member->GetString();
        bool known = false;
        for (const SOutcomeRow& row : kOutcomes) {
            if (value == row.name) {
                settings.purchase = row.outcome;
                known = true;
            }
        }
        if (!known) return SLocalStoreSettings();
    }
    if (!ReadFails(document, "productsRequest", settings.productsRequestFails) ||
        !ReadFails(document, "restore", settings.restoreFails)) {
        return SLocalStoreSettings();
    }
    if (const rapidjson::Value* member = FindValue(document, "defaultPrice")) {
        if (!member->IsString()) return SLocalStoreSettings();
        settings.defaultPrice = member->GetString();
    }
    if (const rapidjson::Value* member = FindValue(document, "prices")) {
        if (!member->IsObject()) return SLocalStoreSettings();
        // By index: clang in C++20 finds rapidjson's iterator comparison ambiguous.
        for (rapidjson::SizeType i = 0; i < member->MemberCount(); ++i) {
            const auto& price = member->MemberBegin()[i];
            if (!price.value.IsString()) return SLocalStoreSettings();
            settings.prices[price.name.GetString()] = price.value.GetString();
        }
    }
    ok = true;
    return settings;
}

SLocalStoreSettings SLocalStoreSettings::Load(const std::string& path) {
    if (path.empty()) return SLocalStoreSettings();
    std::string text;
    if (!kn::ReadRegularFile(path, kMaxStoreFileSize, text)) return SLocalStoreSettings();
    bool ok = false;
    SLocalStoreSettings settings = Parse(text, ok);
    if (!ok) KN_LOG_WARNING("Store: %s is damaged, using the default store settings", path.c_str());
    return settings;
}

IAPHandler::IAPHandler(CInAppPurchase& owner, knMainQueue& queue, const SLocalStoreSettings& settings)
    : m_settings(settings), m_owner(owner), m_queue(queue) {}

void IAPHandler::RequestProductData(const std::string& identifiers) {
    if (m_productsRequestPending) {
        KN_LOG_DEBUG("Store: a product request is pending, ignored");
        return;
    }
    std::set<std::string> wanted;
    std::stringstream stream(identifiers);
    for (std::string identifier; std::getline(stream, identifier, ',');) {
        if (!identifier.empty()) wanted.insert(identifier);
    }
    m_productIdentifiers = wanted;
    m_productsRequestPending = true;
    const bool fails = m_settings.productsRequestFails;
    m_queue.Post([this, wanted, fails] {
        if (fails) {
            OnProductsRequestFailed();
        } else {
            OnProductsResponse(wanted);
        }
    });
}

void IAPHandler::OnProductsResponse(const std::set<std::string>& identifiers) {
    std::vector<SProduct> products;
    for (const std::string& identifier : identifiers) {
        const auto price = m_settings.prices.find(identifier);
        if (price != m_settings.prices.end()) {
            products.push_back({identifier, price->second});
        } else if (!m_settings.defaultPrice.empty()) {
            products.push_back({identifier, m_settings.defaultPrice});
        } else {
            KN_LOG_INFO("Store: invalid product identifier %s", identifier.c_str());
        }
    }
    m_productsRequestPending = false;
    if (products.empty()) return;
    m_productArray = products;
    for (const SProduct& product : m_productArray)
        m_owner.SetPriceText(product.identifier, product.priceText);
}

void IAPHandler::OnProductsRequestFailed() {
    KN_LOG_WARNING("Store: the product request failed");
    // A failed request must not block every later one.
    m_productsRequestPending = false;
}

bool IAPHandler::PurchaseProduct(const std::string& identifier) {
    bool known = false;
    for (const SProduct& product : m_productArray) known = known || product.identifier == identifier;
    if (!known) {
        KN_LOG_INFO("Store: %s has not arrived from the store, no payment", identifier.c_str());
        return false;
    }
    const int serial = ++m_lastSerial;
    m_paymentQueue.push_back({serial, identifier, false});
    KN_LOG_DEBUG("Store: purchasing %s", identifier.c_str());
    m_queue.Post([this, serial] { OnTransactionUpdated(serial); });
    return true;
}

bool IAPHandler::HasTransactionFor(const std::string& identifier) const {
    for (const STransaction& transaction : m_paymentQueue) {
        if (transaction.identifier == identifier) return true;
    }
    return false;
}

void IAPHandler::OnTransactionUpdated(int serial) {
    for (STransaction& transaction : m_paymentQueue) {
        if (transaction.serial != serial) continue;
        switch (m_settings.purchase) {
            case SLocalStoreSettings::EOutcome::kPurchased:
                transaction.purchased = true;
                CompleteTransaction(transaction);
                break;
            case SLocalStoreSettings::EOutcome::kCancelled:
                FailTransaction(transaction, kErrorCancelled, "The payment was cancelled.");
                break;
            case SLocalStoreSettings::EOutcome::kFailed:
                FailTransaction(transaction, kErrorUnknown, "The local store declined the payment.");
                break;
        }
        return;
    }
}

void IAPHandler::CompleteTransaction(const STransaction& transaction) {
    const std::string receipt =
        "local-receipt:" + transaction.identifier + ":" + std::to_string(transaction.serial);
    // A copy: the delivery may finish (and so remove) the transaction.
    const std::string identifier = transaction.identifier;
    m_owner.DeliverResult(0, identifier, receipt);
}

void IAPHandler::FailTransaction(const STransaction& transaction, int errorCode,
                                 const std::string& description) {
    const int serial = transaction.serial;
    if (errorCode != kErrorCancelled) {
        knAlertView::SharedAlertView().ShowUnanswered("Failed", description.c_str(), "OK");
    }
    RemoveTransaction(serial);
    m_owner.DeliverResult(errorCode == kErrorCancelled ? 2 : 1, std::string(), std::string());
}

void IAPHandler::RemoveTransaction(int serial) {
    for (auto it = m_paymentQueue.begin(); it != m_paymentQueue.end(); ++it) {
        if (it->serial == serial) {
            m_paymentQueue.erase(it);
            return;
        }
    }
}

void IAPHandler::FinishTransaction(const std::string& identifier) {
    for (auto it = m_paymentQueue.begin(); it != m_paymentQueue.end(); ++it) {
        if (it->identifier == identifier) {
            m_paymentQueue.erase(it);
            return;
        }
    }
}

void IAPHandler::RestoreCompletedTransactions() {
    // The game sells consumables only: the local store has nothing to restore.
    const bool fails = m_settings.restoreFails;
    m_queue.Post([this, fails] { m_owner.RestoreEnded(fails); });
}
