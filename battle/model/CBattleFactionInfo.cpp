/*
 * Loads, saves and queries one faction. While the battle runs its buffs live as instances apart
 * from the record, and they go back into it on save.
 */
#include "model/CBattleFactionInfo.h"

#include "model/CBattleAreaInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"

CBattleFactionInfo::CBattleFactionInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {}

// The battle's dirty set holds raw pointers, so a dying faction takes itself out.
CBattleFactionInfo::~CBattleFactionInfo() { m_battle.RemoveDirtyObject(this); }

CBattleFactionInfo* CBattleFactionInfo::Create(CBattleInfo& battle, int id) {
    return battle.AddFaction(std::make_unique<CBattleFactionInfo>(battle, id));
}

void CBattleFactionInfo::LoadFromArgs(const Game::ProtoBuf::BattleFactionArgs& args) {
    m_args = args;
    m_buffs.clear();
    LoadBuffs(m_args.buffs());
    // Emptied so that the instances are the one source of buff state.
    m_args.clear_buffs();
    CBattlePatchList::ApplyFaction(m_battle, *this);
}

void CBattleFactionInfo::SaveToArgs(Game::ProtoBuf::BattleFactionArgs* args) const {
    *args = m_args;
    SaveBuffs(args->mutable_buffs());
    if (m_id != 0) {
        args->set_id(m_id);
    } else {
        args->clear_id();
    }
}

bool CBattleFactionInfo::IsEnemyOf(const CBattleFactionInfo& other) const {
    // Two factions that both have group id 0 are not enemies.
    return &other != this && other.GetGroupId() != GetGroupId();
}

void CBattleFactionInfo::GetAreas(std::vector<CBattleAreaInfo*>& out) const {
    out.clear();
    for (CBattleAreaInfo* area : m_battle.GetAreaList()) {
        if (area->GetFactionId() == m_id) out.push_back(area);
    }
}
