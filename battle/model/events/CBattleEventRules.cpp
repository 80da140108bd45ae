/*
 * Decides which scripted event may fire next and carries out its results. FindNextEvent scans the
 * battle's events in id order and returns the first one that can trigger and whose conditions
 * hold; RunEvent then runs its results in order and marks it finished, which keeps the scan from
 * returning it again. Conditions and results are both dispatched by object type and then by a
 * numeric field or action. Plain state is changed on the battle model, while m_host handles
 * choices, movies, camera moves and the larger legion and faction operations. Results may remove
 * events, so running one relies on ids and fresh lookups.
 */
#include "model/events/CBattleEventRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

constexpr int kStatusVictory = 20;
constexpr int kStatusFailure = 30;
constexpr int kFactionLegionActionBase = 91000;
constexpr const char* kHornSound = "sfx_horn.wav";

// A whole decimal number; false for empty text or anything after the digits.
bool ParseInt(const std::string& text, int* value) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // The range test is needed because long long can be wider than int. Leading blanks and a sign
    // are accepted by strtoll, but anything after the digits is refused: " 12" parses and "12 "
    // does not. On failure the output is left untouched.
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

// The single bits of a mask, one value each.
std::set<int> BitsOf(int32_t mask) {
    std::set<int> bits;
    // Working on the unsigned form keeps the shifts well defined when the top bit is set.
    const auto value = static_cast<uint32_t>(mask);
    for (int bit = 0; bit < 32; ++bit) {
        // Stores the value of the bit, not its position: a mask of 5 gives 1 and 4. A mask of 0
        // gives an empty set, whose outcome then depends on the rule alone.
        if ((value >> bit) & 1u) bits.insert(static_cast<int>(1u << bit));
    }
    return bits;
}

// An unknown faction reads as group 0. Callers that must tell it from a real group 0 have to check
// the faction themselves, as CountFactionKeyAreas does.
int GroupOf(const CBattleInfo& battle, int factionId) {
    const CBattleFactionInfo* faction = battle.GetFaction(factionId);
    return faction != nullptr ? faction->GetGroupId() : 0;
}

int LegionFactionId(const CBattleAreaInfo& area) {
    const CBattleLegionInfo* legion = area.GetLegion();
    return legion != nullptr ? legion->GetFactionId() : 0;
}

// The faction's RGB written as decimal digits R x 1000000 + G x 1000 + B,
// packed with alpha 255 and red in the lowest byte.
int PackDecimalColor(int digits) {
    // The value is widened before it is negated, because the lowest int has no positive
    // counterpart. The sign itself is dropped.
    const auto rgb = static_cast<uint32_t>(digits < 0 ? -static_cast<int64_t>(digits) : digits);
    // 255128000 splits into red 255, green 128 and blue 0, which packs to 0xFF0080FF. Each part
    // keeps only its low eight bits, so a part of 300 becomes 44.
    const uint32_t r = (rgb / 1000000u) & 0xFFu;
    const uint32_t g = (rgb / 1000u % 1000u) & 0xFFu;
    const uint32_t b = (rgb % 1000u) & 0xFFu;
    return static_cast<int>(0xFF000000u | b << 16 | g << 8 | r);
}

// Adds in 64 bits and stops at the int limits, so a huge reward or penalty cannot flip the sign of
// a stock.
int AddClamped(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
}

}  // namespace

namespace battleevent {

void AddGoalTest(CBattleEventInfo& event, const SGoalTest& test) {
    CBattleEventCondition* condition =
        event.NewCondition(test.objType, test.objId, test.field, test.rule, test.data);
    if (!test.text.empty()) condition->SetText(test.text);
}

// An area counts once, whether its owner, its occupying legion or both belong to the group. With
// incFree, an area with no legion on it counts too, whoever owns it; this is the difference
// between fields 150 and 1501.
int CountFactionKeyAreas(const CBattleInfo& battle, const CBattleFactionInfo& faction, bool incFree) {
    const int group = faction.GetGroupId();
    int count = 0;
    for (const CBattleAreaInfo* area : battle.GetAreaList()) {
        if (!area->IsKey()) continue;
        const CBattleFactionInfo* owner = battle.GetFaction(area->GetFactionId());
        const CBattleLegionInfo* legion = area->GetLegion();
        const bool ownerOfGroup = owner != nullptr && owner->GetGroupId() == group;
        // The faction is looked up as well as its group, since an unknown faction would read as
        // group 0 and match a faction whose group is 0.
        const bool legionOfGroup = legion != nullptr &&
                                   battle.GetFaction(legion->GetFactionId()) != nullptr &&
                                   GroupOf(battle, legion->GetFactionId()) == group;
        if (ownerOfGroup || legionOfGroup || (incFree && legion == nullptr)) ++count;
    }
    return count;
}

// Counts for the whole group of the faction, not for the faction alone. Legions whose faction is
// unknown are left out.
int CountFactionKeyLegions(const CBattleInfo& battle, const CBattleFactionInfo& faction) {
    int count = 0;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        const CBattleFactionInfo* owner = battle.GetFaction(legion->GetFactionId());
        if (owner != nullptr && owner->GetGroupId() == faction.GetGroupId() && legion->IsKey()) ++count;
    }
    return count;
}

