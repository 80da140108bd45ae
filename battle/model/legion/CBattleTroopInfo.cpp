/*
 * Keeps one troop's type and level rows and derives its fighting values from them. ResetBuffState
 * rebuilds those values from the rows, the legion's size and its general; buff results then adjust
 * them in place through ExecuteBuffResult, and RerateForGeneral swaps the general's share without
 * a rebuild. Changing the type or level only rebinds rows, so the fighting values stay as they
 * were until the next reset. Conditions and results meant for other object types go on to the
 * legion.
 */
#include "model/legion/CBattleTroopInfo.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "Game.pb.h"
#include "base/knLog.h"
#include "buff/BuffRules.h"
#include "data/TroopTables.h"
#include "model/BattleDebugText.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kMaxLevel = 30;

// A result without arguments counts as 0, which leaves sums and percentages as they are.
int First(const SBuffResult& result) { return result.Args.empty() ? 0 : result.Args.front(); }

// value + value * percent / 100 in 64 bits, kept within int.
int AddPercent(int value, int percent) {
    // The division drops the fraction: 55 with 10 percent gives 55 + 5 = 60.
    const int64_t sum = value + static_cast<int64_t>(value) * percent / 100;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int AddClamped(int value, int amount) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) + amount, INT32_MIN, INT32_MAX));
}

}  // namespace

// An unknown id leaves m_setting null, and then no level row is bound either. The display is
// created last, when both rows are set and it can read them.
CBattleTroopInfo::CBattleTroopInfo(CBattleLegionInfo& legion, int troopId) : m_legion(legion) {
    const auto& troops = GetDataTable<STroopTable>(legion.GetBattle().GetData()).Map;
    const auto found = troops.find(troopId);
    m_setting = found != troops.end() ? found->second : nullptr;
    SetLevel(0);
    if (IBattleDisplayFactory* displays = legion.GetBattle().GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateTroopDisplay(*this);
    }
}

void CBattleTroopInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

// Takes the troop out of the battle's dirty objects, which would otherwise keep a pointer to a
// destroyed troop.
CBattleTroopInfo::~CBattleTroopInfo() { m_legion.GetBattle().RemoveDirtyObject(this); }

int CBattleTroopInfo::GetId() const { return m_setting != nullptr ? m_setting->Id : 0; }

int CBattleTroopInfo::GetFactionId() const { return m_legion.GetFactionId(); }

CBattleAreaInfo* CBattleTroopInfo::GetArea() { return m_legion.GetArea(); }

CBattleInfo& CBattleTroopInfo::GetBattle() const { return m_legion.GetBattle(); }

const IBuffGeneral* CBattleTroopInfo::GetGeneral() const { return m_legion.GetGeneral(); }

// The type comes from the constructor, so only the level and the init flag are read here. The
// reset must come last, since it builds the fighting values from the level and whatever the patch
// list has changed.
void CBattleTroopInfo::LoadFromArgs(const pb::BattleTroopArgs& args) {
    SetLevel(args.level());
    SetInited(args.inited());
    CBattlePatchList::ApplyTroop(m_legion.GetBattle(), *this);
    ResetBuffState();
}

void CBattleTroopInfo::SaveToArgs(pb::BattleTroopArgs* args) const {
    args->set_id(GetId());
    // Level 0 and a false init flag are left unset in the record.
    if (m_level != nullptr && m_level->Level != 0) args->set_level(m_level->Level);
    if (m_inited) args->set_inited(true);
}

int CBattleTroopInfo::GetLevel() const { return m_level != nullptr ? m_level->Level : 0; }

void CBattleTroopInfo::SetLevel(int level) {
    m_level = m_setting != nullptr
                  ? GetTroopSetting(GetBattle().GetData(), m_setting->Id, std::clamp(level, 0, kMaxLevel))
                  : nullptr;
}

// Level rows belong to a type, so the level number is read first and looked up again under the new
// type. With an unknown id both rows become null and the level reads as 0.
void CBattleTroopInfo::SetTroopId(int troopId) {
    const int level = GetLevel();
    const auto& troops = GetDataTable<STroopTable>(GetBattle().GetData()).Map;
    const auto found = troops.find(troopId);
    m_setting = found != troops.end() ? found->second : nullptr;
    SetLevel(level);
}

// Each climb costs the NeedExp of the row being entered, and m_experience keeps the rest. With
// next rows costing 100 and 150, an experience of 270 climbs two rows and leaves 20. Nothing here
// steps down: a negative value becomes 0 and the level stays.
bool CBattleTroopInfo::SetExperience(int experience) {
    m_experience = std::max(experience, 0);
    const auto& rows = GetDataTable<STroopLevelTable>(GetBattle().GetData()).Map;
    const STroopLevelSetting* start = m_level;
    while (m_level != nullptr && m_level->NextId > 0) {
        const auto next = rows.find(m_level->NextId);
        // A missing row or one without a positive price ends the climb. As each step costs at
        // least 1, the loop ends even if the rows formed a ring.
        if (next == rows.end() || next->second->NeedExp <= 0 || m_experience < next->second->NeedExp) break;
        m_level = next->second;
        m_experience -= next->second->NeedExp;
    }
    return m_level != start;
}

