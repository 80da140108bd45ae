#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CArenaBank.h"
#include "CChallengeRecords.h"
#include "CPlayerBanks.h"
#include "Game.pb.h"
#include "profile/CItemStorage.h"

class CKernel;
struct SBag;

// The local player's corps: level, experience, money, scores, privileges, the
// bag, the banks and the parts later screens own (carried as saved). Every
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
    std::set<int> m_skins;
    // Privilege id -> the time kept with it.
    std::map<int, int> m_privileges;
    int m_dailyPrivilegeTime = 0;
    int m_expeditionSerial = 0;
    std::set<int> m_readMails;
    // Not saved: what the player's corps multiplies the battle's starting resources by.
    int m_resourceMultiplier = 1;
    // The parts of the record no screen here changes yet, kept as loaded.
    Game::ProtoBuf::CorpsArgs m_carried;
    CItemStorage m_bag;
    CArenaBank m_arenaBank;
    CChallengeRecords m_challenges;
    // The generals and troops the corps has won.
    CPlayerBanks m_banks;
    // What the server's account summary tells.
    int m_deleteTime = 0;
    int m_serverVersion = 0;
    std::set<int> m_bugVersions;

    void Publish(const std::string& name, int value) const;
    void PublishVariable(const char* name, int value) const;

public:
    explicit CCorps(CKernel* kernel);
    CCorps(const CCorps&) = delete;
    CCorps& operator=(const CCorps&) = delete;

    // Back to a new corps: everything empty, level 1.
    void Reset();
    // Applies a saved record (an absent one loads as an empty corps).
    void Load(const Game::ProtoBuf::CorpsArgs& args);
    // Fills a fresh record.
    void Save(Game::ProtoBuf::CorpsArgs* args) const;

    int GetLevel() const { return m_level; }
    void SetLevel(int level);
    int GetExp() const { return m_exp; }
    void SetExp(int exp);
    int GetDate() const { return m_date; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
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
    // Gold (type 2) and medals (type 1) of the cost are held.
    bool CanAfford(const SBag& cost) const;
    // Takes the cost; false (nothing taken) when it cannot be afforded.
    bool Pay(const SBag& cost);

    int GetGold() const { return m_gold; }
    void SetGold(int gold);
    int GetMedal() const { return m_medal; }
    void SetMedal(int medal);

    // The bag; the Headquarters item store is this storage.
    CItemStorage& GetItemStorage() { return m_bag; }
    const CItemStorage& GetItemStorage() const { return m_bag; }
    int GetItemCount(int itemId) const { return m_bag.GetItemCount(itemId); }
    // The bag's count plus the pieces worn by generals (none are worn yet).
    int GetItemTotalCount(int itemId) const { return GetItemCount(itemId); }
    bool HasItemCount(int itemId, int count) const { return GetItemCount(itemId) >= count; }

    int GetDeleteTime() const { return m_deleteTime; }
    // Whole days until the asked deletion happens (30 days after the ask),
    // as the cancel screen shows them.
    int GetDeletionDaysLeft(int64_t serverNow) const {
        return static_cast<int>((30 * 86400LL + m_deleteTime - serverNow - 1) / 86400 + 1);
    }
    void SetDeleteTime(int time) { m_deleteTime = time; }
    int GetServerVersion() const { return m_serverVersion; }
    void SetServerVersion(int version) { m_serverVersion = version; }
    const std::set<int>& GetBugVersions() const { return m_bugVersions; }
    void SetBugVersions(std::set<int> versions) { m_bugVersions = std::move(versions); }

    CPlayerBanks& GetBanks() { return m_banks; }
    const CPlayerBanks& GetBanks() const { return m_banks; }
};
