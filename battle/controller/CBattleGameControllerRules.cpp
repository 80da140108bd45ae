/*
 * Prices recruits, answers whether a legion can be recalled, a troop recruited or a skill cast,
 * applies skills, and hands out the empire adjustments. Prices start from the troop table and are
 * scaled by the extras of the area and its owner. The recruit and skill questions are answered by
 * having the full list built elsewhere and looking for the wanted entry in it. Skills run through
 * one routine that applies the buffs in order and books defeats for the caster's faction. The
 * adjustments depend on m_empire and are rebuilt when it is set.
 */
#include <set>

#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/CMovieInfo.h"
#include "defs/SBuffSetting.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

constexpr int kGeneralRecruitCount = 3;
constexpr int kReasonDefeated = 32;
constexpr int kTowerCategory = 3;
constexpr int kCasterExp = 10;
constexpr float kDestroySoundDelay = 0.6f;

int Extra(const std::map<int, int>& extras, int key) {
    // A missing key means no extra. The map is const, so operator[], which would insert the key,
    // is not available.
    const auto found = extras.find(key);
    return found != extras.end() ? found->second : 0;
}

}  // namespace

// The result covers the whole batch of count units. unitCost is read as well as written: if it is
// above 0 on entry, only that price times count is returned, so it must be set afresh before the
// struct is used again. A null area gives table prices without extras.
void CBattleGameController::GetRecruitCost(const CBattleAreaInfo* area, const STroopSetting& troop, int count,
                                           SRecruitCost& cost) const {
    cost.coin = cost.tech = cost.food = 0;
    cost.count = count;
    if (cost.unitCost > 0) {
        cost.unitCost *= count;
        return;
    }
    // Type extras follow the type with the higher rate; on a tie TypeA is used.
    const int type = troop.RateB > troop.RateA ? troop.TypeB : troop.TypeA;
    float percent = 100.0f;
    const CBattleFactionInfo* owner = area != nullptr ? area->GetFaction() : nullptr;
    if (area != nullptr) {
        const BattleAreaProps& props = area->GetProps();
        percent +=
            static_cast<float>(props.ExtraSupplyTroopCost + Extra(props.ExtraSupplyTroopIdCosts, troop.Id) +
                               Extra(props.ExtraSupplyTroopTypeCosts, type));
    }
    if (owner != nullptr) {
        const SFactionProps& props = owner->GetProps();
        percent +=
            static_cast<float>(props.ExtraSupplyTroopCost + Extra(props.ExtraSupplyTroopIdCosts, troop.Id) +
                               Extra(props.ExtraSupplyTroopTypeCosts, type));
    }
    // Area and owner percentages add up, and count is multiplied in before the cast to int, so the
    // fraction is dropped once per batch. With a table price of 15, 10 percent extra and 3 units,
    // 330 * 15 / 100 = 49.5 gives 49; pricing single units at 16 would give 48.
    percent *= static_cast<float>(count);
    const bool conquest = GetBattle() != nullptr && GetBattle()->GetMode() == EGameMode::kConquest;
    cost.coin =
        static_cast<int>(percent * static_cast<float>(conquest ? troop.CostCoinC : troop.CostCoin) / 100.0f);
    cost.tech =
        static_cast<int>(percent * static_cast<float>(conquest ? troop.CostTechC : troop.CostTech) / 100.0f);
    cost.food =
        static_cast<int>(percent * static_cast<float>(conquest ? troop.CostFoodC : troop.CostFood) / 100.0f);
    if (owner != nullptr) {
        const SFactionProps& props = owner->GetProps();
        // These percentages work on the scaled amounts, so they compound: food 200 with food
        // extras of -20 becomes 160, and ExtraSupplyByFoodCost of 10 then makes it 176. The
        // products are taken in 64 bits because they can overflow an int before the division.
        cost.food = static_cast<int>(static_cast<int64_t>(cost.food) *
                                     (100 + Extra(props.ExtraSupplyTroopIdFoods, troop.Id) +
                                      Extra(props.ExtraSupplyTroopTypeFoods, type)) /
                                     100);
        cost.coin += static_cast<int>(static_cast<int64_t>(cost.coin) * props.ExtraSupplyByCoinCost / 100);
        cost.tech += static_cast<int>(static_cast<int64_t>(cost.tech) * props.ExtraSupplyByTechCost / 100);
        cost.food += static_cast<int>(static_cast<int64_t>(cost.food) * props.ExtraSupplyByFoodCost / 100);
    }
}