int CountGroupPrimaryAreas(const CBattleFactionInfo& faction) {
    std::vector<CBattleFactionInfo*> group;
    faction.GetAliveGroupFactions(&group);
    int count = 0;
    for (const CBattleFactionInfo* member : group) count += member->GetPrimaryAreaCount();
    return count;
}

int CountDominanceGradeId(const CBattleFactionInfo& faction) {
    const SDominanceGradeSetting* grade = faction.GetDominanceGrade();
    return grade != nullptr ? grade->Id : 0;
}

// Returns the claim with the highest level, or null when none qualifies. Ids without a row and
// levels of 0 or less are skipped. The comparison is strict, so with levels 3, 5 and 5 the first 5
// wins.
const SClaimSetting* FindTopCountry(const CBattleFactionInfo& faction) {
    const auto& claims = GetDataTable<SClaimTable>(faction.GetBattle().GetData()).Map;
    const SClaimSetting* best = nullptr;
    for (int id : faction.GetClaimIds()) {
        const auto found = claims.find(id);
        if (found == claims.end() || found->second->Level <= 0) continue;
        if (best == nullptr || found->second->Level > best->Level) best = found->second;
    }
    return best;
}

}  // namespace battleevent

using namespace battleevent;

// ---- Conditions ----

bool CBattleEventRules::CheckCondition(const CBattleEventCondition& condition) {
    // An unknown object type fails, which keeps its event from triggering at all.
    switch (condition.GetObjType()) {
        case kObjGlobal:
            return CheckGlobal(condition);
        case kObjFaction:
            return CheckFaction(condition);
        case kObjArea:
            return CheckArea(condition);
        case kObjLegion:
            return CheckLegion(condition);
        default:
            return false;
    }
}

// All conditions have to hold, and the first failure ends the check. An event without conditions
// passes. The order matters when a random test is among them: behind a failing condition it draws
// no number.
bool CBattleEventRules::CheckConditions(const CBattleEventInfo& event) {
    std::vector<CBattleEventCondition*> conditions;
    event.GetConditions(&conditions);
    for (const CBattleEventCondition* condition : conditions) {
        if (!CheckCondition(*condition)) return false;
    }
    return true;
}

bool CBattleEventRules::CheckGlobal(const CBattleEventCondition& condition) {
    switch (condition.GetFieldId()) {
        case 0:
            // A new number is drawn at each check, so the same condition can fail in one scan and
            // pass in the next.
            return condition.Compare(m_battle.GetRandom().NextRange(1, 100));
        case 10:
            // The ids come from the snapshot but the finished flag is read live. A finished event
            // outside the snapshot does not count, and an id removed since is skipped.
            for (int id : m_battle.GetEventSnapshot()) {
                const CBattleEventInfo* event = m_battle.GetEvent(id);
                if (event != nullptr && event->IsFinished() && condition.Compare(id)) return true;
            }
            return false;
        case 11:
            // Same scheme as for events: ids from the snapshot, finished state from the goal as it
            // is now.
            for (int id : m_battle.GetGoalSnapshot()) {
                const CBattleGoalInfo* goal = m_battle.GetGoal(id);
                if (goal != nullptr && goal->IsFinished() && condition.Compare(id)) return true;
            }
            return false;
        case 20:
            return condition.Compare(m_battle.GetCurrentRound());
        case 21:
            // Yes-or-no states are turned into 1 and 0 so that they pass through the same rule and
            // operand as numbers.
            return condition.Compare(m_battle.IsOverRound() ? 1 : 0);
        case 30:
            return condition.Compare(m_battle.GetDifficulty());
        case 31:
            return condition.Compare(m_battle.GetTime());
        case 32:
            return condition.Compare(m_battle.GetWeather());
        case 40:
            return condition.Compare(m_battle.GetCustomData());
        default:
            return false;
    }
}

