#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "profile/CItemStorage.h"
#include "util/CRandom.h"

namespace Game::ProtoBuf {
class EquipTeamRewardInfoArgs;
class ItemBankArgs;
}  // namespace Game::ProtoBuf

class CDataSystem;
class CGeneralBank;
struct SBag;
struct SGeneralLuckSetting;

// What a lucky draw or a box gave: the row of the lucky-draw table's list
// (or of the box table's list), the item and the count put into the bag. Row
// -1 and count 0 when no row matched the rolls.
struct SItemRoll {
    int row = -1;
    int itemId = 0;
    int count = 0;
    int quality = 0;

    bool operator==(const SItemRoll&) const = default;
};

// The corps' item bank: the bag, the item shop's offer and stock, the two
// generators of the lucky draw and the item boxes with the draw counters,
// the weekly shop, the claimed equipment-team rewards and the empire trade
// shop, loaded from and saved to an ItemBankArgs. Owned by the corps; the
// data system is borrowed (null: every row lookup fails). Main thread only.
class CItemBank {
public:
    static constexpr int kSoulItemId = 1004;
    static constexpr int kFreeRefreshSeconds = 21600;
    static constexpr int kPaidRefreshMedals = 50;
    // The weekly shop's weeks begin on Monday 00:00 UTC.
    static constexpr int64_t kWeekShift = 259200;
    static constexpr int64_t kWeekLength = 604800;
    static constexpr int64_t kDayLength = 86400;

    using SoulListener = std::function<void(int souls)>;
    // The general is owned and has not fallen.
    using GeneralCheck = std::function<bool(int generalId)>;

private:
    const CDataSystem* m_data = nullptr;
    CItemStorage m_bag{CItemStorage::EMode::kBag};
    CItemStorage m_offer{CItemStorage::EMode::kTemporary};
    CItemStorage m_stock{CItemStorage::EMode::kStock};
    CRandom m_boxRandom;
    CRandom m_luckRandom;
    int m_luckCrit = 0;
    int m_luckRare = 0;
    int m_luckSoul = 0;
    int m_luckCount = 0;
    std::set<int> m_luckPools{1};
    int m_lastRefreshedTime = 0;
    std::vector<Game::ProtoBuf::EquipTeamRewardInfoArgs> m_teamRewards;
    int m_weekShopIndex = 0;
    int m_weekShopRefreshedTime = 0;
    // Weekly-shop row id and whether it was bought this week.
    std::vector<std::pair<int, bool>> m_weekShop;
    // Empire-trade row id and the count left.
    std::vector<std::pair<int, int>> m_empireTrade;
    int m_empireTradeRefreshTime = 0;
    SoulListener m_soulListener;

    void FillStock();
    // Rows of the lucky-draw list for the pool that the test keeps and the
    // general check allows.
    std::vector<int> LuckCandidates(int pool, const GeneralCheck& owned,
                                    const std::function<bool(const SGeneralLuckSetting&)>& test) const;
    // One row of the candidates, uniformly by the lucky-draw generator; -1 (logged) for none.
    int PickLuckRow(const std::vector<int>& candidates, const char* step);

public:
    explicit CItemBank(const CDataSystem* data = nullptr);
    ~CItemBank();
    CItemBank(const CItemBank&) = delete;
    CItemBank& operator=(const CItemBank&) = delete;

    void SetDataSystem(const CDataSystem* data) { m_data = data; }
    // Hears LuckSoul whenever it is set.
    void SetSoulListener(SoulListener listener) { m_soulListener = std::move(listener); }

    // A new corps' bank: empty, the stock full, both generators seeded from
    // rand(), the counters at 0 and pools {1}.
    void Reset();
    void Load(const Game::ProtoBuf::ItemBankArgs& args);
    void Save(Game::ProtoBuf::ItemBankArgs* args) const;

    CItemStorage& GetBag() { return m_bag; }
    const CItemStorage& GetBag() const { return m_bag; }
    const CItemStorage& GetOffer() const { return m_offer; }
    const CItemStorage& GetStock() const { return m_stock; }
    CRandom& GetBoxRandom() { return m_boxRandom; }
    const CRandom& GetBoxRandom() const { return m_boxRandom; }
    const CRandom& GetLuckRandom() const { return m_luckRandom; }
    // A new piece in the bag, marked new, with its first infusion rolled (by
    // the box generator for a piece of a rune type); null without a row.
    CEquipmentInfo* CreateEquipment(int equipmentId);
    CRandom& GetLuckRandom() { return m_luckRandom; }

