// The corps' challenge-conquest rewards, daily privileges, paid lucky draws,
// item shop, weekly shop and the update prompt.

#include <algorithm>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneConfirm.h"
#include "ports/IProfileDots.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace pb = Game::ProtoBuf;

int CCorps::GetChallConquestTotalScore(int conquestId) const { return m_challenges.GetTotal(conquestId); }

void CCorps::ResetChallConquestScore(int conquestId, int countryId) {
    m_challenges.RemoveCountry(conquestId, countryId);
}

// The null test comes first because the record check takes the tables by reference. Without a
// kernel no reward counts as claimable.
bool CCorps::CanClaimTotalScoreReward(int rowId) const {
    const CDataSystem* data = Data();
    return data != nullptr && m_challenges.CanClaimTotalReward(*data, rowId);
}

// The row's own bag is collected in a local one and that is what gets granted. The out bag may
// already hold rewards of earlier rows, so applying it instead would grant those a second time.
bool CCorps::ClaimTotalScoreReward(int rowId, SBag& out) {
    const CDataSystem* data = Data();
    if (data == nullptr || !CanClaimTotalScoreReward(rowId)) return false;
    // The row can be dereferenced because CanClaimTotalScoreReward has already refused an id
    // without one. Leaving here, before ClaimTotalReward, keeps a row with nothing to give from
    // being marked as claimed.
    if (FindRow(GetDataTable<SConquestScoreRewardTable>(*data).Map, rowId)->RewardNums.IsEmpty())
        return false;
    SBag reward;
    m_challenges.ClaimTotalReward(*data, rowId, &reward);
    out.Add(reward);
    ApplyBag(reward);
    return true;
}

// The out bag is added to and not cleared, so the return value tells about this conquest only when
// the caller passes an empty bag. Rows that cannot be claimed are passed over and do not stop the
// loop.
bool CCorps::ClaimAllTotalScoreRewards(int conquestId, SBag& out) {
    const CDataSystem* data = Data();
    if (data == nullptr) return false;
    for (const SConquestScoreRewardSetting* row : GetDataTable<SConquestScoreRewardTable>(*data).List) {
        if (row->ConquestId == conquestId) ClaimTotalScoreReward(row->Id, out);
    }
    return !out.IsEmpty();
}

bool CCorps::HasClaimableTotalScoreReward(int conquestId) const {
    const CDataSystem* data = Data();
    if (data == nullptr) return false;
    const auto& rows = GetDataTable<SConquestScoreRewardTable>(*data).List;
    return std::any_of(rows.begin(), rows.end(), [&](const SConquestScoreRewardSetting* row) {
        return row->ConquestId == conquestId && CanClaimTotalScoreReward(row->Id);
    });
}

// Of the two ways to return true, only the later one writes secondsLeft. A caller that shows the
// number should set it beforehand, since an early true and the false for no daily privilege leave
// it as it was.
bool CCorps::CanClaimPrivilegeRewards(int64_t serverNow, int* secondsLeft) const {
    const CDataSystem* data = Data();
    if (data == nullptr) return false;
    bool owned = false;
    for (const auto& [id, time] : m_privileges) {
        const SPrivilegeSetting* row = FindRow(GetDataTable<SPrivilegeTable>(*data).Map, id);
        if (row == nullptr || row->DayExecuteCD <= 0) continue;
        // A kept time of 0 means never collected, and one such privilege is enough whatever the
        // shared collection time says.
        if (time == 0) return true;
        owned = true;
    }
    if (!owned) return false;
    // The integer division drops the time of day, so the wait ends at a day boundary and not 24
    // hours after collecting. A collection at 100000 gives 1 * 86400 + 86400 = 172800; at 150000
    // there are 22800 seconds left.
    const int64_t nextDay = static_cast<int64_t>(m_dailyPrivilegeTime) / 86400 * 86400 + 86400;
    const int64_t left = std::max<int64_t>(nextDay - serverNow, 0);
    if (secondsLeft != nullptr) *secondsLeft = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    return left == 0;
}

// Both outputs start at 0 and stay 0 when the count or the pool is refused. When only medals are
// short they hold the full price although the result is false, so a screen can still show it.
bool CCorps::GetLuckDrawCost(int pool, int count, int* tickets, int* medals) const {
    if (tickets != nullptr) *tickets = 0;
    if (medals != nullptr) *medals = 0;
    if (count < 1 || m_itemBank.GetOfferedLuckPools().count(pool) == 0) return false;
    // A limited pool opens with its first headline general that anyone may
    // draw (source 0) or that the player owns.
    const CDataSystem* data = Data();
    std::vector<const SGeneralSetting*> headline;
    // The headline test applies only to pools for which GetLuckPoolGroups returns true; others go
    // straight on to the price.
    if (data != nullptr && data->GetLuckPoolGroups(pool, headline)) {
        const bool open = std::any_of(headline.begin(), headline.end(), [this](const SGeneralSetting* general) {
            return general->SourceType == 0 || OwnsActiveGeneral(general->Id);
        });
        if (!open) return false;
    }
    const int held = GetItemCount(kTicketItemId);
    if (held >= count) {
        if (tickets != nullptr) *tickets = count;
        return true;
    }
    // Ten draws with 4 tickets held cost those 4 tickets and 6 * 60 = 360 medals. The product is
    // formed in 64 bits and the unclamped value is compared with the medals held, so a huge count
    // cannot wrap into a cheap price.
    const long long price = static_cast<long long>(count - held) * kTicketMedals;
    if (tickets != nullptr) *tickets = held;
    if (medals != nullptr) *medals = static_cast<int>(std::min<long long>(price, INT32_MAX));
    return m_medal >= price;
}

