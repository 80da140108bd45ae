/*
 * Holds scripted battle events together with their conditions and results, and moves them to and
 * from their protobuf messages. An item is created through its event, which owns it in a map keyed
 * by id, while a separate order number decides the sequence in which callers see it. Items redraw
 * the areas or legions they name whenever that link changes, which takes effect in the editor
 * alone. An event refers to its goal by id and asks the battle for it, so goals have to be present
 * before events are loaded. The delay, the finished flag and the hold from event or goal together
 * decide whether an event may trigger.
 */
#include "model/events/CBattleEventInfo.h"

#include <algorithm>

#include "Game.pb.h"
#include "buff/BuffRules.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr int kObjArea = 2;
constexpr int kObjLegion = 3;
constexpr int kRuleNotEqual = 1;
constexpr int kRuleNoCommonBit = 21;

// Returns the count even without a list. The map yields ascending ids and the sort is stable, so
// equal orders stay in id order: ids 4, 7 and 9 with orders 1, 0 and 1 come out as 7, 4, 9.
template <class T>
int SortedByOrder(const std::map<int, std::unique_ptr<T>>& items, std::vector<T*>* out) {
    if (out != nullptr) {
        out->clear();
        for (const auto& [id, item] : items) out->push_back(item.get());
        std::stable_sort(out->begin(), out->end(), [](const T* a, const T* b) { return a->GetOrder() < b->GetOrder(); });
    }
    return static_cast<int>(items.size());
}

// Rules 1 and 21 hold only when every value passes; the others when one does.
template <class TValues>
bool CompareEach(const CBattleEventCondition& condition, const TValues& values) {
    // Each kind of rule can stop early on one value: the strict ones on the first failure, the
    // others on the first pass. Running out of values therefore yields the strict flag itself.
    const bool every = condition.GetRule() == kRuleNotEqual || condition.GetRule() == kRuleNoCommonBit;
    for (int value : values) {
        const bool passes = condition.Compare(value);
        if (every && !passes) return false;
        if (!every && passes) return true;
    }
    return every;
}

}  // namespace

// ---- Items ----

CBattleEventItem::CBattleEventItem(CBattleEventInfo& event, int id) : m_event(event), m_id(id) {}

CBattleEventItem::~CBattleEventItem() = default;

// RefreshTarget reads the current fields, so it runs once before the change for the old target and
// once after it for the new one. Dropping the first call would leave the old object drawn as if
// still linked.
void CBattleEventItem::SetObjType(int type) {
    if (type == m_objType) return;
    RefreshTarget();
    m_objType = type;
    RefreshTarget();
}

void CBattleEventItem::SetObjId(int id) {
    if (id == m_objId) return;
    RefreshTarget();
    m_objId = id;
    RefreshTarget();
}

// A positive id names one object, a negative id a team, and 0 nothing. Ids the battle does not
// know are skipped, and outside the editor the call returns at once.
void CBattleEventItem::RefreshTarget() const {
    CBattleInfo& battle = m_event.GetBattle();
    if (!battle.IsEditorMode() || m_objId == 0) return;
    if (m_objType == kObjArea) {
        if (m_objId > 0) {
            if (CBattleAreaInfo* area = battle.GetArea(m_objId); area != nullptr) area->Refresh();
            return;
        }
        std::vector<CBattleAreaInfo*> team;
        battle.GetTeamAreas(m_objId, &team);
        for (CBattleAreaInfo* area : team) area->Refresh();
    } else if (m_objType == kObjLegion) {
        if (m_objId > 0) {
            if (CBattleLegionInfo* legion = battle.GetLegion(m_objId); legion != nullptr) legion->Refresh();
            return;
        }
        std::vector<CBattleLegionInfo*> team;
        battle.GetTeamLegions(m_objId, &team);
        for (CBattleLegionInfo* legion : team) legion->Refresh();
    }
}

CBattleEventCondition* CBattleEventCondition::Create(CBattleEventInfo& event, int id) {
    return event.AddCondition(std::make_unique<CBattleEventCondition>(event, id));
}

// Writes the fields directly and redraws once at the end, where the setters would redraw in
// between. The id is not read, since it is fixed at construction, and a target held before the
// call is not redrawn.
void CBattleEventCondition::LoadFrom(const pb::BattleEventConditionArgs& args) {
    m_objType = args.objtype();
    m_objId = args.objid();
    m_fieldId = args.fieldid();
    m_value1 = args.comprule();
    m_value2 = args.compdata();
    m_text = args.comptext();
    RefreshTarget();
}

