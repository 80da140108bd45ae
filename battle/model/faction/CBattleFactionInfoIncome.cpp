// The faction's economy: incomes and their caches, tribute and upkeep, the
// turn begin, power and dominance grade, jobs and trade.

#include <algorithm>
#include <cmath>

#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

constexpr int kMaxLegionPower = 500;

// Sums are built in 64 bits and pass through here, so an extreme total sticks at the int limit and
// does not wrap round.
int Clamp(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The index order 0 coin, 1 tech, 2 food, 3 mana is shared with the income caches and the extra[]
// array in GetIncome; change them together. Any other index reads mana.
int AreaIncome(const CBattleAreaInfo& area, int which) {
    switch (which) {
        case 0:
            return area.GetIncomeCoin();
        case 1:
            return area.GetIncomeTech();
        case 2:
            return area.GetIncomeFood();
        default:
            return area.GetIncomeMana();
    }
}

}  // namespace

int CBattleFactionInfo::GetIncome(int which, bool bonus) const {
    // A negative entry means not computed yet, so a stored 0 counts as a valid result.
    if (m_incomeCache[which] >= 0) return m_incomeCache[which];
    std::vector<CBattleAreaInfo*> areas;
    GetAreas(areas);
    int64_t sum = 0;
    for (const CBattleAreaInfo* area : areas) {
        // A legion of another faction on the area silences its income.
        const CBattleLegionInfo* legion = area->GetLegion();
        if (legion != nullptr && legion->GetFactionId() != m_id) continue;
        sum += AreaIncome(*area, which);
    }
    // Integer steps in a fixed order: base plus areas, the faction's percent, the total bonus,
    // then the bonus of this one resource. The two bonuses multiply: 200 with a total bonus of 10
    // and a coin bonus of 20 gives 220, then 264, not 260.
    int64_t value = (m_baseIncome[which] + sum) * m_incomePercent / 100;
    if (bonus) {
        const int extra[] = {m_props.ExtraCoinIncome, m_props.ExtraTechIncome, m_props.ExtraFoodIncome,
                             m_props.ExtraManaIncome};
        value = value * (m_props.ExtraTotalIncome + 100) / 100;
        value = value * (extra[which] + 100) / 100;
    }
    // Mana (3) is never shared between factions. For the rest, a living vassal under order 0 adds
    // a third of its own income, rounded down: 100 gives 33. The call recurses, so it fills the
    // vassal's cache too.
    if (which != 3 && IsConquest()) {
        std::vector<CBattleFactionInfo*> vassals;
        GetAliveSlaveFactions(&vassals);
        for (const CBattleFactionInfo* vassal : vassals) {
            if (vassal->m_slaveOrder == 0) value += vassal->GetIncome(which, bonus) / 3;
        }
    }
    // The floor at 0 also protects the cache: a negative income stored here would read as not
    // computed and be worked out again on each call.
    m_incomeCache[which] = Clamp(std::max<int64_t>(value, 0));
    return m_incomeCache[which];
}

// The vassal's side of the share that GetIncome adds for the master. Both use the same third and
// the same order 0 condition, so a change to one needs the other.
int CBattleFactionInfo::GetTribute(int which) const {
    if (!IsConquest() || !IsVassal() || m_slaveOrder != 0) return 0;
    return GetIncome(which, true) / 3;
}

// Cached like the incomes, with a negative value for not computed.
int CBattleFactionInfo::GetFoodUpkeep() const {
    if (m_foodUpkeep >= 0) return m_foodUpkeep;
    std::vector<CBattleLegionInfo*> legions;
    GetLegions(&legions);
    int64_t sum = 0;
    for (const CBattleLegionInfo* legion : legions) {
        // One troop per legion eats: the one in slot 0, or the one in slot 1 when slot 0 is empty.
        // A legion with neither costs nothing.
        if (const CBattleTroopInfo* troop =
                legion->GetTroop(0) != nullptr ? legion->GetTroop(0) : legion->GetTroop(1);
            troop != nullptr) {
            sum += troop->GetFoodUpkeep();
        }
    }
    m_foodUpkeep = Clamp(std::max<int64_t>(sum, 0));
    return m_foodUpkeep;
}