int CCorps::LuckDraw(int pool, int count, std::vector<SItemRoll>& results) {
    const std::set<int> offered = m_itemBank.GetOfferedLuckPools();
    if (offered.empty()) return -1;
    if (offered.count(pool) == 0) pool = *offered.begin();
    int tickets = 0;
    int medals = 0;
    if (!GetLuckDrawCost(pool, count, &tickets, &medals)) return -1;
    ConsumeItem(kTicketItemId, tickets);
    SetMedal(m_medal - medals);
    // The whole price is taken before the first draw. Results are appended, so entries already in
    // the vector stay.
    for (int i = 0; i < count; ++i) results.push_back(LuckyDraw(pool));
    // Read again after the draws because drawing may change the stored pools; the caller gets a
    // pool that can still be selected.
    const std::set<int>& stored = m_itemBank.GetLuckPools();
    if (stored.count(pool) == 0 && !stored.empty()) return *stored.begin();
    return pool;
}

void CCorps::RefreshItemShop(int64_t now) {
    // Without a kernel or a Stage entity that tracks chapters the pointer is null, and the test
    // below then reports every chapter as closed.
    const auto* stage =
        m_kernel != nullptr ? dynamic_cast<const IChapterProgress*>(m_kernel->GetEntity("Stage")) : nullptr;
    m_itemBank.RefreshItemShop(
        now, [stage](int chapterId) { return stage != nullptr && stage->IsChapterUnlocked(chapterId); });
}

bool CCorps::PaidRefreshItemShop(int64_t now) {
    if (m_medal < CItemBank::kPaidRefreshMedals) return false;
    SetMedal(m_medal - CItemBank::kPaidRefreshMedals);
    RefreshItemShop(now);
    return true;
}

// The price is for the whole offered batch: 5 units at 30 medals each give 150. The 64-bit count
// widens the products before they are capped to int. On false the outputs are left untouched.
bool CCorps::GetShopPrice(int itemId, int* medals, int* gold, SBag* items) const {
    const CItemInfo* offered = m_itemBank.GetOffer().GetItem(itemId);
    const SItemSetting* row = offered != nullptr ? offered->GetItemSetting() : nullptr;
    if (row == nullptr || offered->GetCount() <= 0) return false;
    const int64_t count = offered->GetCount();
    if (medals != nullptr) *medals = static_cast<int>(std::min<int64_t>(row->PriceMedal * count, INT32_MAX));
    if (gold != nullptr) *gold = static_cast<int>(std::min<int64_t>(row->PriceGold * count, INT32_MAX));
    if (items != nullptr) {
        items->Clear();
        for (const SIntTriple& item : row->TradeCostNums.Items)
            items->Items.emplace_back(item.Id,
                                      static_cast<int>(std::min<int64_t>(item.Count * count, INT32_MAX)));
    }
    return true;
}

int CCorps::BuyShopItem(int itemId) {
    int medals = 0;
    int gold = 0;
    SBag items;
    if (!GetShopPrice(itemId, &medals, &gold, &items)) return 0;
    int64_t medalsDue = medals;
    int64_t goldDue = gold;
    // With a price of 1000 gold and 650 held, 350 are missing: (350 + 199) / 200 = 2 extra medals,
    // and all 650 gold is taken.
    if (goldDue > m_gold) {
        // The missing gold is paid in medals, 200 gold a medal, rounded up.
        medalsDue += (goldDue - m_gold + 199) / 200;
        goldDue = m_gold;
    }
    // Medals and trade items are both checked before anything is taken, so a refusal leaves the
    // corps unchanged.
    if (medalsDue > m_medal) return 0;
    for (const SIntTriple& item : items.Items) {
        if (GetItemCount(item.Id) < item.Count) return 0;
    }
    for (const SIntTriple& item : items.Items) ConsumeItem(item.Id, item.Count);
    SetGold(static_cast<int>(m_gold - goldDue));
    SetMedal(static_cast<int>(m_medal - medalsDue));
    // The offer is taken last, since the price above is read from it.
    return m_itemBank.TakeOffer(itemId);
}

