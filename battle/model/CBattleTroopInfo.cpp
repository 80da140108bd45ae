/*
 * Joins a troop's setting to its saved record and asks the legion for faction, area and battle, so
 * the legion must outlive the troop.
 */
#include "model/CBattleTroopInfo.h"

#include <algorithm>
#include <cstdint>

#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/CBattlePatchList.h"

CBattleTroopInfo::CBattleTroopInfo(CBattleLegionInfo& legion, int troopId) : m_legion(legion) {
    m_args.set_id(troopId);
    const auto& troops = legion.GetBattle().GetData().GetTroopTable().Map;
    const auto found = troops.find(troopId);
    // An unknown id leaves the setting null, and the upkeep is then 0.
    m_setting = found != troops.end() ? found->second : nullptr;
}

CBattleTroopInfo::~CBattleTroopInfo() { m_legion.GetBattle().RemoveDirtyObject(this); }

int CBattleTroopInfo::GetFactionId() const { return m_legion.GetFactionId(); }

CBattleAreaInfo* CBattleTroopInfo::GetArea() { return m_legion.GetArea(); }

void CBattleTroopInfo::LoadFromArgs(const Game::ProtoBuf::BattleTroopArgs& args) {
    // The setting is not looked up again, so the record must carry the id given to the
    // constructor.
    m_args = args;
    CBattlePatchList::ApplyTroop(m_legion.GetBattle(), *this);
}

CBattleInfo& CBattleTroopInfo::GetBattle() const { return m_legion.GetBattle(); }

int CBattleTroopInfo::GetFoodUpkeep() const {
    const int mode = GetBattle().GetGameMode();
    if (mode == 4 || m_setting == nullptr) return 0;
    const int64_t meal = mode == 1 ? m_setting->MealFoodC : m_setting->MealFood;
    // Multiplied in 64 bits: a meal of 300000 for size 10000 is 3000000000, which is then capped
    // at INT32_MAX.
    const int64_t upkeep = meal * m_legion.GetSize();
    return static_cast<int>(std::clamp<int64_t>(upkeep, 0, INT32_MAX));
}
