// The common buff vocabulary: the condition and result keys every object
// kind understands after its own.

#include <string_view>

#include "buff/BuffRules.h"
#include "buff/IBuffableObject.h"
#include "buff/TBuffKeyTable.h"
#include "data/ItemTables.h"
#include "data/TableLoad.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"

namespace {

using TSettings = IBuffableObject::TSettings;
using TConditionKey = bool (*)(IBuffableObject&, const SBuffCondition&);
using TResultKey = bool (*)(IBuffableObject&, const SBuffResult&, IBuffableObject*);

// Tallies the active settings whose Type, or else Id, equals the value; a setting that
// GetActiveBuffs lists twice counts twice.
int CountEntries(IBuffableObject& object, bool byType, int value) {
    TSettings active;
    object.GetActiveBuffs(active);
    int count = 0;
    for (const SBuffSetting* setting : active) {
        if ((byType ? setting->Type : setting->Id) == value) ++count;
    }
    return count;
}

// Tests the condition against one active buff at a time and stops at the first that meets it. With
// no active buffs the answer is false, so the Exc keys, which negate it, pass on an object without
// buffs.
bool AnyActive(IBuffableObject& object, const SBuffCondition& condition, bool byType) {
    TSettings active;
    object.GetActiveBuffs(active);
    for (const SBuffSetting* setting : active) {
        if (TestBuffCondition(condition, byType ? setting->Type : setting->Id)) return true;
    }
    return false;
}

// Data must be exactly the id or type followed by the amount to compare with: {7, 2} counts the
// active entries of 7 and holds that count against 2 by the rule. Data of another length fails the
// condition.
bool SumActive(IBuffableObject& object, const SBuffCondition& condition, bool byType) {
    if (condition.Data.size() != 2) return false;
    return CompareBuffValue(condition.Rule, condition.Data[1],
                            CountEntries(object, byType, condition.Data[0]));
}

// An entry without an owner yields 0, so ownerless entries that name no key share the temporary
// variable under key 0.
int OwnerId(const SBuffCondition& condition) { return condition.Owner != nullptr ? condition.Owner->Id : 0; }
int OwnerId(const SBuffResult& result) { return result.Owner != nullptr ? result.Owner->Id : 0; }

// A missing argument reads as 0: "Bases.TempData=" without arguments sets 0, and "Bases.TempData+"
// leaves the value as it was.
int First(const SBuffResult& result) { return result.Args.empty() ? 0 : result.Args.front(); }

// One pick of the battle's item table for "Battle.AddItem=" with a range.
void AddRandomItems(CBattleInfo& battle, const std::vector<int>& args) {
    CRandom& random = battle.GetRandom();
    std::vector<const SItemSetting*> qualified;
    for (const auto& item : GetDataTable<SItemTable>(battle.GetData()).Owned) {
        // The draw comes before the category test, so each owned row uses up one random number
        // even when it cannot qualify. Moving it below the test would change the numbers that
        // later draws get from the battle's generator.
        const int draw = random.NextRange(args[1], args[2]);
        if (item->Category != args[0] || item->DropRngs.size() != 2) continue;
        // Both bounds are inclusive. With args {3, 1, 100}, a category 3 item with the range {20,
        // 40} qualifies on a draw of 40 but not on 41.
        if (item->DropRngs[0] <= draw && draw <= item->DropRngs[1]) qualified.push_back(item.get());
    }
    // The optional fourth argument is the number of picks. Each pick is independent, so one item
    // can be added several times.
    const int times = args.size() >= 4 ? args[3] : 1;
    // Leaving here keeps the loop from asking for a random index into an empty list.
    if (qualified.empty()) return;
    for (int i = 0; i < times; ++i) {
        battle.GetPack().AddItem(qualified[random.Next(static_cast<int>(qualified.size()))], 1);
    }
}

}  // namespace

