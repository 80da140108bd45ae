// The legion's instances in the buff engine.

#include "data/CDataSystem.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/CBattleLegionInfo.h"

// Adapts the buff engine's calls, which pass a setting and expect yes or no, to the base class's
// methods, which take an id and give back a pointer or a count. Append and replace both go through
// MergeBuff and differ only in its last flag. Collecting gives the engine settings rather than
// instances, so sources and other instance data stay behind.
void CBattleLegionInfo::ResetBuffState() { ClearBuffState(); }

// Its own instances and the buffs bound to its kind.
void CBattleLegionInfo::CollectActiveBuffs(TSettings& out) {
    const CBuffDefinitions& buffs = m_battle.GetData().GetBuffDefinitions();
    // Bound buffs need no instance here; one that is also held in m_buffs is pushed twice.
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        if (setting->Binding == GetObjType()) out.push_back(setting);
    }
    for (const auto& buff : m_buffs) {
        // An instance whose id has no setting is skipped, so no null is pushed here.
        if (const SBuffSetting* setting = buffs.Find(buff->Id); setting != nullptr) out.push_back(setting);
    }
}

void CBattleLegionInfo::CountDownBuff(const SBuffSetting& setting) {
    CBattleBuffableInfo::CountDownBuff(setting.Id);
}

bool CBattleLegionInfo::InsertBuff(const SBuffSetting& setting, int source) {
    return CBattleBuffableInfo::InsertBuff(setting.Id, source) != nullptr;
}

bool CBattleLegionInfo::AppendBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, false) != nullptr;
}

bool CBattleLegionInfo::ReplaceBuff(const SBuffSetting& setting, int source) {
    return MergeBuff(setting.Id, source, true) != nullptr;
}

bool CBattleLegionInfo::RemoveBuff(const SBuffSetting& setting) {
    return CBattleBuffableInfo::RemoveBuff(setting.Id, false) > 0;
}

bool CBattleLegionInfo::ClearTypeBuffs(int type) { return CBattleBuffableInfo::ClearTypeBuffs(type) > 0; }

bool CBattleLegionInfo::DelayTypeBuffs(int type) { return CBattleBuffableInfo::DelayTypeBuffs(type) > 0; }
