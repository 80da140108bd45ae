/*
 * Keeps one event as a copied record plus a separate id, and registers new events with the battle.
 */
#include "model/CBattleEventInfo.h"

#include "model/CBattleInfo.h"

CBattleEventInfo::CBattleEventInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {}

CBattleEventInfo* CBattleEventInfo::Create(CBattleInfo& battle, int id) {
    return battle.AddEvent(std::make_unique<CBattleEventInfo>(battle, id));
}

void CBattleEventInfo::LoadFromArgs(const Game::ProtoBuf::BattleEventArgs& args) { m_args = args; }

void CBattleEventInfo::SaveToArgs(Game::ProtoBuf::BattleEventArgs* args) const {
    *args = m_args;
    // The constructor's id overrides whatever id the loaded record carried.
    if (m_id != 0) {
        args->set_id(m_id);
    } else {
        args->clear_id();
    }
}