// Category 2 takes over the level of the legion's first troop, while category 1 adds the area's
// extra level for its faction. Other categories keep their level.
void CBattleTroopInfo::OnInit() {
    if (m_setting == nullptr) {
        return;
    }
    if (m_setting->Category == 2) {
        const CBattleTroopInfo* first = m_legion.GetTroop(0);
        // A troop that is itself the first has nobody to copy and keeps its level.
        if (first != nullptr && first != this) SetLevel(first->GetLevel());
    } else if (m_setting->Category == 1) {
        const CBattleAreaInfo* area = m_legion.GetArea();
        const int extra = area != nullptr ? area->GetTroopExtraLevel(*m_setting, m_legion.GetFaction()) : 0;
        // Added to the current level, so a second run would add the extra again; SetLevel limits
        // the sum to 30.
        SetLevel(GetLevel() + extra);
    }
}

// The steps build on each other: row, level, size, general. An attack of 100 with PlusAttack 20
// becomes 120, size 3 makes it 120 + 120 * 2 / 5 = 168, and a general's bonus of 12 gives 168 + 20
// = 188. Buffs applied earlier are lost and must be applied again.
void CBattleTroopInfo::ResetBuffState() {
    m_namedValues.clear();
    ClearBuffState();
    m_generalBonusPercent = 0;
    m_causedDamagePercent = 100;
    m_sufferedDamagePercent = 100;
    m_criticalDamagePercent = 120;
    // Without a type row the values are zero, but the three damage percentages above keep their
    // neutral start.
    if (m_setting == nullptr) {
        m_mobility = m_minAttack = m_maxAttack = m_defence = 0;
        m_minRange = m_maxRange = m_criticalPercent = m_counterPercent = 0;
        return;
    }
    m_mobility = m_setting->Mobility;
    m_minAttack = m_setting->MinAttack;
    m_maxAttack = m_setting->MaxAttack;
    m_defence = m_setting->Defence;
    m_minRange = m_setting->MinRange;
    m_maxRange = m_setting->MaxRange;
    m_criticalPercent = m_setting->CriticalPercent;
    m_counterPercent = m_setting->CounterPercent;
    if (m_level != nullptr) {
        m_minAttack = AddClamped(m_minAttack, m_level->PlusAttack);
        m_maxAttack = AddClamped(m_maxAttack, m_level->PlusAttack);
        m_defence = AddClamped(m_defence, m_level->PlusDefence);
        m_criticalPercent = AddClamped(m_criticalPercent, m_level->PlusCriticalPercent);
    }
    const int size = m_legion.GetSize();
    if (size > 1) {
        // Every step of size beyond the first adds a fifth of the attack. Defence does not grow
        // with size.
        const auto grow = [size](int attack) {
            const int64_t sum = attack + static_cast<int64_t>(attack) * (size - 1) / 5;
            return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        };
        m_minAttack = grow(m_minAttack);
        m_maxAttack = grow(m_maxAttack);
    }
    if (const CBattleGeneralInfo* general = m_legion.GetGeneralInfo(); general != nullptr) {
        const int bonus = GetGeneralBonus(general, *m_setting);
        m_minAttack = AddPercent(m_minAttack, bonus);
        m_maxAttack = AddPercent(m_maxAttack, bonus);
        // Remembered so that RerateForGeneral can later divide this share out again.
        m_generalBonusPercent = bonus;
    }
}

// A type of 0 is unused, and a missing general or a grade outside 0..5 counts as 0. Each product
// is cut to an int by itself: grade 4 at rate 0.5 gives 17, grade 2 at rate 1 gives 12, together
// 29.
int CBattleTroopInfo::GetGeneralBonus(const CBattleGeneralInfo* general, const STroopSetting& setting) {
    const auto value = [general](int type) {
        const int grade = general != nullptr ? general->GetAdvantage(type) : 0;
        return grade >= 0 && grade <= 5 ? kGradeValues[grade] : 0;
    };
    int bonus = 0;
    if (setting.TypeA != 0)
        bonus = static_cast<int>(setting.RateA * static_cast<float>(value(setting.TypeA)));
    if (setting.TypeB != 0)
        bonus += static_cast<int>(setting.RateB * static_cast<float>(value(setting.TypeB)));
    return bonus;
}

