/*
 * Carries a platform purchase from its start to the server's confirmation, and keeps the orders
 * that outlive a session. StartPurchase makes one order current, the store reports back through
 * OnTransactionUpdate, and the order is then sent at once or waits in m_waiting for OnUpdate. A
 * sent order stays in m_sent until OnEndRechargeResult matches the answer to it and confirms,
 * fails or removes it. m_orders alone owns the orders; the queues, m_current and m_byOrderNo hold
 * plain pointers into it, so deletions have to go through RemoveOrder or ClearOrders. Saved
 * records have to be read before the first BindPlatform, which queues only orders already in the
 * list.
 */
#include "CIAPSystem.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "CKernel.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "base/knLog.h"
#include "data/RewardTables.h"
#include "ports/INetworkSystem.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "purchase/CEntityPurchase.h"
#include "systems/CTextSystem.h"

namespace {

namespace pb = Game::ProtoBuf;

// Rows of higher types are bought with medals, not through the platform.
constexpr int kHighestPlatformType = 9;

// Built on the first call and shared by the free functions below, so texts can be set without a
// CIAPSystem; Exit empties it.
std::map<int, std::string>& PriceTexts() {
    static std::map<int, std::string> texts;
    return texts;
}

// Splits the reports in OnTransactionUpdate: true leads to a sending to the server, false ends the
// order.
bool CarriesReceipt(int state) { return state == 0 || state == 3 || state == 4; }

// Searches the whole table, so it also finds rows that BuildProductList leaves out. Null without a
// kernel, data system or matching row.
const SPaySetting* FindPayRow(CKernel* kernel, int id) {
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List) {
        if (row->Id == id) return row;
    }
    return nullptr;
}

// One row per saved status: the state and flags an order is read back with.
struct SStatusRow {
    pb::LocalOrderArgs::StatusEnum status;
    int state;
    bool paid;
    bool reported;
};

// An order saved while sent has no row of its own: it comes back as kOrderPaid and can be sent
// again. ReadPurchaseRecords takes the second row for a status not listed here, so the order of
// the rows matters.
constexpr SStatusRow kStatusRows[] = {
    {pb::LocalOrderArgs::Finished, SIAPOrder::kOrderConfirmed, true, false},
    {pb::LocalOrderArgs::Unfinished, SIAPOrder::kOrderPaid, true, true},
    {pb::LocalOrderArgs::Unkonwn, SIAPOrder::kOrderPaid, false, false},
};

}  // namespace

// ---- Price texts ----

void SetProductPriceText(int id, const std::string& text) { PriceTexts()[id] = text; }

// A text that was set wins, even an empty one; then the text system is asked, with id 12 giving
// the key "iap_money_12"; otherwise the result is empty.
std::string GetProductPriceText(int id) {
    const auto found = PriceTexts().find(id);
    if (found != PriceTexts().end()) return found->second;
    char key[32];
    std::snprintf(key, sizeof(key), "iap_money_%d", id);
    CKernel* kernel = CKernel::PeekInstance();
    const CTextSystem* text = kernel != nullptr ? kernel->GetTextSystem() : nullptr;
    if (text == nullptr || !text->HasString(key)) return std::string();
    const char* value = text->GetString(key);
    return value != nullptr ? value : std::string();
}

void ClearProductPriceTexts() { PriceTexts().clear(); }

// Returns no result: the server's answer reaches the order later, through OnEndRechargeResult.
void SendEndRecharge(CKernel* kernel, const std::string& orderNo, const std::string& receipt,
                     IScene* receiver) {
    if (kernel == nullptr) return;
    PayCenter::EndRechargeArgs args;
    args.set_orderno(orderNo);
    args.set_receiptdata(receipt);
    kernel->SendRequest(CIAPSystem::kCommandEndRecharge, &args, receiver, false);
}

// ---- Life cycle ----

bool CIAPSystem::Init(CKernel* kernel) {
    m_kernel = kernel;
    BuildProductList();
    return true;
}

// Drops the orders without writing them, so WritePurchaseRecords has to run earlier for them to be
// kept.
bool CIAPSystem::Exit(CKernel* /*kernel*/) {
    ClearProducts();
    ClearOrders();
    ClearProductPriceTexts();
    return true;
}

void CIAPSystem::ClearProducts() { m_products.clear(); }

// Clears the queues, the current order and the index along with the owning list, since their
// pointers would otherwise dangle.
void CIAPSystem::ClearOrders() {
    m_waiting.clear();
    m_sent.clear();
    m_current = nullptr;
    m_byOrderNo.clear();
    m_orders.clear();
}

