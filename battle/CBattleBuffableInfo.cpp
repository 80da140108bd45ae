/*
 * Keeps an object's buff instances as a plain ordered list, with no definitions, merging or hooks
 * involved. Loading puts each record through AppendBuff behind what is already held, and saving
 * writes the list in the same order, so a round trip keeps order and duplicates.
 */
#include "CBattleBuffableInfo.h"

#include <algorithm>

SBattleBuff* CBattleBuffableInfo::AppendBuff(const SBattleBuff& buff) {
    m_buffs.push_back(std::make_unique<SBattleBuff>(buff));
    return m_buffs.back().get();
}

bool CBattleBuffableInfo::RemoveBuff(int id, bool all) {
    bool removed = false;
    for (auto it = m_buffs.begin(); it != m_buffs.end();) {
        // Without all, removed turns true at the first match and later instances of the id stay.
        if ((*it)->Id == id && (all || !removed)) {
            it = m_buffs.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

void CBattleBuffableInfo::LoadBuffs(
    const google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>& records) {
    for (const Game::ProtoBuf::BattleBuffArgs& record : records) {
        AppendBuff({record.id(), record.round(), record.count(), record.source()});
    }
}

void CBattleBuffableInfo::SaveBuffs(
    google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>* records) const {
    for (const auto& buff : m_buffs) {
        Game::ProtoBuf::BattleBuffArgs* record = records->Add();
        if (buff->Id != 0) record->set_id(buff->Id);
        if (buff->Round != 0) record->set_round(buff->Round);
        if (buff->Count != 0) record->set_count(buff->Count);
        if (buff->Source != 0) record->set_source(buff->Source);
    }
}
