#pragma once

#include "buff/CBattleBuffableInfo.h"
#include "buff/IBuffableObject.h"

// The buff engine's hooks of an object whose buffs are its own instances plus
// the buffs bound to its kind (factions and legions): the engine's verbs act
// on the instance list.
class CBattleInstanceBuffs : public CBattleBuffableInfo, public IBuffableObject {
protected:
    IBuffableObject& GetBuffHolder() override { return *this; }

public:
    void ResetBuffState() override { ClearBuffState(); }
    void CollectActiveBuffs(TSettings& out) override;
    void CountDownBuff(const SBuffSetting& setting) override;
    bool InsertBuff(const SBuffSetting& setting, int source) override;
    bool AppendBuff(const SBuffSetting& setting, int source) override;
    bool ReplaceBuff(const SBuffSetting& setting, int source) override;
    bool RemoveBuff(const SBuffSetting& setting) override;
    bool ClearTypeBuffs(int type) override;
    bool DelayTypeBuffs(int type) override;
};
