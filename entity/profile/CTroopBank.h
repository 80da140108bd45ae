#pragma once

#include <map>
#include <set>

class CDataSystem;
struct STroopLevelSetting;

// The player's troop-level store: the unlocked troop ids (41101 always) and
// the level row each upgraded troop stands at. The rows belong to the data
// system. Main thread only.
class CTroopBank {
public:
    static constexpr int kFirstTroopId = 41101;

private:
    std::set<int> m_unlocked{kFirstTroopId};
    std::map<int, const STroopLevelSetting*> m_levels;

public:
    void UnlockTroop(int troopId) { m_unlocked.insert(troopId); }
    // Locks the troop again (its level row goes too); the first troop stays.
    bool LockTroop(int troopId) {
        if (troopId == kFirstTroopId || m_unlocked.erase(troopId) == 0) return false;
        m_levels.erase(troopId);
        return true;
    }
    // No troop unlocked, not even the first (a load adds it back when its row exists).
    void ClearUnlocked() { m_unlocked.clear(); }
    bool IsUnlocked(int troopId) const { return m_unlocked.count(troopId) != 0; }
    // Stores the troop's row of that level (unlocking the troop); false when
    // the tables have none.
    bool SetTroopLevel(const CDataSystem& data, int troopId, int level);
    // The stored row; null when the troop was never levelled.
    const STroopLevelSetting* GetStoredLevel(int troopId) const;
    int CountState1() const { return static_cast<int>(m_unlocked.size()); }
    void Clear();

    // Ascending troop id.
    const std::set<int>& GetUnlocked() const { return m_unlocked; }
    const std::map<int, const STroopLevelSetting*>& GetLevels() const { return m_levels; }
    // Stores the row as the troop's level; nothing for a null row.
    void SetTroopLevelRow(int troopId, const STroopLevelSetting* row) {
        if (row != nullptr) m_levels[troopId] = row;
    }
};

// The stored row, else the level-0 row of an unlocked troop, else null.
const STroopLevelSetting* GetUpgradedTroopSetting(const CDataSystem& data, const CTroopBank* bank,
                                                  int troopId);
