// The faction's instances in the buff engine.

#include "data/CDataSystem.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleInfo.h"

// Resets through ClearBuffState, with nothing of the faction's own to add.
void CBattleFactionInfo::ResetBuffState() { ClearBuffState(); }

// Its own instances and the buffs bound to its kind.
void CBattleFactionInfo::CollectActiveBuffs(TSettings& out) {
    const CBuffDefinitions& buffs = m_battle.GetData().GetBuffDefinitions();
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        // Bound buffs need no instance. The match is on GetObjType, not on the 10 of
        // GetBuffObjType, which orders the dirty set.
        if (setting->Binding == GetObjType()) out.push_back(setting);
    }
    for (const auto& buff : m_buffs) {
        // An instance whose id has no definition is skipped.
        if (const SBuffSetting* setting = buffs.Find(buff->Id); setting != nullptr) out.push_back(setting);
    }
}

void CBattleFactionInfo::CountDownBuff(const SBuffSetting& setting) {
    // The qualifier is needed: the override here, which takes a setting, hides the function of the
    // same name that takes an id.
    CBattleBuffableInfo::CountDownBuff(setting.Id);
}

bool CBattleFactionInfo::InsertBuff(const SBuffSetting& setting, int source) {
    return CBattleBuffableInfo::InsertBuff(setting.Id, source) != nullptr;
}

bool CBattleFactionInfo::AppendBuff(const SBuffSetting& setting, int source) {
    // Shares MergeBuff with ReplaceBuff; the last argument tells them apart.
    return MergeBuff(setting.Id, source, false) != nullptr;
}

bool CBattleFactionInfo::ReplaceBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, true) != nullptr;
}

bool CBattleFactionInfo::RemoveBuff(const SBuffSetting& setting) {
    // The number of removed instances becomes a plain yes or no.
    return CBattleBuffableInfo::RemoveBuff(setting.Id, false) > 0;
}

bool CBattleFactionInfo::ClearTypeBuffs(int type) { return CBattleBuffableInfo::ClearTypeBuffs(type) > 0; }

bool CBattleFactionInfo::DelayTypeBuffs(int type) { return CBattleBuffableInfo::DelayTypeBuffs(type) > 0; }
