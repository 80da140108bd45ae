// The buff engine: active lists, moments, application, execution,
// condition checks, boosts and rolls.

#include "buff/IBuffableObject.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/knLog.h"
#include "buff/BuffRules.h"
#include "buff/IBuffGeneral.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"

namespace {

// Holds a setting on its battle's chain for the length of its execution.
class CChainEntry {
    SBuffChain& m_chain;

public:
    CChainEntry(SBuffChain& chain, const SBuffSetting* setting) : m_chain(chain) {
        m_chain.Settings.push_back(setting);
    }
    // Runs on every return path, so entries leave the chain in the reverse order of their pushes.
    // A copy would pop a second time, hence the deleted copies.
    ~CChainEntry() { m_chain.Settings.pop_back(); }
    CChainEntry(const CChainEntry&) = delete;
    CChainEntry& operator=(const CChainEntry&) = delete;
};

// A list borrowed from the battle's spares for the length of a call.
template <class T>
class CBorrowedList {
    std::vector<std::vector<T>>& m_spares;

public:
    std::vector<T> List;
    explicit CBorrowedList(std::vector<std::vector<T>>& spares) : m_spares(spares) {
        // With no spare left the list starts empty and joins the spares afterwards; nested calls
        // thus each get a list of their own.
        if (m_spares.empty()) return;
        List = std::move(m_spares.back());
        m_spares.pop_back();
    }
    ~CBorrowedList() {
        List.clear();
        m_spares.push_back(std::move(List));
    }
    CBorrowedList(const CBorrowedList&) = delete;
    CBorrowedList& operator=(const CBorrowedList&) = delete;
};

// The linked setting, or null when it is absent or would close a cycle.
const SBuffSetting* FollowLink(const IBuffableObject& object, const SBuffSetting& from, int id,
                               const char* link) {
    if (id == 0) return nullptr;
    const SBuffSetting* next = GetBuffDefinitions(object.GetBattle().GetData()).Find(id);
    if (next == nullptr) return nullptr;
    const SBuffChain& chain = object.GetBattle().GetBuffChain();
    // The chain holds what is being executed right now: if A passes to B and B names A, A is still
    // on it and the link is refused.
    if (chain.Holds(next) || chain.IsTooDeep()) {
        KN_LOG_WARNING("buffs[%d].%s=%d forms a cycle; stopped", from.Id, link, id);
        return nullptr;
    }
    return next;
}

// Boosts and corrections are all that BoostCondition and BoostResult change.
template <class Entry>
bool IsBoosted(const Entry& entry) {
    return entry.Boost != 0 || !entry.Corrections.empty();
}

template <typename T>
void BoostValues(T& first, std::vector<int>& list, int boost, const std::vector<int>& corrections,
                 IBuffableObject& self, IBuffableObject* other) {
    // Only the first value takes the boost: 200 with a boost of 15 becomes 230. A code without an
    // entry adds 0. The division cuts toward zero, so 5 with 15 percent gains nothing.
    if (boost != 0 && first != 0) {
        const auto& boosts = self.GetCodeBoosts();
        const auto found = boosts.find(boost);
        const int percent = found != boosts.end() ? found->second : 0;
        first += static_cast<int>(static_cast<int64_t>(first) * percent / 100);
    }
    // Corrections work on the boosted value and scale the list too: 230 at 120 percent becomes
    // 276.
    if (!corrections.empty()) {
        const int percent = ComputeBuffCorrection(corrections, self, other);
        first = static_cast<int>(static_cast<int64_t>(first) * percent / 100);
        for (int& value : list) value = static_cast<int>(static_cast<int64_t>(value) * percent / 100);
    }
}

}  // namespace

// ---- Rules of a record ----

bool CompareBuffValue(int code, int operand, int actual) {
    switch (code) {
        case kBuffRuleEq:
            return actual == operand;
        case kBuffRuleNe:
            return actual != operand;
        case kBuffRuleGte:
            return actual >= operand;
        case kBuffRuleGt:
            return actual > operand;
        case kBuffRuleLte:
            return actual <= operand;
        case kBuffRuleLt:
            return actual < operand;
        case kBuffRuleBa:
            // True when at least one bit is shared: operand 6 passes actual 4 but not 8. An
            // operand of 0 never passes here and always passes the opposite rule below.
            return (actual & operand) != 0;
        case kBuffRuleNb:
            return (actual & operand) == 0;
        default:
            return false;
    }
}

