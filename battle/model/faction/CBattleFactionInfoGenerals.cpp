/*
 * Spends a faction's mercenary stock by troop id and decides whether its generals fill the seats
 * that the battle allows.
 */
#include <algorithm>

#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

constexpr int kUnboundedGenerals = 99;
constexpr int kDefaultSeats = 30;

}  // namespace

bool CBattleFactionInfo::ConsumeTroopStock(int troopId, int units) {
    int& stock = m_mercenaries[troopId];
    if (stock < units) return false;
    stock -= units;
    // Spending the last unit erases the entry: 3 in stock and 3 used leaves no key behind, not a
    // zero.
    if (stock < 1) m_mercenaries.erase(troopId);
    return true;
}

int CBattleFactionInfo::GetMaxGenerals() const {
    // Seats limit just the player, and not in domain 1.
    if (!m_isPlayer || m_battle.GetDomain() == 1) return kUnboundedGenerals;
    const auto& stages = GetDataTable<SStageTable>(m_battle.GetData()).Map;
    const auto stage = stages.find(m_battle.GetRefStageId());
    int seats = stage != stages.end() ? stage->second->GeneralSeat : kDefaultSeats;
    // The grade's seats come on top of the stage's: 30 and GeneralCount 2 give 32.
    if (m_battle.GetMode() == EGameMode::kConquest && m_grade != nullptr) seats += m_grade->GeneralCount;
    return seats;
}

bool CBattleFactionInfo::IsGeneralCountFull() const {
    int serving = 0;
    if (m_battle.GetMode() == EGameMode::kExpedition) {
        // An expedition counts generals through their legions; other modes count the Locked flag.
        serving = GetGeneralLegions(nullptr);
    } else {
        serving = static_cast<int>(std::count_if(m_generals.begin(), m_generals.end(),
                                                 [](const auto& general) { return general->Locked; }));
    }
    return serving >= GetMaxGenerals();
}
