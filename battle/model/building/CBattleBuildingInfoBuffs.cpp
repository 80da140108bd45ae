// The building's face in the buff engine: its own condition and result keys,
// the buffs in effect on it, and the area answering everything else.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "buff/BuffRules.h"
#include "buff/TBuffKeyTable.h"
#include "data/MapTables.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"

namespace {

using B = CBattleBuildingInfo;
using R = SBuffResult;

// An empty argument list reads as 0, so a result that carries no number still runs and adds
// nothing.
int First(const R& result) { return result.Args.empty() ? 0 : result.Args.front(); }

// Sums are formed in 64 bits and pinned to the int range here, so a large buff stops at the limit
// and does not wrap to the opposite sign.
int ClampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

using TConditionValue = int (*)(const B&);
using TResultKey = void (*)(B&, int);

// The strength results divide by DefStrengthPercent, or by 1 when it is 1 or less.
int64_t StrengthDivisor(const B& building) {
    // The floor of 1 keeps the divisions in the strength results away from zero and negative
    // divisors. With a base maximum of 1000, an argument of 20 and a percent of 200, the change is
    // 1000 * 20 / 200 = 100.
    return building.GetDefStrengthPercent() > 1 ? building.GetDefStrengthPercent() : 1;
}

// The change is shown on the area: the prompt movies are bound to it.
void AddStrength(B& building, int64_t delta) {
    // The sum is 64-bit because delta is, and it is clamped before it reaches SetStrength.
    building.SetStrength(ClampToInt(building.GetStrength() + delta));
    // The prompt receives the requested delta, not the difference SetStrength made. A building
    // without an area still changes strength, with nothing shown.
    if (CBattleAreaInfo* area = building.GetArea(); area != nullptr)
        area->AddPromptAmount("Strength", ClampToInt(delta));
}

}  // namespace

// Conditions on another object type go to the area and fail when there is none. An own key missing
// from the table falls through to the base class, so a new key needs just a table row.
bool CBattleBuildingInfo::CheckCondition(const SBuffCondition& condition) {
    if (condition.Type != kObjBuilding) {
        CBattleAreaInfo* area = GetArea();
        return area != nullptr && area->CheckCondition(condition);
    }
    static const TBuffKeyTable<TConditionValue> kKeys = {
        {"Strength", [](const B& b) { return b.GetStrength(); }},
        {"TerrainFunc",
         [](const B& b) {
             // A building without a setting reads 0 here, so the condition is still compared and
             // not rejected.
             const STerrainTypeSetting* type = b.GetSetting();
             return type != nullptr ? type->Func : 0;
         }},
        {"StrengthPercent", [](const B& b) { return static_cast<int>(b.GetStrengthRatio() * 100.0f); }},
    };
    // The table lambdas capture nothing and receive the building as an argument, which is why one
    // static table can serve all instances.
    if (const TConditionValue value = kKeys.Find(GetBuffKey(condition)); value != nullptr) {
        return TestBuffCondition(condition, value(*this));
    }
    return IBuffableObject::CheckCondition(condition);
}

bool CBattleBuildingInfo::ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) {
    if (result.Type != kObjBuilding) {
        CBattleAreaInfo* area = GetArea();
        return area != nullptr && area->ExecuteBuffResult(result, other);
    }
    static const TBuffKeyTable<TResultKey> kKeys = {
        // Compounding: each result adds its percent of the value so far.
        {"Props.SufferedDamage+",
         [](B& b, int v) {
             // From 100, two results of 20 give 120 and then 144, where the additive keys below
             // would give 140. A value of 0 stays 0 whatever the argument.
             b.m_sufferedDamagePercent = ClampToInt(
                 b.m_sufferedDamagePercent + static_cast<int64_t>(b.m_sufferedDamagePercent) * v / 100);
         }},
        {"Props.StrengthRecovery+",
         [](B& b, int v) {
             b.m_strengthRecoveryPercent = ClampToInt(int64_t{b.m_strengthRecoveryPercent} + v);
         }},
        {"Props.ExtraStrengthPercent+",
         [](B& b, int v) { b.m_extraStrengthPercent = ClampToInt(int64_t{b.m_extraStrengthPercent} + v); }},
        {"MaxStrengthPercent+",
         [](B& b, int v) {
             AddStrength(b, static_cast<int64_t>(b.GetBaseMaxStrength()) * v / StrengthDivisor(b));
         }},
        {"CurStrengthPercent+",
         [](B& b, int v) { AddStrength(b, static_cast<int64_t>(b.GetStrength()) * v / StrengthDivisor(b)); }},
    };
    const TResultKey execute = kKeys.Find(GetBuffKey(result));
    if (execute == nullptr) return IBuffableObject::ExecuteBuffResult(result, other);
    execute(*this, First(result));
    return true;
}

// The list is emptied first, so a building without an area returns no targets, not the caller's
// old ones.
void CBattleBuildingInfo::CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* reference,
                                             TObjects& out) {
    out.clear();
    if (CBattleAreaInfo* area = GetArea(); area != nullptr) area->CollectBuffTargets(setting, reference, out);
}

SBuffCondition CBattleBuildingInfo::BoostCondition(const SBuffCondition& condition, IBuffableObject* other) {
    CBattleAreaInfo* area = GetArea();
    return area != nullptr ? area->BoostCondition(condition, other)
                           : IBuffableObject::BoostCondition(condition, other);
}

SBuffResult CBattleBuildingInfo::BoostResult(const SBuffResult& result, IBuffableObject* other) {
    CBattleAreaInfo* area = GetArea();
    return area != nullptr ? area->BoostResult(result, other) : IBuffableObject::BoostResult(result, other);
}

const IBuffGeneral* CBattleBuildingInfo::GetGeneral() const {
    const CBattleAreaInfo* area = m_cell.GetArea();
    return area != nullptr ? area->GetGeneral() : nullptr;
}

// Appends to the list without clearing it or removing duplicates: two facilities that name the
// same buff id add its setting twice.
void CBattleBuildingInfo::CollectActiveBuffs(TSettings& out) {
    const CBuffDefinitions& buffs = GetBuffDefinitions(m_battle.GetData());
    for (const SBuffSetting* setting : buffs.GetBoundBuffs()) {
        if (setting->Binding == kObjBuilding) out.push_back(setting);
    }
    const bool conquest = m_battle.GetMode() == EGameMode::kConquest;
    for (const SFacilitySlot& slot : m_facilities) {
        if (slot.Row == nullptr) continue;
        // Conquest mode reads its own id column. Ids without a definition are skipped, as are
        // slots without a row.
        for (int id : conquest ? slot.Row->BuffIdsC : slot.Row->BuffIds) {
            if (const SBuffSetting* setting = buffs.Find(id); setting != nullptr) out.push_back(setting);
        }
    }
}