// Looks the entry's key up in the common table and runs the function found there on this object.
// The functions capture nothing and get the object as a parameter, so one table serves all
// objects.
bool IBuffableObject::CheckCondition(const SBuffCondition& condition) {
    using O = IBuffableObject;
    using C = SBuffCondition;
    // Static, so the names are numbered on the first call and later calls go straight to the
    // index.
    static const TBuffKeyTable<TConditionKey> kKeys = {
        {"IncBuff", [](O& o, const C& c) { return AnyActive(o, c, false); }},
        {"ExcBuff", [](O& o, const C& c) { return !AnyActive(o, c, false); }},
        {"SumBuff", [](O& o, const C& c) { return SumActive(o, c, false); }},
        {"IncBuffType", [](O& o, const C& c) { return AnyActive(o, c, true); }},
        {"ExcBuffType", [](O& o, const C& c) { return !AnyActive(o, c, true); }},
        {"SumBuffType", [](O& o, const C& c) { return SumActive(o, c, true); }},
        {"Random100",
         [](O& o, const C& c) { return TestBuffCondition(c, o.GetBattle().GetRandom().NextRange(1, 100)); }},
        {"Bases.TempData", [](O& o, const C& c) { return TestBuffCondition(c, o.m_tempData); }},
        {"Bases.TempVar",
         [](O& o, const C& c) {
             // Data[0] is the value to compare with and Data[1], when present, the variable's key;
             // otherwise the owner's id is the key. A variable that was never set reads as 0, and
             // find, unlike the index operator, does not create it.
             if (c.Data.empty()) return false;
             const int key = c.Data.size() >= 2 ? c.Data[1] : OwnerId(c);
             const auto found = o.m_tempVars.find(key);
             return CompareBuffValue(c.Rule, c.Data[0], found != o.m_tempVars.end() ? found->second : 0);
         }},
        {"ObjType", [](O& o, const C& c) { return TestBuffCondition(c, o.GetObjType()); }},
        {"TriggerProc", [](O& o, const C& c) { return TestBuffCondition(c, o.m_triggerReason); }},
        {"Battle.Domain", [](O& o, const C& c) { return TestBuffCondition(c, o.GetBattle().GetDomain()); }},
        {"Battle.Time", [](O& o, const C& c) { return TestBuffCondition(c, o.GetBattle().GetTime()); }},
        {"Battle.Weather", [](O& o, const C& c) { return TestBuffCondition(c, o.GetBattle().GetWeather()); }},
        {"Battle.CurrentRound",
         [](O& o, const C& c) { return TestBuffCondition(c, o.GetBattle().GetCurrentRound()); }},
        {"Battle.CurrentRoundMod10",
         [](O& o, const C& c) { return TestBuffCondition(c, o.GetBattle().GetCurrentRound() % 10); }},
        {"Battle.CurrentRoundModY",
         [](O& o, const C& c) {
             // The last number is the divisor and those before it are alternatives, one of which
             // must match. With {1, 2, 5} in round 12 the value is 12 % 5 = 2, which is compared
             // first with 1, then with 2.
             if (c.Data.size() < 2) return false;
             const int y = c.Data.back();
             const int round = o.GetBattle().GetCurrentRound();
             // A divisor of 0 compares the round itself instead of dividing by zero. For -1 the
             // remainder is 0 for any round, so it is given without a division.
             const int value = y == 0 ? round : (y == -1 ? 0 : round % y);
             for (std::size_t i = 0; i + 1 < c.Data.size(); ++i) {
                 if (CompareBuffValue(c.Rule, c.Data[i], value)) return true;
             }
             return false;
         }},
    };
    const TConditionKey key = kKeys.Find(GetBuffKey(condition));
    // A key without a common function goes to the object's UnknownCondition, which decides the
    // outcome.
    if (key == nullptr) return UnknownCondition(condition);
    return key(*this, condition);
}