// Rows of type 9 are kept and rows of type 10 are skipped. A product keeps the address of its
// table row, not a copy, and has no identifier until SetProductIdentifier supplies one.
void CIAPSystem::BuildProductList() {
    ClearProducts();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    std::vector<const SPaySetting*> offered;
    GetPaySettings(*data, -1, offered);
    for (const SPaySetting* row : offered) {
        if (row->Type > kHighestPlatformType) continue;
        auto product = std::make_unique<SIAPProduct>();
        product->index = row->Id;
        product->setting = row;
        m_products.push_back(std::move(product));
    }
}

void CIAPSystem::OnUpdate(CKernel* kernel, float /*dt*/) {
    // Sends at most one order per update. While the stack is busy or the logo scene is on top, the
    // order keeps its place at the front.
    if (m_waiting.empty() || !CUserSystem::IsStackIdle(kernel)) return;
    const IScene* top = kernel->GetSceneManager()->GetTopScene();
    if (top->GetSceneName() == "SceneLogo") return;
    SIAPOrder* order = m_waiting.front();
    m_waiting.pop_front();
    Send(order);
}

// ---- Products ----

void CIAPSystem::BindPlatform(CIAPProtocol* platform) {
    // Has to be worked out before m_platform is overwritten. Only the step from no platform to one
    // queues old orders; swapping one platform for another does not.
    const bool first = m_platform == nullptr && platform != nullptr;
    const bool resend = first && platform->StoresPendingOrders() != 0;
    m_platform = platform;
    if (platform != nullptr) platform->SetListener(this);
    if (!resend) return;
    for (const std::unique_ptr<SIAPOrder>& order : m_orders) {
        SIAPOrder* kept = order.get();
        // Orders in kOrderSent still await an answer and are left alone. The search keeps an order
        // that already waits from being queued twice.
        if (kept->state == SIAPOrder::kOrderPaid &&
            std::find(m_waiting.begin(), m_waiting.end(), kept) == m_waiting.end()) {
            m_waiting.push_back(kept);
        }
    }
}

// Takes a place in the list, not a product index: with products 5 and 8 in that order, position 1
// gives product 8.
const SStoreProduct* CIAPSystem::GetProductAt(int position) const {
    if (position < 0 || position >= GetProductCount()) return nullptr;
    return m_products[static_cast<size_t>(position)].get();
}

const SStoreProduct* CIAPSystem::FindProduct(int productIndex) const {
    for (const std::unique_ptr<SIAPProduct>& product : m_products) {
        if (product->index == productIndex) return product.get();
    }
    return nullptr;
}

const SStoreProduct* CIAPSystem::FindProductById(const std::string& identifier) const {
    return FindProductByIdentifier(identifier);
}

const SIAPProduct* CIAPSystem::FindProductByIdentifier(const std::string& identifier) const {
    // Products start without an identifier, so an empty search would otherwise match the first one
    // not yet named.
    if (identifier.empty()) return nullptr;
    for (const std::unique_ptr<SIAPProduct>& product : m_products) {
        if (product->identifier == identifier) return product.get();
    }
    return nullptr;
}

void CIAPSystem::SetProductIdentifier(int productIndex, const std::string& identifier) {
    for (const std::unique_ptr<SIAPProduct>& product : m_products) {
        if (product->index == productIndex) {
            product->identifier = identifier;
            return;
        }
    }
}

void CIAPSystem::SetProductPriceText(int productIndex, const std::string& text) {
    ::SetProductPriceText(productIndex, text);
}

// ---- The order list ----

SIAPOrder* CIAPSystem::AppendOrder(const std::string& orderNo) {
    // The list holds pointers, so an order's address stays the same when the vector grows, and the
    // queues can keep it.
    m_orders.push_back(std::make_unique<SIAPOrder>());
    SIAPOrder* order = m_orders.back().get();
    order->OrderNo = orderNo;
    // emplace leaves an existing entry alone, so with a repeated number the first order stays the
    // one FindOrder returns. Orders without a number are not indexed.
    if (!orderNo.empty()) m_byOrderNo.emplace(orderNo, order);
    return order;
}

// Reuses the order that has this number, or appends one; an empty number appends a new order on
// each call. Paid, Reported and the queues are left as they were, so callers set those themselves.
SIAPOrder* CIAPSystem::PutOrder(const std::string& orderNo, int itemId, const std::string& receipt,
                                int state) {
    SIAPOrder* order = FindOrder(orderNo);
    if (order == nullptr) order = AppendOrder(orderNo);
    order->ItemId = itemId;
    order->ReceiptData = receipt;
    order->state = state;
    return order;
}