bool TestBuffCondition(const SBuffCondition& condition, int actual) {
    if (condition.Data.empty()) return CompareBuffValue(condition.Rule, condition.FirstData, actual);
    for (int operand : condition.Data) {
        if (CompareBuffValue(condition.Rule, operand, actual)) return true;
    }
    return false;
}

bool IsBuffDenied(const SBuffSetting& setting, const CBattleInfo& battle) {
    const auto holds = [](const std::vector<int>& list, int value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    return holds(setting.Denym, battle.GetGameMode()) || holds(setting.Denyd, battle.GetDomain());
}

int ComputeBuffCorrection(const std::vector<int>& corrections, IBuffableObject& self,
                          IBuffableObject* other) {
    if (corrections.empty() || corrections.size() % 3 != 0) return 100;
    int64_t sum = 100;
    for (std::size_t i = 0; i < corrections.size(); i += 3) {
        const IBuffGeneral* general = nullptr;
        if (corrections[i] != 0) {
            general = other != nullptr ? other->GetGeneral() : nullptr;
        } else {
            general = self.GetGeneral();
        }
        if (general != nullptr) {
            // The triple (0, 2, 50) with the object's own ability 2 at 80 adds 50 * 80 / 100 = 40,
            // giving 140 percent. A side without a general adds nothing.
            sum +=
                static_cast<int64_t>(corrections[i + 2]) * general->GetBuffAbility(corrections[i + 1]) / 100;
        }
    }
    // Without the floor, large negative triples could turn a value to 0 or flip its sign.
    return static_cast<int>(std::clamp<int64_t>(sum, 25, 250));
}

// ---- Engine ----

const SBuffSetting* IBuffableObject::FindBuffSetting(int id) const {
    return GetBuffDefinitions(GetBattle().GetData()).Find(id);
}

bool IBuffableObject::UnknownCondition(const SBuffCondition& condition) {
    KN_LOG_DEBUG("buffs[%d].conditions[%s]=error", condition.Owner != nullptr ? condition.Owner->Id : 0,
                 condition.Field.c_str());
    return false;
}

bool IBuffableObject::UnknownResult(const SBuffResult& result) {
    if (result.Owner != nullptr)
        KN_LOG_DEBUG("buffs[%d].results[%s]=error", result.Owner->Id, result.Func.c_str());
    return false;
}

int IBuffableObject::GetActiveBuffs(TSettings& out) {
    out.clear();
    CollectActiveBuffs(out);
    const CBattleInfo& battle = GetBattle();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const SBuffSetting* setting) {
                                 return setting == nullptr || IsBuffDenied(*setting, battle);
                             }),
              out.end());
    // Each entry's parent, so that a sub-buff naming one of its own ancestors is caught.
    const bool anySubs = std::any_of(out.begin(), out.end(),
                                     [](const SBuffSetting* setting) { return !setting->Subs.empty(); });
    std::vector<int> parents(anySubs ? out.size() : 0, -1);
    // The list grows while it is walked, so subs of subs are expanded too. The reference below is
    // into the setting, not into out, and stays valid when push_back moves the list.
    for (std::size_t i = 0; anySubs && i < out.size(); ++i) {
        const std::vector<int>& subs = out[i]->Subs;
        for (int id : subs) {
            const SBuffSetting* sub = FindBuffSetting(id);
            if (sub == nullptr) continue;
            bool cycle = false;
            // Walks up from the entry itself: with A at 0 and its sub B at 1, a B that names A is
            // caught at index 0. A sub reached through two separate branches is no cycle and is
            // listed twice.
            for (int at = static_cast<int>(i); at >= 0; at = parents[at]) {
                if (out[at] == sub) {
                    cycle = true;
                    break;
                }
            }
            if (cycle) {
                KN_LOG_WARNING("buffs[%d].subs=%d forms a cycle; skipped", out[i]->Id, id);
                continue;
            }
            out.push_back(sub);
            parents.push_back(static_cast<int>(i));
        }
    }
    // TriggerBuffs applies in this order, which the later filter by moment keeps.
    std::sort(out.begin(), out.end(), [](const SBuffSetting* a, const SBuffSetting* b) {
        return a->Index != b->Index ? a->Index < b->Index : a->Group < b->Group;
    });
    return static_cast<int>(out.size());
}