// Runs one result by the same kind of lookup as CheckCondition. Keys that set a plain value report
// true, while the rolled and per-type keys report what their operation returned.
bool IBuffableObject::ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) {
    using O = IBuffableObject;
    using R = SBuffResult;
    using P = IBuffableObject*;
    // The (id, chance) roll, then one instance operation.
    static constexpr auto kRolled = [](O& o, const R& r, bool (O::*op)(const SBuffSetting&, int), bool own) {
        // A null from RollBuff ends the result with false before the operation runs. The keys
        // ending in T pass the object's faction id to the operation, the others 0.
        const SBuffSetting* setting = o.RollBuff(r);
        return setting != nullptr && (o.*op)(*setting, own ? o.GetFactionId() : 0);
    };
    static constexpr auto kPair = [](const R& r, std::map<int, int>& map, bool add) {
        // Fewer than two arguments change nothing, yet the result still counts as executed.
        if (r.Args.size() < 2) return true;
        if (add) {
            // A key not yet in the map starts from 0, so adding {5, 20} gives 20 the first time
            // and 40 the second.
            map[r.Args[0]] += r.Args[1];
        } else {
            map[r.Args[0]] = r.Args[1];
        }
        return true;
    };
    static constexpr auto kEachType = [](O& o, const R& r, bool (O::*op)(int)) {
        bool any = false;
        // The operation stands left of the "or" so that it runs for each type; with the operands
        // swapped, the first success would skip the remaining types.
        for (int type : r.Args) any = (o.*op)(type) || any;
        return any;
    };
    static const TBuffKeyTable<TResultKey> kKeys = {
        {"Bases.TempBuffRound=", [](O& o, const R& r, P) { return o.m_tempRoundMin = First(r), true; }},
        {"Bases.TempBuffCount=", [](O& o, const R& r, P) { return o.m_tempCountMin = First(r), true; }},
        {"Bases.TempData=", [](O& o, const R& r, P) { return o.m_tempData = First(r), true; }},
        {"Bases.TempData+", [](O& o, const R& r, P) { return o.m_tempData += First(r), true; }},
        {"Bases.TempData-", [](O& o, const R& r, P) { return o.m_tempData -= First(r), true; }},
        {"Bases.TempVar=",
         [](O& o, const R& r, P) {
             if (r.Args.empty()) return false;
             // The value comes first and the key second, the reverse of the order kPair reads.
             o.m_tempVars[r.Args.size() >= 2 ? r.Args[1] : OwnerId(r)] = r.Args[0];
             return true;
         }},
        {"Bases.TempVar+",
         [](O& o, const R& r, P) {
             if (r.Args.empty()) return false;
             o.m_tempVars[r.Args.size() >= 2 ? r.Args[1] : OwnerId(r)] += r.Args[0];
             return true;
         }},
        {"Bases.BuffResist=", [](O& o, const R& r, P) { return kPair(r, o.m_buffResists, false); }},
        {"Bases.BuffResist+", [](O& o, const R& r, P) { return kPair(r, o.m_buffResists, true); }},
        {"Bases.CodeBoost=", [](O& o, const R& r, P) { return kPair(r, o.m_codeBoosts, false); }},
        {"Bases.CodeBoost+", [](O& o, const R& r, P) { return kPair(r, o.m_codeBoosts, true); }},
        {"Bases.AppliedBuffs+", [](O& o, const R& r, P) { return o.m_appliedBuffs.insert(First(r)), true; }},
        {"Bases.ContrastAppliedBuffs+",
         [](O& o, const R& r, P) {
             IBuffableObject* contrast = o.GetContrast();
             // Without a contrast object there is no id to file the buff under, so the result
             // fails.
             if (contrast == nullptr) return false;
             o.m_contrastAppliedBuffs[contrast->GetId()].insert(First(r));
             return true;
         }},
        {"InsertBuff=", [](O& o, const R& r, P) { return kRolled(o, r, &O::InsertBuff, false); }},
        {"InsertBuffT=", [](O& o, const R& r, P) { return kRolled(o, r, &O::InsertBuff, true); }},
        {"AppendBuff=", [](O& o, const R& r, P) { return kRolled(o, r, &O::AppendBuff, false); }},
        {"AppendBuffT=", [](O& o, const R& r, P) { return kRolled(o, r, &O::AppendBuff, true); }},
        {"ReplaceBuff=", [](O& o, const R& r, P) { return kRolled(o, r, &O::ReplaceBuff, false); }},
        {"ReplaceBuffT=", [](O& o, const R& r, P) { return kRolled(o, r, &O::ReplaceBuff, true); }},
        {"RemoveBuff=",
         [](O& o, const R& r, P) {
             const SBuffSetting* setting = o.RollBuff(r);
             return setting != nullptr && o.RemoveBuff(*setting);
         }},
        {"ApplyBuff=",
         [](O& o, const R& r, P other) {
             const SBuffSetting* setting = o.RollBuff(r);
             // ApplyBuff is the one key here that hands on the other object given to
             // ExecuteBuffResult.
             return setting != nullptr && o.ApplyBuff(*setting, other);
         }},
        {"ClearTypeBuffs=", [](O& o, const R& r, P) { return kEachType(o, r, &O::ClearTypeBuffs); }},
        {"DelayTypeBuffs=", [](O& o, const R& r, P) { return kEachType(o, r, &O::DelayTypeBuffs); }},
        {"PlayMovie=",
         [](O& o, const R& r, P) {
             CBattleInfo& battle = o.GetBattle();
             const CMovieInfo* movie = GetMovieDefinitions(battle.GetData()).Find(First(r));
             if (movie == nullptr) return false;
             // The host gets a clone, so the shared definition stays as it was read.
             battle.GetHost().PlayMovie(movie->Clone());
             return true;
         }},
        {"Battle.Time=", [](O& o, const R& r, P) { return o.GetBattle().SetTime(First(r)), true; }},
        {"Battle.Weather=", [](O& o, const R& r, P) { return o.GetBattle().SetWeather(First(r)), true; }},
        {"Battle.Temp.CloudColor=",
         [](O& o, const R& r, P) {
             const auto byte = [&](std::size_t i) { return static_cast<uint32_t>(r.Args[i]) & 0xffu; };
             // With one argument, or a count other than three or four, the first argument is taken
             // as the whole packed color.
             uint32_t color = static_cast<uint32_t>(First(r));
             if (r.Args.size() == 3) {
                 // The first argument lands in the lowest byte and the top byte is filled: {255,
                 // 128, 0} becomes 0xff0080ff.
                 color = byte(0) | byte(1) << 8 | byte(2) << 16 | 0xffu << 24;
             } else if (r.Args.size() == 4) {
                 color = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
             }
             o.GetBattle().SetCloudColor(color);
             return true;
         }},
        {"Battle.AddItem=",
         [](O& o, const R& r, P) {
             CBattleInfo& battle = o.GetBattle();
             // The argument count picks the form: three or more draw at random by category and
             // range, while one or two give an item id and an optional amount, 1 by default. The
             // result is true even when nothing was added.
             if (r.Args.size() >= 3) {
                 AddRandomItems(battle, r.Args);
             } else if (!r.Args.empty()) {
                 // An id with no item row adds nothing.
                 battle.GetPack().AddItem(FindRow(GetDataTable<SItemTable>(battle.GetData()).Map, r.Args[0]),
                                          r.Args.size() >= 2 ? r.Args[1] : 1);
             }
             return true;
         }},
        {"Battle.RefreshBuffs=",
         [](O& o, const R& r, P) {
             CBattleInfo& battle = o.GetBattle();
             // A non-zero argument clears the dirty objects first, so the refresh below starts
             // without them.
             if (First(r) != 0) battle.ClearDirtyObjects();
             battle.RefreshBuffs(false);
             return true;
         }},
    };
    const TResultKey key = kKeys.Find(GetBuffKey(result));
    // As with conditions, a key the table lacks is left to the object's UnknownResult.
    if (key == nullptr) return UnknownResult(result);
    return key(*this, result, other);
}