SIAPOrder* CIAPSystem::FindOrder(const std::string& orderNo) const {
    if (orderNo.empty()) return nullptr;
    const auto found = m_byOrderNo.find(orderNo);
    return found != m_byOrderNo.end() ? found->second : nullptr;
}

// Called before an order is queued or sent again, so that it stands in the queues only once.
void CIAPSystem::Unqueue(SIAPOrder* order) {
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), order), m_waiting.end());
    m_sent.erase(std::remove(m_sent.begin(), m_sent.end(), order), m_sent.end());
}

void CIAPSystem::RemoveOrder(SIAPOrder* order) {
    // Compares addresses only, so a pointer that is not in the list is ignored. After a removal
    // the caller's pointer is dead.
    const auto at =
        std::find_if(m_orders.begin(), m_orders.end(),
                     [order](const std::unique_ptr<SIAPOrder>& held) { return held.get() == order; });
    if (at == m_orders.end()) return;
    // No queue and no current order may point at a deleted order.
    Unqueue(order);
    if (m_current == order) m_current = nullptr;
    const auto indexed = m_byOrderNo.find(order->OrderNo);
    // With two orders numbered A1, removing the first passes the index to the second, while
    // removing the second leaves the index alone.
    const bool wasIndexed = indexed != m_byOrderNo.end() && indexed->second == order;
    if (wasIndexed) m_byOrderNo.erase(indexed);
    // Copied because the erase below deletes the order that holds the string.
    const std::string orderNo = order->OrderNo;
    m_orders.erase(at);
    if (!wasIndexed || orderNo.empty()) return;
    // A read file may hold the number twice: the next order with it takes the index.
    for (const std::unique_ptr<SIAPOrder>& held : m_orders) {
        if (held->OrderNo == orderNo) {
            m_byOrderNo.emplace(orderNo, held.get());
            return;
        }
    }
}

// ---- The purchase ----

void CIAPSystem::StartPurchase(int productId, const std::string& orderNo) {
    // Only one purchase runs at a time: while m_current is set, a new start is dropped without
    // notice.
    if (m_current != nullptr || FindProduct(productId) == nullptr || m_platform == nullptr) return;
    // A known number is reset in place: its old receipt goes here and its flags just below, so
    // nothing from an earlier attempt counts as payment.
    SIAPOrder* order = PutOrder(orderNo, productId, std::string(), SIAPOrder::kOrderCreated);
    order->Paid = false;
    order->Reported = false;
    // A number the list knew may still be queued.
    Unqueue(order);
    m_current = order;
    // Signed out, the user system's sign-in answers later with
    // ResumePurchase or CancelPendingSignIn.
    if (m_platform->RequiresSignIn() != 0) {
        auto* users =
            m_kernel != nullptr ? dynamic_cast<CUserSystem*>(m_kernel->GetSystem("UserSystem")) : nullptr;
        if (users != nullptr && !users->SignInForPurchase()) return;
    }
    ContinuePurchase();
}

void CIAPSystem::ContinuePurchase() {
    SIAPOrder* order = m_current;
    // Only an order still in kOrderCreated goes to the store, so a second ResumePurchase does not
    // buy again.
    if (order == nullptr || order->state != SIAPOrder::kOrderCreated || m_platform == nullptr) return;
    if (m_platform->Purchase(order->ItemId, order->OrderNo.c_str())) {
        order->state = SIAPOrder::kOrderPurchasing;
    } else {
        // The store refused at once, so no report will end this order; removing it lets the next
        // purchase start.
        RemoveOrder(order);
        m_current = nullptr;
    }
}

void CIAPSystem::ResumePurchase() { ContinuePurchase(); }

void CIAPSystem::CancelPendingSignIn() {
    // An order the store already has stays in the list and only stops being current; a later
    // report still finds it by its number.
    if (m_current != nullptr && m_current->state == SIAPOrder::kOrderCreated) RemoveOrder(m_current);
    m_current = nullptr;
}

// The order has to be out of m_waiting and hold its receipt by now. It stays in m_sent until
// TakeAnsweredOrder takes it out.
void CIAPSystem::Send(SIAPOrder* order) {
    m_sent.push_back(order);
    order->state = SIAPOrder::kOrderSent;
    SendEndRecharge(m_kernel, order->OrderNo, order->ReceiptData, nullptr);
}

