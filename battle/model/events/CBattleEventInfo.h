#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Game::ProtoBuf {
class BattleEventArgs;
class BattleEventConditionArgs;
class BattleEventResultArgs;
}  // namespace Game::ProtoBuf

class CBattleEventInfo;
class CBattleGoalInfo;
class CBattleInfo;

// One test or one action of an event: which object, which field or action,
// and its operands. The event owns its items.
class CBattleEventItem {
protected:
    CBattleEventInfo& m_event;
    int m_id = 0;
    int m_order = 0;
    int m_objType = 0;
    int m_objId = 0;
    int m_fieldId = 0;
    int m_value1 = 0;
    int m_value2 = 0;
    std::string m_text;

public:
    CBattleEventItem(CBattleEventInfo& event, int id);
    virtual ~CBattleEventItem();
    CBattleEventItem(const CBattleEventItem&) = delete;
    CBattleEventItem& operator=(const CBattleEventItem&) = delete;

    CBattleEventInfo& GetEvent() const { return m_event; }
    int GetId() const { return m_id; }
    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }
    int GetObjType() const { return m_objType; }
    void SetObjType(int type);
    int GetObjId() const { return m_objId; }
    void SetObjId(int id);
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    // In the battle editor the legions or areas the item names redraw.
    void RefreshTarget() const;
};

class CBattleEventCondition final : public CBattleEventItem {
public:
    using CBattleEventItem::CBattleEventItem;

    // Makes a condition and hands it to the event (replacing one of the same id).
    static CBattleEventCondition* Create(CBattleEventInfo& event, int id);

    int GetFieldId() const { return m_fieldId; }
    void SetFieldId(int id) { m_fieldId = id; }
    int GetRule() const { return m_value1; }
    void SetRule(int rule) { m_value1 = rule; }
    int GetData() const { return m_value2; }
    void SetData(int data) { m_value2 = data; }

    void LoadFrom(const Game::ProtoBuf::BattleEventConditionArgs& args);
    void SaveTo(Game::ProtoBuf::BattleEventConditionArgs* args) const;

    bool Compare(int value) const;
    // Rules 1 and 21 ask every value to pass (an empty list passes); the other
    // rules ask one value to pass (an empty list fails).
    bool CompareAll(const std::vector<int>& values) const;
    bool CompareAllInSet(const std::set<int>& values) const;
};

class CBattleEventResult final : public CBattleEventItem {
public:
    using CBattleEventItem::CBattleEventItem;

    static CBattleEventResult* Create(CBattleEventInfo& event, int id);

    int GetActionId() const { return m_fieldId; }
    void SetActionId(int id) { m_fieldId = id; }
    int GetData() const { return m_value1; }
    void SetData(int data) { m_value1 = data; }
    int GetData1() const { return m_value2; }
    void SetData1(int data) { m_value2 = data; }

    void LoadFrom(const Game::ProtoBuf::BattleEventResultArgs& args);
    void SaveTo(Game::ProtoBuf::BattleEventResultArgs* args) const;
};

// A scripted event of the battle: its flags, its delay, the goal it belongs
// to, and its conditions and results keyed by id. The battle owns it in its
// event map; main thread only.
class CBattleEventInfo {
public:
    using TConditions = std::map<int, std::unique_ptr<CBattleEventCondition>>;
    using TResults = std::map<int, std::unique_ptr<CBattleEventResult>>;

private:
    CBattleInfo& m_battle;
    int m_id = 0;
    int m_orderIndex = 0;
    bool m_dynamic = false;
    bool m_exclusive = false;
    std::string m_title;
    std::string m_text;
    bool m_disabled = false;
    bool m_finished = false;
    int m_delay = 0;
    // The goal's id, looked up at each use so that a removed goal leaves no
    // stale link; 0 for none.
    int m_goalId = 0;
    TConditions m_conditions;
    TResults m_results;

public:
    CBattleEventInfo(CBattleInfo& battle, int id);
    ~CBattleEventInfo();
    CBattleEventInfo(const CBattleEventInfo&) = delete;
    CBattleEventInfo& operator=(const CBattleEventInfo&) = delete;

    // Builds an event and registers it (replacing one of the same id).
    static CBattleEventInfo* Create(CBattleInfo& battle, int id);

    void LoadFromArgs(const Game::ProtoBuf::BattleEventArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleEventArgs* args) const;

    CBattleInfo& GetBattle() const { return m_battle; }
    int GetId() const { return m_id; }
    int GetOrderIndex() const { return m_orderIndex; }
    void SetOrderIndex(int index) { m_orderIndex = index; }
    bool IsDynamic() const { return m_dynamic; }
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool IsExclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive) { m_exclusive = exclusive; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished) { m_finished = finished; }
    int GetDelay() const { return m_delay; }
    void SetDelay(int delay) { m_delay = delay; }
    // Null when the event has no goal or the battle no longer has it.
    CBattleGoalInfo* GetGoal() const;
    void SetGoal(const CBattleGoalInfo* goal);
    // Disabled directly or through its goal.
    bool IsHeldBack() const;
    // Enabled, unfinished, not held back by its goal and with no delay left.
    bool CanTrigger() const;
    // One round less to wait, when there is any and the event is live.
    void CountDownDelay();

    // ---- Items ----
    const TConditions& GetConditionMap() const { return m_conditions; }
    const TResults& GetResultMap() const { return m_results; }
    // The count; the list, when given, sorted by order.
    int GetConditions(std::vector<CBattleEventCondition*>* out) const;
    int GetResults(std::vector<CBattleEventResult*>* out) const;
    CBattleEventCondition* AddCondition(std::unique_ptr<CBattleEventCondition> condition);
    CBattleEventResult* AddResult(std::unique_ptr<CBattleEventResult> result);
    void ClearConditions();
    void ClearResults();
    // Items with ids one above the highest of every event of the battle.
    CBattleEventCondition* NewCondition(int objType, int objId, int fieldId, int rule, int data);
    CBattleEventResult* NewResult(int objType, int objId, int actionId, int data, int data1);
};

// The highest condition and result ids over every event of the battle (0 for none).
int GetMaxEventConditionId(const CBattleInfo& battle);
int GetMaxEventResultId(const CBattleInfo& battle);