// Zeros and empty text stay unset in the message. The order is not written either; LoadFromArgs
// derives it from the position.
void CBattleEventCondition::SaveTo(pb::BattleEventConditionArgs* args) const {
    if (m_id != 0) args->set_id(m_id);
    if (m_objType != 0) args->set_objtype(m_objType);
    if (m_objId != 0) args->set_objid(m_objId);
    if (m_fieldId != 0) args->set_fieldid(m_fieldId);
    if (m_value1 != 0) args->set_comprule(m_value1);
    if (m_value2 != 0) args->set_compdata(m_value2);
    if (!m_text.empty()) args->set_comptext(m_text);
}

bool CBattleEventCondition::Compare(int value) const { return CompareBuffValue(m_value1, m_value2, value); }

bool CBattleEventCondition::CompareAll(const std::vector<int>& values) const { return CompareEach(*this, values); }

bool CBattleEventCondition::CompareAllInSet(const std::set<int>& values) const {
    return CompareEach(*this, values);
}

// The event owns the new result. The returned pointer lasts until the result is replaced or the
// results are cleared.
CBattleEventResult* CBattleEventResult::Create(CBattleEventInfo& event, int id) {
    return event.AddResult(std::make_unique<CBattleEventResult>(event, id));
}

// The shared item fields carry other meanings here than in a condition: the field id holds the
// action, and the two values hold its operands.
void CBattleEventResult::LoadFrom(const pb::BattleEventResultArgs& args) {
    m_objType = args.objtype();
    m_objId = args.objid();
    m_fieldId = args.actionid();
    m_value1 = args.actiondata();
    m_value2 = args.actiondata1();
    m_text = args.actiontext();
    RefreshTarget();
}

void CBattleEventResult::SaveTo(pb::BattleEventResultArgs* args) const {
    if (m_id != 0) args->set_id(m_id);
    if (m_objType != 0) args->set_objtype(m_objType);
    if (m_objId != 0) args->set_objid(m_objId);
    if (m_fieldId != 0) args->set_actionid(m_fieldId);
    if (m_value1 != 0) args->set_actiondata(m_value1);
    if (m_value2 != 0) args->set_actiondata1(m_value2);
    if (!m_text.empty()) args->set_actiontext(m_text);
}

// ---- Event ----

CBattleEventInfo::CBattleEventInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {}

// Clearing explicitly redraws the targets while the items and the battle reference are still
// usable. The battle must therefore still answer lookups when its events are destroyed.
CBattleEventInfo::~CBattleEventInfo() {
    ClearConditions();
    ClearResults();
}

CBattleEventInfo* CBattleEventInfo::Create(CBattleInfo& battle, int id) {
    return battle.AddEvent(std::make_unique<CBattleEventInfo>(battle, id));
}

CBattleGoalInfo* CBattleEventInfo::GetGoal() const { return m_goalId != 0 ? m_battle.GetGoal(m_goalId) : nullptr; }

void CBattleEventInfo::SetGoal(const CBattleGoalInfo* goal) { m_goalId = goal != nullptr ? goal->GetId() : 0; }

bool CBattleEventInfo::IsHeldBack() const {
    const CBattleGoalInfo* goal = GetGoal();
    return m_disabled || (goal != nullptr && goal->IsDisabled());
}

bool CBattleEventInfo::CanTrigger() const { return !m_finished && m_delay < 1 && !IsHeldBack(); }

// The wait is frozen, not lost, while the event is held back: a delay of 3 is still 3 after two
// rounds under a disabled goal.
void CBattleEventInfo::CountDownDelay() {
    if (!m_finished && !IsHeldBack() && m_delay > 0) --m_delay;
}

// Meant for a fresh event: existing items are not cleared, and one with the same id as a loaded
// item is replaced. The event's own id is left alone.
void CBattleEventInfo::LoadFromArgs(const pb::BattleEventArgs& args) {
    m_dynamic = args.dynamic();
    m_exclusive = args.exclusive();
    m_title = args.title();
    m_text = args.text();
    m_disabled = args.disabled();
    m_finished = args.finished();
    m_delay = args.delay();
    // An id the battle cannot resolve at this moment is stored as 0, so loading the goals later
    // does not restore the link.
    SetGoal(m_battle.GetGoal(args.goalid()));
    for (int i = 0; i < args.conditions_size(); ++i) {
        CBattleEventCondition* condition = CBattleEventCondition::Create(*this, args.conditions(i).id());
        condition->SetOrder(i);
        condition->LoadFrom(args.conditions(i));
    }
    for (int i = 0; i < args.results_size(); ++i) {
        CBattleEventResult* result = CBattleEventResult::Create(*this, args.results(i).id());
        result->SetOrder(i);
        result->LoadFrom(args.results(i));
    }
}

