/*
 * Counts what the player has bought, per product and per day, and turns purchases into goods for
 * the corps. Medal purchases are checked, paid and granted here in one call. Money purchases are
 * only requested here; their goods come when the account's totals are applied and compared with
 * the stored counters. Both ways save the profile and then raise the purchase event. The day
 * counters are renewed from the update loop once the server's time is known.
 */
#include "purchase/CEntityPurchase.h"

#include <algorithm>
#include <set>
#include <vector>

#include "CKernel.h"
#include "PayCenter.pb.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IActivities.h"
#include "ports/ISceneManager.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr int kMedalReward = 1;
// The screens over which a credited purchase shows what it brought.
constexpr const char* kStoreScene = "ScenePurchase";
constexpr const char* kItemShopScene = "SceneItemShop";

// The server's time once known; -1 before.
int64_t ServerNow(const CKernel* kernel) {
    if (kernel == nullptr || !kernel->IsSynchronised()) return -1;
    return static_cast<int64_t>(kernel->GetCurrentTime());
}

}  // namespace

// The kernel has to be stored first, because ResetCounters reaches the pay table through it.
bool CEntityPurchase::Init(CKernel* kernel) {
    m_kernel = kernel;
    ResetCounters();
    return true;
}

bool CEntityPurchase::Exit(CKernel* /*kernel*/) { return true; }

// Until the kernel is synchronised the time is -1 and no day counter is touched.
void CEntityPurchase::OnUpdate(CKernel* kernel, float /*dt*/) {
    const int64_t now = ServerNow(kernel);
    if (now >= 0) RefreshDayWindows(now);
}

const SPaySetting* CEntityPurchase::FindRow(int productId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List) {
        if (row->Id == productId) return row;
    }
    return nullptr;
}

// Makes a zero counter for each product in the table. Load, RefreshDayWindows and
// ApplyAccountTotals skip ids without a counter, so this has to run before them. Without the
// tables the map stays empty.
void CEntityPurchase::ResetCounters() {
    m_bought.clear();
    m_medal = 0;
    m_day = 0;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List) m_bought[row->Id].set_id(row->Id);
}

const pb::PurchaseItemArgs* CEntityPurchase::GetCounters(int productId) const {
    const auto found = m_bought.find(productId);
    return found != m_bought.end() ? &found->second : nullptr;
}

// A product that is unknown and one never bought both read as 0.
int CEntityPurchase::GetBoughtCount(int productId) const {
    const pb::PurchaseItemArgs* item = GetCounters(productId);
    return item != nullptr ? item->sumbuycount() : 0;
}

int CEntityPurchase::GetDayBoughtCount(int productId) const {
    const pb::PurchaseItemArgs* item = GetCounters(productId);
    return item != nullptr ? item->daybuycount() : 0;
}

// Raises both counters by one unit and grants nothing; the caller hands out the goods. The update
// time is left alone, so a purchase does not move the day window.
void CEntityPurchase::RecordPurchase(int productId) {
    auto found = m_bought.find(productId);
    if (found == m_bought.end()) {
        // A table read again may have a row the counters were not made for.
        if (FindRow(productId) == nullptr) return;
        found = m_bought.emplace(productId, pb::PurchaseItemArgs()).first;
        found->second.set_id(productId);
    }
    pb::PurchaseItemArgs& item = found->second;
    // Stays at the int32 limit, as one more would overflow.
    item.set_sumbuycount(item.sumbuycount() < INT32_MAX ? item.sumbuycount() + 1 : INT32_MAX);
    item.set_daybuycount(item.daybuycount() < INT32_MAX ? item.daybuycount() + 1 : INT32_MAX);
}

std::map<int, int> CEntityPurchase::GetBoughtCounts() const {
    std::map<int, int> counts;
    for (const auto& [id, item] : m_bought) {
        if (item.sumbuycount() > 0) counts[id] = item.sumbuycount();
    }
    return counts;
}

// Starts from zero counters, so products the message does not mention read as never bought.
void CEntityPurchase::Load(const pb::ProgressArgs& progress) {
    ResetCounters();
    const pb::PurchaseArgs& purchase = progress.purchase();
    m_medal = purchase.medal();
    m_day = purchase.day();
    for (const pb::PurchaseItemArgs& read : purchase.items()) {
        const auto found = m_bought.find(read.id());
        if (found == m_bought.end()) {
            KN_LOG_DEBUG("Purchase: the counters of product %d, no longer sold, are dropped", read.id());
            continue;
        }
        found->second.set_sumbuycount(read.sumbuycount());
        found->second.set_daybuycount(read.daybuycount());
        found->second.set_updatetime(read.updatetime());
    }
}

void CEntityPurchase::Save(pb::ProgressArgs* progress) const {
    pb::PurchaseArgs* purchase = progress->mutable_purchase();
    if (m_medal != 0) purchase->set_medal(m_medal);
    purchase->set_day(m_day);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    // The set writes each product once and in ascending id, even if the table repeats an id.
    // Products never bought are written too, with zeros.
    std::set<int> ids;
    for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List) ids.insert(row->Id);
    for (int id : ids) {
        const pb::PurchaseItemArgs* item = GetCounters(id);
        pb::PurchaseItemArgs* written = purchase->add_items();
        written->set_id(id);
        written->set_sumbuycount(item != nullptr ? item->sumbuycount() : 0);
        written->set_daybuycount(item != nullptr ? item->daybuycount() : 0);
        written->set_updatetime(item != nullptr ? item->updatetime() : 0);
    }
}