bool CBattleEventRules::CheckFaction(const CBattleEventCondition& condition) {
    CBattleFactionInfo* faction = m_battle.GetFaction(condition.GetObjId());
    // A missing faction fails the condition under any rule, a negated one included.
    if (faction == nullptr) return false;
    const CBattleFactionInfo* player = m_battle.GetPlayerFaction();
    switch (condition.GetFieldId()) {
        case 100:
            return condition.Compare(faction->IsOnTurn() ? 1 : 0);
        case 101:
            return condition.Compare(faction->IsPlayer() ? 1 : 0);
        case 102:
            return condition.Compare(faction->IsIndependent() ? 1 : 0);
        case 103:
            return condition.Compare(faction->IsVassal() ? 1 : 0);
        case 105:
            return condition.Compare(faction->GetTag());
        case 106:
            return condition.CompareAll(faction->GetConquerCountryIds());
        case 107:
            return condition.CompareAllInSet(faction->GetHeldProvinces());
        case 108:
            return condition.CompareAllInSet(faction->GetGroupHeldProvinces());
        case 109:
            return condition.CompareAllInSet(faction->GetProvinceManagers());
        case 110:
            // This field reads the opposite way to the failed flag: 1 while the faction is still
            // in play, 0 once it has failed.
            return condition.Compare(faction->IsFailed() ? 0 : 1);
        case 111: {
            // Reads 1 when the faction has failed or when its group id equals the player's faction
            // id. Without a player, only failure counts.
            const bool joined = player != nullptr && faction->GetGroupId() == player->GetId();
            return condition.Compare(faction->IsFailed() || joined ? 1 : 0);
        }
        case 120:
            return condition.Compare(faction->GetAliveEnemyFactions(nullptr));
        case 121:
            return condition.Compare(faction->GetAliveOtherFactions(nullptr));
        case 122: {
            // The object id and the operand are already taken by the faction and the favor to
            // compare, so the other faction's id travels in the text, such as "7". Text that is no
            // whole number fails.
            int other = 0;
            if (!ParseInt(condition.GetText(), &other)) return false;
            const SBattleRelation* relation = m_battle.FindRelation(faction->GetId(), other);
            // With no relation there is no favor to compare, so the condition fails and is not
            // tested against 0.
            return relation != nullptr && condition.Compare(relation->Favor);
        }
        case 130:
            return condition.Compare(faction->GetPrimaryAreaCount());
        case 131:
            return condition.Compare(faction->GetLegions(nullptr));
        case 132:
            return condition.Compare(CountGroupPrimaryAreas(*faction));
        case 137:
            return condition.Compare(static_cast<int>(faction->GetHeldProvinces().size()));
        case 138:
            return condition.Compare(static_cast<int>(faction->GetGroupHeldProvinces().size()));
        case 139:
            return condition.Compare(static_cast<int>(faction->GetProvinceManagers().size()));
        case 140:
            return condition.Compare(faction->GetCoin());
        case 141:
            return condition.Compare(faction->GetTech());
        case 142:
            return condition.Compare(faction->GetFood());
        case 143:
            return condition.Compare(faction->GetMana());
        case 146:
            return condition.Compare(CountDominanceGradeId(*faction));
        case 147:
            return condition.Compare(faction->GetCapitalId());
        case 150:
            return condition.Compare(CountFactionKeyAreas(m_battle, *faction, false));
        case 151:
            return condition.Compare(CountFactionKeyLegions(m_battle, *faction));
        case 152:
            return condition.Compare(faction->GetKeyKilling());
        case kFieldActionCount:
            // The text selects which action is counted; the operand is the number to compare with.
            return condition.Compare(faction->GetActionCount(condition.GetText()));
        case 1501:
            return condition.Compare(CountFactionKeyAreas(m_battle, *faction, true));
        default:
            return false;
    }
}

bool CBattleEventRules::CheckArea(const CBattleEventCondition& condition) {
    const int objId = condition.GetObjId();
    if (objId > 0) {
        // A positive id is one area, which must exist for the condition to hold.
        const CBattleAreaInfo* area = m_battle.GetArea(objId);
        return area != nullptr && CheckOneArea(condition, *area);
    }
    if (objId == 0) return false;
    std::vector<CBattleAreaInfo*> team;
    m_battle.GetTeamAreas(objId, &team);
    // One passing area is enough for a team, so an empty team fails. CheckLegion does the reverse
    // and asks each legion of the team to pass. Under a negated rule, a team of areas holds as
    // soon as one area differs.
    for (const CBattleAreaInfo* area : team) {
        if (CheckOneArea(condition, *area)) return true;
    }
    return false;
}