void CIAPSystem::OnTransactionUpdate(CIAPProtocol* /*source*/, int productId, const std::string& orderNo,
                                     int state, const std::string& receipt) {
    if (FindProduct(productId) == nullptr) return;
    if (!CarriesReceipt(state)) {
        // A failure without a number ends the current purchase. A failure for B while A is current
        // leaves A alone and removes B, unless B is already confirmed.
        if (m_current != nullptr && (m_current->OrderNo == orderNo || orderNo.empty())) {
            RemoveOrder(m_current);
            m_current = nullptr;
        } else if (SIAPOrder* named = FindOrder(orderNo)) {
            if (named->state != SIAPOrder::kOrderConfirmed) RemoveOrder(named);
        }
        return;
    }
    SIAPOrder* order = nullptr;
    // Product and number must both match. Other reports, such as a purchase delivered again after
    // a restart, update the order with that number or create one. A matched order stays current
    // until the server answers.
    if (m_current != nullptr && m_current->ItemId == productId && m_current->OrderNo == orderNo) {
        order = m_current;
        order->ReceiptData = receipt;
        order->state = SIAPOrder::kOrderPaid;
    } else {
        order = PutOrder(orderNo, productId, receipt, SIAPOrder::kOrderPaid);
    }
    // Only state 0 counts as paid. States 3 and 4 leave Paid false, so such an order is saved as
    // Unkonwn unless it is confirmed first.
    order->Paid = state == 0;
    order->Reported = true;
    // Reported again: it goes once, with this receipt.
    Unqueue(order);
    const INetworkSystem* network = m_kernel != nullptr ? m_kernel->GetNetwork() : nullptr;
    // While a request is running the order waits for OnUpdate; without a network object it is sent
    // directly.
    if (network != nullptr && network->IsRequesting()) {
        m_waiting.push_back(order);
    } else {
        Send(order);
    }
}

SIAPOrder* CIAPSystem::TakeAnsweredOrder() {
    if (m_sent.empty()) return nullptr;
    const INetworkSystem* network = m_kernel != nullptr ? m_kernel->GetNetwork() : nullptr;
    const std::string* body = network != nullptr ? network->GetAnsweredBody() : nullptr;
    PayCenter::EndRechargeArgs answered;
    // Without an answered body there is nothing to match, so the order sent longest ago is taken.
    auto taken = m_sent.begin();
    if (body != nullptr) {
        // By order number, not by sending order: a reply that never came must
        // not make the next one confirm the wrong order.
        if (!answered.ParseFromString(*body)) return nullptr;
        // Number and receipt together come first, because a read file may hold one number twice
        // with different receipts. The number alone decides only when no receipt fits.
        taken = std::find_if(m_sent.begin(), m_sent.end(), [&answered](const SIAPOrder* order) {
            return order->OrderNo == answered.orderno() && order->ReceiptData == answered.receiptdata();
        });
        if (taken == m_sent.end()) {
            taken = std::find_if(m_sent.begin(), m_sent.end(), [&answered](const SIAPOrder* order) {
                return order->OrderNo == answered.orderno();
            });
        }
        if (taken == m_sent.end()) return nullptr;
    }
    // The pointer is read first because the erase makes the iterator invalid. The order itself
    // stays in m_orders.
    SIAPOrder* order = *taken;
    m_sent.erase(taken);
    return order;
}

void CIAPSystem::Confirm(SIAPOrder* order) {
    if (m_kernel != nullptr) {
        ISceneManager* manager = m_kernel->GetSceneManager();
        m_kernel->SendRequest(kCommandGetAccountInfo, nullptr,
                              manager != nullptr ? manager->GetTopScene() : nullptr, false);
    }
    order->state = SIAPOrder::kOrderConfirmed;
    // Reached only after the server's answer, so a store that keeps unfinished transactions can
    // deliver this one again until then. The store is told the product, not the order number.
    if (m_platform != nullptr) m_platform->FinishTransaction(order->ItemId);
    const SPaySetting* row = FindPayRow(m_kernel, order->ItemId);
    auto* actions = m_kernel != nullptr
                        ? dynamic_cast<CUserActionSystem*>(m_kernel->GetSystem("UserActionSystem"))
                        : nullptr;
    // A missing table row or action system skips only this report; the order stays confirmed.
    if (row != nullptr && actions != nullptr)
        actions->PostPurchaseAction(order->ItemId, static_cast<int>(row->Rmb));
}

