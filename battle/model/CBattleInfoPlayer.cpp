#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"

bool CBattleInfo::SetPlayerFaction(CBattleFactionInfo* faction) {
    if (faction == nullptr) return false;
    if (m_playerFaction != nullptr && m_playerFaction != faction) m_playerFaction->SetPlayer(false);
    m_playerFaction = faction;
    faction->SetPlayer(true);
    CleanExclusiveEvents();
    CleanExclusiveGoals();
    // A battle loaded without a player side made nothing ready for play: its
    // sides, legions, buildings and goals are made ready now (once each).
    PrepareForPlay();
    return true;
}