bool CBattleEventRules::CheckOneArea(const CBattleEventCondition& condition, const CBattleAreaInfo& area) {
    const CBattleLegionInfo* legion = area.GetLegion();
    switch (condition.GetFieldId()) {
        case 200:
            return condition.Compare(area.GetStatus());
        case 210:
            // This field looks at the faction of the legion standing on the area, and the next one
            // at the faction that owns the area. The two differ while a foreign legion occupies
            // it.
            return condition.Compare(LegionFactionId(area));
        case 211:
            return condition.Compare(area.GetFactionId());
        case 220:
            // An area without a legion reads 0, the same value GroupOf gives for an unknown
            // faction.
            return condition.Compare(legion != nullptr ? GroupOf(m_battle, legion->GetFactionId()) : 0);
        case 221:
            return condition.Compare(GroupOf(m_battle, area.GetFactionId()));
        case 230: {
            int value = 0;
            // The operand changes meaning with the target: for a single area it is compared with
            // the legion's id, for a team of areas with the legion's team id. An empty area reads
            // 0 in both cases.
            if (legion != nullptr) value = condition.GetObjId() > 0 ? legion->GetId() : legion->GetTeamId();
            return condition.Compare(value);
        }
        case 240: {
            const CBattleBuildingInfo* building = area.GetBuilding();
            // The ratio becomes a whole percent and the fraction is cut off, so 0.5 reads 50. An
            // area with no building reads 0.
            return condition.Compare(
                building != nullptr ? static_cast<int>(building->GetStrengthRatio() * 100.0f) : 0);
        }
        case 250:
            // The rule is applied to each set bit on its own, not to the mask as a whole.
            return condition.CompareAllInSet(BitsOf(area.GetSymbol()));
        default:
            return false;
    }
}

bool CBattleEventRules::CheckLegion(const CBattleEventCondition& condition) {
    const int objId = condition.GetObjId();
    std::vector<CBattleLegionInfo*> legions;
    if (objId > 0) {
        if (CBattleLegionInfo* legion = m_battle.GetLegion(objId); legion != nullptr)
            legions.push_back(legion);
    } else if (objId < 0) {
        m_battle.GetTeamLegions(objId, &legions);
    }
    const int field = condition.GetFieldId();
    // Handled before the checks below because absence is a valid answer here: a team reads its
    // number of legions, and a single id reads 1 or 0.
    if (field == 300) {
        if (objId < 0) return condition.Compare(static_cast<int>(legions.size()));
        return condition.Compare(legions.empty() ? 0 : 1);
    }
    // Unknown fields have to be refused at this point. With an empty team the loop below would not
    // run, and the function would return true for them.
    if (field != 310 && field != 311 && field != 350) return false;
    if (objId > 0 && legions.empty()) {
        // Strength of no legion reads 0; morale and symbols of none are false.
        return field == 310 && condition.Compare(0);
    }
    // A team passes when every legion of it passes (an empty team does).
    for (const CBattleLegionInfo* legion : legions) {
        if (!CheckOneLegion(condition, *legion)) return false;
    }
    return true;
}

bool CBattleEventRules::CheckOneLegion(const CBattleEventCondition& condition,
                                       const CBattleLegionInfo& legion) {
    switch (condition.GetFieldId()) {
        case 310: {
            const int maximum = legion.GetMaxStrength();
            // A legion without a maximum reads as full strength, which also avoids dividing by
            // zero.
            if (maximum <= 0) return condition.Compare(100);
            // The product is formed in 64 bits before the division, and the fraction is cut off:
            // 450 of 1200 reads 37.
            return condition.Compare(
                static_cast<int>(static_cast<int64_t>(legion.GetStrength()) * 100 / maximum));
        }
        case 311:
            return condition.Compare(legion.GetMorale());
        case 350:
            return condition.CompareAllInSet(BitsOf(legion.GetSymbol()));
        default:
            return false;
    }
}

// The lowest id wins when several events are ready. CanTrigger is asked first, so held, finished
// or delayed events have no conditions checked and use up no random numbers. The battle keeps
// ownership of the event returned; null means none is ready.
CBattleEventInfo* CBattleEventRules::FindNextEvent() {
    for (const auto& [id, event] : m_battle.GetEventMap()) {
        if (!event->CanTrigger()) continue;
        if (CheckConditions(*event)) return event.get();
    }
    return nullptr;
}

// ---- Results ----

