/*
 * Stores one goal's record, copied whole on load and save, where the constructor's id overrides
 * the record's or clears it when 0.
 */
#include "model/CBattleGoalInfo.h"

#include "model/CBattleInfo.h"

CBattleGoalInfo::CBattleGoalInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {}

void CBattleGoalInfo::LoadFromArgs(const Game::ProtoBuf::BattleGoalArgs& args) { m_args = args; }

void CBattleGoalInfo::SaveToArgs(Game::ProtoBuf::BattleGoalArgs* args) const {
    *args = m_args;
    if (m_id != 0) {
        args->set_id(m_id);
    } else {
        args->clear_id();
    }
}
