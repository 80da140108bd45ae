#pragma once

#include <string>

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

    CPlayerBanks& GetBanks() { return m_banks; }
    const CPlayerBanks& GetBanks() const { return m_banks; }
};