bool CCorps::BuyWeekShopItem(int rowId) {
    const CDataSystem* data = Data();
    if (data == nullptr) return false;
    const STimeGiveShopItemSetting* row = FindRow(GetDataTable<STimeGiveShopItemTable>(*data).Map, rowId);
    const auto& shop = m_itemBank.GetWeekShop();
    // An entry pairs a row id with its bought flag, so a row already bought counts as not on sale.
    const bool onSale = std::any_of(shop.begin(), shop.end(), [rowId](const auto& entry) {
        return entry.first == rowId && !entry.second;
    });
    if (row == nullptr || !onSale || GetItemCount(row->CostItemId) < row->CostItemCount) return false;
    if (!ConsumeItem(row->CostItemId, row->CostItemCount)) return false;
    m_itemBank.BuyWeekShopRow(rowId);
    GrantItem(row->GiveItemId, row->WeekGiveItemCount);
    return true;
}

bool CCorps::GetTradeItemCost(int rowId, int count, SBag& cost) const {
    const CDataSystem* data = Data();
    const STradeShopItemSetting* row =
        data != nullptr ? FindRow(GetDataTable<STradeShopItemTable>(*data).Map, rowId) : nullptr;
    if (row == nullptr || count < 1) return false;
    cost = row->CostItemNums;
    cost.Multiply(static_cast<float>(count));
    return true;
}

bool CCorps::CanBuyTradeItem(int rowId, int count) const {
    const auto& offer = m_itemBank.GetEmpireTradeOffer();
    const auto found = std::find_if(offer.begin(), offer.end(), [rowId](const auto& entry) { return entry.first == rowId; });
    SBag cost;
    // The order matters: the entry is read only once it is known to exist, and the cost is filled
    // before CanAfford looks at it.
    return found != offer.end() && count >= 1 && count <= found->second && GetTradeItemCost(rowId, count, cost) &&
           CanAfford(cost);
}

bool CCorps::BuyTradeItem(int rowId, int count) {
    if (!CanBuyTradeItem(rowId, count)) return false;
    // Neither the tables nor the row can be null here, because CanBuyTradeItem succeeds only after
    // GetTradeItemCost has found both.
    const STradeShopItemSetting* row = FindRow(GetDataTable<STradeShopItemTable>(*Data()).Map, rowId);
    SBag cost;
    GetTradeItemCost(rowId, count, cost);
    // The day's stock is lowered first; if the bank refuses, Pay is not reached and nothing is
    // charged.
    if (!m_itemBank.BuyEmpireTrade(rowId, count) || !Pay(cost)) return false;
    SBag goods = row->GiveItemNums;
    goods.Multiply(static_cast<float>(count));
    ApplyBag(goods);
    ShowBagReward(goods);
    return true;
}

int CCorps::GetItemTotalCount(int itemId) const {
    std::vector<const CEquipmentInfo*> worn;
    m_banks.GetGeneralBank().CollectEquipments(worn);
    const auto wornOfId = std::count_if(worn.begin(), worn.end(), [itemId](const CEquipmentInfo* piece) {
        return piece->GetEquipmentId() == itemId;
    });
    return GetItemCount(itemId) + m_itemBank.GetBag().CountEquipments(itemId) + static_cast<int>(wornOfId);
}

bool CCorps::TryValidateVersion() {
    constexpr const char* kPurpose = "TryValidateVersion";
    if (m_kernel == nullptr || m_serverVersion <= kClientVersion) return false;
    ISceneManager* scenes = m_kernel->GetSceneManager();
    if (scenes == nullptr) return false;
    auto* confirm = dynamic_cast<CSceneConfirm*>(scenes->FindScene("SceneConfirm"));
    // The prompt is already up, so a repeated call neither sets it up again nor touches the
    // reported version.
    if (confirm != nullptr && confirm->GetPurpose() == kPurpose) return true;
    if (confirm == nullptr)
        confirm = dynamic_cast<CSceneConfirm*>(scenes->OpenScene("SceneConfirm", CVarSet()));
    if (confirm == nullptr) return false;
    confirm->SetPurpose(kPurpose);
    if (CElement* info = confirm->GetInfoLabel()) info->SetText("update_desc");
    if (CElement* cancel = confirm->GetCancelButton()) cancel->Hide();
    if (CElement* apply = confirm->GetApplyButton(); apply != nullptr && apply->GetParent() != nullptr) {
        // Centres the button left alone in the dialog: a parent 400 wide and a button 120 wide
        // give 140.
        apply->SetX((apply->GetParent()->GetWidth() - apply->GetWidth()) / 2.0f);
        if (m_bugVersions.count(kClientVersion) != 0) apply->SetEnable(false);
    }
    // At 0 the next call stops at the version test. For a known bad version the number is kept, so
    // later calls keep asking.
    if (m_bugVersions.count(kClientVersion) == 0) m_serverVersion = 0;
    return true;
}
