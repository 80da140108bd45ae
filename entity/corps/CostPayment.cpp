/*
 * Checks the whole price in 64-bit arithmetic and touches the corps only after the last check, so
 * a refusal leaves the stock as it was.
 */
#include "corps/CostPayment.h"

#include <cstdint>

#include "corps/CCorps.h"
#include "data/SBag.h"

namespace {

constexpr int64_t kGoldPerMedal = 200;

}  // namespace

bool PayCost(CCorps& corps, int medals, int gold, const std::vector<SIntTriple>& items, int count,
             int* goldPaid, int* medalsPaid) {
    if (count <= 0 || medals < 0 || gold < 0) return false;
    const int64_t needMedals = int64_t{medals} * count;
    const int64_t needGold = int64_t{gold} * count;
    for (const SIntTriple& item : items) {
        if (item.Count < 0 || corps.GetItemCount(item.Id) < int64_t{item.Count} * count) return false;
    }
    const int64_t heldGold = corps.GetGold();
    const int64_t shortGold = needGold > heldGold ? needGold - heldGold : 0;
    // Rounds up: 1050 gold needed with 500 held is 550 short, and (550 + 199) / 200 = 3 medals
    // come on top of those asked. Without a shortage 199 / 200 gives 0.
    const int64_t exchange = (shortGold + kGoldPerMedal - 1) / kGoldPerMedal;
    const int64_t paidMedals = needMedals + exchange;
    if (paidMedals > corps.GetMedal()) return false;
    const int64_t paidGold = shortGold > 0 ? heldGold : needGold;
    corps.SetMedal(static_cast<int>(corps.GetMedal() - paidMedals));
    corps.SetGold(static_cast<int>(heldGold - paidGold));
    for (const SIntTriple& item : items) corps.ConsumeItem(item.Id, item.Count * count);
    if (goldPaid != nullptr) *goldPaid = static_cast<int>(paidGold);
    if (medalsPaid != nullptr) *medalsPaid = static_cast<int>(paidMedals);
    return true;
}