// Clears the day count of a product once a full kDaySeconds has passed since its stored window
// start. Products without a day limit are left out, so their day count just keeps growing.
void CEntityPurchase::RefreshDayWindows(int64_t serverTime) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr || serverTime < 0) return;
    // Integer division cuts the time down to a day boundary. With D for kDaySeconds, a time of 2D
    // + 5 gives 2D, so the next renewal comes at 3D and not at 3D + 5. Windows therefore stay on
    // the boundary whatever moment the update runs.
    const int64_t dayStart = serverTime / kDaySeconds * kDaySeconds;
    for (const SPaySetting* row : GetDataTable<SPayTable>(*data).List) {
        if (row->DayBuyLimit <= 0) continue;
        const auto found = m_bought.find(row->Id);
        if (found == m_bought.end()) continue;
        pb::PurchaseItemArgs& item = found->second;
        // In 64 bits: UpdateTime near the int32 limit must not wrap.
        if (static_cast<int64_t>(item.updatetime()) + kDaySeconds > serverTime) continue;
        item.set_updatetime(static_cast<int32_t>(std::min<int64_t>(dayStart, INT32_MAX)));
        item.set_daybuycount(0);
    }
}

// Answers 1 when one unit can be bought, 0 when the product is not on offer or a limit is reached,
// and -1 when the product is unknown or the corps cannot meet its cost. The cost is tested first,
// so a sold-out product that is also too dear gives -1. Without a corps the cost test is skipped.
int CEntityPurchase::CheckProduct(int productId) const {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return -1;
    const SPaySetting* row = FindRow(productId);
    if (row == nullptr) return -1;
    const CCorps* corps = GetCurrentCorps(m_kernel);
    if (corps != nullptr && (corps->GetMedal() < row->CostMedal || !corps->CanAfford(row->RequestNums)))
        return -1;
    std::vector<const SPaySetting*> offered;
    GetPaySettings(*data, -1, offered);
    // Compared by the row's address, not by id, so the offer must point into the same table that
    // FindRow searches.
    if (std::find(offered.begin(), offered.end(), row) == offered.end()) return 0;
    if (row->SumBuyLimit > 0 && GetBoughtCount(productId) >= row->SumBuyLimit) return 0;
    if (row->DayBuyLimit > 0 && GetDayBoughtCount(productId) >= row->DayBuyLimit) return 0;
    return 1;
}

// Tells the server which product is about to be paid for. Nothing is counted or granted here, and
// true means only that SendRequest took the request.
bool CEntityPurchase::BeginMoneyPurchase(int productId, const std::string& platformIdentifier) {
    if (m_kernel == nullptr || FindRow(productId) == nullptr) return false;
    m_buying = productId;
    PayCenter::BeginRechargeArgs args;
    args.set_itemid(productId);
    args.set_productid(platformIdentifier);
    return m_kernel->SendRequest(kCommandBeginRecharge, &args, nullptr, false);
}

// The arguments are running totals, not increments; what is new is their difference from the
// stored values. Applying the same totals again therefore grants nothing. Granted, if given, gets
// a product's id once per unit granted.
void CEntityPurchase::ApplyAccountTotals(int totalMedal, const std::vector<std::pair<int, int>>& countsAndIds,
                                         std::vector<int>* granted) {
    CCorps* corps = GetCurrentCorps(m_kernel);
    // What the server credited, shown while a store screen is open.
    SBag credited;
    // Only a rise is shown as credited; a lower total changes the corps' medals below without a
    // display.
    if (corps != nullptr && totalMedal > m_medal) credited.AddByType(kMedalReward, totalMedal - m_medal);
    if (corps != nullptr && totalMedal != m_medal) {
        // Moves the corps' medals by the change of the total: from 100 to 160 adds 60. The sum is
        // made in 64 bits and a fall stops at 0, so 20 medals with a change of -50 end at 0.
        const int64_t medals = static_cast<int64_t>(corps->GetMedal()) + totalMedal - m_medal;
        // SetMedal keeps the corps' cap.
        corps->SetMedal(static_cast<int>(std::clamp<int64_t>(medals, 0, INT32_MAX)));
    }
    bool changed = totalMedal != m_medal;
    m_medal = totalMedal;
    for (const auto& [count, productId] : countsAndIds) {
        const auto found = m_bought.find(productId);
        if (found == m_bought.end()) continue;
        pb::PurchaseItemArgs& item = found->second;
        // A count at or below the stored one is ignored, so the counter is never lowered here.
        if (count <= item.sumbuycount()) continue;
        // With 3 stored and a count of 5, two units are missing and the reward is applied twice.
        const int missing = count - item.sumbuycount();
        // Products within the range, both ends included, are counted but bring no reward or
        // privilege and are not listed in granted.
        const bool grants = productId < kFirstUngrantedProduct || productId > kLastUngrantedProduct;
        const SPaySetting* row = FindRow(productId);
        for (int i = 0; i < missing && grants; ++i) {
            if (corps != nullptr && row != nullptr) {
                corps->ApplyBag(row->RewardNums);
                credited.Add(row->RewardNums);
            }
            if (granted != nullptr) granted->push_back(productId);
        }
        // A paid product's privileges come with it, as a medal-priced one's do.
        if (grants && corps != nullptr && row != nullptr) {
            // Added once per product, however many units were missing.
            for (int privilege : row->PrivilegeIds) corps->AddPrivilege(privilege);
        }
        item.set_sumbuycount(count);
        // The sum takes the server's count, but the day count can only grow by the missing units:
        // 1 with 2 missing becomes 3, held at the int32 limit.
        item.set_daybuycount(static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(item.daybuycount()) + missing, INT32_MAX)));
        changed = true;
    }
    ISceneManager* scenes = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    const bool inStore = scenes != nullptr && (scenes->FindScene(kStoreScene) != nullptr ||
                                               scenes->FindScene(kItemShopScene) != nullptr);
    // The open screen decides on the display alone; the goods were applied above in any case.
    if (corps != nullptr && inStore) corps->ShowBagReward(credited);
    // What was paid for is on disk at once, not at the next save.
    if (changed && m_kernel != nullptr) {
        if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
        RaiseSceneEvent("SceneEvent_Purchase", this);
    }
}