// An answer that matches no sent order changes nothing. kResultAccomplished confirms just as
// kResultOk does.
void CIAPSystem::OnEndRechargeResult(int kind) {
    SIAPOrder* order = TakeAnsweredOrder();
    if (order == nullptr) return;
    if (kind == kResultOk || kind == kResultAccomplished) Confirm(order);
    // Any kind of answer frees the current slot, and the comparison is by product, not number. It
    // has to come before the refusal branch, which may delete the order.
    if (m_current != nullptr && m_current->ItemId == order->ItemId) m_current = nullptr;
    // A failed order is in neither queue now, but stays in the list. If it is saved, it is written
    // by its Paid flag and read back as kOrderPaid.
    if (kind == kResultRequestFailed) order->state = SIAPOrder::kOrderFailed;
    if (kind == kResultRefused) {
        // True for orders read back as Unkonwn that the store has not reported since; a refusal
        // drops them. Paid or reported ones are kept as failed.
        if (!order->Paid && !order->Reported) {
            RemoveOrder(order);
        } else {
            order->state = SIAPOrder::kOrderFailed;
        }
    }
}

// Returns false for an order already sent or confirmed, which needs no second sending. An order
// already waiting still gives true but is not queued twice.
bool CIAPSystem::QueueIncompleteOrder(int itemId, const std::string& orderNo) {
    SIAPOrder* order = FindOrder(orderNo);
    if (order == nullptr) {
        order = PutOrder(orderNo, itemId, std::string(), SIAPOrder::kOrderPaid);
    } else if (order->state == SIAPOrder::kOrderSent || order->state == SIAPOrder::kOrderConfirmed) {
        return false;
    }
    order->Paid = true;
    order->Reported = true;
    if (std::find(m_waiting.begin(), m_waiting.end(), order) == m_waiting.end()) m_waiting.push_back(order);
    return true;
}

// ---- "prd.sav" ----

void CIAPSystem::WritePurchaseRecords(pb::PurchaseRecordArgs* record) const {
    // A store that keeps its own unfinished orders delivers them again, so only confirmed ones are
    // written. With no platform bound, the others are written too.
    const bool confirmedOnly = m_platform != nullptr && m_platform->StoresPendingOrders() == 0;
    for (const std::unique_ptr<SIAPOrder>& order : m_orders) {
        // A created order has not been accepted by the store, so there is nothing to recover.
        if (order->state == SIAPOrder::kOrderCreated) continue;
        const bool confirmed = order->state == SIAPOrder::kOrderConfirmed;
        if (confirmedOnly && !confirmed) continue;
        pb::LocalOrderArgs* written = record->add_orders();
        written->set_itemid(order->ItemId);
        written->set_orderno(order->OrderNo);
        written->set_receiptdata(order->ReceiptData);
        // An order still in kOrderPurchasing has Paid false after StartPurchase, so it is written
        // as Unkonwn; a failed but paid one becomes Unfinished.
        written->set_status(confirmed     ? pb::LocalOrderArgs::Finished
                            : order->Paid ? pb::LocalOrderArgs::Unfinished
                                          : pb::LocalOrderArgs::Unkonwn);
    }
}

void CIAPSystem::ReadPurchaseRecords(const pb::PurchaseRecordArgs& record) {
    // The queues and the current order go with the orders they point at.
    ClearOrders();
    for (const pb::LocalOrderArgs& read : record.orders()) {
        const SStatusRow* row = &kStatusRows[1];
        for (const SStatusRow& candidate : kStatusRows) {
            if (candidate.status == read.status()) row = &candidate;
        }
        // Appends rather than calling PutOrder, so two records with the same number stay two
        // orders.
        SIAPOrder* order = AppendOrder(read.orderno());
        order->ItemId = read.itemid();
        order->ReceiptData = read.receiptdata();
        order->state = row->state;
        order->Paid = row->paid;
        order->Reported = row->reported;
    }
    KN_LOG_DEBUG("Purchases: %d orders read", static_cast<int>(m_orders.size()));
}

// Only hands the product to the purchase entity, which takes it from there. False when the system,
// the entity or the product is missing; otherwise the entity's own answer.
bool BeginPlatformPurchase(CKernel* kernel, int productId) {
    auto* iap = kernel != nullptr ? dynamic_cast<CIAPSystem*>(kernel->GetSystem("IAPSystem")) : nullptr;
    auto* purchase =
        kernel != nullptr ? dynamic_cast<CEntityPurchase*>(kernel->GetEntity("Purchase")) : nullptr;
    const SStoreProduct* product = iap != nullptr ? iap->FindProduct(productId) : nullptr;
    if (purchase == nullptr || product == nullptr) return false;
    return purchase->BeginMoneyPurchase(productId, product->identifier);
}