// Replaces the old bonus in the current attacks, so buffs already applied survive: an attack of
// 150 at a bonus of 50 becomes 150 * 100 / 150 = 100 when the new bonus is 0. If the legion has no
// general, nothing changes.
void CBattleTroopInfo::RerateForGeneral() {
    const CBattleGeneralInfo* general = m_legion.GetGeneralInfo();
    if (general == nullptr || m_setting == nullptr) {
        return;
    }
    const int bonus = GetGeneralBonus(general, *m_setting);
    if (bonus == m_generalBonusPercent) {
        return;
    }
    const float factor = static_cast<float>(bonus + 100);
    const float divisor = static_cast<float>(m_generalBonusPercent + 100);
    // A stored bonus of -100 would divide by zero; such a troop has no attack to scale.
    if (divisor != 0.0f) {
        const auto scale = [&](int attack) {
            const float scaled = static_cast<float>(attack) * factor / divisor;
            // The limit is the largest float below 2^31. INT32_MAX itself would round up to 2^31
            // as a float, and converting that to int is undefined.
            return static_cast<int>(std::clamp(scaled, -2147483520.0f, 2147483520.0f));
        };
        m_minAttack = scale(m_minAttack);
        m_maxAttack = scale(m_maxAttack);
    }
    m_generalBonusPercent = bonus;
}

// With 3 food per size and size 4 the base is 12. A general's ability of 100 makes it 12 * 100 /
// 150 = 8, and an ExtraFoodCost of -25 takes off 2, leaving 6.
int CBattleTroopInfo::GetFoodUpkeep() const {
    const CBattleInfo& battle = GetBattle();
    const EGameMode mode = battle.GetMode();
    if (mode == EGameMode::kRogue || m_setting == nullptr) return 0;
    int64_t upkeep =
        static_cast<int64_t>(mode == EGameMode::kConquest ? m_setting->MealFoodC : m_setting->MealFood) *
        m_legion.GetSize();
    // Limited before the next multiplication, so the 64-bit products below cannot overflow.
    upkeep = std::clamp<int64_t>(upkeep, INT32_MIN, INT32_MAX);
    if (const CBattleGeneralInfo* general = m_legion.GetGeneralInfo(); general != nullptr) {
        const int ability = general->GetAbility(4);
        // At 50 the divisor would be 100, so the discount starts from nothing and grows smoothly
        // above it.
        if (ability > 50) upkeep = upkeep * 100 / (static_cast<int64_t>(ability) + 50);
    }
    upkeep = std::clamp<int64_t>(upkeep, INT32_MIN, INT32_MAX);
    upkeep += upkeep * m_legion.GetProps().ExtraFoodCost / 100;
    return static_cast<int>(std::clamp<int64_t>(upkeep, 0, INT32_MAX));
}

// Conditions on other object types are answered by the legion. For a troop, the field name selects
// a test from the table, and unknown names fall through to the base class.
bool CBattleTroopInfo::CheckCondition(const SBuffCondition& condition) {
    if (condition.Type != kObjTroop) {
        return m_legion.CheckCondition(condition);
    }
    using T = CBattleTroopInfo;
    using C = SBuffCondition;
    using TKey = bool (*)(T&, const C&);
    // True if one of the level row's attributes meets the condition. Without a level row it is
    // false, so IncAttr fails and ExcAttr, its negation, holds.
    static const auto anyAttr = [](const T& t, const C& c) {
        if (t.m_level == nullptr) return false;
        for (int id : t.m_level->AttrIds) {
            if (TestBuffCondition(c, id)) return true;
        }
        return false;
    };
    static const std::unordered_map<std::string_view, TKey> kKeys = {
        {"Setting.Id", [](T& t, const C& c) { return TestBuffCondition(c, t.m_setting->Id); }},
        {"Setting.Nation", [](T& t, const C& c) { return TestBuffCondition(c, t.m_setting->Nation); }},
        {"Setting.Category", [](T& t, const C& c) { return TestBuffCondition(c, t.m_setting->Category); }},
        {"Setting.TypeA", [](T& t, const C& c) { return TestBuffCondition(c, t.m_setting->TypeA); }},
        {"Setting.TypeB", [](T& t, const C& c) { return TestBuffCondition(c, t.m_setting->TypeB); }},
        {"Setting.Quality", [](T& t, const C& c) { return TestBuffCondition(c, t.m_setting->Quality); }},
        {"Setting.IncAttr", [](T& t, const C& c) { return anyAttr(t, c); }},
        {"Setting.ExcAttr", [](T& t, const C& c) { return !anyAttr(t, c); }},
    };
    const auto found = kKeys.find(condition.Field);
    // The tests read m_setting directly, so the table is used only when a type row is bound.
    if (found != kKeys.end() && m_setting != nullptr) return found->second(*this, condition);
    return IBuffableObject::CheckCondition(condition);
}