void CBattleGameController::GetGeneralRecruitCost(const CBattleAreaInfo* area,
                                                  const CBattleFactionInfo::SGeneral& general,
                                                  SRecruitCost& cost) const {
    // A fresh struct drops any unitCost left by the caller, which would otherwise replace the
    // table price. An owner with no RecruitLegion action yet, missing data or an unknown troop id
    // all return these defaults with a count of 3. Only the general's first troop sets the price.
    cost = SRecruitCost();
    cost.count = kGeneralRecruitCount;
    const CBattleFactionInfo* owner = area != nullptr ? area->GetFaction() : nullptr;
    if (owner != nullptr && owner->GetActionCount("RecruitLegion") == 0) return;
    const int troopId = general.Args.troopids_size() > 0 ? general.Args.troopids(0) : 0;
    if (GetData() == nullptr) return;
    const auto& troops = GetDataTable<STroopTable>(*GetData()).Map;
    const auto troop = troops.find(troopId);
    if (troop == troops.end()) return;
    GetRecruitCost(area, *troop->second, kGeneralRecruitCount, cost);
}

bool CBattleGameController::CanRecallLegion(const CBattleAreaInfo* area) const {
    const CBattleInfo* battle = GetBattle();
    // The checks run from area to legion to faction, so an empty area or an unowned legion is
    // refused before the general is looked at. An embattle privilege of 0 is enough; a negative
    // one refuses.
    if (!m_deployPhase || battle == nullptr || area == nullptr || area->GetStatus() != 0) return false;
    const CBattleLegionInfo* legion = area->GetLegion();
    const CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
    if (faction == nullptr || !faction->IsPlayer()) return false;
    const CBattleGeneralInfo* general = legion->GetGeneralInfo();
    return general != nullptr && general->IsFromBank() && HasEmbattlePhase(battle->GetMode()) &&
           area->GetEmbattlePrivilege() >= 0;
}

bool CBattleGameController::IsTroopRecruitable(const CBattleAreaInfo* area, const STroopSetting* troop,
                                               int count) {
    if (troop == nullptr) return false;
    std::vector<SRecruitTroopSum> sums;
    GetRecruitTroopSums(area, count, sums);
    for (const SRecruitTroopSum& sum : sums) {
        // Settings are compared by address, so troop must point into the troop table; an equal
        // copy is not found. count affects the prices in the list, not this answer.
        if (sum.troop == troop && !sum.locked) return true;
    }
    return false;
}

bool CBattleGameController::CanCastSkillAt(CBattleAreaInfo* source, CBattleAreaInfo* target,
                                           const SSkillSetting* skill) {
    if (source == nullptr || target == nullptr) return false;
    std::vector<CBattleAreaInfo*> areas;
    // A null skill makes the search pick the legion's own castable skill, with phase and cooldown
    // checked. A skill passed in skips those two checks.
    GetSkillTargetAreas(*this, source, areas, skill, false);
    return std::find(areas.begin(), areas.end(), target) != areas.end();
}

