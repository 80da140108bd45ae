#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conquest/CArenaBank.h"
#include "conquest/CChallengeRecords.h"
#include "corps/CPlayerBanks.h"
#include "mail/CMailBox.h"
#include "profile/CItemBank.h"
#include "profile/CItemStorage.h"

namespace Game::ProtoBuf {
class CorpsArgs;
}

class CDataSystem;
class CKernel;
struct SBag;

// The local player's corps: level, experience, money, scores, privileges, the
// item bank with the bag, the arena bank, the general and troop banks, the
// lucky-draw reward slots and the mails. Every
// change of gold, medals and items is published as an unsaved int setting of
// the kernel ("Gold", "Medal", "Item%d"), which the screens observe; the
// date, level and experience as "GameDate", "CorpsLevel" and "Exp". Owned by
// the player record; the kernel is borrowed (null: nothing is published).
// Main thread only.
class CCorps {
public:
    static constexpr int kMaxMoney = 9999999;
    static constexpr int kMaxScore = 999999;
    static constexpr int kLuckyDrawSlots = 7;
    // The general sort orders 0..kMaxSortType; any other loads as kDefaultSortType.
    static constexpr int kMaxSortType = 13;
    static constexpr int kDefaultSortType = 12;
    static constexpr int kTicketItemId = 1003;
    static constexpr int kTicketMedals = 60;
    static constexpr int kClientVersion = 152700;

private:
    CKernel* m_kernel = nullptr;
    int m_gold = 0;
    int m_medal = 0;
    int m_date = 0;
    int m_level = 1;
    int m_exp = 0;
    int m_value = 0;
    int m_scoreA = 0;
    int m_scoreB = 0;
    int m_scoreC = 0;
    int m_scoreRate = 1;
    std::string m_name;
    // Privilege id -> the time kept with it.
    std::map<int, int> m_privileges;
    int m_dailyPrivilegeTime = 0;
    int m_expeditionSerial = 0;
    CMailBox m_mails;
    // The lucky-draw reward slots: (index, startTimes, times), kept as loaded.
    std::array<std::array<int, 3>, kLuckyDrawSlots> m_luckyDrawSlots{};
    // Not saved: what the player's corps multiplies the battle's starting resources by.
    int m_resourceMultiplier = 1;
    // The challenge-conquest scores, kept in their record form.
    std::unique_ptr<Game::ProtoBuf::CorpsArgs> m_carried;
    CItemBank m_itemBank;
    CArenaBank m_arenaBank;
    CChallengeRecords m_challenges;
    // The generals and troops the corps has won.
    CPlayerBanks m_banks;
    // What the server's account summary tells.
    int m_deleteTime = 0;
    int m_serverVersion = 0;
    std::set<int> m_bugVersions;

    const CDataSystem* Data() const;
    void Publish(const std::string& name, int value) const;
    void PublishVariable(const char* name, int value) const;

public:
    explicit CCorps(CKernel* kernel);
    ~CCorps();
    CCorps(const CCorps&) = delete;
    CCorps& operator=(const CCorps&) = delete;

    // Back to a new corps: everything empty, level 1.
    void Reset();
    // Applies a saved record (an absent one loads as an empty corps).
    void Load(const Game::ProtoBuf::CorpsArgs& args);
    // Fills a fresh record.
    void Save(Game::ProtoBuf::CorpsArgs* args) const;
    // A new player's corps from its starting record: loaded, and unless the
    // record's item bank is seeded a new one (generators seeded, pools {1})
    // holding the record's pack items.
    void StartNewPlayer(const Game::ProtoBuf::CorpsArgs& start);