bool CBattleTroopInfo::ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) {
    // Refused before the forwarding below, so a building result of an attack buff never reaches
    // the legion from here.
    if (result.Owner != nullptr && result.Owner->Moment == kMomentAttack && result.Type == kObjBuilding) {
        KN_LOG_DEBUG("buffs[%d].results[%s].moment=32", result.Owner->Id, result.Func.c_str());
        return false;
    }
    if (result.Type != kObjTroop) {
        return m_legion.ExecuteBuffResult(result, other);
    }
    using T = CBattleTroopInfo;
    using TKey = void (*)(T&, int);
    // Results change the current values, so their order counts: on an attack of 100, +10 then 50
    // percent gives 165, the other way round 160. The damage percentages compound as well: 100
    // with 20 and then 10 becomes 132. The maximum range never drops below the minimum.
    static const std::unordered_map<std::string_view, TKey> kKeys = {
        {"Props.MaxMobility+", [](T& t, int n) { t.m_mobility = AddClamped(t.m_mobility, n); }},
        {"Props.Attack+",
         [](T& t, int n) {
             t.m_minAttack = AddClamped(t.m_minAttack, n);
             t.m_maxAttack = AddClamped(t.m_maxAttack, n);
         }},
        {"Props.AttackPercent+",
         [](T& t, int n) {
             t.m_minAttack = AddPercent(t.m_minAttack, n);
             t.m_maxAttack = AddPercent(t.m_maxAttack, n);
         }},
        {"Props.Defence+", [](T& t, int n) { t.m_defence = AddClamped(t.m_defence, n); }},
        {"Props.DefencePercent+", [](T& t, int n) { t.m_defence = AddPercent(t.m_defence, n); }},
        {"Props.MaxRange+",
         [](T& t, int n) { t.m_maxRange = std::max(AddClamped(t.m_maxRange, n), t.m_minRange); }},
        {"Props.CriticalPercent+",
         [](T& t, int n) { t.m_criticalPercent = AddClamped(t.m_criticalPercent, n); }},
        {"Props.CounterPercent+",
         [](T& t, int n) { t.m_counterPercent = AddClamped(t.m_counterPercent, n); }},
        {"Props.CausedDamage+",
         [](T& t, int n) { t.m_causedDamagePercent = AddPercent(t.m_causedDamagePercent, n); }},
        {"Props.SufferedDamage+",
         [](T& t, int n) { t.m_sufferedDamagePercent = AddPercent(t.m_sufferedDamagePercent, n); }},
        {"Props.CriticalDamage+",
         [](T& t, int n) { t.m_criticalDamagePercent = AddPercent(t.m_criticalDamagePercent, n); }},
    };
    const auto found = kKeys.find(result.Func);
    if (found != kKeys.end()) {
        // Only the first argument is used.
        found->second(*this, First(result));
        return true;
    }
    return IBuffableObject::ExecuteBuffResult(result, other);
}

SBuffCondition CBattleTroopInfo::BoostCondition(const SBuffCondition& condition, IBuffableObject* other) {
    return m_legion.BoostCondition(condition, other);
}

SBuffResult CBattleTroopInfo::BoostResult(const SBuffResult& result, IBuffableObject* other) {
    return m_legion.BoostResult(result, other);
}

std::string CBattleTroopInfo::GetDebugText() {
    std::string text = "[Troop" + std::to_string(m_index) + "] " + std::to_string(GetId());
    text += "\n  Level=" + std::to_string(GetLevel());
    text += FormatBuffState(*this);
    text += "\n  Props=Troop";
    text += FormatActiveBuffs(*this, nullptr);
    return text;
}

// The order here must match the field list in SetValues. All entries are ints, so a swapped pair
// would compile and silently exchange two values.
CBattleTroopInfo::TValues CBattleTroopInfo::GetValues() const {
    return {m_mobility,
            m_minAttack,
            m_maxAttack,
            m_defence,
            m_minRange,
            m_maxRange,
            m_criticalPercent,
            m_counterPercent,
            m_causedDamagePercent,
            m_sufferedDamagePercent,
            m_criticalDamagePercent,
            m_generalBonusPercent};
}

// Restores a block from GetValues, including the general's bonus, which has to match the attacks
// it was applied to. Rows, level and experience are not part of the block.
void CBattleTroopInfo::SetValues(const TValues& values) {
    int* const fields[] = {&m_mobility,
                           &m_minAttack,
                           &m_maxAttack,
                           &m_defence,
                           &m_minRange,
                           &m_maxRange,
                           &m_criticalPercent,
                           &m_counterPercent,
                           &m_causedDamagePercent,
                           &m_sufferedDamagePercent,
                           &m_criticalDamagePercent,
                           &m_generalBonusPercent};
    // Runs over the size of TValues, so a new fighting value needs that size and both lists
    // changed together.
    for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
}