void CBattleEventRules::RunEvent(CBattleEventInfo& event) {
    // The id is copied because the event may be destroyed by one of its own results, after which
    // it can no longer be asked.
    const int id = event.GetId();
    std::vector<CBattleEventResult*> results;
    event.GetResults(&results);
    // Ids are kept instead of pointers, since a result may remove or replace others in the list
    // and leave their pointers dangling.
    std::vector<int> resultIds;
    for (const CBattleEventResult* result : results) resultIds.push_back(result->GetId());
    for (int resultId : resultIds) {
        // A result may remove events, this one included.
        CBattleEventInfo* live = m_battle.GetEvent(id);
        // Only addresses are compared, so the event is not read if it is gone. An event that was
        // removed, or whose id now leads to another object, ends the run without being marked
        // finished.
        if (live != &event) return;
        const auto& items = event.GetResultMap();
        const auto found = items.find(resultId);
        // A result that an earlier one removed is passed over, and the rest still run.
        if (found != items.end()) RunResult(event, *found->second);
    }
    // Checked once more, because the last result may have been the one that removed the event.
    if (m_battle.GetEvent(id) != &event) return;
    // The flag is set after the results, so action 14 aimed at the running event does not leave it
    // open. Observers are told last and see the event finished.
    event.SetFinished(true);
    m_battle.SetRefreshPending();
    m_battle.GetHost().NotifyObservers(BattleEvent::kBattleEventRan, &event);
}

// Only the global branch needs the event itself, to pass its id to the choice. An unknown object
// type does nothing, and the event still finishes.
void CBattleEventRules::RunResult(const CBattleEventInfo& event, const CBattleEventResult& result) {
    switch (result.GetObjType()) {
        case kObjGlobal:
            RunGlobal(event, result);
            break;
        case kObjFaction:
            RunFaction(result);
            break;
        case kObjArea:
            RunArea(result);
            break;
        case kObjLegion:
            RunLegion(result);
            break;
        default:
            break;
    }
}

void CBattleEventRules::AchieveGoal(int goalId) {
    CBattleGoalInfo* goal = m_battle.GetGoal(goalId);
    // The finished flag makes the reward a single payment: achieving the same goal again stops
    // here until action 31 reopens it.
    if (goal == nullptr || goal->IsFinished()) return;
    goal->SetFinished(true);
    // Without a player faction the goal is still finished and observers are still told; only the
    // payment is dropped.
    if (CBattleFactionInfo* player = m_battle.GetPlayerFaction(); player != nullptr) {
        // A reward of 0 skips the setter. A negative one is a deduction, clamped like a gain.
        if (goal->GetRewardCoin() != 0) player->SetCoin(AddClamped(player->GetCoin(), goal->GetRewardCoin()));
        if (goal->GetRewardTech() != 0) player->SetTech(AddClamped(player->GetTech(), goal->GetRewardTech()));
        if (goal->GetRewardFood() != 0) player->SetFood(AddClamped(player->GetFood(), goal->GetRewardFood()));
        if (goal->GetRewardMana() != 0) player->SetMana(AddClamped(player->GetMana(), goal->GetRewardMana()));
        if (goal->GetRewardFeat() != 0) player->SetFeat(AddClamped(player->GetFeat(), goal->GetRewardFeat()));
    }
    m_battle.GetHost().NotifyObservers(BattleEvent::kGoalRewarded, goal);
}

