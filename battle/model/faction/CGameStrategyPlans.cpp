/*
 * Moves strategy plans between the battle record and two maps, one of group plans and one of
 * single plans. Load checks the record against the battle as it goes, so the battle's areas,
 * legions and troops must be in place before it runs; otherwise targets turn to 0 and legions are
 * left out. Save writes the maps back without checking anything. Both kinds of plan share the
 * order state, which has its own load and save pair.
 */
#include "model/faction/CGameStrategyPlans.h"

#include "Game.pb.h"
#include "base/knLog.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kFieldTroopCategory = 1;

// Id 0 stands for no target area, so an unknown id becomes an order without one.
int KnownAreaId(const CBattleInfo& battle, int id) { return battle.GetArea(id) != nullptr ? id : 0; }

// A legion of the battle led by a field troop.
bool CanJoinGroup(const CBattleInfo& battle, int legionId) {
    const CBattleLegionInfo* legion = battle.GetLegion(legionId);
    // Slot 0 alone decides; a legion with just a troop in slot 1 cannot join.
    const CBattleTroopInfo* troop = legion != nullptr ? legion->GetTroop(0) : nullptr;
    return troop != nullptr && troop->GetSetting() != nullptr && troop->GetSetting()->Category == kFieldTroopCategory;
}

}  // namespace

// Must stay in step with SaveTo: a field added to one but not the other is lost over a save and
// load. Both the current and the queued target area are checked.
void CGameStrategyBase::LoadFrom(const pb::GameStrategyBaseArgs& args, const CBattleInfo& battle) {
    AIAttitude = args.aiattitude();
    AIStrategy = args.aistrategy();
    WarningRange = args.warningrange();
    TargetAreaId = KnownAreaId(battle, args.targetareaid());
    TargetLegionId = args.targetlegionid();
    HasAIAttitude = args.hasaiattitude();
    HasNextAIAttitude = args.hasnextaiattitude();
    NextAIAttitude = args.nextaiattitude();
    NextAIStrategy = args.nextaistrategy();
    NextWarningRange = args.nextwarningrange();
    NextTargetAreaId = KnownAreaId(battle, args.nexttargetareaid());
}

void CGameStrategyBase::SaveTo(pb::GameStrategyBaseArgs* args) const {
    args->set_aiattitude(AIAttitude);
    args->set_aistrategy(AIStrategy);
    args->set_warningrange(WarningRange);
    args->set_targetareaid(TargetAreaId);
    args->set_targetlegionid(TargetLegionId);
    args->set_hasaiattitude(HasAIAttitude);
    args->set_hasnextaiattitude(HasNextAIAttitude);
    args->set_nextaiattitude(NextAIAttitude);
    args->set_nextaistrategy(NextAIStrategy);
    args->set_nextwarningrange(NextWarningRange);
    args->set_nexttargetareaid(NextTargetAreaId);
}

// Drops the current order only. The warning range, the Has flags and the whole queued next order
// keep their values.
void CGameStrategyBase::ClearOrder() {
    AIAttitude = 0;
    AIStrategy = 0;
    TargetAreaId = 0;
    TargetLegionId = 0;
}

CGameStrategyGroup& CGameStrategyPlans::GetOrAddGroup(int group) {
    CGameStrategyGroup& plan = m_groups[group];
    // Keeps the Group field equal to the map key, also for an entry just created.
    plan.Group = group;
    return plan;
}

void CGameStrategyPlans::Clear() {
    m_groups.clear();
    m_singles.clear();
}

// Nothing is cleared first: plans already held stay and are merged with the record, so call Clear
// beforehand for a clean replacement.
void CGameStrategyPlans::Load(const pb::BattleArgs& args, const CBattleInfo& battle) {
    for (const pb::GameStrategyGroupArgs& record : args.gamestrategygroup()) {
        CGameStrategyGroup& group = GetOrAddGroup(record.group());
        group.Dest.LoadFrom(record.dest(), battle);
        group.IsTemp = record.istemp();
        // For a repeated group the order and IsTemp are replaced, but its legions add up; a legion
        // named twice keeps the later task flag.
        for (const pb::GameStrategyLegionArgs& member : record.legions()) {
            if (CanJoinGroup(battle, member.id())) group.Legions[member.id()] = member.istaskcomplete();
        }
    }
    for (const pb::GameStrategySingleArgs& record : args.gamestrategysingle()) {
        const int legionId = record.legion().id();
        // Tested before m_singles is indexed, since indexing would create an empty plan for the
        // missing legion.
        if (battle.GetLegion(legionId) == nullptr) {
            // The save could not name its legion: drop it here.
            KN_LOG_WARNING("Battle: strategy plan of legion %d: no such legion, dropped", legionId);
            continue;
        }
        // The first plan for a legion wins, in contrast to groups, where the later entry
        // overwrites.
        if (m_singles.contains(legionId)) continue;
        CGameStrategySingle& single = m_singles[legionId];
        single.Dest.LoadFrom(record.dest(), battle);
        single.LegionId = legionId;
        single.IsTaskComplete = record.legion().istaskcomplete();
    }
}

void CGameStrategyPlans::Save(pb::BattleArgs* args) const {
    for (const auto& [number, group] : m_groups) {
        pb::GameStrategyGroupArgs* record = args->add_gamestrategygroup();
        group.Dest.SaveTo(record->mutable_dest());
        // The map key is written, not the Group field, so the key is what a later Load goes by.
        record->set_group(number);
        record->set_istemp(group.IsTemp);
        for (const auto& [legionId, done] : group.Legions) {
            pb::GameStrategyLegionArgs* member = record->add_legions();
            member->set_id(legionId);
            member->set_istaskcomplete(done);
        }
    }
    for (const auto& [legionId, single] : m_singles) {
        pb::GameStrategySingleArgs* record = args->add_gamestrategysingle();
        single.Dest.SaveTo(record->mutable_dest());
        record->mutable_legion()->set_id(legionId);
        record->mutable_legion()->set_istaskcomplete(single.IsTaskComplete);
    }
}
