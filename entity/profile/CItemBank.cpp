/*
 * Keeps a player's item state in memory, restores it from an ItemBankArgs and writes it back.
 * Three storages share the work: the stock feeds the shop offer, the offer moves into the bag, and
 * selling or splitting returns units to the stock. Lucky draws use one seeded generator, while
 * boxes, splits and new equipment use the other, so the order of calls decides what each gives.
 * Reset or Load comes first, because both fill the stock and set the seeds that later calls rely
 * on. Purchases here change only counts and flags, and no method takes payment.
 */
#include "profile/CItemBank.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>

#include "Game.pb.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/TroopTables.h"

namespace pb = Game::ProtoBuf;

namespace {

// A two-value range [low, high], both ends included.
bool Holds(const std::vector<int>& range, int value) {
    // A range with fewer than two values holds nothing, so a table row with an empty range is
    // never matched. Values past the second are ignored.
    return range.size() >= 2 && range[0] <= value && value <= range[1];
}

// Null covers both a missing data system and an unknown id, so callers need a single check.
const SItemSetting* FindItem(const CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& items = GetDataTable<SItemTable>(*data).Map;
    const auto found = items.find(id);
    return found != items.end() ? found->second : nullptr;
}

// A row without an item counts as quality 0, which leaves it open to the rare upgrade in
// LuckyDraw.
int QualityOf(const SGeneralLuckSetting& row) { return row.Item != nullptr ? row.Item->Quality : 0; }

// (value / scale)^power as a percent, truncated and capped at 100.
int GrowingChance(int value, double scale, int power) {
    // With scale 10 and power 5, a value of 3 gives 0.243 and truncates to 0, 5 gives 3, 8 gives
    // 32, and 10 reaches 100. The cap is tested before the cast, so a huge value never reaches the
    // int conversion.
    const double percent = std::pow(value / scale, power) * 100.0;
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

// The C library generator's seed for a new generator: never 0.
uint32_t FreshSeed() { return static_cast<uint32_t>(rand() % 2147483647) + 1; }

// Saturates instead of wrapping, so a stock near INT_MAX stays there when more units are sold
// back.
int Clamp32(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

// Sets full counts only for rows with a positive StockSize. Reset and Load clear the stock before
// calling this.
void CItemBank::FillStock() {
    if (m_data == nullptr) return;
    const auto& items = GetDataTable<SItemTable>(*m_data);
    for (const auto& row : items.Owned) {
        const auto found = items.Map.find(row->Id);
        // When several rows share an id, only the one the map resolves to is stocked, so the stock
        // and FindItem agree on the row.
        if (found == items.Map.end() || found->second != row.get() || row->StockSize <= 0) continue;
        m_stock.SetItemCount(row.get(), row->StockSize);
    }
}

// The listener is called on every set, even when the number is unchanged, and also during Reset,
// Load and LuckyDraw. It runs before those methods finish, so it can see a bank that is only
// partly updated.
void CItemBank::SetLuckSoul(int souls) {
    m_luckSoul = souls;
    if (m_soulListener) m_soulListener(m_luckSoul);
}

CItemBank::CItemBank(const CDataSystem* data) : m_data(data) {}

CItemBank::~CItemBank() = default;

// Zeroed times and indexes also make the shops due: any week index above 0 passes the test in
// RefreshWeekShop, and any UTC day after the first passes IsEmpireTradeDue.
void CItemBank::Reset() {
    m_bag.Clear();
    m_offer.Clear();
    m_stock.Clear();
    FillStock();
    // Assigning a fresh CRandom drops whatever state the old one held before the new seed goes in.
    // The two seeds come from separate rand() calls.
    m_boxRandom = CRandom();
    m_luckRandom = CRandom();
    m_boxRandom.seed = FreshSeed();
    m_luckRandom.seed = FreshSeed();
    m_luckCrit = m_luckRare = m_luckCount = 0;
    SetLuckSoul(0);
    m_luckPools = {1};
    m_lastRefreshedTime = 0;
    m_teamRewards.clear();
    m_weekShopIndex = m_weekShopRefreshedTime = 0;
    m_weekShop.clear();
    m_empireTrade.clear();
    m_empireTradeRefreshTime = 0;
}

// Replaces the whole state. The data system must be set beforehand, since without it no item row
// is found and the saved equipment is not read.
void CItemBank::Load(const pb::ItemBankArgs& args) {
    m_bag.Clear();
    m_offer.Clear();
    m_stock.Clear();
    // The full stock is the starting point and the saved counts below overwrite it, so an item
    // absent from the saved list keeps its full StockSize.
    FillStock();
    m_lastRefreshedTime = args.lastrefreshedtime();
    m_luckRandom = CRandom();
    m_luckRandom.seed = static_cast<uint32_t>(args.luckseed());
    m_boxRandom = CRandom();
    // A box seed of 0 is taken as not saved, and the box generator then starts from the lucky-draw
    // seed.
    m_boxRandom.seed = static_cast<uint32_t>(args.boxseed() != 0 ? args.boxseed() : args.luckseed());
    m_luckCrit = args.luckcrit();
    m_luckRare = args.luckrare();
    m_luckCount = args.luckcount();
    SetLuckSoul(args.lucksoul());
    m_luckPools.clear();
    for (int pool : args.luckpools()) {
        // Pools above 1 are dropped here and in Save. A list of {0, 5} loads as {0}, and a list of
        // {5} ends up empty and becomes {0} below.
        if (pool <= 1) m_luckPools.insert(pool);
    }
    if (m_luckPools.empty()) m_luckPools = {0};
    for (const pb::ItemArgs& item : args.packitems())
        m_bag.SetItemCount(FindItem(m_data, item.id()), item.count());
    for (const pb::ItemArgs& item : args.storeitems())
        m_offer.SetItemCount(FindItem(m_data, item.id()), item.count());
    for (const pb::ItemArgs& item : args.warehouseitems()) {
        const SItemSetting* row = FindItem(m_data, item.id());
        // An item of an endless stock always starts full.
        if (row != nullptr && row->StockSize <= CItemStorage::kWideStack - 1)
            m_stock.SetItemCount(row, item.count());
    }
    if (m_data != nullptr) {
        for (const pb::EquipmentArgs& entry : args.packequips()) {
            if (entry.id() == 0) continue;
            // The piece is built with id 0 and then filled from the entry. LoadFromArgs is handed
            // the box generator, so the seed must already be restored. A piece that fails to load
            // is freed at the end of the iteration and never enters the bag.
            auto piece = std::make_unique<CEquipmentInfo>(*m_data, 0);
            if (piece->LoadFromArgs(*m_data, entry, &m_boxRandom)) m_bag.AddEquipment(std::move(piece));
        }
    }
    m_teamRewards.assign(args.equipteamrewardinfos().begin(), args.equipteamrewardinfos().end());
    m_weekShopIndex = std::max(0, args.lastweekshopitemweekidx());
    m_weekShop.clear();
    for (const pb::WeekRefreshShopItemArgs& row : args.weekrefreshshopitem())
        m_weekShop.emplace_back(row.id(), row.bought());
    m_weekShopRefreshedTime = args.lastweekshoprefreshedtime();
    m_empireTrade.clear();
    for (const pb::EmpireTradeItemArgs& row : args.empiretradeiteminfos())
        m_empireTrade.emplace_back(row.id(), row.leftcount());
    m_empireTradeRefreshTime = args.empiretradeitemrefreshtime();
}

// Clears the message first, so nothing from an earlier save is left in it.
void CItemBank::Save(pb::ItemBankArgs* args) const {
    args->Clear();
    if (m_lastRefreshedTime != 0) args->set_lastrefreshedtime(m_lastRefreshedTime);
    // The cast keeps all 32 bits: a seed above INT_MAX is written as a negative number, and the
    // cast back in Load restores it.
    args->set_boxseed(static_cast<int32_t>(m_boxRandom.seed));
    args->set_luckseed(static_cast<int32_t>(m_luckRandom.seed));
    args->set_luckcrit(m_luckCrit);
    args->set_luckrare(m_luckRare);
    args->set_lucksoul(m_luckSoul);
    args->set_luckcount(m_luckCount);
    for (int pool : m_luckPools) {
        if (pool <= 1) args->add_luckpools(pool);
    }
    const auto writeStacks = [](const CItemStorage& storage, auto* list, bool withEmpty) {
        for (const auto& item : storage.GetAllItems()) {
            if (item->GetCount() <= 0 && !withEmpty) continue;
            pb::ItemArgs* entry = list->Add();
            entry->set_id(item->GetItemId());
            entry->set_count(item->GetCount());
        }
    };
    writeStacks(m_bag, args->mutable_packitems(), false);
    writeStacks(m_offer, args->mutable_storeitems(), false);
    // Empty stock stacks are written too. Load starts from a full stock, so a sold-out item left
    // out of the list would come back full.
    writeStacks(m_stock, args->mutable_warehouseitems(), true);
    std::vector<const CEquipmentInfo*> pieces;
    m_bag.GetSortedItems(pieces);
    for (const CEquipmentInfo* piece : pieces) piece->SaveToArgs(args->add_packequips());
    for (const pb::EquipTeamRewardInfoArgs& reward : m_teamRewards)
        *args->add_equipteamrewardinfos() = reward;
    args->set_lastweekshopitemweekidx(std::max(0, m_weekShopIndex));
    for (const auto& [id, bought] : m_weekShop) {
        pb::WeekRefreshShopItemArgs* row = args->add_weekrefreshshopitem();
        row->set_id(id);
        row->set_bought(bought);
    }
    args->set_lastweekshoprefreshedtime(m_weekShopRefreshedTime);
    for (const auto& [id, left] : m_empireTrade) {
        pb::EmpireTradeItemArgs* row = args->add_empiretradeiteminfos();
        row->set_id(id);
        row->set_leftcount(left);
    }
    args->set_empiretradeitemrefreshtime(m_empireTradeRefreshTime);
}

// The bag owns the piece, and the returned pointer is only borrowed. The infusion roll uses the
// box generator, so creating equipment can shift later box results.
CEquipmentInfo* CItemBank::CreateEquipment(int equipmentId) {
    if (m_data == nullptr) return nullptr;
    auto piece = std::make_unique<CEquipmentInfo>(*m_data, equipmentId);
    piece->SetNew(true);
    piece->RollFirstInfusion(&m_boxRandom);
    return m_bag.AddEquipment(std::move(piece));
}

namespace {

// The row of the piece at level 1: its own, or the level-1 row of its BaseId.
const SItemSetting* LevelOneRow(const CDataSystem& data, const SItemSetting& item) {
    // A piece without a BaseId stands for itself whatever its level. Null means the base has no
    // level-1 row, and the split then recycles nothing.
    if (item.Level == 1 || item.BaseId <= 0) return &item;
    std::vector<const SItemSetting*> rows;
    data.GetItemsOfBaseInLevels(rows, item.BaseId, 1, 1);
    return rows.empty() ? nullptr : rows.front();
}

bool HasPrice(const SItemSetting& item) {
    // One kind of price is enough: gold, medals or a trade cost.
    return item.PriceGold > 0 || item.PriceMedal > 0 || !item.TradeCostNums.Items.empty();
}

// One item entry of the bag, uniformly.
void AddOneEntry(const SBag& from, CRandom& random, SBag& out) {
    // Non-zero counters and item entries go into one list, counters first, so each entry has the
    // same chance whatever its count. With 2 counters and 3 items, indexes 0 and 1 are counters
    // and 2 to 4 are items. An empty bag returns without using the generator.
    std::vector<SIntTriple> entries;
    for (int type = 0; type < SBag::kCounterTypes; ++type) {
        if (from.GetCounter(type) > 0) entries.emplace_back(type, from.GetCounter(type));
    }
    const size_t counters = entries.size();
    entries.insert(entries.end(), from.Items.begin(), from.Items.end());
    if (entries.empty()) return;
    const auto index = static_cast<size_t>(random.Next(static_cast<int>(entries.size())));
    const SIntTriple& pick = entries[index];
    // For a counter, Id holds the counter type and not an item id, so it has to be added by type.
    if (index < counters) {
        out.AddByType(pick.Id, pick.Count);
    } else {
        SBag one;
        one.Items.push_back(pick);
        out.Add(one);
    }
}

}  // namespace

bool CItemBank::SplitEquipment(const std::vector<const CEquipmentInfo*>& pieces, SBag& out,
                               std::vector<int>* recycled) {
    // All pieces are checked before the first is touched, so a false result leaves the bag, the
    // stock, the generator and out unchanged. Pointers are compared by address only, which also
    // handles null.
    const auto& held = m_bag.GetEquipments();
    for (const CEquipmentInfo* piece : pieces) {
        const bool inBag = std::any_of(held.begin(), held.end(), [piece](const auto& p) { return p.get() == piece; });
        if (piece == nullptr || !inBag) return false;
    }
    for (const CEquipmentInfo* piece : pieces) {
        if (const SItemSetting* item = piece->GetItemSetting()) {
            out.Add(item->SplitRewardNums);
            AddOneEntry(item->SplitRndRewardNums, m_boxRandom, out);
            const SItemSetting* first = m_data != nullptr ? LevelOneRow(*m_data, *item) : nullptr;
            if (first != nullptr && HasPrice(*first)) {
                m_stock.AddItem(first, 1);
                if (recycled != nullptr) recycled->push_back(first->Id);
            }
        }
        // The removed piece is destroyed here because the returned owner is dropped, so its row
        // has to be read above.
        m_bag.RemoveEquipment(piece);
    }
    return true;
}

// ---- Lucky draw ----

std::vector<int> CItemBank::LuckCandidates(
    int pool, const GeneralCheck& owned, const std::function<bool(const SGeneralLuckSetting&)>& test) const {
    // Returns indexes into the table's list, not row ids. Without a data system the result is
    // empty.
    std::vector<int> rows;
    if (m_data == nullptr) return rows;
    const auto& list = GetDataTable<SGeneralLuckTable>(*m_data).List;
    for (size_t i = 0; i < list.size(); ++i) {
        const SGeneralLuckSetting& row = *list[i];
        if (row.Pool != pool || !test(row)) continue;
        const int needed = row.Item != nullptr ? row.Item->NeedGeneralId : 0;
        // With no owned callback, every row that needs a general is left out.
        if (needed != 0 && !(owned && owned(needed))) continue;
        rows.push_back(static_cast<int>(i));
    }
    return rows;
}

// Returns one of the candidate values, which is a table index and not a position in the vector. An
// empty list makes no roll, so the generator does not move.
int CItemBank::PickLuckRow(const std::vector<int>& candidates, const char* step) {
    if (candidates.empty()) {
        KN_LOG_WARNING("Lucky draw: no row matches the rolls of the %s", step);
        return -1;
    }
    return candidates[static_cast<size_t>(m_luckRandom.Next(static_cast<int>(candidates.size())))];
}

// Picks a row by two rolls, may upgrade it to quality 4 and then to 5, and puts the item in the
// bag. Every roll comes from m_luckRandom, so adding, removing or reordering one changes all later
// draws from the same seed.
SItemRoll CItemBank::LuckyDraw(int pool, const GeneralCheck& owned) {
    // The counters and the soul rise before anything can fail, so a draw that finds no row still
    // counts.
    ++m_luckRare;
    ++m_luckCrit;
    ++m_luckCount;
    SetLuckSoul(m_luckSoul + 1);
    SItemRoll result;
    if (m_data == nullptr) return result;
    const auto& list = GetDataTable<SGeneralLuckTable>(*m_data).List;

    const int a = m_luckRandom.NextRange(1, 100);
    const int b = m_luckRandom.NextRange(1, 100);
    int row = PickLuckRow(LuckCandidates(pool, owned,
                                         [a, b](const SGeneralLuckSetting& r) {
                                             return Holds(r.GroupRngs, a) && Holds(r.SingleRngs, b);
                                         }),
                          "draw");
    if (row < 0) return result;
    // A rare row by a roll among the pool's rows of the quality; the row stays when none matches.
    const auto upgrade = [&](int quality, const char* step) {
        const int roll = m_luckRandom.NextRange(1, 100);
        const int found =
            PickLuckRow(LuckCandidates(pool, owned,
                                       [quality, roll](const SGeneralLuckSetting& r) {
                                           return QualityOf(r) == quality && Holds(r.GroupRngs, roll);
                                       }),
                        step);
        if (found >= 0) row = found;
    };
    // m_luckRare already includes this draw: the 5th draw since the last reset passes 3 percent to
    // Chance and the 10th passes 100. If no quality 4 row matches, the counter is not reset and
    // the next draw tries again with at least the same chance.
    if (QualityOf(*list[row]) <= 3 && m_luckRandom.Chance(GrowingChance(m_luckRare, 10.0, 5)))
        upgrade(4, "rare roll");
    if (QualityOf(*list[row]) >= 4) {
        m_luckRare = 0;
        // The first row of quality 4 or more from pool 1 closes that pool and opens pool 0. This
        // draw gets no critical roll.
        if (pool == 1) {
            m_luckPools.erase(1);
            m_luckPools.insert(0);
        } else if (QualityOf(*list[row]) == 4 && m_luckRandom.Chance(GrowingChance(m_luckCrit, 100.0, 3))) {
            upgrade(5, "critical roll");
        }
        // Tests the row again because the upgrade may have replaced it. A quality 5 row drawn
        // directly resets the counter as well.
        if (QualityOf(*list[row]) > 4) m_luckCrit = 0;
    }
    const SGeneralLuckSetting& taken = *list[row];
    result.row = row;
    result.itemId = taken.GeneralId;
    result.quality = QualityOf(taken);
    // The upper bound is raised to MinSize when the table gives a smaller MaxSize, so the range is
    // never reversed.
    result.count = m_luckRandom.NextRange(taken.MinSize, std::max(taken.MinSize, taken.MaxSize));
    m_bag.AddItem(taken.Item, result.count);
    return result;
}

// ---- Item boxes ----

SItemRoll CItemBank::OpenItemBox(int boxId) {
    SItemRoll result;
    if (m_data == nullptr) return result;
    const auto& list = GetDataTable<SItemBoxTable>(*m_data).List;
    const int roll = m_boxRandom.NextRange(1, 100);
    std::vector<int> candidates;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->BoxId == boxId && Holds(list[i]->ItemRngs, roll))
            candidates.push_back(static_cast<int>(i));
    }
    if (candidates.empty()) {
        KN_LOG_WARNING("Item box %d: no row matches the roll %d", boxId, roll);
        return result;
    }
    const int row = candidates[static_cast<size_t>(m_boxRandom.Next(static_cast<int>(candidates.size())))];
    const SItemBoxSetting& box = *list[static_cast<size_t>(row)];
    // An empty CountRngs means 1, a single value is used for both bounds, and a second value below
    // the first is raised to it.
    const int first = box.CountRngs.empty() ? 1 : box.CountRngs[0];
    const int end = box.CountRngs.size() >= 2 ? std::max(first, box.CountRngs[1]) : first;
    result.row = row;
    result.itemId = box.ItemId;
    result.count = m_boxRandom.NextRange(first, end);
    const SItemSetting* item = FindItem(m_data, box.ItemId);
    result.quality = item != nullptr ? item->Quality : 0;
    // The row and item id stay in the result for an unknown item, so callers should read a count
    // of 0, not only row -1, as nothing gained.
    if (item == nullptr) {
        KN_LOG_WARNING("Item box %d: item %d has no row", boxId, box.ItemId);
        result.count = 0;
        return result;
    }
    m_bag.AddItem(item, result.count);
    return result;
}

// ---- Item shop ----

void CItemBank::RefreshItemShop(int64_t now, const std::function<bool(int chapterId)>& chapterPassed) {
    // Each stack the offer still lists gives one unit back, whatever its batch size, because
    // offering took one unit below. A stock of 5 drops to 4 when offered and returns to 5.
    for (const auto& item : m_offer.GetAllItems()) {
        if (m_stock.HasStack(item->GetItemId()))
            m_stock.SetItemCount(item->GetItemSetting(), m_stock.GetItemCount(item->GetItemId()) + 1);
    }
    m_offer.Clear();
    // Rows are collected first and applied afterwards, so the stock is not changed while its list
    // is being walked.
    std::vector<const SItemSetting*> picked;
    for (const auto& stock : m_stock.GetAllItems()) {
        const SItemSetting* row = stock->GetItemSetting();
        if (stock->GetCount() <= 0 || row == nullptr) continue;
        // Without a chapter callback, rows that need a chapter stay out of the offer.
        if (row->NeedChapterId != 0 && !(chapterPassed && chapterPassed(row->NeedChapterId))) continue;
        if (RandPercent(row->SellPercent)) picked.push_back(row);
    }
    for (const SItemSetting* row : picked) {
        // One stock unit pays for a whole batch: with BatchSize 10, the offer shows 10 and the
        // stock falls by 1.
        m_offer.SetItemCount(row, row->BatchSize);
        m_stock.SetItemCount(row, m_stock.GetItemCount(row->Id) - 1);
    }
    m_lastRefreshedTime = static_cast<int>(now);
}

int CItemBank::TakeOffer(int itemId) {
    const CItemInfo* offered = m_offer.GetItem(itemId);
    if (offered == nullptr || offered->GetCount() <= 0) return 0;
    // The count and row are copied before the stack is emptied, so the offered pointer is not
    // needed after that.
    const int count = offered->GetCount();
    const SItemSetting* row = offered->GetItemSetting();
    m_offer.SetItemCount(row, 0);
    // Equipment joins the bag one piece at a time.
    if (row != nullptr && row->Category == 1 && m_data != nullptr) {
        for (int i = 0; i < count; ++i) CreateEquipment(row->Id);
    } else {
        m_bag.AddItem(row, count);
    }
    return count;
}

// The row is fetched before the removal, which may end the stack. Items the stock does not carry
// simply leave the bag.
bool CItemBank::SellItem(int itemId, int count) {
    const CItemInfo* held = m_bag.GetItem(itemId);
    if (held == nullptr || count <= 0) return false;
    const SItemSetting* row = held->GetItemSetting();
    if (!m_bag.RemoveItem(itemId, count)) return false;
    if (m_stock.HasStack(itemId))
        m_stock.SetItemCount(row, Clamp32(int64_t{m_stock.GetItemCount(itemId)} + count));
    return true;
}

bool CItemBank::SellEquipment(const CEquipmentInfo* piece) {
    // Holding the removed piece keeps its id and row readable for the stock update. It is
    // destroyed on return.
    std::unique_ptr<CEquipmentInfo> sold = m_bag.RemoveEquipment(piece);
    if (sold == nullptr) return false;
    const int id = sold->GetItemId();
    if (m_stock.HasStack(id)) m_stock.SetItemCount(sold->GetItemSetting(), m_stock.GetItemCount(id) + 1);
    return true;
}

// ---- Weekly shop ----

bool CItemBank::RefreshWeekShop(int64_t now) {
    // For example, 345600 is Monday 5 January 1970: adding 259200 gives 604800, which is week 1,
    // while one second earlier is still week 0.
    const int week = GetWeekIndex(now);
    // Only a later week refills the shop, so a clock set back neither refills it nor clears the
    // bought flags.
    if (week <= m_weekShopIndex) return false;
    m_weekShop.clear();
    if (m_data != nullptr) {
        std::vector<const STimeGiveShopItemSetting*> rows;
        GetAllTimeGiveShopItems(*m_data, rows);
        for (const STimeGiveShopItemSetting* row : rows) {
            if (row->WeekGiveItemCount > 0) m_weekShop.emplace_back(row->Id, false);
        }
    }
    // The week is recorded even when no data system is set, so an empty shop then stays empty
    // until the next week.
    m_weekShopIndex = week;
    m_weekShopRefreshedTime = static_cast<int>(now);
    return true;
}

bool CItemBank::BuyWeekShopRow(int rowId) {
    for (auto& [id, bought] : m_weekShop) {
        if (id != rowId) continue;
        if (bought) return false;
        bought = true;
        return true;
    }
    return false;
}

// ---- Empire trade shop ----

void CItemBank::SetEmpireTradeOffer(std::vector<std::pair<int, int>> offer, int64_t now) {
    m_empireTrade = std::move(offer);
    // Stores the start of the UTC day, not the moment itself: 200000 becomes 172800, and the next
    // offer is due at 259200.
    m_empireTradeRefreshTime = static_cast<int>(now / kDayLength * kDayLength);
}

bool CItemBank::RefreshEmpireTrade(int64_t now) {
    if (!IsEmpireTradeDue(now)) return false;
    std::vector<std::pair<int, int>> offer;
    if (m_data != nullptr) {
        // A separate generator is used, so this shop does not disturb the saved seeds of the draw
        // and the boxes.
        std::mt19937 random{std::random_device{}()};
        // A value of the range, both ends included; its one value, or 0 without one.
        const auto drawIn = [&random](const std::vector<int>& range) {
            if (range.size() < 2) return range.empty() ? 0 : range[0];
            return std::uniform_int_distribution<int>(std::min(range[0], range[1]),
                                                      std::max(range[0], range[1]))(random);
        };
        std::vector<const STradeShopItemPercentSetting*> groups;
        GetAllTradeShopItemPercents(*m_data, groups);
        for (const STradeShopItemPercentSetting* group : groups) {
            if (group->AppearCountRandRngs.size() != 2) continue;
            std::vector<const STradeShopItemSetting*> rows;
            GetTradeShopItemsOfPercent(*m_data, group->Id, rows);
            std::shuffle(rows.begin(), rows.end(), random);
            // Taking the first rows of a shuffled list gives distinct rows. The clamp limits the
            // draw to what exists: a draw of 3 in a group of 2 rows offers both.
            const int count =
                std::clamp(drawIn(group->AppearCountRandRngs), 0, static_cast<int>(rows.size()));
            for (int i = 0; i < count; ++i)
                offer.emplace_back(rows[static_cast<std::size_t>(i)]->Id, drawIn(group->BuyLimitRandRngs));
        }
        // Orders the offer by row id, which removes the group and shuffle order.
        std::sort(offer.begin(), offer.end());
    }
    SetEmpireTradeOffer(std::move(offer), now);
    return true;
}

bool CItemBank::BuyEmpireTrade(int rowId, int count) {
    for (auto& [id, left] : m_empireTrade) {
        if (id != rowId) continue;
        // A row bought down to 0 stays listed, and this test then refuses each further purchase.
        if (count < 1 || count > left) return false;
        left -= count;
        return true;
    }
    return false;
}

// ---- Equipment teams ----

bool CItemBank::HasTakenEquipTeamReward(int teamId, int needCount) const {
    // The first entry of the team decides the answer, which relies on one entry per team. The
    // count must match exactly, so a claim for 4 pieces says nothing about 2.
    for (const pb::EquipTeamRewardInfoArgs& reward : m_teamRewards) {
        if (reward.equipteamid() != teamId) continue;
        const auto& counts = reward.collectcount();
        return std::find(counts.begin(), counts.end(), needCount) != counts.end();
    }
    return false;
}

void CItemBank::SetEquipTeamRewardTaken(int teamId, int needCount) {
    // Returning early keeps each count listed once. The loop below extends the team's existing
    // entry, and a new entry is made only for a team without one.
    if (HasTakenEquipTeamReward(teamId, needCount)) return;
    for (pb::EquipTeamRewardInfoArgs& reward : m_teamRewards) {
        if (reward.equipteamid() == teamId) {
            reward.add_collectcount(needCount);
            return;
        }
    }
    pb::EquipTeamRewardInfoArgs reward;
    reward.set_equipteamid(teamId);
    reward.add_collectcount(needCount);
    m_teamRewards.push_back(std::move(reward));
}

// Tries the rolls by brute force with the same range tests as LuckyDraw. NeedGeneralId is not
// considered, so a roll covered only by rows that need a general still passes.
std::vector<std::string> CheckLuckTable(const CDataSystem& data) {
    std::vector<std::string> problems;
    std::set<int> pools;
    const auto& list = GetDataTable<SGeneralLuckTable>(data).List;
    for (const SGeneralLuckSetting* row : list) pools.insert(row->Pool);
    for (int pool : pools) {
        for (int a = 1; a <= 99; ++a) {
            // Gaps are reported once per first roll: if the rows for roll 7 cover second rolls 1
            // to 50, the message says 49 are left without a row.
            int uncovered = 0;
            for (int b = 1; b <= 99; ++b) {
                const bool taken = std::any_of(list.begin(), list.end(), [&](const SGeneralLuckSetting* row) {
                    return row->Pool == pool && Holds(row->GroupRngs, a) && Holds(row->SingleRngs, b);
                });
                if (!taken) ++uncovered;
            }
            if (uncovered != 0)
                problems.push_back("pool " + std::to_string(pool) + ": roll " + std::to_string(a) +
                                   " leaves " + std::to_string(uncovered) + " second rolls without a row");
        }
        // These are the two qualities LuckyDraw upgrades to, and an upgrade matches GroupRngs
        // only, so SingleRngs is not tested. A quality the pool lacks entirely is not reported.
        for (int quality : {4, 5}) {
            const bool present = std::any_of(list.begin(), list.end(), [&](const SGeneralLuckSetting* row) {
                return row->Pool == pool && QualityOf(*row) == quality;
            });
            if (!present) continue;
            for (int roll = 1; roll <= 99; ++roll) {
                const bool taken = std::any_of(list.begin(), list.end(), [&](const SGeneralLuckSetting* row) {
                    return row->Pool == pool && QualityOf(*row) == quality && Holds(row->GroupRngs, roll);
                });
                if (!taken)
                    problems.push_back("pool " + std::to_string(pool) + " quality " +
                                       std::to_string(quality) + ": roll " + std::to_string(roll) +
                                       " has no row");
            }
        }
    }
    return problems;
}