    // The kernel's tables; null without a kernel.
    const CDataSystem* GetDataSystem() const { return Data(); }
    int GetLevel() const { return m_level; }
    void SetLevel(int level);
    int GetExp() const { return m_exp; }
    void SetExp(int exp);
    int GetDate() const { return m_date; }
    // The week of the last expedition refresh.
    int GetExpeditionSerial() const { return m_expeditionSerial; }
    void SetExpeditionSerial(int serial) { m_expeditionSerial = serial; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    int GetScoreA() const { return m_scoreA; }
    int GetScoreB() const { return m_scoreB; }
    // Adds the amount times ScoreRate to ScoreB, kept within 0..kMaxScore.
    void AddScoreB(int amount) {
        m_scoreB =
            static_cast<int>(std::clamp<long long>(m_scoreB + 1LL * amount * m_scoreRate, 0, kMaxScore));
    }
    CChallengeRecords& GetChallengeRecords() { return m_challenges; }
    const CChallengeRecords& GetChallengeRecords() const { return m_challenges; }
    CArenaBank& GetArenaBank() { return m_arenaBank; }
    const CArenaBank& GetArenaBank() const { return m_arenaBank; }
    int GetScoreC() const { return m_scoreC; }
    // Adds to ScoreC and tells the screens ("SceneEvent_StageReward").
    void AddScoreC(int amount);
    // Adds the privilege unless it is owned.
    void AddPrivilege(int privilegeId);
    bool HasPrivilege(int privilegeId) const { return m_privileges.count(privilegeId) != 0; }
    // True when any number of the list is an owned privilege id.
    bool ContainsAny(const std::vector<int>& numbers) const;
    int GetResourceMultiplier() const { return m_resourceMultiplier; }
    void SetResourceMultiplier(int multiplier) { m_resourceMultiplier = multiplier; }
    // The best challenge-conquest score of the stage and country; 0 when none.
    int GetChallengeScore(int stageId, int countryId) const;
    // Keeps the higher of the record and the score.
    void SetChallengeScore(int stageId, int countryId, int score);

    // ---- Challenge-conquest rewards (the record's stage is the conquest) ----
    int GetChallConquestScore(int conquestId, int countryId) const {
        return GetChallengeScore(conquestId, countryId);
    }
    // The sum over the conquest's countries; 0 when none.
    int GetChallConquestTotalScore(int conquestId) const;
    void ResetChallConquestScore(int conquestId, int countryId);
    // Not claimed, the row exists and the conquest's total (above 0) reaches its TotalScore.
    bool CanClaimTotalScoreReward(int rowId) const;
    // When claimable with a non-empty bag: claimed, added to the out bag and granted.
    bool ClaimTotalScoreReward(int rowId, SBag& out);
    // Every row of the conquest in table order; whether the out bag is not empty.
    bool ClaimAllTotalScoreRewards(int conquestId, SBag& out);
    bool HasClaimableTotalScoreReward(int conquestId) const;
    // Gold (type 2) and medals (type 1) of the cost are held.
    bool CanAfford(const SBag& cost) const;
    // Takes the cost; false (nothing taken) when it cannot be afforded.
    bool Pay(const SBag& cost);
    // Pay (CItemBank::PayPurchase).
    bool PayCost(const SBag& cost) { return Pay(cost); }
    // Grants the whole bag: gold and medals (kept within 0..9,999,999), items
    // into the bag, generals into the bank and the troop unlocked.
    void ApplyBag(const SBag& bag);
    // The reward pop-up of the bag, queued while one is open (an empty title).
    void ShowBagReward(const SBag& bag);
    // The pop-up of the bag under the title key, queued as ShowBagReward's.
    void ShowReward(const std::string& title, const SBag& bag);
    // The notice of a chapter opened by the stage, queued with the reward pop-ups.
    void ShowUnlockedChapter(int stageId);

    // ---- Generals and troops ----
    // The owned general of the id, made when new (its lock cleared); null without a row.
    CBankGeneralInfo* AddGeneral(int generalId);
    // Drops the general from the bank; false when it is not owned.
    bool RemoveGeneral(int generalId);
    // Unlocks the troop; false without a troop row.
    bool AddTroop(int troopId);
    // Locks the troop again; the first troop stays.
    bool RemoveTroop(int troopId);

    // ---- Items ----
    // Adds to the bag; false for an id without an item row or a count below 1.
    bool GrantItem(int itemId, int count);
    // Takes from the bag; false (nothing taken) when fewer are held.
    bool ConsumeItem(int itemId, int count);
    // Sells units of the bag's item for its RecyclePriceGold each, the gold
    // kept within kMaxMoney; false (nothing changed) for a price of 0, a count
    // below 1 or more than is held.
    bool SellItem(int itemId, int count);
    // Sells the bag's piece for its item's RecyclePriceGold; false (nothing
    // changed) for a price of 0 or a piece not in the bag.
    bool SellEquipment(const CEquipmentInfo* piece);
    // The owned, not fallen generals, as the lucky draw asks.
    bool OwnsActiveGeneral(int generalId) const;
    // One lucky draw in the pool (CItemBank::DoLuckDrawOnce).
    SItemRoll LuckyDraw(int pool);
    // The price of count draws: one ticket (item 1003) a draw, each missing
    // ticket 60 medals. False for a count below 1, a pool not offered, or
    // medals short of the price.
    bool GetLuckDrawCost(int pool, int count, int* tickets, int* medals) const;
    // Count paid draws; the lowest stored pool stands in for one not offered.
    // Returns the pool drawn in, or the lowest stored pool once it has left
    // the set; -1 (nothing drawn) when the price cannot be paid.
    int LuckDraw(int pool, int count, std::vector<SItemRoll>& results);
    // ---- Item shop (the bank's offer is the shop's stock) ----
    // A new offer, stamped now; chapters the Stage entity holds closed keep
    // their items out.
    void RefreshItemShop(int64_t now);
    // With at least 50 medals: 50 spent, then a new offer; false otherwise.
    bool PaidRefreshItemShop(int64_t now);
    // What the offered batch of the item costs: medals, gold and the trade
    // items times the batch count; false when it is not offered.
    bool GetShopPrice(int itemId, int* medals, int* gold, SBag* items) const;
    // Buys the whole offered batch: its price paid, a gold shortfall with
    // one medal per 200 gold rounded up; the batch joins the bag and leaves
    // the offer. The count bought, 0 (nothing changed) when it is not
    // offered or cannot be paid.
    int BuyShopItem(int itemId);
    // Buys a row of this week's shop: its cost paid, its items granted, the
    // row marked bought; false when it is not on sale, bought, or unaffordable.
    bool BuyWeekShopItem(int rowId);
    // ---- Empire trade shop (the bank's offer of the day) ----
    // The row's price for count units: CostItemNums times count.
    bool GetTradeItemCost(int rowId, int count, SBag& cost) const;
    // At least count (above 0) left of the row today and count times its price affordable.
    bool CanBuyTradeItem(int rowId, int count) const;
    // Buys count units: the row's count left lowered, count times its price
    // paid, count times GiveItemNums granted and shown; false (nothing
    // changed) when CanBuyTradeItem refuses.
    bool BuyTradeItem(int rowId, int count);

    // ---- Mails ----
    CMailBox& GetMailBox() { return m_mails; }
    const CMailBox& GetMailBox() const { return m_mails; }
    // Takes the mail: its reward granted and shown; false when refused.
    bool TakeMail(int mailId, int64_t serverNow);
    bool HasMailNotice() const;
    // Takes in a SyncMails reply body: the mail list follows the server's on
    // result 1; a body that does not parse changes nothing. True when taken.
    bool TakeInMailSync(const std::string& replyBody);

    // ---- Privileges ----
    // Privileges with daily rewards whose rewards may be collected now.
    std::vector<int> GetCollectablePrivileges(int64_t serverNow) const;
    // Collects them: their rewards joined into the bag given back, their
    // Time and the corps' collection time set to now.
    SBag CollectPrivilegeRewards(int64_t serverNow);
    int GetPrivilegeTime(int privilegeId) const;
    // True at once for an owned daily privilege never collected; otherwise, with
    // such privileges owned, the seconds until the day after the last
    // collection are written and whether none remain is returned; false when
    // none is owned.
    bool CanClaimPrivilegeRewards(int64_t serverNow, int* secondsLeft) const;
    int GetDailyPrivilegeTime() const { return m_dailyPrivilegeTime; }

    int GetGold() const { return m_gold; }
    void SetGold(int gold);
    int GetMedal() const { return m_medal; }
    void SetMedal(int medal);

    // The bag; the Headquarters item store is this storage.
    CItemStorage& GetItemStorage() { return m_itemBank.GetBag(); }
    const CItemStorage& GetItemStorage() const { return m_itemBank.GetBag(); }
    CItemBank& GetItemBank() { return m_itemBank; }
    const CItemBank& GetItemBank() const { return m_itemBank; }
    // Item 1004 counts the lucky draws' soul points.
    int GetItemCount(int itemId) const;
    // The bag's count, its pieces of the id and the pieces generals wear.
    int GetItemTotalCount(int itemId) const;
    bool HasItemCount(int itemId, int count) const { return GetItemCount(itemId) >= count; }

    int GetDeleteTime() const { return m_deleteTime; }
    // Whole days until the asked deletion happens (30 days after the ask),
    // as the cancel screen shows them: 1 in its last day, 0 from the moment it is due.
    int GetDeletionDaysLeft(int64_t serverNow) const {
        const int64_t left = 30 * 86400LL + m_deleteTime - serverNow - 1;
        // Rounded down, so that a past deadline does not show a day left.
        const int64_t days = (left >= 0 ? left / 86400 : -((-left + 86399) / 86400)) + 1;
        return static_cast<int>(std::max<int64_t>(days, 0));
    }
    void SetDeleteTime(int time) { m_deleteTime = time; }
    int GetServerVersion() const { return m_serverVersion; }
    // A server that reports a client version from 152701 on asks for an
    // update: a confirmation with "update_desc" and its apply button alone
    // (disabled when this version, 152700, is a known bad one; otherwise the
    // reported version is cleared, so the prompt comes once). True when the
    // prompt is up.
    bool TryValidateVersion();
    void SetServerVersion(int version) { m_serverVersion = version; }
    const std::set<int>& GetBugVersions() const { return m_bugVersions; }
    void SetBugVersions(std::set<int> versions) { m_bugVersions = std::move(versions); }

    CPlayerBanks& GetBanks() { return m_banks; }
    const CPlayerBanks& GetBanks() const { return m_banks; }
};