// Food tribute is charged together with the upkeep, which is why BeginTurn takes a separate
// tribute just for coin and tech. Upkeep 90 and tribute 30 make a cost of 120.
int CBattleFactionInfo::GetFoodCost() const {
    return Clamp(static_cast<int64_t>(GetFoodUpkeep()) + GetTribute(2));
}

void CBattleFactionInfo::AddTurnMoveRecord(const STurnMoveRecord& record) {
    // SameMove decides what counts as a duplicate; the record kept first stays and the later one
    // is dropped.
    const auto same = [&record](const STurnMoveRecord& kept) { return kept.SameMove(record); };
    if (std::none_of(m_turnMoveRecords.begin(), m_turnMoveRecords.end(), same))
        m_turnMoveRecords.push_back(record);
}

void CBattleFactionInfo::ClearTurnRecords() {
    for (const STurnMoveRecord& record : m_turnMoveRecords) {
        // Ids below 1 name no legion, and a legion recorded earlier may be gone from the battle by
        // now. Both are passed over, and the whole list is emptied afterwards.
        if (record.legionId < 1) continue;
        if (CBattleLegionInfo* legion = m_battle.GetLegion(record.legionId)) legion->ClearMarchTrail();
    }
    m_turnMoveRecords.clear();
}

// Both cooldowns drop by one per turn and stop at 0. While SkillDisabled is set they stand still,
// and Changed is not raised either.
void CBattleFactionInfo::RefreshLegionForTurn(CBattleLegionInfo& legion) {
    LegionProps& props = legion.GetProps();
    if (props.SkillDisabled) return;
    if (legion.GetGeneralSkillCD() > 0) legion.SetGeneralSkillCD(legion.GetGeneralSkillCD() - 1);
    if (legion.GetGivenSkillCD() > 0) legion.SetGivenSkillCD(legion.GetGivenSkillCD() - 1);
    props.Changed = true;
}

