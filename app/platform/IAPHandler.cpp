/*
 * Acts as the store behind CInAppPurchase: it answers product requests, decides payments by the
 * local settings and keeps transactions until the game finishes them. A product must have arrived
 * through RequestProductData before PurchaseProduct accepts it; the payment then gets a serial,
 * waits in the payment queue and is settled by a queued task. Paid transactions are written to the
 * transaction file before they are reported and are delivered again at the next start if still
 * unfinished. Failed ones are removed at once. Tasks find their transaction by serial, because the
 * payment queue may change before they run.
 */
#include "platform/IAPHandler.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

#include "base/knLog.h"
#include "file/knRegularFile.h"
#include "platform/CInAppPurchase.h"
#include "platform/knAlertView.h"
#include "platform/knMainQueue.h"
#include "save/CSaveContainer.h"

namespace {

// A store file is a few lines; anything this large is damage.
constexpr std::size_t kMaxStoreFileSize = 1u << 20;

struct SOutcomeRow {
    const char* name;
    SLocalStoreSettings::EOutcome outcome;
};

// The names are the values that the settings member "purchase" accepts.
constexpr SOutcomeRow kOutcomes[] = {
    {"purchased", SLocalStoreSettings::EOutcome::kPurchased},
    {"failed", SLocalStoreSettings::EOutcome::kFailed},
    {"cancelled", SLocalStoreSettings::EOutcome::kCancelled},
};

const rapidjson::Value* FindValue(const rapidjson::Value& object, const char* name) {
    // Membership is checked first because rapidjson's operator[] does not allow a missing name.
    // The pointer is valid only while the document lives.
    return object.HasMember(name) ? &object[name] : nullptr;
}

// "succeeds" or "fails"; anything else is damage.
bool ReadFails(const rapidjson::Value& document, const char* name, bool& fails) {
    const rapidjson::Value* member = FindValue(document, name);
    // A missing member is allowed and leaves the default standing.
    if (member == nullptr) return true;
    if (!member->IsString()) return false;
    const std::string value = member->GetString();
    if (value != "succeeds" && value != "fails") return false;
    fails = value == "fails";
    return true;
}

}  // namespace

// All or nothing: one member of the wrong type or with an unknown value discards the whole text,
// and the caller gets default settings with ok false. Missing members just keep their defaults,
// and unknown ones are ignored.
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
            // When a product is listed twice, the later price wins.
            settings.prices[price.name.GetString()] = price.value.GetString();
        }
    }
    ok = true;
    return settings;
}

SLocalStoreSettings SLocalStoreSettings::Load(const std::string& path) {
    if (path.empty()) return SLocalStoreSettings();
    std::string text;
    // A file that cannot be read gives the defaults without a warning; only text that was read and
    // then rejected is logged.
    if (!kn::ReadRegularFile(path, kMaxStoreFileSize, text)) return SLocalStoreSettings();
    bool ok = false;
    SLocalStoreSettings settings = Parse(text, ok);
    if (!ok) KN_LOG_WARNING("Store: %s is damaged, using the default store settings", path.c_str());
    return settings;
}

IAPHandler::IAPHandler(CInAppPurchase& owner, knMainQueue& queue, const SLocalStoreSettings& settings,
                       const std::string& transactionFile)
    : m_transactionFile(transactionFile), m_settings(settings), m_owner(owner), m_queue(queue) {
    // Must come first, as the loop below queues a delivery for each transaction found in the file.
    LoadTransactions();
    // As a platform store does: what was paid and never finished comes again.
    for (const STransaction& transaction : m_paymentQueue) {
        // Only the serial is captured: the task searches again when it runs, so a transaction
        // finished in the meantime is not delivered.
        const int serial = transaction.serial;
        m_queue.Post([this, serial] {
            for (const STransaction& kept : m_paymentQueue) {
                if (kept.serial != serial) continue;
                // Copies: the delivery may finish (and so remove) the transaction.
                const std::string identifier = kept.identifier;
                const std::string receipt = kept.receipt;
                m_owner.DeliverResult(0, identifier, receipt);
                // Leaves the loop right after the delivery, since the listener may have finished
                // the transaction and changed the queue being walked.
                return;
            }
        });
    }
}

