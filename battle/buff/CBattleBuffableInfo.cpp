/*
 * Changes an object's list of buff instances by the rules of their settings, looked up by id in
 * the definitions of the holder's battle. New instances go through AddBuffInstance, which applies
 * the holder's minimums and then calls OnBuffAdded, while loading uses PushBuff and skips both.
 * Merging, clearing and the countdowns erase in place, so a returned pointer is good only until
 * its instance is removed. The type and round functions pass over instances whose setting is not
 * found.
 */
#include "buff/CBattleBuffableInfo.h"

#include <algorithm>

#include "Game.pb.h"
#include "buff/IBuffableObject.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"

const SBuffSetting* CBattleBuffableInfo::FindSetting(int id) {
    return GetBuffDefinitions(GetBuffHolder().GetBattle().GetData()).Find(id);
}

// Stays 0 when no faction has the turn, and CountDownRounds then counts such an instance down
// whichever faction it is called for.
int CBattleBuffableInfo::ResolveSource(int source) {
    if (source != 0) return source;
    const CBattleFactionInfo* current = GetBuffHolder().GetBattle().GetCurrentFaction();
    return current != nullptr ? current->GetId() : 0;
}

SBattleBuff* CBattleBuffableInfo::PushBuff(const SBattleBuff& buff) {
    m_buffs.push_back(std::make_unique<SBattleBuff>(buff));
    return m_buffs.back().get();
}

SBattleBuff* CBattleBuffableInfo::AddBuffInstance(const SBuffSetting& setting, int source) {
    const IBuffableObject& holder = GetBuffHolder();
    SBattleBuff* buff = PushBuff({setting.Id, setting.Round, setting.Count, source});
    // The minimums only raise: a setting of 2 rounds under a minimum of 3 starts with 3, one of 5
    // keeps 5. This comes before the hook, so OnBuffAdded finds the final values.
    buff->Round = std::max(buff->Round, holder.GetTempRoundMin());
    buff->Count = std::max(buff->Count, holder.GetTempCountMin());
    OnBuffAdded(setting.Id);
    return buff;
}

SBattleBuff* CBattleBuffableInfo::InsertBuff(int id, int source) {
    const SBuffSetting* setting = FindSetting(id);
    if (setting == nullptr) return nullptr;
    return AddBuffInstance(*setting, ResolveSource(source));
}

SBattleBuff* CBattleBuffableInfo::MergeBuff(int id, int source, bool replace) {
    const SBuffSetting* setting = FindSetting(id);
    if (setting == nullptr) return nullptr;
    source = ResolveSource(source);
    for (auto it = m_buffs.begin(); it != m_buffs.end();) {
        SBattleBuff& buff = **it;
        if (buff.Id == id) {
            // A repeat refreshes the instance and never shortens it: 2 rounds and 5 uses against a
            // setting of 3 and 1 give 3 and 5. The source is taken over in either case.
            if (buff.Round < setting->Round) {
                buff.Round = setting->Round;
                buff.Count = std::max(buff.Count, setting->Count);
            } else if (buff.Count < setting->Count) {
                buff.Count = setting->Count;
            }
            buff.Source = source;
            return &buff;
        }
        const SBuffSetting* existing = FindSetting(buff.Id);
        if (existing != nullptr && existing->Group == setting->Group) {
            // A better buff of the group wins unless replace is set; equal quality gives way to
            // the new buff.
            if (!replace && existing->Quality > setting->Quality) return &buff;
            it = m_buffs.erase(it);
            continue;
        }
        ++it;
    }
    return AddBuffInstance(*setting, source);
}

int CBattleBuffableInfo::RemoveBuff(int id, bool firstOnly) {
    int removed = 0;
    for (auto it = m_buffs.begin(); it != m_buffs.end();) {
        if ((*it)->Id == id && !(firstOnly && removed > 0)) {
            it = m_buffs.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    if (removed > 0) OnBuffRemoved(id);
    return removed;
}

int CBattleBuffableInfo::ClearTypeBuffs(int type) {
    int removed = 0;
    for (auto it = m_buffs.begin(); it != m_buffs.end();) {
        const SBuffSetting* setting = FindSetting((*it)->Id);
        if (setting != nullptr && setting->Type == type) {
            // The id is copied because the erase frees the instance. The hook runs inside the
            // loop, so it must not change m_buffs, or the iterator would dangle.
            const int id = (*it)->Id;
            it = m_buffs.erase(it);
            ++removed;
            OnBuffRemoved(id);
        } else {
            ++it;
        }
    }
    return removed;
}

int CBattleBuffableInfo::DelayTypeBuffs(int type) {
    int extended = 0;
    for (const auto& buff : m_buffs) {
        const SBuffSetting* setting = FindSetting(buff->Id);
        if (setting != nullptr && setting->Type == type) {
            ++buff->Round;
            ++extended;
        }
    }
    return extended;
}

void CBattleBuffableInfo::CountDownBuff(int id) {
    const SBuffSetting* setting = FindSetting(id);
    if (setting == nullptr || setting->Count <= 0) return;
    bool spent = false;
    for (const auto& buff : m_buffs) {
        if (buff->Id != id) continue;
        // With counts 3 and 1 the instances drop to 2 and 0, and the spent one takes both away,
        // since RemoveBuff is told to remove all of the id. The removal waits for the end of the
        // loop because it erases from m_buffs.
        if (buff->Count <= 1) spent = true;
        --buff->Count;
    }
    if (spent) RemoveBuff(id, false);
}

void CBattleBuffableInfo::CountDownRounds(int factionId) {
    if (GetBuffHolder().GetBattle().GetCurrentRound() < 2) return;
    for (auto it = m_buffs.begin(); it != m_buffs.end();) {
        SBattleBuff& buff = **it;
        bool remove = false;
        if (buff.Source <= 0 || buff.Source == factionId) {
            const SBuffSetting* setting = FindSetting(buff.Id);
            if (setting == nullptr) {
                // An instance of an unknown buff is kept as it came, so that it saves unchanged.
            } else if (setting->Round <= 0) {
                // A buff with neither rounds nor uses in its setting goes at the first countdown;
                // one with uses only is left to CountDownBuff.
                remove = setting->Count <= 0;
            } else {
                // Tested before the decrement: 2 rounds drop to 1 and stay, 1 round is removed.
                remove = buff.Round < 2;
                --buff.Round;
            }
        }
        if (remove) {
            const int id = buff.Id;
            it = m_buffs.erase(it);
            OnBuffRemoved(id);
        } else {
            ++it;
        }
    }
}

void CBattleBuffableInfo::LoadBuffs(
    const google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>& records) {
    for (const Game::ProtoBuf::BattleBuffArgs& record : records) {
        PushBuff({record.id(), record.round(), record.count(), record.source()});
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
