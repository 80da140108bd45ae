/*
 * Keeps purchase counts per product, moves them to and from the profile and decides whether a
 * product can still be bought. RecordPurchase raises the counts; ApplyAccountTotals calls it to
 * catch up with the account's totals, and CheckProduct compares the count with the limit in the
 * pay table. They share the map of bought items, which Load replaces.
 */
#include "CEntityPurchase.h"

#include <vector>

#include "CEntityMultiplayer.h"
#include "CKernel.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"

bool CEntityPurchase::Init(CKernel* /*kernel*/) { return true; }

bool CEntityPurchase::Exit(CKernel* /*kernel*/) { return true; }

int CEntityPurchase::GetBoughtCount(int productId) const {
    const auto found = m_bought.find(productId);
    return found != m_bought.end() ? found->second.sumbuycount() : 0;
}

void CEntityPurchase::RecordPurchase(int productId) {
    // A first purchase creates a zeroed record through operator[], so the id has to be set here.
    Game::ProtoBuf::PurchaseItemArgs& item = m_bought[productId];
    item.set_id(productId);
    item.set_sumbuycount(item.sumbuycount() + 1);
    item.set_daybuycount(item.daybuycount() + 1);
}

std::map<int, int> CEntityPurchase::GetBoughtCounts() const {
    std::map<int, int> counts;
    for (const auto& [id, item] : m_bought) {
        // Save writes zero counts for unbought products and Load brings them back, so they are
        // filtered here.
        if (item.sumbuycount() > 0) counts[id] = item.sumbuycount();
    }
    return counts;
}

void CEntityPurchase::Load(const Game::ProtoBuf::ProgressArgs& progress) {
    const Game::ProtoBuf::PurchaseArgs& purchase = progress.purchase();
    m_medal = purchase.medal();
    m_day = purchase.day();
    m_bought.clear();
    for (const Game::ProtoBuf::PurchaseItemArgs& item : purchase.items()) m_bought[item.id()] = item;
}

void CEntityPurchase::Save(Game::ProtoBuf::ProgressArgs* progress) const {
    Game::ProtoBuf::PurchaseArgs* purchase = progress->mutable_purchase();
    if (m_medal != 0) purchase->set_medal(m_medal);
    purchase->set_day(m_day);
    std::map<int, Game::ProtoBuf::PurchaseItemArgs> items = m_bought;
    if (const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) {
        // Adds a zero record for pay table rows never bought, in the copy only; counts already
        // there stay.
        for (const SPaySetting* row : data->GetPayTable().List) items[row->Id].set_id(row->Id);
    }
    for (auto& [id, item] : items) {
        Game::ProtoBuf::PurchaseItemArgs* written = purchase->add_items();
        written->set_id(id);
        written->set_sumbuycount(item.sumbuycount());
        written->set_daybuycount(item.daybuycount());
        written->set_updatetime(item.updatetime());
    }
}

int CEntityPurchase::CheckProduct(int productId) const {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return -1;
    std::vector<const SPaySetting*> offered;
    data->GetPaySettings(-1, offered);
    for (const SPaySetting* pay : offered) {
        if (pay->Id != productId) continue;
        // A limit of 0 or less means unlimited. With limit 1, one purchase gives 0 and none gives
        // 1.
        return pay->SumBuyLimit > 0 && GetBoughtCount(productId) >= pay->SumBuyLimit ? 0 : 1;
    }
    return -1;
}

void CEntityPurchase::ApplyAccountTotals(int totalMedal, const std::vector<std::pair<int, int>>& countsAndIds,
                                         std::vector<int>* granted) {
    if (CCorps* corps = GetCurrentCorps(m_kernel)) {
        // Raises the medals to the total and never lowers them: with a total of 80, 50 becomes 80
        // and 90 stays 90.
        if (totalMedal > corps->GetMedal()) corps->SetMedal(totalMedal);
    }
    for (const auto& [count, productId] : countsAndIds) {
        // With 1 recorded and a total of 3, the product is recorded and listed twice; repeating
        // the call then grants nothing.
        while (GetBoughtCount(productId) < count) {
            RecordPurchase(productId);
            if (granted != nullptr) granted->push_back(productId);
        }
    }
}