void CBattleEventRules::RunGlobal(const CBattleEventInfo& event, const CBattleEventResult& result) {
    const int x = result.GetData();
    const int y = result.GetData1();
    switch (result.GetActionId()) {
        case 0:
            m_battle.SetStatus(kStatusVictory);
            break;
        case 1:
            m_battle.SetStatus(kStatusFailure);
            break;
        case 10:
            // Works on an event that is held back and leaves a live one alone, delay included. It
            // clears the event's own flag only, so a disabled goal goes on holding it.
            if (CBattleEventInfo* target = m_battle.GetEvent(x); target != nullptr && target->IsHeldBack()) {
                target->SetDisabled(false);
                // The delay is raised, not replaced: with y at 5 a delay of 2 becomes 5, while
                // with y at 2 a delay of 5 stays.
                if (target->GetDelay() < y) target->SetDelay(y);
            }
            break;
        case 11:
            if (CBattleEventInfo* target = m_battle.GetEvent(x); target != nullptr && !target->IsHeldBack()) {
                target->SetDisabled(true);
            }
            break;
        case 12:
            m_host.OpenChoice(event.GetId(), x, y);
            break;
        case 13:
        case 14:
            if (CBattleEventInfo* target = m_battle.GetEvent(x); target != nullptr) {
                // Action 13 finishes the target without running its results. Action 14 reopens it,
                // so it can trigger again once its conditions hold.
                target->SetFinished(result.GetActionId() == 13);
            }
            break;
        case 20:
            // The sign of y is a flag and its size is the amount: -30 is passed as 30 with true,
            // and 30 as 30 with false. The lowest int has no positive form, so it is replaced by
            // the highest before std::abs could overflow.
            m_host.PlayTalk(x, y == INT32_MIN ? INT32_MAX : std::abs(y), y < 0);
            break;
        case 21:
            m_battle.SetAssetVisible(x != 0);
            break;
        case 22:
            m_battle.SetAutoVisible(x != 0);
            break;
        case 23:
            // The phase is switched before observers are told, so a handler that reads it finds
            // the new one.
            m_host.SetEmbattlePhase(x != 0);
            m_battle.GetHost().NotifyObservers(BattleEvent::kDeployPhaseChanged, nullptr);
            break;
        case 30:
            AchieveGoal(x);
            break;
        case 31:
            // Reopens the goal without taking back what it paid, so achieving it again pays again.
            if (CBattleGoalInfo* goal = m_battle.GetGoal(x); goal != nullptr) goal->SetFinished(false);
            break;
        case 32:
        case 33:
            if (CBattleGoalInfo* goal = m_battle.GetGoal(x); goal != nullptr) {
                // Action 33 disables and action 32 enables. The events of the goal follow at once,
                // since IsHeldBack reads the goal's flag.
                goal->SetDisabled(result.GetActionId() == 33);
            }
            break;
        case 40:
            m_battle.SetScore(AddClamped(m_battle.GetScore(), x));
            break;
        case 50:
            m_host.PlayMovieById(x);
            break;
        case 61:
            m_battle.SetTime(x);
            break;
        case 62:
            m_battle.SetWeather(x);
            break;
        case 65:
            m_host.TryHandleProvinces();
            break;
        case 80:
            m_host.BeginSaveTransaction();
            break;
        case 81:
            m_host.EndSaveTransaction();
            break;
        case 90:
            m_battle.SetCustomData(x);
            break;
        case 91:
            // An empty range draws nothing.
            if (y > x) m_battle.SetCustomData(m_battle.GetRandom().NextRange(x, y));
            break;
        default:
            break;
    }
}

void CBattleEventRules::RunFaction(const CBattleEventResult& result) {
    CBattleFactionInfo* faction = m_battle.GetFaction(result.GetObjId());
    // Actions on a faction the battle does not have are dropped. There are no team ids here,
    // unlike for areas and legions.
    if (faction == nullptr) return;
    const int x = result.GetData();
    const int y = result.GetData1();
    const int action = result.GetActionId();
    switch (action) {
        case 100:
            // The failed state is cleared first, so that the log entry and the observers meet a
            // faction already back in play.
            faction->ClearFailed();
            m_host.AddConquestLogItem(*faction);
            m_battle.GetHost().NotifyObservers(BattleEvent::kFactionRevived, faction);
            m_battle.SetRefreshPending();
            break;
        case 101:
            m_host.EliminateFaction(*faction);
            break;
        case 102:
            faction->SetFailingCondition(x);
            break;
        case 105:
            // Bits are added and none is removed: a tag of 4 with x of 1 becomes 5.
            faction->SetTag(faction->GetTag() | x);
            break;
        case 106:
            faction->AddClaimId(x);
            break;
        case 107:
            faction->SetColor(PackDecimalColor(x));
            break;
        case 109:
            faction->SetIdea(x);
            break;
        case 110:
            faction->SetGroupId(x);
            m_battle.GetHost().NotifyObservers(BattleEvent::kFactionGroupChanged, faction);
            break;
        case 111:
        case 113:
            // Here x is the other faction and y the amount. Action 111 overwrites the agreement
            // with y, while 113 adds y to the favor.
            if (SBattleRelation* relation = m_battle.GetRelation(faction->GetId(), x); relation != nullptr) {
                if (action == 111) {
                    relation->Agreement = y;
                } else {
                    relation->AddFavor(y);
                }
                // The relation concerns both sides, so the other faction is marked as well; the
                // first one is marked at the end of the function.
                if (CBattleFactionInfo* other = m_battle.GetFaction(x); other != nullptr)
                    m_battle.AddDirtyObject(other);
            }
            break;
        case 112:
            faction->SetTargetFactionId(x);
            break;
        case 118:
            faction->RemoveGeneral(x);
            break;
        case 119:
            faction->SetLeaderId(x);
            break;
        case 120:
            faction->SetAmbition(x);
            break;
        case 121:
            faction->SetCoin(AddClamped(faction->GetCoin(), x));
            break;
        case 122:
            faction->SetTech(AddClamped(faction->GetTech(), x));
            break;
        case 123:
            faction->SetFood(AddClamped(faction->GetFood(), x));
            break;
        case 130:
            // The sum is clamped first and then kept from going below zero: 30 with a change of
            // -50 ends at 0, not -20.
            faction->SetIncomePercent(std::max(0, AddClamped(faction->GetIncomePercent(), x)));
            break;
        case 131:
            faction->SetBaseDominancePower(AddClamped(faction->GetBaseDominancePower(), x));
            break;
        case 140:
            faction->SetTroopExtraLevel(AddClamped(faction->GetTroopExtraLevel(), x));
            break;
        default:
            // Numbers above the base are orders for the faction's legions, numbered from the base:
            // 91005 runs action 5 on each of them with x as its operand. Other unknown numbers do
            // nothing.
            if (action > kFactionLegionActionBase) {
                std::vector<CBattleLegionInfo*> legions;
                faction->GetLegions(&legions);
                for (CBattleLegionInfo* legion : legions) {
                    m_host.RunFactionLegionAction(*legion, action - kFactionLegionActionBase, x);
                }
                // A faction's or a team's order is sounded by the horn.
                if (!legions.empty()) m_battle.GetHost().PlayBattleSound(kHornSound, false, 0.0f);
            }
            break;
    }
    // Reached by all the actions above, so a new case needs no marking of its own as long as it
    // leaves the switch with break.
    m_battle.AddDirtyObject(faction);
}

