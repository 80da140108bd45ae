#pragma once

#include <set>
#include <string>
#include <utility>

#include "CPlayerBanks.h"
#include "profile/CItemStorage.h"

class CKernel;

// The local player's corps, least form: gold, medals and the bag. Every
// change is published as an unsaved int setting of the kernel ("Gold",
// "Medal", "Item%d"), which the screens observe. Owned by the player record;
// the kernel is borrowed (null: nothing is published). Main thread only.
class CCorps {
    CKernel* m_kernel = nullptr;
    int m_gold = 0;
    int m_medal = 0;
    CItemStorage m_bag;
    // The generals and troops the corps has won.
    CPlayerBanks m_banks;
    // What the server's account summary tells.
    int m_deleteTime = 0;
    int m_serverVersion = 0;
    std::set<int> m_bugVersions;

    void Publish(const std::string& name, int value) const;

public:
    explicit CCorps(CKernel* kernel);
    CCorps(const CCorps&) = delete;
    CCorps& operator=(const CCorps&) = delete;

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
    void SetDeleteTime(int time) { m_deleteTime = time; }
    int GetServerVersion() const { return m_serverVersion; }
    void SetServerVersion(int version) { m_serverVersion = version; }
    const std::set<int>& GetBugVersions() const { return m_bugVersions; }
    void SetBugVersions(std::set<int> versions) { m_bugVersions = std::move(versions); }

    CPlayerBanks& GetBanks() { return m_banks; }
    const CPlayerBanks& GetBanks() const { return m_banks; }
};