namespace {

// The name, or the name with the first free number after it; empty when none is free.
std::string FreeAsideName(const std::string& name) {
    struct stat info {};
    for (int number = 0; number < 100; ++number) {
        const std::string candidate = number == 0 ? name : name + std::to_string(number);
        // Only "no such file" counts as free; any other error might hide an existing file. lstat
        // also sees a symbolic link whose target is gone. The names tried run from "x.bad" and
        // "x.bad1" to "x.bad99".
        if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) return candidate;
    }
    return std::string();
}

}  // namespace

void IAPHandler::LoadTransactions() {
    if (m_transactionFile.empty()) return;
    std::vector<unsigned char> plain;
    std::string reason;
    const auto read = CSaveContainer::ReadSaved(m_transactionFile, plain, CSaveContainer::kModeAes, reason);
    // A missing file is normal, as before the first paid purchase; every other failed read is
    // treated as damage below.
    if (read == CSaveContainer::EReadResult::kMissing) return;
    rapidjson::Document document;
    if (read == CSaveContainer::EReadResult::kRead) {
        document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(plain.data()),
                                                       plain.size());
    }
    // The tests run from left to right, each making the next one legal: the list is looked up only
    // in a parsed object that has it.
    const bool sound = read == CSaveContainer::EReadResult::kRead && !document.HasParseError() &&
                       document.IsObject() && document.HasMember("transactions") &&
                       document["transactions"].IsArray();
    if (!sound) {
        // It may hold paid orders: kept aside, and never written over (an
        // earlier damaged copy keeps its name too).
        const std::string aside = FreeAsideName(m_transactionFile + ".bad");
        // After the rename the original name is free, so this run can store its transactions as
        // usual.
        if (!aside.empty() && std::rename(m_transactionFile.c_str(), aside.c_str()) == 0) {
            KN_LOG_WARNING("Store: %s is damaged, kept as %s; no transaction is delivered again",
                           kStoreTransactionsFile, aside.c_str());
        } else {
            // From here on SaveTransactions refuses to write, which leaves the damaged file in
            // place; purchases of this run live in memory only.
            m_transactionsRefused = true;
            KN_LOG_WARNING("Store: %s is damaged and cannot be kept aside (%s); it is not written over",
                           kStoreTransactionsFile, std::strerror(errno));
        }
        return;
    }
    // The stored number also covers transactions already finished, so their serials are not used
    // again.
    if (document.HasMember("lastSerial") && document["lastSerial"].IsInt())
        m_lastSerial = document["lastSerial"].GetInt();
    const rapidjson::Value& list = document["transactions"];
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& item = list[i];
        // Each member is checked before it is read. One bad entry is skipped and the others still
        // load.
        if (!item.IsObject() || !item.HasMember("serial") || !item["serial"].IsInt() ||
            !item.HasMember("identifier") || !item["identifier"].IsString() || !item.HasMember("receipt") ||
            !item["receipt"].IsString()) {
            KN_LOG_WARNING("Store: a damaged transaction of %s is skipped", kStoreTransactionsFile);
            continue;
        }
        STransaction transaction;
        transaction.serial = item["serial"].GetInt();
        transaction.identifier = item["identifier"].GetString();
        transaction.receipt = item["receipt"].GetString();
        // The file holds paid transactions only, so the flag is not stored but set here.
        transaction.purchased = true;
        // New serials must lie above all loaded ones: with a stored last serial of 4 and an entry
        // numbered 6, the next purchase gets 7.
        m_lastSerial = std::max(m_lastSerial, transaction.serial);
        m_paymentQueue.push_back(std::move(transaction));
    }
}