void CBattleEventRules::RunArea(const CBattleEventResult& result) {
    const int objId = result.GetObjId();
    // The targets are gathered first and then handled in one loop. A positive id gives at most one
    // area, a negative id a team, and 0 leaves the list empty.
    std::vector<CBattleAreaInfo*> areas;
    if (objId > 0) {
        if (CBattleAreaInfo* area = m_battle.GetArea(objId); area != nullptr) areas.push_back(area);
    } else if (objId < 0) {
        m_battle.GetTeamAreas(objId, &areas);
    }
    // Tells RunOneArea that it has the first area of the list. It goes by position, not by
    // success, so it is cleared even when that area reported no change.
    bool first = true;
    for (CBattleAreaInfo* area : areas) {
        if (RunOneArea(result, *area, first)) area->MarkNearbyBuffsDirty();
        first = false;
    }
}

// The return value tells RunArea whether the buffs around the area must be worked out again, so a
// new case should return true only when it changed the area.
bool CBattleEventRules::RunOneArea(const CBattleEventResult& result, CBattleAreaInfo& area, bool first) {
    const int x = result.GetData();
    const int y = result.GetData1();
    switch (result.GetActionId()) {
        case 200:
        case 202:
            // The two actions differ only in the last argument. A null return means no buff came
            // of it, and nothing is marked.
            return area.MergeBuff(x, 0, result.GetActionId() == 202) != nullptr;
        case 201:
            // Naming the class in the call selects that version of RemoveBuff directly, without
            // virtual dispatch.
            return area.CBattleBuffableInfo::RemoveBuff(x, false) > 0;
        case 210: {
            const int old = area.GetStatus();
            // An area that already has the status is left alone: no change is shown and no buffs
            // are marked.
            if (old == x) return false;
            area.SetStatus(x);
            // The old status was read before the change, because the display needs both. Any y
            // other than 0 makes the change silent.
            if (y == 0) m_host.ShowStatusChange(area, old, first);
            return true;
        }
        case 211:
            return m_host.ChangeAreaFaction(area, x);
        case 220: {
            // The legion named by x is tried first. Only if that fails does a negative y serve as
            // a fallback team: with y at -3, one legion of team -3 is drawn from the aid legions.
            if (m_host.HandleAid(area, x)) return true;
            if (y >= 0) return false;
            std::vector<CBattleLegionInfo*> team;
            for (const auto& [id, legion] : m_battle.GetAidLegionMap()) {
                if (legion->GetTeamId() == y) team.push_back(legion.get());
            }
            // Leaving here keeps the draw below from being asked for an index into an empty list.
            if (team.empty()) return false;
            const int pick = m_battle.GetRandom().Next(static_cast<int>(team.size()));
            return m_host.HandleAid(area, team[static_cast<std::size_t>(pick)]->GetId());
        }
        case 221:
            return m_host.EnterHeldLegion(area, x, y);
        case 222:
            return m_host.TakeOffLegion(area);
        case 230:
            m_host.MoveCameraTo(area);
            // Moving the camera changes nothing in the model, so there are no buffs to refresh;
            // highlighting the area is treated the same way.
            return false;
        case 231:
            m_host.HighlightArea(area);
            return false;
        case 240:
            area.SetKey(x != 0);
            return true;
        case 241:
            area.SetEmbattlePrivilege(x);
            return true;
        case 250:
            // Sets the bits of x and keeps the others, while action 251 clears them: 6 with 1
            // added is 7, and 7 with 2 cleared is 5.
            area.SetSymbol(area.GetSymbol() | x);
            return true;
        case 251:
            area.SetSymbol(area.GetSymbol() & ~x);
            return true;
        case 260:
            m_host.RunAreaAction(area, x);
            // The host's action is counted as a change whatever it did, so the nearby buffs are
            // marked each time.
            return true;
        default:
            return false;
    }
}