    // Breaks the bag's pieces into the bag given back: each piece's
    // SplitRewardNums and one entry of its SplitRndRewardNums drawn by the box
    // generator. A piece whose level-1 row has a price leaves one level-1 item
    // in the stock; those item ids are appended to recycled. The caller grants
    // the bag. False (nothing removed) when a piece is not in the bag.
    bool SplitEquipment(const std::vector<const CEquipmentInfo*>& pieces, SBag& out,
                        std::vector<int>* recycled = nullptr);

    // ---- Lucky draw ----
    int GetLuckCrit() const { return m_luckCrit; }
    int GetLuckRare() const { return m_luckRare; }
    int GetLuckSoul() const { return m_luckSoul; }
    void SetLuckSoul(int souls);
    int GetLuckCount() const { return m_luckCount; }
    void SetLuckCounters(int crit, int rare) {
        m_luckCrit = crit;
        m_luckRare = rare;
    }
    // The stored pool set.
    const std::set<int>& GetLuckPools() const { return m_luckPools; }
    // The pools offered (GetOfferedLuckPools): {1} alone while pool 1 is open, else the set.
    std::set<int> GetOfferedLuckPools() const {
        return m_luckPools.count(1) != 0 ? std::set<int>{1} : m_luckPools;
    }
    // One draw in the pool; the reward joins the bag.
    SItemRoll LuckyDraw(int pool, const GeneralCheck& owned);

    // ---- Item boxes ----
    // Opens one box of the id; the item joins the bag.
    SItemRoll OpenItemBox(int boxId);

    // ---- Item shop ----
    int GetLastRefreshedTime() const { return m_lastRefreshedTime; }
    bool IsFreeRefreshDue(int64_t now) const { return now - m_lastRefreshedTime >= kFreeRefreshSeconds; }
    // A new offer drawn by rand(); the chapter check tells whether a chapter is passed.
    void RefreshItemShop(int64_t now, const std::function<bool(int chapterId)>& chapterPassed);
    // Moves the whole offered batch into the bag; its count, 0 when not offered.
    int TakeOffer(int itemId);
    // Takes the count out of the bag and back into the stock; false when fewer are held.
    bool SellItem(int itemId, int count);
    // Takes the piece out of the bag and one unit back into the stock.
    bool SellEquipment(const CEquipmentInfo* piece);

    // ---- Weekly shop ----
    static int GetWeekIndex(int64_t now) { return static_cast<int>((now + kWeekShift) / kWeekLength); }
    int GetWeekShopIndex() const { return m_weekShopIndex; }
    int GetWeekShopRefreshedTime() const { return m_weekShopRefreshedTime; }
    const std::vector<std::pair<int, bool>>& GetWeekShop() const { return m_weekShop; }
    // Refills the shop when a new week has begun; true when it did.
    bool RefreshWeekShop(int64_t now);
    // Marks the row bought; false when it is not on sale or already bought.
    bool BuyWeekShopRow(int rowId);

    // ---- Empire trade shop ----
    bool IsEmpireTradeDue(int64_t now) const {
        return now / kDayLength * kDayLength > m_empireTradeRefreshTime;
    }
    void SetEmpireTradeOffer(std::vector<std::pair<int, int>> offer, int64_t now);
    const std::vector<std::pair<int, int>>& GetEmpireTradeOffer() const { return m_empireTrade; }
    int GetEmpireTradeRefreshTime() const { return m_empireTradeRefreshTime; }
    // Draws today's offer once a new UTC day has begun: for each group whose
    // count range holds two values, that many of its rows at random, each with
    // a purchase limit drawn in the group's limit range (both ends included);
    // true when it drew.
    bool RefreshEmpireTrade(int64_t now);
    // Lowers the row's count left by count; false (nothing changed) when it
    // is not offered, the count is below 1 or more than is left.
    bool BuyEmpireTrade(int rowId, int count = 1);

    // ---- Equipment teams ----
    bool HasTakenEquipTeamReward(int teamId, int needCount) const;
    void SetEquipTeamRewardTaken(int teamId, int needCount);
};

// The problems of the lucky-draw table: a pool whose rolls 1..99 (both rolls)
// leave a pair no row takes, or whose quality 4 or 5 rows leave a roll
// uncovered. Empty when the table is whole.
std::vector<std::string> CheckLuckTable(const CDataSystem& data);
