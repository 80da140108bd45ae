/*
 * Carries the engine's setting-based calls over to the instance list, which works by id, and turns
 * the pointers and counts it returns into a plain success flag. The active buffs are the
 * definitions bound to the object's kind plus one entry per known instance, so two instances of
 * one buff list it twice.
 */
#include "buff/CBattleInstanceBuffs.h"

#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"

// Its own instances and the buffs bound to its kind.
void CBattleInstanceBuffs::CollectActiveBuffs(TSettings& out) {
    const CBuffDefinitions& buffs = GetBuffDefinitions(GetBattle().GetData());
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        if (setting->Binding == GetObjType()) out.push_back(setting);
    }
    for (const auto& buff : m_buffs) {
        if (const SBuffSetting* setting = buffs.Find(buff->Id); setting != nullptr) out.push_back(setting);
    }
}

void CBattleInstanceBuffs::CountDownBuff(const SBuffSetting& setting) {
    CBattleBuffableInfo::CountDownBuff(setting.Id);
}

bool CBattleInstanceBuffs::InsertBuff(const SBuffSetting& setting, int source) {
    return CBattleBuffableInfo::InsertBuff(setting.Id, source) != nullptr;
}

// True also when a better buff of the group stays in place, since MergeBuff then returns that one.
bool CBattleInstanceBuffs::AppendBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, false) != nullptr;
}

bool CBattleInstanceBuffs::ReplaceBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, true) != nullptr;
}

bool CBattleInstanceBuffs::RemoveBuff(const SBuffSetting& setting) {
    return CBattleBuffableInfo::RemoveBuff(setting.Id, false) > 0;
}

// The qualified name matters: a bare ClearTypeBuffs(type) would call this override again without
// end.
bool CBattleInstanceBuffs::ClearTypeBuffs(int type) { return CBattleBuffableInfo::ClearTypeBuffs(type) > 0; }

bool CBattleInstanceBuffs::DelayTypeBuffs(int type) { return CBattleBuffableInfo::DelayTypeBuffs(type) > 0; }