// Rewrites the whole file from the payment queue, so it must be called after the queue or a
// purchased flag has changed.
void IAPHandler::SaveTransactions() const {
    if (m_transactionFile.empty()) return;
    if (m_transactionsRefused) {
        KN_LOG_WARNING("Store: %s is damaged and kept; the transactions of this run are not stored",
                       kStoreTransactionsFile);
        return;
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("lastSerial");
    writer.Int(m_lastSerial);
    writer.Key("transactions");
    writer.StartArray();
    for (const STransaction& transaction : m_paymentQueue) {
        // An unpaid transaction is left out: it ends with the run, and nothing is owed for it.
        if (!transaction.purchased) continue;
        writer.StartObject();
        writer.Key("serial");
        writer.Int(transaction.serial);
        writer.Key("identifier");
        writer.String(transaction.identifier.c_str());
        writer.Key("receipt");
        writer.String(transaction.receipt.c_str());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // A failed write is only logged; the transactions stay in memory and go out again with the
    // next save.
    if (!CSaveContainer::WriteFile(m_transactionFile, text.GetString(), text.GetSize(),
                                   CSaveContainer::kModeAes))
        KN_LOG_WARNING("Store: %s could not be written", kStoreTransactionsFile);
}

void IAPHandler::RequestProductData(const std::string& identifiers) {
    // One request at a time: a second one is dropped, not queued, until the first has been
    // answered or has failed.
    if (m_productsRequestPending) {
        KN_LOG_DEBUG("Store: a product request is pending, ignored");
        return;
    }
    // The set removes duplicates and empty pieces are skipped, so "a,,b,a" asks for a and b.
    std::set<std::string> wanted;
    std::stringstream stream(identifiers);
    for (std::string identifier; std::getline(stream, identifier, ',');) {
        if (!identifier.empty()) wanted.insert(identifier);
    }
    m_productIdentifiers = wanted;
    m_productsRequestPending = true;
    // The outcome is fixed when the request is made and travels with the task.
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
        // A product's own price comes first, then the default price. With neither, the identifier
        // is invalid and the product is left out.
        const auto price = m_settings.prices.find(identifier);
        if (price != m_settings.prices.end()) {
            products.push_back({identifier, price->second});
        } else if (!m_settings.defaultPrice.empty()) {
            products.push_back({identifier, m_settings.defaultPrice});
        } else {
            KN_LOG_INFO("Store: invalid product identifier %s", identifier.c_str());
        }
    }
    // Cleared before the early return and before the prices are handed out, so that no path leaves
    // later requests blocked.
    m_productsRequestPending = false;
    // An answer without products keeps the list of the previous one.
    if (products.empty()) return;
    // The new list replaces the old one and does not add to it: after a request for a single
    // product, PurchaseProduct knows only that product.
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
    // The price list doubles as the list of what can be bought.
    for (const SProduct& product : m_productArray) known = known || product.identifier == identifier;
    if (!known) {
        KN_LOG_INFO("Store: %s has not arrived from the store, no payment", identifier.c_str());
        return false;
    }
    const int serial = ++m_lastSerial;
    // The transaction starts unpaid and without a receipt; it is not saved until
    // CompleteTransaction marks it.
    m_paymentQueue.push_back({serial, identifier, false, std::string()});
    KN_LOG_DEBUG("Store: purchasing %s", identifier.c_str());
    // The payment is settled by a queued task, so PurchaseProduct returns before the result is
    // reported and true means only that the payment was accepted.
    m_queue.Post([this, serial] { OnTransactionUpdated(serial); });
    return true;
}

bool IAPHandler::HasTransactionFor(const std::string& identifier) const {
    // Unpaid and paid transactions both count, so a product stays blocked from the payment request
    // until it fails or is finished.
    for (const STransaction& transaction : m_paymentQueue) {
        if (transaction.identifier == identifier) return true;
    }
    return false;
}

void IAPHandler::OnTransactionUpdated(int serial) {
    for (STransaction& transaction : m_paymentQueue) {
        // If the serial is no longer in the queue, the loop ends without doing anything.
        if (transaction.serial != serial) continue;
        // Unlike the product request, the outcome is read from the settings when the task runs.
        switch (m_settings.purchase) {
            case SLocalStoreSettings::EOutcome::kPurchased:
                CompleteTransaction(transaction);
                break;
            case SLocalStoreSettings::EOutcome::kCancelled:
                FailTransaction(transaction, kErrorCancelled, "The payment was cancelled.");
                break;
            case SLocalStoreSettings::EOutcome::kFailed:
                FailTransaction(transaction, kErrorUnknown, "The local store declined the payment.");
                break;
        }
        // The handlers above may have removed the transaction, so neither it nor the loop's
        // iterator may be used after them.
        return;
    }
}

void IAPHandler::CompleteTransaction(STransaction& transaction) {
    // Unique across runs and devices, as a store's receipt is.
    static std::mt19937_64 random{std::random_device{}()};
    // Sixteen hex digits for the 64-bit number, zero-padded, and the terminator.
    char token[17];
    std::snprintf(token, sizeof(token), "%016llx", static_cast<unsigned long long>(random()));
    // Set before saving, because SaveTransactions skips whatever is not purchased.
    transaction.purchased = true;
    transaction.receipt = "local-receipt:" + transaction.identifier + ":" + token;
    // Kept before the game hears of it: a crash from here on delivers it again.
    SaveTransactions();
    // Copies: the delivery may finish (and so remove) the transaction.
    const std::string identifier = transaction.identifier;
    const std::string receipt = transaction.receipt;
    m_owner.DeliverResult(0, identifier, receipt);
}

void IAPHandler::FailTransaction(const STransaction& transaction, int errorCode,
                                 const std::string& description) {
    // Taken from the transaction up front, since the reference is dead once the entry is removed.
    const int serial = transaction.serial;
    // A cancellation is the player's own choice and shows no alert.
    if (errorCode != kErrorCancelled) {
        knAlertView::SharedAlertView().ShowUnanswered("Failed", description.c_str(), "OK");
    }
    // Removed before the report, so HasTransactionFor no longer finds it when the listener is
    // told. No save is needed, as an unpaid transaction is not in the file.
    RemoveTransaction(serial);
    // Cancelled becomes state 2 and any other error state 1. No identifier is passed on; the owner
    // falls back on its pending index when no product matches.
    m_owner.DeliverResult(errorCode == kErrorCancelled ? 2 : 1, std::string(), std::string());
}

void IAPHandler::RemoveTransaction(int serial) {
    for (auto it = m_paymentQueue.begin(); it != m_paymentQueue.end(); ++it) {
        if (it->serial == serial) {
            m_paymentQueue.erase(it);
            // Serials are unique, and the erased iterator must not be advanced.
            return;
        }
    }
}

void IAPHandler::FinishTransaction(const std::string& identifier) {
    for (auto it = m_paymentQueue.begin(); it != m_paymentQueue.end(); ++it) {
        if (it->identifier == identifier) {
            // Read before the erase, which destroys the entry. Only a paid transaction is in the
            // file, so only then is a rewrite needed.
            const bool kept = it->purchased;
            m_paymentQueue.erase(it);
            // Until this save the file still lists the purchase, so a run that ends before it
            // delivers the purchase again next time.
            if (kept) SaveTransactions();
            return;
        }
    }
}

void IAPHandler::RestoreCompletedTransactions() {
    // The game sells consumables only: the local store has nothing to restore.
    const bool fails = m_settings.restoreFails;
    // The answer is queued, so the owner's begin notification can go out before RestoreEnded
    // reports the end.
    m_queue.Post([this, fails] { m_owner.RestoreEnded(fails); });
}
