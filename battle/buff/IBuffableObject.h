#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "defs/CMovieNode.h"
#include "defs/SBuffSetting.h"

class CBattleAreaInfo;
class CBattleInfo;
class IBuffGeneral;

// The buff engine's face of a battle object. The object kinds answer the
// hooks; the engine (TriggerBuffs .. RollBuff) is the same for all of them.
// The state below is what buffs produce; each recomputation resets it.
// Every buffable object can host a movie action bound from a template: its
// id and its named prompt values.
class IBuffableObject : public IMovieHost {
public:
    // Object kinds.
    enum : int {
        kObjGlobal = 0,
        kObjFaction = 1,
        kObjArea = 2,
        kObjLegion = 3,
        kObjTroop = 4,
        kObjBuilding = 5,
    };
    // Moments, bits of one mask.
    enum : int {
        kMomentRecompute = 1,
        kMomentTurnBegin = 2,
        kMomentChallenge = 4,
        kMomentMarchStart = 8,
        kMomentMarchEnd = 16,
        kMomentAttack = 32,
        kMomentAfterAttack = 64,
        kMomentVictory = 128,
        kMomentDiplomacy = 256,
        kMomentEvent = 512,
        kMomentRecomputeLate = 1024,
    };
    // Bit of a setting's patch: shuffle the targets before executing.
    static constexpr int kPatchShuffle = 2;
    using TSettings = std::vector<const SBuffSetting*>;
    using TObjects = std::vector<IBuffableObject*>;

protected:
    int m_tempRoundMin = 0;
    int m_tempCountMin = 0;
    int m_tempData = 0;
    std::map<int, int> m_tempVars;
    std::map<int, int> m_buffResists;
    std::map<int, int> m_codeBoosts;
    std::set<int> m_appliedBuffs;
    std::map<int, std::set<int>> m_contrastAppliedBuffs;
    // Prompt amounts ("Strength", "Morale" ...) that results add to.
    std::map<std::string, int> m_namedValues;
    int m_triggerReason = 0;
    int m_sortKey = 0;
    // Set while the object is in its battle's dirty set.
    bool m_dirtyMarked = false;

    ~IBuffableObject() = default;

public:
    virtual CBattleInfo& GetBattle() const = 0;
    // Brings the object's displays up to date.
    virtual void Refresh() = 0;
    // Empties the buff-produced state (ClearBuffState) and the kind's own buffed values.
    virtual void ResetBuffState() = 0;
    virtual bool CheckBuffConditions(const SBuffSetting& setting, IBuffableObject* other, bool preview);
    virtual void CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* reference, TObjects& out);
    // The common condition and result keys; the kinds try their own first.
    virtual bool CheckCondition(const SBuffCondition& condition);
    virtual bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other);
    virtual IBuffableObject* GetContrast() { return nullptr; }
    virtual void SetContrast(IBuffableObject* /*object*/) {}
    virtual int GetId() const = 0;
    virtual int GetObjType() const = 0;
    // The kind the dirty list is ordered by.
    virtual int GetBuffObjType() const { return GetObjType(); }
    virtual int GetFactionId() const = 0;
    // The area the object stands on (the area itself for an area); null for none.
    virtual CBattleAreaInfo* GetArea() = 0;
    virtual const IBuffGeneral* GetGeneral() const { return nullptr; }
    // Copies with the boosted values. The engine calls these only for
    // entries with a boost or corrections and uses the others as they stand.
    virtual SBuffCondition BoostCondition(const SBuffCondition& condition, IBuffableObject* other);
    virtual SBuffResult BoostResult(const SBuffResult& result, IBuffableObject* other);
    // Appends the settings in effect on the object (repeats allowed).
    virtual void CollectActiveBuffs(TSettings& /*out*/) {}
    virtual void CountDownBuff(const SBuffSetting& /*setting*/) {}
    virtual bool InsertBuff(const SBuffSetting& /*setting*/, int /*source*/) { return false; }
    virtual bool AppendBuff(const SBuffSetting& /*setting*/, int /*source*/) { return false; }
    virtual bool ReplaceBuff(const SBuffSetting& /*setting*/, int /*source*/) { return false; }
    virtual bool RemoveBuff(const SBuffSetting& /*setting*/) { return false; }
    virtual bool ClearTypeBuffs(int /*type*/) { return false; }
    virtual bool DelayTypeBuffs(int /*type*/) { return false; }

    // ---- Engine ----
    // Fires the active buffs of the moment mask; returns how many applied.
    int TriggerBuffs(int mask, IBuffableObject* other, TSettings* applied = nullptr);
    // Fires moment 512 with the reason held for the call.
    int TriggerEvent(int reason, IBuffableObject* other);
    int GetActiveBuffs(TSettings& out);
    int GetMomentBuffs(int mask, TSettings& out);
    bool ApplyBuff(const SBuffSetting& setting, IBuffableObject* other, TObjects* affected = nullptr);
    bool ExecuteBuff(const SBuffSetting& setting, IBuffableObject* other);
    // Picks one setting of (id, chance) pairs; null when none succeeds.
    const SBuffSetting* RollBuff(const SBuffResult& result);
    // The common part of every ResetBuffState.
    void ClearBuffState();

    // ---- Buff-produced state ----
    int GetTempRoundMin() const { return m_tempRoundMin; }
    int GetTempCountMin() const { return m_tempCountMin; }
    int GetTempData() const { return m_tempData; }
    const std::map<int, int>& GetTempVars() const { return m_tempVars; }
    const std::map<int, int>& GetBuffResists() const { return m_buffResists; }
    const std::map<int, int>& GetCodeBoosts() const { return m_codeBoosts; }
    const std::set<int>& GetAppliedBuffs() const { return m_appliedBuffs; }
    const std::map<int, std::set<int>>& GetContrastAppliedBuffs() const { return m_contrastAppliedBuffs; }
    std::map<std::string, int>& GetNamedValues() { return m_namedValues; }
    int GetHostId() const override { return GetId(); }
    bool FindNamedValue(const std::string& name, int& value) const override {
        const auto found = m_namedValues.find(name);
        if (found == m_namedValues.end()) return false;
        value = found->second;
        return true;
    }
    // Adds to the prompt amount of the key (a missing key counts 0).
    void AddPromptAmount(const std::string& key, int amount);
    int GetTriggerReason() const { return m_triggerReason; }
    int GetSortKey() const { return m_sortKey; }
    bool IsDirtyMarked() const { return m_dirtyMarked; }
    void SetDirtyMarked(bool marked) { m_dirtyMarked = marked; }

protected:
    const SBuffSetting* FindBuffSetting(int id) const;
    // Logs the development diagnostics of unknown keys.
    static bool UnknownCondition(const SBuffCondition& condition);
    static bool UnknownResult(const SBuffResult& result);
};