// Runs the start of the faction's turn in an order that matters: old records go first, then income
// and costs, then buffs, then the locks of generals, diplomacy, grade and jobs. Buffs triggered
// here therefore act after this turn's income has been paid in, and jobs are paid from what upkeep
// has left.
void CBattleFactionInfo::BeginTurn() {
    ClearTurnRecords();
    m_onTurn = true;
    m_diplomacyPending = true;
    std::vector<CBattleAreaInfo*> areas;
    GetAreas(areas);
    std::vector<CBattleLegionInfo*> legions;
    GetLegions(&legions);
    // Nothing is earned or charged in the first round. From round 2 on, income comes in before
    // tribute and food cost go out, so this turn's income can pay for them.
    if (m_battle.GetCurrentRound() >= 2) {
        SetCoin(Clamp(static_cast<int64_t>(m_coin) + GetIncomeCoin(true)));
        SetTech(Clamp(static_cast<int64_t>(m_tech) + GetIncomeTech(true)));
        SetFood(Clamp(static_cast<int64_t>(m_food) + GetIncomeFood(true)));
        SetMana(Clamp(static_cast<int64_t>(m_mana) + GetIncomeMana(true)));
        SetCoin(Clamp(static_cast<int64_t>(m_coin) - GetTributeCoin()));
        SetTech(Clamp(static_cast<int64_t>(m_tech) - GetTributeTech()));
        const int cost = GetFoodCost();
        if (m_food < cost) {
            // The lack is the unpaid share of the cost in percent: food 30 against a cost of 120
            // gives 75. A turn paid in full sets it back to 0.
            m_foodLackPercent = static_cast<int>((static_cast<int64_t>(cost) - m_food) * 100 / cost);
            SetFood(0);
        } else {
            m_foodLackPercent = 0;
            SetFood(m_food - cost);
        }
    }
    TriggerBuffs(kMomentTurnBegin, nullptr);
    for (CBattleAreaInfo* area : areas) {
        area->TriggerBuffs(kMomentTurnBegin, nullptr);
        if (CBattleBuildingInfo* building = area->GetBuilding(); building != nullptr) {
            // The building is repaired before its own buffs fire, so they find the repaired
            // strength.
            building->RepairStrength();
            building->TriggerBuffs(kMomentTurnBegin, nullptr);
        }
    }
    for (CBattleLegionInfo* legion : legions) {
        legion->TriggerBuffs(kMomentTurnBegin, nullptr);
        // Cooldowns tick after the legion's buffs, so those buffs still see last turn's values,
        // and a SkillDisabled they set already holds for this tick.
        RefreshLegionForTurn(*legion);
    }
    if (!m_isPlayer) {
        // In service while the general may not join yet, leads a legion, or rests.
        const int round = m_battle.GetCurrentRound();
        const auto& settings = GetDataTable<SGeneralTable>(m_battle.GetData()).Map;
        // Recomputes Locked for each general of a computer faction; outside expeditions
        // IsGeneralCountFull counts this flag.
        for (const auto& general : m_generals) {
            const int id = general->Args.id();
            const auto setting = settings.find(id);
            const bool leads =
                std::any_of(legions.begin(), legions.end(),
                            [id](const CBattleLegionInfo* legion) { return legion->GetGeneralId() == id; });
            // Without a settings row there are no join rounds to test, so leading a legion alone
            // decides.
            if (setting == settings.end()) {
                general->Locked = leads;
                continue;
            }
            // With JoinFirstRound 5 a general is locked up to round 4. With a last locked round of
            // 6 and JoinSpaceRound 3 it stays locked through round 8 and is free in round 9. The
            // sum is taken in 64 bits so that it cannot overflow.
            general->Locked = round < setting->second->JoinFirstRound || leads ||
                              round < static_cast<int64_t>(general->Args.lastlockedround()) +
                                          setting->second->JoinSpaceRound;
        }
    }
    if (!m_isPlayer && IsConquest() && !m_battle.IsEditorMode()) {
        CBattleFactionInfo* player = m_battle.GetPlayerFaction();
        // Vassals have their masters' relation: the record is looked up between the two master
        // factions, though the legions counted below are the player's own.
        SBattleRelation* relation =
            player != nullptr
                ? m_battle.GetRelation(GetMasterFaction()->GetId(), player->GetMasterFaction()->GetId())
                : nullptr;
        if (relation != nullptr && relation->Agreement == 1) {
            int standing = 0;
            for (const CBattleAreaInfo* area : areas) {
                const CBattleLegionInfo* legion = area->GetLegion();
                if (legion != nullptr && legion->GetFactionId() == player->GetId()) ++standing;
            }
            if (standing > 0) {
                // Favour falls with the square root of the areas occupied, so further legions
                // weigh less and less: 1 costs 20, 2 cost 28, 4 cost 40. AddFavor keeps the result
                // in its range.
                relation->AddFavor(-static_cast<int>(std::sqrt(static_cast<double>(standing)) * 20));
                m_battle.GetHost().NotifyObservers(BattleEvent::kRelationsUpdated, player);
            }
        }
    }
    if (IsConquest()) {
        UpdateDominanceGrade();
        int coin = 0;
        int tech = 0;
        int food = 0;
        GetJobsCost(coin, tech, food);
        // Jobs are paid all or none: if one of the three resources falls short, nothing is
        // deducted and all jobs are switched off until a later turn can pay.
        if (m_coin >= coin && m_tech >= tech && m_food >= food) {
            SetCoin(m_coin - coin);
            SetTech(m_tech - tech);
            SetFood(m_food - food);
            EnableJobs(true);
        } else {
            EnableJobs(false);
        }
        if (IsVassal() && m_slaveOrder == 2) {
            // Order 2 needs a living enemy as its target. Once the target has failed or is no
            // enemy any more, the vassal falls back to order 0, the one that pays tribute; this
            // turn's tribute step has already passed. With no target found the order stays.
            if (const CBattleFactionInfo* target = GetSlaveTargetFaction();
                target != nullptr && (target->IsFailed() || !IsEnemyOf(*target))) {
                m_slaveOrder = 0;
            }
        }
    }
}

// ---- Power and grade ----

int CBattleFactionInfo::GetOwnPower() const {
    // Power exists in domain 0 alone; elsewhere it is 0.
    if (m_battle.GetDomain() != 0) return 0;
    int64_t power = m_baseDominancePower;
    std::vector<CBattleAreaInfo*> areas;
    GetAreas(areas);
    for (const CBattleAreaInfo* area : areas) {
        const CBattleBuildingInfo* building = area->GetBuilding();
        const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
        if (type != nullptr) power += type->DominancePower;
    }
    std::vector<CBattleLegionInfo*> legions;
    GetLegions(&legions);
    int64_t size = 0;
    for (const CBattleLegionInfo* legion : legions) size += legion->GetSize();
    // Each point of legion size is worth 5, up to 500 in all: size 80 gives 400, and from size 100
    // on more troops add nothing.
    power += std::min<int64_t>(kMaxLegionPower, size * 5);
    return Clamp(power);
}