int IBuffableObject::GetMomentBuffs(int mask, TSettings& out) {
    GetActiveBuffs(out);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [mask](const SBuffSetting* setting) { return (setting->Moment & mask) == 0; }),
              out.end());
    return static_cast<int>(out.size());
}

int IBuffableObject::TriggerBuffs(int mask, IBuffableObject* other, TSettings* applied) {
    if (applied != nullptr) applied->clear();
    CBorrowedList<const SBuffSetting*> borrowed(GetBattle().GetBuffChain().SpareSettings);
    TSettings& settings = borrowed.List;
    // The list is fixed before the first buff applies, so a buff gained during the loop waits for
    // the next trigger. The pointers lead to settings, not instances, so removing an instance does
    // not invalidate them.
    GetMomentBuffs(mask, settings);
    int count = 0;
    for (const SBuffSetting* setting : settings) {
        if (!ApplyBuff(*setting, other, nullptr)) continue;
        ++count;
        if (applied != nullptr) applied->push_back(setting);
    }
    return count;
}

int IBuffableObject::TriggerEvent(int reason, IBuffableObject* other) {
    m_triggerReason = reason;
    const int count = TriggerBuffs(kMomentEvent, other);
    m_triggerReason = 0;
    return count;
}

// Succeeds when at least one target executed the setting, and only then counts down one use, once
// however many targets there were. The affected list receives just the targets that succeeded.
bool IBuffableObject::ApplyBuff(const SBuffSetting& setting, IBuffableObject* other, TObjects* affected) {
    IBuffableObject* reference = other != nullptr ? other : this;
    if (affected != nullptr) affected->clear();
    // Only range 0 is the object itself; negative codes name targets without it.
    if (setting.Range == 0) {
        if (!ExecuteBuff(setting, reference)) return false;
        if (affected != nullptr) affected->push_back(this);
    } else {
        CBorrowedList<IBuffableObject*> borrowed(GetBattle().GetBuffChain().SpareTargets);
        TObjects& targets = borrowed.List;
        CollectBuffTargets(setting, reference, targets);
        // Below two targets nothing is drawn, so the battle's random sequence does not move.
        if ((setting.Patch & kPatchShuffle) != 0 && targets.size() >= 2) {
            CRandom& random = GetBattle().GetRandom();
            // Keys are drawn up front because a sort needs a comparison that does not change under
            // it. Equal keys keep the collected order, so the same draws give the same result.
            for (IBuffableObject* target : targets) target->m_sortKey = random.Next(1000);
            std::stable_sort(targets.begin(), targets.end(), [](IBuffableObject* a, IBuffableObject* b) {
                return a->m_sortKey < b->m_sortKey;
            });
        }
        bool any = false;
        for (IBuffableObject* target : targets) {
            if (!target->ExecuteBuff(setting, reference)) continue;
            any = true;
            if (affected != nullptr) affected->push_back(target);
        }
        if (!any) return false;
    }
    CountDownBuff(setting);
    return true;
}

// Runs conditions, then results, then the pass link, with the setting on the chain throughout so
// that FollowLink finds it in nested calls. If the conditions fail, the fail setting's outcome is
// returned; the pass setting's outcome is not part of the return value.
bool IBuffableObject::ExecuteBuff(const SBuffSetting& setting, IBuffableObject* other) {
    SBuffChain& chain = GetBattle().GetBuffChain();
    if (chain.IsTooDeep()) {
        KN_LOG_WARNING("buffs[%d] nested too deep; stopped", setting.Id);
        return false;
    }
    const CChainEntry entry(chain, &setting);
    if (other != nullptr && other != this) {
        SetContrast(other);
        other->SetContrast(this);
    }
    if (!CheckBuffConditions(setting, other, false)) {
        const SBuffSetting* fail = FollowLink(*this, setting, setting.Fail, "fail");
        return fail != nullptr && ExecuteBuff(*fail, other);
    }
    bool any = false;
    for (const auto& result : setting.Results) {
        // Host 1 hands the result to the other object, and the entry is skipped when there is
        // none.
        IBuffableObject* executor = result->Host == 1 ? other : this;
        if (executor == nullptr) continue;
        // An entry with nothing to boost is executed as it stands, not copied.
        if (!IsBoosted(*result)) {
            // The call stands left of the || so that it runs even after an earlier result
            // succeeded.
            any = executor->ExecuteBuffResult(*result, other) || any;
            continue;
        }
        // Boosts and corrections are worked out from this object's side, even when the other one
        // executes the result.
        const SBuffResult boosted = BoostResult(*result, other);
        any = executor->ExecuteBuffResult(boosted, other) || any;
    }
    if (const SBuffSetting* pass = FollowLink(*this, setting, setting.Pass, "pass"); pass != nullptr) {
        ExecuteBuff(*pass, other);
    }
    return any;
}