std::unique_ptr<CMovieInfo> CBattleGameController::CastSkill(IBuffableObject& caster, IBuffableObject* target,
                                                             const SSkillSetting& skill) {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return nullptr;
    const CBuffDefinitions& buffs = GetBuffDefinitions(battle->GetData());
    std::vector<const SBuffSetting*> list;
    // Subs follow their parent directly and go one level deep. If buff 7 has subs 8 and 9, the ids
    // 7 and 12 give 7, 8, 9, 12. An unknown parent drops its subs too.
    for (int id : skill.BuffIds) {
        const SBuffSetting* setting = buffs.Find(id);
        if (setting == nullptr) continue;
        list.push_back(setting);
        for (int sub : setting->Subs) {
            if (const SBuffSetting* found = buffs.Find(sub); found != nullptr) list.push_back(found);
        }
    }
    // The static_cast relies on GetObjType naming the real class. For any other caster the faction
    // stays null: buffs still apply, but nothing is booked below.
    CBattleLegionInfo* casterLegion = caster.GetObjType() == IBuffableObject::kObjLegion
                                          ? static_cast<CBattleLegionInfo*>(&caster)
                                          : nullptr;
    CBattleFactionInfo* casterFaction = casterLegion != nullptr ? casterLegion->GetFaction() : nullptr;
    // Several buffs of one cast can report the same fallen legion. If two report legion 5 at
    // strength 0, only the first insert succeeds, so it counts as one defeat.
    std::set<int> defeated;
    for (const SBuffSetting* setting : list) {
        if (target == nullptr) break;
        IBuffableObject::TObjects affected;
        target->ApplyBuff(*setting, &caster, &affected);
        if (casterFaction == nullptr) continue;
        for (IBuffableObject* object : affected) {
            if (object->GetObjType() == IBuffableObject::kObjLegion) {
                auto* legion = static_cast<CBattleLegionInfo*>(object);
                casterLegion->SetLastOpponent(legion->GetId());
                legion->SetLastOpponent(casterLegion->GetId());
                const CBattleTroopInfo* first =
                    legion->GetTroop(0) != nullptr ? legion->GetTroop(0) : legion->GetTroop(1);
                const bool garrison = first != nullptr && first->GetSetting() != nullptr &&
                                      first->GetSetting()->Category == CBattleLegionInfo::kGarrisonCategory;
                if (legion->GetStrength() < 1 && !garrison && defeated.insert(legion->GetId()).second) {
                    casterFaction->IncreaseActionCount("DefeatLegion");
                    casterLegion->TriggerEvent(kReasonDefeated, legion);
                    // Strength is read after the event, so a caster with none left gets the defeat
                    // counted but no experience.
                    if (casterLegion->GetStrength() > 0) casterLegion->AddExp(kCasterExp);
                }
                continue;
            }
            CBattleBuildingInfo* building = nullptr;
            if (object->GetObjType() == IBuffableObject::kObjBuilding) {
                building = static_cast<CBattleBuildingInfo*>(object);
            } else if (object->GetObjType() == IBuffableObject::kObjArea) {
                building = static_cast<CBattleAreaInfo*>(object)->GetBuilding();
            }
            // The maximum is tested so that a building without strength of its own is not taken
            // for a destroyed one.
            if (building != nullptr && building->GetMaxStrength() >= 1 && building->GetStrength() < 1) {
                const STerrainTypeSetting* type = building->GetSetting();
                if (type != nullptr && type->Func == kTowerCategory)
                    casterFaction->IncreaseActionCount("DestroyTower");
                PlayBattleSound("sfx_destroy.wav", false, kDestroySoundDelay);
            }
        }
    }
    return nullptr;
}

void CBattleGameController::CastSkill(const SSkillSetting& skill, IBuffableObject& caster,
                                      IBuffableObject& target, std::unique_ptr<CMovieInfo>* movie) {
    std::unique_ptr<CMovieInfo> made = CastSkill(caster, &target, skill);
    // The caller's pointer is overwritten even when the cast yields no movie, which destroys a
    // movie it still held.
    if (movie != nullptr) *movie = std::move(made);
}

void CBattleGameController::EnsureAdjustments() {
    if (!m_adjustments.empty()) return;
    auto empire = std::make_unique<CBattleAdjustmentEmpire>(m_empire);
    auto boss = std::make_unique<CBattleAdjustmentEmpireBoss>(m_empire);
    // std::move is only a cast, so GetKey still reads a filled pointer; the assignment empties it
    // afterwards.
    m_adjustments[empire->GetKey()] = std::move(empire);
    m_adjustments[boss->GetKey()] = std::move(boss);
}

void CBattleGameController::SetEmpire(const IBattleEmpire* empire) {
    m_empire = empire;
    // Without the clear, EnsureAdjustments would see a filled map and keep objects built for the
    // previous empire. The map owns them, so pointers from GetAdjustment dangle after this call.
    m_adjustments.clear();
    EnsureAdjustments();
}

IBattleAdjustment* CBattleGameController::GetAdjustment(int key) {
    EnsureAdjustments();
    const auto found = m_adjustments.find(key);
    return found != m_adjustments.end() ? found->second.get() : nullptr;
}
