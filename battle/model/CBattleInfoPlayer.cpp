#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"

bool CBattleInfo::SetPlayerFaction(CBattleFactionInfo* faction) {
    if (faction == nullptr) return false;
    if (m_playerFaction != nullptr && m_playerFaction != faction) m_playerFaction->SetPlayer(false);
    m_playerFaction = faction;
    faction->SetPlayer(true);
    CleanExclusiveEvents();
    CleanExclusiveGoals();
    return true;
}