void CBattleEventRules::RunLegion(const CBattleEventResult& result) {
    const int objId = result.GetObjId();
    std::vector<CBattleLegionInfo*> legions;
    if (objId > 0) {
        if (CBattleLegionInfo* legion = m_battle.GetLegion(objId); legion != nullptr)
            legions.push_back(legion);
    } else if (objId < 0) {
        m_battle.GetTeamLegions(objId, &legions);
    }
    // Remembers whether at least one legion accepted the result, so a team order that had no
    // effect stays silent and one that worked sounds the horn once, not per legion.
    bool changed = false;
    for (CBattleLegionInfo* legion : legions) {
        if (!RunOneLegion(result, *legion)) continue;
        changed = true;
        // The area is read after the result has run, so a legion placed by action 330 marks the
        // area it now stands on. A legion without an area marks nothing.
        if (CBattleAreaInfo* area = legion->GetAreaLink(); area != nullptr) area->MarkNearbyBuffsDirty();
    }
    if (changed && objId < 0) m_battle.GetHost().PlayBattleSound(kHornSound, false, 0.0f);
}

bool CBattleEventRules::RunOneLegion(const CBattleEventResult& result, CBattleLegionInfo& legion) {
    const int x = result.GetData();
    switch (result.GetActionId()) {
        case 300:
        case 302:
            return legion.MergeBuff(x, 0, result.GetActionId() == 302) != nullptr;
        case 301:
            // Calls the named class's version directly, as for areas, and reports a change only if
            // something was removed.
            return legion.CBattleBuffableInfo::RemoveBuff(x, false) > 0;
        case 310:
            legion.SetAIAttitude(x);
            // Sent after the new attitude is stored, so observers read the current value.
            m_battle.GetHost().NotifyObservers(BattleEvent::kLegionAttitudeChanged, &legion);
            return true;
        case 311:
            legion.SetAIStrategy(x, false);
            return true;
        case 312:
            legion.SetWarningRange(x);
            m_battle.GetHost().NotifyObservers(BattleEvent::kLegionWarningRangeChanged, &legion);
            return true;
        case 313:
            legion.SetTargetAreaId(x);
            return true;
        case 314:
            legion.SetTargetLegionId(x);
            return true;
        case 320: {
            // The gain is a percent of the maximum, not of the current strength: with a maximum of
            // 2000, an x of -25 takes away 500. It is computed in 64 bits and clamped before it is
            // narrowed to int for AddClamped.
            const int64_t gain = static_cast<int64_t>(legion.GetMaxStrength()) * x / 100;
            legion.SetStrength(AddClamped(legion.GetStrength(),
                                          static_cast<int>(std::clamp<int64_t>(gain, INT32_MIN, INT32_MAX))));
            return true;
        }
        case 321:
            // When SetMorale reports false, no effect is played and the legion does not count as
            // changed.
            if (!legion.SetMorale(AddClamped(legion.GetMorale(), x), false)) return false;
            // The sign of x picks the effect, one for a rise and the other for a loss or zero.
            m_host.ShowLegionEffect(legion, x > 0 ? "skill_50200" : "skill_50130");
            return true;
        case 317:
            // The text belongs to the general, so a legion without one cannot take it.
            if (legion.GetGeneralInfo() == nullptr) return false;
            legion.GetGeneralInfo()->SetSpeakerText(result.GetText());
            return true;
        case 330: {
            CBattleAreaInfo* area = m_battle.GetArea(x);
            // The legion moves only to an area that exists and has no legion, so an occupant is
            // not displaced. Otherwise it stays where it is and no change is reported.
            if (area == nullptr || area->GetLegion() != nullptr) return false;
            legion.SetArea(area);
            return true;
        }
        case 350:
            legion.SetSymbol(legion.GetSymbol() | x);
            return true;
        case 351:
            legion.SetSymbol(legion.GetSymbol() & ~x);
            return true;
        case 360:
            m_host.RunLegionAction(legion, x);
            return true;
        default:
            // The AI flags and group and the legion switch are the legion
            // model's to keep.
            return m_host.RunLegionResult(legion, result);
    }
}