// Discount is the percentage still to be paid: 250 medals at 80 cost 250 * 80 / 100 = 200. The
// product comes before the division, since 80 / 100 would be 0 in integers. Fractions are dropped,
// so 99 at 50 costs 49.
int CEntityPurchase::GetMedalPrice(int productId) const {
    const SPaySetting* row = FindRow(productId);
    if (row == nullptr) return 0;
    const auto* activities =
        m_kernel != nullptr ? dynamic_cast<const IActivities*>(m_kernel->GetEntity("Activity")) : nullptr;
    if (activities != nullptr && row->Discount > 0 && activities->IsActivityOpen(kDiscountActivity))
        return row->CostMedal * row->Discount / 100;
    return row->CostMedal;
}

// Buys all units or none. Each check runs before the first item is consumed, so a refusal takes
// nothing from the corps.
bool CEntityPurchase::BuyWithMedals(int productId, int count) {
    const SPaySetting* row = FindRow(productId);
    CCorps* corps = GetCurrentCorps(m_kernel);
    if (row == nullptr || corps == nullptr || count < 1 || CheckProduct(productId) != 1) return false;
    // CheckProduct looks at one unit only, so the whole count is tested here. With 3 bought, a
    // limit of 5 and a count of 3, 6 exceeds 5 and the purchase is refused, not cut to 2.
    if (row->SumBuyLimit > 0 && GetBoughtCount(productId) + count > row->SumBuyLimit) return false;
    if (row->DayBuyLimit > 0 && GetDayBoughtCount(productId) + count > row->DayBuyLimit) return false;
    const int64_t price = static_cast<int64_t>(GetMedalPrice(productId)) * count;
    // A copy, because the counts are multiplied below and the table's row must keep those of one
    // unit.
    SBag request = row->RequestNums;
    for (SIntTriple& item : request.Items) item.Count *= count;
    if (price > corps->GetMedal()) return false;
    for (const SIntTriple& item : request.Items) {
        if (corps->GetItemCount(item.Id) < item.Count) return false;
    }
    for (const SIntTriple& item : request.Items) corps->ConsumeItem(item.Id, item.Count);
    // The price is taken before the reward is applied, so medals that the product brings cannot
    // help to pay for it.
    corps->SetMedal(static_cast<int>(corps->GetMedal() - price));
    SBag reward;
    for (int i = 0; i < count; ++i) {
        reward.Add(row->RewardNums);
        // Called once per unit, which raises both counters by the whole count.
        RecordPurchase(productId);
    }
    if (row->RewardMedal > 0) reward.AddByType(1, row->RewardMedal * count);
    for (int privilege : row->PrivilegeIds) corps->AddPrivilege(privilege);
    corps->ApplyBag(reward);
    corps->ShowBagReward(reward);
    // Saved after payment, counters and reward are all in place, and before listeners hear of the
    // purchase.
    if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    RaiseSceneEvent("SceneEvent_Purchase", this);
    return true;
}

// Time left until RefreshDayWindows may clear the product's day count. A window already over but
// not yet renewed gives 0 instead of a negative time. 0 also stands for a product without a day
// limit and for an unknown server time.
int64_t CEntityPurchase::GetSecondsToRefresh(int productId) const {
    const SPaySetting* row = FindRow(productId);
    const pb::PurchaseItemArgs* item = GetCounters(productId);
    const int64_t now = ServerNow(m_kernel);
    if (row == nullptr || item == nullptr || row->DayBuyLimit <= 0 || now < 0) return 0;
    return std::max<int64_t>(0, static_cast<int64_t>(item->updatetime()) + kDaySeconds - now);
}