int CBattleFactionInfo::GetPower() const {
    if (m_battle.GetDomain() != 0) return 0;
    int64_t power = GetOwnPower();
    std::vector<CBattleFactionInfo*> vassals;
    GetAliveSlaveFactions(&vassals);
    // Takes the vassals' own power, not GetPower, so vassals of a vassal do not count. Unlike
    // income, the share does not depend on the vassal's order.
    for (const CBattleFactionInfo* vassal : vassals) power += vassal->GetOwnPower() / 3;
    return Clamp(power);
}

// The grade's position in the table, counted from 0. No grade, or one not in the list, also gives
// 0, the same as the first row.
int CBattleFactionInfo::GetDominanceGradeIndex() const {
    if (m_grade == nullptr) return 0;
    const auto& list = GetDataTable<SDominanceGradeTable>(m_battle.GetData()).List;
    const auto found = std::find(list.begin(), list.end(), m_grade);
    return found != list.end() ? static_cast<int>(found - list.begin()) : 0;
}

// Walks from the current grade and not from the start of the table: down while power is under a
// row's DownPower, then up while it is over a row's UpPower. With bounds 100 and 200, power 100 to
// 200 keeps the row, 99 steps down and 201 steps up. Several rows can be crossed in one call, and
// the ends of the list stop the walk. The list must be in ascending order for this to work.
const SDominanceGradeSetting* CBattleFactionInfo::FindDominanceGrade(int power, int gradeId) const {
    const auto& list = GetDataTable<SDominanceGradeTable>(m_battle.GetData()).List;
    auto at = std::find_if(list.begin(), list.end(),
                           [gradeId](const SDominanceGradeSetting* row) { return row->Id == gradeId; });
    // An unknown grade id has no starting row; UpdateDominanceGrade then leaves the grade as it
    // is.
    if (at == list.end()) return nullptr;
    while (at != list.begin() && power < (*at)->DownPower) --at;
    while (at + 1 != list.end() && (*at)->UpPower < power) ++at;
    return *at;
}

bool CBattleFactionInfo::UpdateDominanceGrade() {
    if (!IsConquest() || m_battle.GetDomain() != 0 || m_grade == nullptr) return false;
    const SDominanceGradeSetting* previous = m_grade;
    const SDominanceGradeSetting* next = FindDominanceGrade(GetPower(), m_grade->Id);
    if (next == nullptr || next == m_grade) return false;
    m_grade = next;
    const int index = GetDominanceGradeIndex();
    // Options chosen for grades above the new one are reset to -1. With new index 2 and five
    // slots, slots 3 and 4 are cleared and 0 to 2 are kept.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < m_dominanceOptions.size(); ++i) {
        m_dominanceOptions[i] = -1;
    }
    m_battle.GetHost().LogDominanceGrade(*this, index + 1);
    // Observers are handed the previous row; m_grade already holds the new one at this point.
    m_battle.GetHost().NotifyObservers(BattleEvent::kDominanceGradeRose,
                                       const_cast<SDominanceGradeSetting*>(previous));
    return true;
}

// Grows the list on demand, with -1 in the new slots, the same mark that UpdateDominanceGrade
// writes. A negative index lands in slot 0. Don't hold the reference across a call that may grow
// the list.
int& CBattleFactionInfo::GetDominanceOptionSlot(int index) {
    const std::size_t at = static_cast<std::size_t>(std::max(index, 0));
    if (m_dominanceOptions.size() <= at) m_dominanceOptions.resize(at + 1, -1);
    return m_dominanceOptions[at];
}

// Not const, because asking for a known grade may create its slot. An unknown grade gives 0, while
// a known one without a choice gives -1.
int CBattleFactionInfo::GetDominanceOption(int gradeId) {
    const auto& list = GetDataTable<SDominanceGradeTable>(m_battle.GetData()).List;
    const auto found = std::find_if(list.begin(), list.end(), [gradeId](const SDominanceGradeSetting* row) {
        return row->Id == gradeId;
    });
    if (found == list.end()) return 0;
    return GetDominanceOptionSlot(static_cast<int>(found - list.begin()));
}

// ---- Jobs ----