void CBattleEventInfo::SaveToArgs(pb::BattleEventArgs* args) const {
    if (m_id != 0) args->set_id(m_id);
    if (!m_title.empty()) args->set_title(m_title);
    if (!m_text.empty()) args->set_text(m_text);
    if (m_disabled) args->set_disabled(true);
    if (m_exclusive) args->set_exclusive(true);
    if (m_dynamic) args->set_dynamic(true);
    if (m_finished) args->set_finished(true);
    if (m_delay != 0) args->set_delay(m_delay);
    // The goal is looked up again, so the id of a goal removed since is not written.
    if (const CBattleGoalInfo* goal = GetGoal(); goal != nullptr && goal->GetId() != 0) {
        args->set_goalid(goal->GetId());
    }
    // Ascending id, like the events themselves.
    for (const auto& [id, condition] : m_conditions) condition->SaveTo(args->add_conditions());
    for (const auto& [id, result] : m_results) result->SaveTo(args->add_results());
}

int CBattleEventInfo::GetConditions(std::vector<CBattleEventCondition*>* out) const {
    return SortedByOrder(m_conditions, out);
}

int CBattleEventInfo::GetResults(std::vector<CBattleEventResult*>* out) const { return SortedByOrder(m_results, out); }

// Takes ownership and returns the plain pointer. Pointers to an earlier condition with the same id
// become invalid.
CBattleEventCondition* CBattleEventInfo::AddCondition(std::unique_ptr<CBattleEventCondition> condition) {
    CBattleEventCondition* added = condition.get();
    std::unique_ptr<CBattleEventCondition>& slot = m_conditions[condition->GetId()];
    // The replaced condition redraws its target before the assignment destroys it.
    if (slot != nullptr) slot->RefreshTarget();
    slot = std::move(condition);
    return added;
}

CBattleEventResult* CBattleEventInfo::AddResult(std::unique_ptr<CBattleEventResult> result) {
    CBattleEventResult* added = result.get();
    std::unique_ptr<CBattleEventResult>& slot = m_results[result->GetId()];
    if (slot != nullptr) slot->RefreshTarget();
    slot = std::move(result);
    return added;
}

// The redraw has to come before the clear, because the items hold the type and id of their
// targets.
void CBattleEventInfo::ClearConditions() {
    for (const auto& [id, condition] : m_conditions) condition->RefreshTarget();
    m_conditions.clear();
}

void CBattleEventInfo::ClearResults() {
    for (const auto& [id, result] : m_results) result->RefreshTarget();
    m_results.clear();
}

// The id is one above the highest in the battle, so nothing is replaced as long as this event is
// in the battle's event map.
CBattleEventCondition* CBattleEventInfo::NewCondition(int objType, int objId, int fieldId, int rule, int data) {
    CBattleEventCondition* condition = CBattleEventCondition::Create(*this, GetMaxEventConditionId(m_battle) + 1);
    // The condition is already in the map here, hence the minus one: the third condition gets
    // order 2.
    condition->SetOrder(static_cast<int>(m_conditions.size()) - 1);
    condition->SetFieldId(fieldId);
    condition->SetRule(rule);
    condition->SetData(data);
    // Type and object id come last and through their setters. While the id is 0 the type change
    // redraws nothing, so the new target is redrawn once, when the id arrives.
    condition->SetObjType(objType);
    condition->SetObjId(objId);
    return condition;
}

CBattleEventResult* CBattleEventInfo::NewResult(int objType, int objId, int actionId, int data, int data1) {
    CBattleEventResult* result = CBattleEventResult::Create(*this, GetMaxEventResultId(m_battle) + 1);
    result->SetOrder(static_cast<int>(m_results.size()) - 1);
    result->SetActionId(actionId);
    result->SetData(data);
    result->SetData1(data1);
    result->SetObjType(objType);
    result->SetObjId(objId);
    return result;
}

// Each map is sorted by id, so its last key is its highest. Events outside the battle's map are
// not counted.
int GetMaxEventConditionId(const CBattleInfo& battle) {
    int highest = 0;
    for (const auto& [id, event] : battle.GetEventMap()) {
        const auto& items = event->GetConditionMap();
        if (!items.empty()) highest = std::max(highest, items.rbegin()->first);
    }
    return highest;
}

int GetMaxEventResultId(const CBattleInfo& battle) {
    int highest = 0;
    for (const auto& [id, event] : battle.GetEventMap()) {
        const auto& items = event->GetResultMap();
        if (!items.empty()) highest = std::max(highest, items.rbegin()->first);
    }
    return highest;
}