// A setting without conditions passes. In a preview a failed setting gives way to its fail
// setting, so the answer is whether something along the fail links would pass; outside a preview
// ExecuteBuff follows that link itself.
bool IBuffableObject::CheckBuffConditions(const SBuffSetting& setting, IBuffableObject* other, bool preview) {
    for (const auto& condition : setting.Conditions) {
        if (preview && condition->SkipPreview) continue;
        IBuffableObject* evaluator = condition->Host == 1 ? other : this;
        const bool held =
            evaluator != nullptr &&
            (IsBoosted(*condition) ? evaluator->CheckCondition(BoostCondition(*condition, other))
                                   : evaluator->CheckCondition(*condition));
        if (held) continue;
        if (!preview) return false;
        const SBuffSetting* fail = FollowLink(*this, setting, setting.Fail, "fail");
        if (fail == nullptr) return false;
        // A preview does not go through ExecuteBuff, so the setting is put on the chain here;
        // otherwise two settings naming each other as fail would recurse without end.
        const CChainEntry entry(GetBattle().GetBuffChain(), &setting);
        return CheckBuffConditions(*fail, other, true);
    }
    return true;
}

// Names no targets by default, so a setting with a Range other than 0 fails in ApplyBuff unless
// the kind overrides this.
void IBuffableObject::CollectBuffTargets(const SBuffSetting& /*setting*/, IBuffableObject* /*reference*/,
                                         TObjects& out) {
    out.clear();
}

SBuffCondition IBuffableObject::BoostCondition(const SBuffCondition& condition, IBuffableObject* other) {
    SBuffCondition boosted = condition;
    BoostValues(boosted.FirstData, boosted.Data, boosted.Boost, boosted.Corrections, *this, other);
    return boosted;
}

SBuffResult IBuffableObject::BoostResult(const SBuffResult& result, IBuffableObject* other) {
    SBuffResult boosted = result;
    BoostValues(boosted.FirstArg, boosted.Args, boosted.Boost, boosted.Corrections, *this, other);
    return boosted;
}

const SBuffSetting* IBuffableObject::RollBuff(const SBuffResult& result) {
    const std::vector<int>& args = result.Args;
    CRandom& random = GetBattle().GetRandom();
    // Pairs are tried in order and the first hit ends the roll, so a later pair is drawn only
    // after all earlier ones missed. A last id without a chance counts as 100 percent before
    // resistance.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const int id = args[i];
        const int chance = i + 1 < args.size() ? args[i + 1] : 100;
        const auto found = m_buffResists.find(id);
        const int resist = found != m_buffResists.end() ? found->second : 0;
        // A resistance of 25 turns a chance of 60 into 75 * 60 / 100 = 45.
        const int percent = static_cast<int>(static_cast<int64_t>(100 - resist) * chance / 100);
        if (random.Chance(percent)) return FindBuffSetting(id);
    }
    return nullptr;
}

void IBuffableObject::AddPromptAmount(const std::string& key, int amount) {
    int& value = m_namedValues[key];
    // The sum is formed in 64 bits and held at the limits of int: 2147483647 plus 5 stays
    // 2147483647.
    value = static_cast<int>(std::clamp<int64_t>(int64_t{value} + amount, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}

// Prompt amounts, trigger reason, sort key and dirty mark are left as they are.
void IBuffableObject::ClearBuffState() {
    m_tempRoundMin = 0;
    m_tempCountMin = 0;
    m_tempData = 0;
    m_tempVars.clear();
    m_buffResists.clear();
    m_codeBoosts.clear();
    m_appliedBuffs.clear();
    m_contrastAppliedBuffs.clear();
}
