/*
 * Rates the candidates of a query for a skill, a march, an attack or the assignment of a general.
 * Each evaluator's Run first fetches what all its candidates share, the agent's legion or the
 * general's settings, and then lets RateEach call a rating function per item. That function
 * switches on evalType and returns a float, often between 0 and 1 but not held to that range.
 * Ratings go to raw, while results is only read to skip candidates already discarded. If the
 * shared part is missing, most evaluators finish without rating anything.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "influence/AIInfluenceMaps.h"
#include "influence/AILegionQuantities.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "pqs/game/GameQueries.h"
#include "pqs/game/PQSLegionRules.h"

namespace {

constexpr int kWaterTerrain = 10100;
constexpr int kMarkedBuff = 11004;
// Working-memory key of the next area on the way to the target, read when rating closeness to the
// goal. It may be unset.
constexpr int32_t kNextStep = 208;

bool IsWater(const CBattleAreaInfo& area) { return area.HasTerrainType(kWaterTerrain); }

// The troop the legion uses on the area, and its other one.
const CBattleTroopInfo* TroopOn(const CBattleLegionInfo& legion, const CBattleAreaInfo& area) {
    return legion.GetTroop(IsWater(area) ? 1 : 0);
}

const CBattleTroopInfo* OtherTroop(const CBattleLegionInfo& legion, const CBattleAreaInfo& area) {
    return legion.GetTroop(IsWater(area) ? 0 : 1);
}

// Both ends count: with a range of 1 to 2, distances 1 and 2 are inside and 3 is outside. A null
// troop reaches nothing.
bool InRange(const CBattleTroopInfo* troop, int distance) {
    return troop != nullptr && distance >= troop->GetMinRange() && distance <= troop->GetMaxRange();
}

// A missing faction is nobody's enemy, so callers that count non-enemies include legions without a
// faction.
bool Enemy(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    return a != nullptr && b != nullptr && a->IsEnemyOf(*b);
}

// A maximum below 1 counts as full strength, which also keeps the division from hitting zero.
// MoraleRatio makes the opposite choice and returns 0 without a maximum.
float StrengthRatio(const CBattleLegionInfo& legion) {
    const int max = legion.GetMaxStrength();
    return max < 1 ? 1.0f : static_cast<float>(legion.GetStrength()) / static_cast<float>(max);
}

// The integer division cuts to whole percent before scaling: 2 of 3 gives 200 / 3 = 66, so 0.66.
// Computing in floats would shift scores slightly and could change ties.
float MoraleRatio(const CBattleLegionInfo& legion) {
    const int max = legion.GetProps().MaxMorale;
    return max == 0 ? 0.0f : static_cast<float>(legion.GetMorale() * 100 / max) * 0.01f;
}

// An area without a city is never a capital, whatever the owner's capital id.
bool KeyOrCapital(const CBattleAreaInfo& area) {
    if (area.IsKey()) return true;
    const CBattleFactionInfo* owner = area.GetFaction();
    const int city = area.GetCityId();
    return owner != nullptr && city > 0 && owner->GetCapitalId() == city;
}

float Share(int count, std::size_t of) {
    return of == 0 ? 0.0f : static_cast<float>(count) / static_cast<float>(of);
}

// Null when there is no context or agent, when the agent is not a unit, or when the unit has no
// legion.
CBattleLegionInfo* UnitLegion(const SPQSContext& context) {
    if (context.btContext == nullptr || context.btContext->agent == nullptr) return nullptr;
    auto* unit = dynamic_cast<AIBTAgentUnit*>(static_cast<AIBTAgent*>(context.btContext->agent));
    return unit != nullptr ? unit->GetLegion() : nullptr;
}

CBattleAreaInfo* UnitTarget(const SPQSContext& context) {
    if (context.btContext == nullptr || context.btContext->agent == nullptr) return nullptr;
    auto* unit = dynamic_cast<AIBTAgentUnit*>(static_cast<AIBTAgent*>(context.btContext->agent));
    return unit != nullptr ? unit->targetArea : nullptr;
}

// Returns null for an unknown id. The entry belongs to the data table and must not be freed by
// callers.
const SGeneralSetting* FindGeneral(const CDataSystem& data, int id) {
    const auto& generals = GetDataTable<SGeneralTable>(data).Map;
    const auto found = generals.find(id);
    return found != generals.end() ? found->second : nullptr;
}

// Rates every candidate the results keep with `value`; the rest stay at 0.
template <class Item, class Rate>
int32_t RateEach(const PQSItemList<Item>& items, const TResults& results, TResults& raw, Rate rate) {
    for (std::size_t i = 0; i < items.GetCount(); ++i) {
        if (results[i].discarded || items[i] == nullptr) continue;
        raw[i].score = rate(*items[i]);
    }
    return kPQSDone;
}

// ---- Skill targets ----

float NeighbourShare(CBattleAreaInfo& area, const CBattleLegionInfo& legion, int type) {
    std::vector<CBattleAreaInfo*> around;
    area.GetNeighborAreasCached(around);
    int count = 0;
    for (const CBattleAreaInfo* next : around) {
        const CBattleLegionInfo* other = next != nullptr ? next->GetLegion() : nullptr;
        if (other == nullptr) continue;
        const bool enemy = Enemy(legion.GetFaction(), other->GetFaction());
        switch (type) {
            case 16:
                count += enemy ? 1 : 0;
                break;
            case 17:
                count += enemy ? 0 : 1;
                break;
            case 18:
                count += other->GetFactionId() == legion.GetFactionId() ? 1 : 0;
                break;
            default:
                ++count;
                break;
        }
    }
    return Share(count, around.size());
}

// Type 0 looks at the building and works without a legion; the other types need a legion on the
// area and rate 0 without one. The agent's own legion matters only to types 22 and 23, which is
// why it may be null.
float SkillValue(int type, CBattleAreaInfo& area, const CBattleLegionInfo* unit) {
    if (type == 0) {
        const CBattleBuildingInfo* building = area.GetBuilding();
        return building != nullptr ? building->GetStrengthRatio() : 0.0f;
    }
    CBattleLegionInfo* legion = area.GetLegion();
    if (legion == nullptr) return 0.0f;
    switch (type) {
        case 10:
            return StrengthRatio(*legion);
        case 11:
            // The power is scaled, not capped: 20 gives 0.5, 40 gives 1 and 60 gives 1.5.
            return static_cast<float>(GetLegionPower(*legion)) * 0.025f;
        case 12:
            return MoraleRatio(*legion);
        case 13: {
            const CBattleTroopInfo* troop = legion->GetActiveTroop();
            if (troop == nullptr) return 0.0f;
            return static_cast<float>(legion->GetMobility()) / static_cast<float>(troop->GetMobility());
        }
        case 14: {
            const SSkillSetting* skill = PQSLegionRules::LegionSkill(*legion);
            if (skill == nullptr) return 0.0f;
            // A given skill has its own cooldown counter, so the counter is chosen by whether
            // GivenSkillId is set. With 1 turn left of a CD of 4 the rating is 0.25.
            const int cooldown =
                legion->GetProps().GivenSkillId > 0 ? legion->GetGivenSkillCD() : legion->GetGeneralSkillCD();
            return static_cast<float>(cooldown) / static_cast<float>(skill->CD);
        }
        case 15:
            // A legion without the buff still gets 0.5, so this type favours marked legions
            // without ruling out the others.
            for (const auto& buff : legion->GetBuffs()) {
                if (buff->Id == kMarkedBuff) return 1.0f;
            }
            return 0.5f;
        case 16:
        case 17:
        case 18:
        case 19:
            return NeighbourShare(area, *legion, type);
        case 20: {
            std::vector<CBattleAreaInfo*> areas;
            // The list is only scratch space; the returned count is what matters. Three attackable
            // areas give 0.5.
            return static_cast<float>(PQSLegionRules::AttackableAreas(*legion, areas)) / 6.0f;
        }
        case 21:
            return 1.0f;
        case 22:
        case 23: {
            const CBattleFactionInfo* own = unit != nullptr ? unit->GetFaction() : nullptr;
            const CBattleFactionInfo* theirs = legion->GetFaction();
            // Without both factions neither type applies, so 22 and 23 both rate 0 here, although
            // they otherwise add up to 1.
            if (own == nullptr || theirs == nullptr) return 0.0f;
            const float enemy = own->IsEnemyOf(*theirs) ? 1.0f : 0.0f;
            return type == 22 ? enemy : 1.0f - enemy;
        }
        case 24:
            // The || binds before the ?:, so either condition alone gives 1.
            return !legion->CanAttack() || legion->GetProps().AttackDisabled ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

// ---- March destinations ----

float Balance(CBattleAreaInfo& g, const CBattleLegionInfo& unit, CBattleAreaInfo* target) {
    int l = 0;
    int m = 0;
    const CBuffDefinitions& buffs = GetBuffDefinitions(unit.GetBattle().GetData());
    for (const auto& buff : g.GetBuffs()) {
        const SBuffSetting* setting = buffs.Find(buff->Id);
        // Buffs without a setting count neither for nor against.
        if (setting == nullptr) continue;
        l += setting->Type;
        m += std::abs(setting->Type);
    }
    const CBattleAreaInfo* here = unit.GetAreaLink();
    // Terrain matters only if the move crosses between land and water, since that changes which
    // troop the legion uses. The step counts for g when the troop used there has the higher
    // maximum attack; a tie counts against it.
    if (here != nullptr && IsWater(*here) != IsWater(g)) {
        const CBattleTroopInfo* using_ = TroopOn(unit, g);
        const CBattleTroopInfo* other = OtherTroop(unit, g);
        const int mine = using_ != nullptr ? using_->GetMaxAttack() : 0;
        const int theirs = other != nullptr ? other->GetMaxAttack() : 0;
        l += mine > theirs ? 1 : -1;
        m += 1;
    }
    const CBattleLegionInfo* defender = target != nullptr ? target->GetLegion() : nullptr;
    if (defender != nullptr && PQSLegionRules::AreAdjacent(g, *target)) {
        if (const CBattleAreaInfo* beyond = CBattleAreaInfo::GetAreaBeyond(&g, target, 1)) {
            // The weight is added even if nobody stands beyond the target, which pulls the rating
            // towards 0.5. From l = 1, m = 1 it falls from 1 to (1 + 3) / 6, about 0.67; with an
            // enemy of the defender there, l becomes 3 and the rating is back at 1.
            m += 2;
            const CBattleLegionInfo* behind = beyond->GetLegion();
            if (behind != nullptr && Enemy(behind->GetFaction(), defender->GetFaction())) l += 2;
        }
    }
    // Nothing to weigh gives the neutral middle value and avoids dividing by zero.
    if (m < 1) return 0.5f;
    return static_cast<float>(l + m) / static_cast<float>(2 * m);
}

// Rates g as a place to march to. Types 8, 9 and 10 measure against the unit's target area and
// give 0 without one, while type 13 simply leaves the target out of its balance.
float ReachValue(int type, CBattleAreaInfo& g, const CBattleLegionInfo& unit, const SPQSContext& context) {
    CBattleAreaInfo* here = unit.GetAreaLink();
    CBattleAreaInfo* target = UnitTarget(context);
    switch (type) {
        case 7: {
            // The bits only hold back a crossing: bit 2 rates land 0 for a unit on water, and bit
            // 1 rates water 0 for a unit not on water. With 1 set and the unit on land, water
            // areas get 0 and land areas 1.
            const int bits = unit.GetAIInterest();
            if (bits == 0) return 1.0f;
            const bool onWater = here != nullptr && IsWater(*here);
            if ((bits & 2) != 0 && onWater && !IsWater(g)) return 0.0f;
            if ((bits & 1) != 0 && !onWater && IsWater(g)) return 0.0f;
            return 1.0f;
        }
        case 8:
            return target != nullptr &&
                           InRange(TroopOn(unit, g), CBattleAreaInfo::GetAreaDistance(g, *target))
                       ? 1.0f
                       : 0.0f;
        case 9: {
            const CBattleLegionInfo* standing = target != nullptr ? target->GetLegion() : nullptr;
            if (standing == nullptr) return 0.0f;
            // The reverse of type 8: 1 means the legion on the target could reach g, so a high
            // value marks an exposed place.
            return InRange(standing->GetActiveTroop(), CBattleAreaInfo::GetAreaDistance(*target, g)) ? 1.0f
                                                                                                     : 0.0f;
        }
        case 10: {
            if (target == nullptr) return 0.0f;
            const CBattleAreaInfo* step = nullptr;
            if (context.btContext != nullptr && context.btContext->workingMemory != nullptr) {
                step = static_cast<const CBattleAreaInfo*>(
                    context.btContext->workingMemory->GetPointer(kNextStep, SAIValue::kArea));
            }
            // The next step is preferred over the target as the goal, because it measures progress
            // along the way. If the unit is 4 from the step and g is 1 from it, the rating is
            // 0.25; an area farther off than the unit rates above 1. Lower therefore means nearer.
            if (step != nullptr) {
                const auto& waypoint = *step;
                const int distance = CBattleAreaInfo::GetAreaDistance(waypoint, g);
                if (distance < 0) return 1.0f;
                const int whole = here != nullptr ? CBattleAreaInfo::GetAreaDistance(waypoint, *here) : 0;
                return static_cast<float>(distance) / static_cast<float>(whole);
            }
            // Without a next step, the distance to the target is set against the map's diagonal.
            // On a 30 by 40 map that is 50, so a distance of 10 rates 0.2.
            const int distance = CBattleAreaInfo::GetAreaDistance(*target, g);
            // A negative distance is rated 1, the same as a far-off area, instead of turning into
            // a negative score.
            if (distance < 0) return 1.0f;
            const CBattleInfo::SRect& rect = unit.GetBattle().GetRect();
            const double w = rect.Width;
            const double h = rect.Height;
            // Held inside int's range before the cast, whatever the region's size.
            const int diagonal =
                static_cast<int>(std::min(std::sqrt(w * w + h * h), static_cast<double>(INT_MAX)));
            return static_cast<float>(distance) / static_cast<float>(diagonal);
        }
        case 11: {
            std::vector<CBattleAreaInfo*> areas;
            return static_cast<float>(PQSLegionRules::AttackableFrom(unit, g, TroopOn(unit, g), areas)) /
                   6.0f;
        }
        case 12: {
            std::vector<CBattleAreaInfo*> around;
            // Only areas at distance 1 to 3 are searched, so a legion farther away is not counted
            // even if its range would cover g.
            g.GetAreasInRange(around, 1, 3);
            int count = 0;
            for (const CBattleAreaInfo* area : around) {
                if (area == nullptr || area->GetStatus() != 0) continue;
                const CBattleLegionInfo* other = area->GetLegion();
                if (other == nullptr || other->GetProps().Invisible ||
                    !Enemy(unit.GetFaction(), other->GetFaction())) {
                    continue;
                }
                // The distance is measured from g, not from where the unit stands, so the count
                // shows how many visible enemies could strike the unit after the march. Three of
                // them give 0.5, and more than six go above 1.
                if (InRange(other->GetActiveTroop(), CBattleAreaInfo::GetAreaDistance(g, *area))) ++count;
            }
            return static_cast<float>(count) / 6.0f;
        }
        case 13:
            return Balance(g, unit, target);
        case 14: {
            // The two parts add up: an enemy's building area is worth 0.25 and a key area or
            // capital 0.5, so an enemy capital with a building reaches 0.75.
            float value = 0.0f;
            const CBattleFactionInfo* owner = g.GetFaction();
            if (g.GetBuilding() != nullptr && owner != nullptr && Enemy(owner, unit.GetFaction()))
                value += 0.25f;
            if (KeyOrCapital(g)) value += 0.5f;
            return value;
        }
        default:
            return 0.0f;
    }
}

// ---- Attack targets ----

float AttackValue(int type, CBattleAreaInfo& area, CBattleLegionInfo& unit, const SPQSContext& context) {
    CBattleLegionInfo* defender = area.GetLegion();
    CBattleAreaInfo* here = unit.GetAreaLink();
    const AIInfluenceMaps* influence =
        context.btContext != nullptr ? context.btContext->influenceMaps : nullptr;
    switch (type) {
        case 0:
        case 1:
        case 2: {
            if (influence == nullptr) return 0.0f;
            const int32_t friendly = influence->GetFriendlyInfluence(unit.GetFactionId(), area.GetId());
            const int32_t hostile = influence->GetEnemyInfluence(unit.GetFactionId(), area.GetId());
            // Type 2 is the difference and can be negative: 3000 friendly against 5000 hostile
            // gives -2000, which scales to -0.2.
            const int32_t value = type == 0 ? friendly : (type == 1 ? hostile : friendly - hostile);
            return static_cast<float>(value) * 0.0001f;
        }
        case 3:
            return PQSLegionRules::CanAttackArea(unit, area) ? 1.0f : 0.0f;
        case 4:
            // Asks whether the defender could attack the unit's current area, so 1 means the blow
            // could be returned.
            return defender != nullptr && here != nullptr && PQSLegionRules::CanAttackArea(*defender, *here)
                       ? 1.0f
                       : 0.0f;
        case 5: {
            const CBattleTroopInfo* land = unit.GetTroop(0);
            // Settled before the draw below, so these cases leave the battle's random sequence
            // untouched.
            if (defender == nullptr ||
                (land != nullptr && land->GetSetting() != nullptr && land->GetSetting()->Category == 3)) {
                return 0.0f;
            }
            // Each rating takes a number from the battle's own generator, so the same target may
            // rate differently next time, and adding or removing a call shifts the later draws.
            const int roll = unit.GetBattle().GetRandom().Next(100);
            const CBattleTroopInfo* troop = defender->GetActiveTroop();
            const bool counters = troop != nullptr && roll <= troop->GetCounterPercent();
            return counters && here != nullptr && PQSLegionRules::CanAttackArea(*defender, *here) ? 1.0f
                                                                                                  : 0.0f;
        }
        case 6: {
            // Sums the worth of what stands on the area and is not capped at 1. A key legion whose
            // land troop is not of category 3, standing on a capital, gives 0.25 + 0.5 + 0.5 =
            // 1.25.
            float value = 0.0f;
            if (defender != nullptr) {
                const CBattleTroopInfo* land = defender->GetTroop(0);
                const bool garrison =
                    land != nullptr && land->GetSetting() != nullptr && land->GetSetting()->Category == 3;
                value += garrison ? 0.0f : 0.25f;
                if (defender->IsKey()) value += 0.5f;
            }
            const CBattleBuildingInfo* building = area.GetBuilding();
            const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
            // A building counts only while it has strength left, so a ruined one adds nothing.
            if (setting != nullptr && setting->Func == 5 && building->GetStrength() >= 1) value += 0.5f;
            if (KeyOrCapital(area)) value += 0.5f;
            return value;
        }
        case 7:
            // A legion hides the building: its strength is rated first, and the building's only
            // when no legion is there.
            if (defender != nullptr) return StrengthRatio(*defender);
            return area.GetBuilding() != nullptr ? area.GetBuilding()->GetStrengthRatio() : 0.0f;
        case 8:
            return defender != nullptr ? MoraleRatio(*defender) : 0.0f;
        case 9:
            return defender != nullptr && defender->GetProps().IsTaunting ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

// ---- Generals ----

float LegionForGeneral(int type, const CBattleLegionInfo& legion, const SGeneralSetting& general) {
    const CBattleTroopInfo* active = legion.GetActiveTroop();
    const STroopSetting* setting = active != nullptr ? active->GetSetting() : nullptr;
    switch (type) {
        case 0: {
            const CBattleTroopInfo* land = legion.GetTroop(0);
            return land != nullptr && land->GetId() == general.FitTroopId ? 1.0f : 0.0f;
        }
        case 1: {
            if (setting == nullptr) return 0.0f;
            // The higher of the two rates decides which type the troop counts as, and a tie goes
            // to TypeA.
            const int troopType = setting->RateA < setting->RateB ? setting->TypeB : setting->TypeA;
            const auto count = static_cast<int>(general.Advantages.size());
            const int advantage = troopType >= 1 && troopType < count ? general.Advantages[troopType - 1] : 0;
            return 0.2f * static_cast<float>(advantage);
        }
        case 2: {
            const CBattleAreaInfo* area = legion.GetAreaLink();
            const int city = area != nullptr ? area->GetCityId() : 0;
            return city == general.JoinCityId ? 1.0f : 0.0f;
        }
        case 3:
            return static_cast<float>(legion.GetSize()) / 3.0f;
        case 4:
            return setting != nullptr ? static_cast<float>(setting->Quality) * 0.1f : 0.0f;
        case 5:
            return StrengthRatio(legion);
        default:
            return 0.0f;
    }
}

}  // namespace

// Runs even when the agent has no legion, because most skill ratings look only at the candidate.
int32_t CEvaluator_SkillTargetArea::Run(SPQSContext& context, const Params& params, const TAreaItems& items,
                                        TResults& results, TResults& raw) const {
    const CBattleLegionInfo* unit = UnitLegion(context);
    return RateEach(items, results, raw,
                    [&](CBattleAreaInfo& area) { return SkillValue(params.evalType, area, unit); });
}

int32_t CEvaluator_ReachableArea::Run(SPQSContext& context, const Params& params, const TAreaItems& items,
                                      TResults& results, TResults& raw) const {
    const CBattleLegionInfo* unit = UnitLegion(context);
    if (unit == nullptr) return kPQSDone;
    return RateEach(items, results, raw,
                    [&](CBattleAreaInfo& area) { return ReachValue(params.evalType, area, *unit, context); });
}

int32_t CEvaluator_AttackableTargetArea::Run(SPQSContext& context, const Params& params,
                                             const TAreaItems& items, TResults& results,
                                             TResults& raw) const {
    // Not const, unlike in the other two, because CanAttackArea and the random draw are reached
    // through it.
    CBattleLegionInfo* unit = UnitLegion(context);
    if (unit == nullptr) return kPQSDone;
    return RateEach(items, results, raw, [&](CBattleAreaInfo& area) {
        return AttackValue(params.evalType, area, *unit, context);
    });
}

int32_t CEvaluator_AssignableTargetLegion::Run(SPQSContext& /*context*/, const Params& params,
                                               const TLegionItems& items, TResults& results,
                                               TResults& raw) const {
    // The first legion gives access to the battle's data, which takes the place of the context
    // here. A null first item ends the run with nothing rated.
    if (items.GetCount() == 0 || items[0] == nullptr) return kPQSDone;
    const SGeneralSetting* general = FindGeneral(items[0]->GetBattle().GetData(), params.generalId);
    if (general == nullptr) return kPQSDone;
    return RateEach(items, results, raw, [&](CBattleLegionInfo& legion) {
        return LegionForGeneral(params.evalType, legion, *general);
    });
}

// The general is looked up once, before the loop, and an unknown id leaves the ratings untouched.
// An area rates 1 only if its city equals the general's JoinCityId, otherwise 0.
int32_t CEvaluator_AssignableTargetBuilding::Run(SPQSContext& /*context*/, const Params& params,
                                                 const TAreaItems& items, TResults& results,
                                                 TResults& raw) const {
    if (items.GetCount() == 0 || items[0] == nullptr) return kPQSDone;
    const SGeneralSetting* general = FindGeneral(items[0]->GetBattle().GetData(), params.generalId);
    if (general == nullptr) return kPQSDone;
    return RateEach(items, results, raw, [&](CBattleAreaInfo& area) {
        return area.GetCityId() == general->JoinCityId ? 1.0f : 0.0f;
    });
}