SDominanceJob* CBattleFactionInfo::AddDominanceJob(int jobId) {
    SDominanceJob& job = m_jobs[jobId];
    // Adding an id that is already there overwrites its job with a fresh one.
    job = SDominanceJob{jobId, 0, false};
    return &job;
}

bool CBattleFactionInfo::GetJobCost(int jobId, int& coin, int& tech, int& food) const {
    // Cleared before the first return, so a caller that ignores a false result still reads zero
    // costs.
    coin = tech = food = 0;
    const auto job = m_jobs.find(jobId);
    if (job == m_jobs.end()) return false;
    const SGeneral* general = FindGeneral(job->second.GeneralId);
    // A job without its row has no cost available (never a read of a missing row).
    const auto& rows = GetDataTable<SDominanceJobTable>(m_battle.GetData()).Map;
    const auto row = rows.find(jobId);
    if (general == nullptr || row == rows.end()) return false;
    const int ability = m_battle.GetHost().GetGeneralAbility(general->Args, row->second->Ability);
    // Ability lowers the cost by a 400th per point: ability 100 gives a factor of 0.75, so a base
    // of 200 costs 150. From 400 on the factor is zero or less, and the job is free.
    const float factor = static_cast<float>(ability) / -400.0f + 1.0f;
    const auto cost = [factor](int base) {
        const float value = factor * static_cast<float>(base);
        // 2147483520 is the largest float below 2^31. Without this cap the cast to int would be
        // undefined for larger values.
        return value > 0.0f ? static_cast<int>(std::min(value, 2147483520.0f)) : 0;
    };
    coin = cost(row->second->CostCoin);
    tech = cost(row->second->CostTech);
    food = cost(row->second->CostFood);
    return true;
}

void CBattleFactionInfo::GetJobsCost(int& coin, int& tech, int& food) const {
    int64_t sums[3] = {0, 0, 0};
    // Enabled is not looked at: switched-off jobs count too, so BeginTurn can tell whether it can
    // afford to switch them all on again. Jobs without a cost available are skipped.
    for (const auto& [id, job] : m_jobs) {
        int c = 0;
        int t = 0;
        int f = 0;
        if (!GetJobCost(id, c, t, f)) continue;
        sums[0] += c;
        sums[1] += t;
        sums[2] += f;
    }
    coin = Clamp(sums[0]);
    tech = Clamp(sums[1]);
    food = Clamp(sums[2]);
}

void CBattleFactionInfo::EnableJobs(bool enabled) {
    for (auto& [id, job] : m_jobs) job.Enabled = enabled;
}

bool CBattleFactionInfo::HasJobWithGeneral(int generalId) const {
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [generalId](const auto& entry) { return entry.second.GeneralId == generalId; });
}

// ---- Trade ----

void CBattleFactionInfo::AddTradeRecord(int itemId, int count) {
    m_tradeRecords[itemId] += count;
    // The level is derived from the value, so both caches must be dropped together.
    m_tradeValue = m_tradeLevel = -1;
}

int CBattleFactionInfo::GetTradeValue() const {
    if (m_tradeValue >= 0) return m_tradeValue;
    const auto& rows = GetDataTable<SConquestTradeItemTable>(m_battle.GetData()).Map;
    int64_t value = 0;
    // Items without a table row are worth nothing. Otherwise count times GainExp is added: 3 items
    // at 20 give 60. The total is floored at 0 because a negative value marks an empty cache.
    for (const auto& [id, count] : m_tradeRecords) {
        if (const auto row = rows.find(id); row != rows.end()) {
            value += static_cast<int64_t>(count) * row->second->GainExp;
        }
    }
    m_tradeValue = Clamp(std::max<int64_t>(value, 0));
    return m_tradeValue;
}

int CBattleFactionInfo::GetKoreaTradeLevel() const {
    if (m_tradeLevel >= 0) return m_tradeLevel;
    const int value = GetTradeValue();
    int level = 0;
    // Scans all rows and keeps the highest level reached, so the table's order does not matter.
    // With level 1 at 100 and level 2 at 300, a value of 250 gives 1; below the first threshold it
    // is 0.
    for (const SConquestTradeRankSetting* row :
         GetDataTable<SConquestTradeRankTable>(m_battle.GetData()).List) {
        if (row->NeedExp <= value && row->Level > level) level = row->Level;
    }
    m_tradeLevel = level;
    return level;
}
