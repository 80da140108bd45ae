/*
 * Stores which troops are unlocked and the level row each one stands at, and resolves the row in
 * force for a troop.
 */
#include "profile/CTroopBank.h"

#include "data/TroopTables.h"

bool CTroopBank::SetTroopLevel(const CDataSystem& data, int troopId, int level) {
    // The row is looked up before anything changes, so a failed call leaves the bank as it was.
    const STroopLevelSetting* row = GetTroopSetting(data, troopId, level);
    if (row == nullptr) return false;
    m_unlocked.insert(troopId);
    m_levels[troopId] = row;
    return true;
}

const STroopLevelSetting* CTroopBank::GetStoredLevel(int troopId) const {
    const auto found = m_levels.find(troopId);
    return found != m_levels.end() ? found->second : nullptr;
}

void CTroopBank::Clear() {
    m_unlocked = {kFirstTroopId};
    m_levels.clear();
}

const STroopLevelSetting* GetUpgradedTroopSetting(const CDataSystem& data, const CTroopBank* bank,
                                                  int troopId) {
    if (bank == nullptr) return nullptr;
    // A stored row wins without a check that the troop is unlocked.
    if (const STroopLevelSetting* stored = bank->GetStoredLevel(troopId)) return stored;
    return bank->IsUnlocked(troopId) ? GetTroopSetting(data, troopId, 0) : nullptr;
}
