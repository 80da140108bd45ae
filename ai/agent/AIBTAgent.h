#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "agent/AIBlackboard.h"
#include "bt/BTAgent.h"

class AIBTAgentFaction;
class AIBTDomain;
struct AIBTHandlers;
class BTPrefSet;
class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleLegionInfo;
class IBTInputHandler;
class IBTOutputHandler;

// What the battle AI adds to an agent: the shared handlers of its level, a
// blackboard and working memory that live for one tick, the domain and the
// preference set.
class AIBTAgent : public BTAgent {
protected:
    IBTInputHandler* m_inputHandler = nullptr;
    IBTOutputHandler* m_outputHandler = nullptr;
    std::unique_ptr<AIBlackboard> m_blackboard = std::make_unique<AIBlackboard>();
    std::unique_ptr<AIWorkingMemory> m_workingMemory = std::make_unique<AIWorkingMemory>();
    const AIBTDomain* m_domain = nullptr;
    const BTPrefSet* m_profile = nullptr;

    // Both stores are unset before every tick.
    void OnBeforeTick(BTContext& context) override;

public:
    IBTInputHandler* GetInputHandler() const { return m_inputHandler; }
    IBTOutputHandler* GetOutputHandler() const { return m_outputHandler; }
    AIBlackboard& GetBlackboard() const { return *m_blackboard; }
    AIWorkingMemory& GetWorkingMemory() const { return *m_workingMemory; }
    const AIBTDomain* GetDomain() const { return m_domain; }
    void SetDomain(const AIBTDomain* domain) { m_domain = domain; }
    const BTPrefSet* GetProfile() const { return m_profile; }
    void SetProfile(const BTPrefSet* profile) { m_profile = profile; }
    // Instantiates the domain's tree of the id as the root (none: no root).
    void BuildRoot(int32_t treeId);
};

// The kinds of a legion's task, as the strategy plans give them.
namespace aitask {
constexpr int32_t kDefeat = 1;
constexpr int32_t kOccupy = 2;
constexpr int32_t kDefend = 3;
constexpr int32_t kGoto = 4;
constexpr int32_t kGuard = 5;
}  // namespace aitask

// The kinds of a faction's goal and of the group that serves it.
namespace aigoal {
constexpr int32_t kDefault = 1;
constexpr int32_t kTakeArea = 2;
constexpr int32_t kHoldArea = 3;
constexpr int32_t kDefeatFaction = 4;
}  // namespace aigoal

// A group: the faction's default group is kind 1, target 0.
struct SAIGroupKey {
    int32_t kind = 0;
    int32_t target = 0;
    bool operator==(const SAIGroupKey&) const = default;
};

// A legion's AI task: its strategy and what it aims at (target kind 0 none,
// 1 an area, 2 a legion).
struct SAIUnitTask {
    int32_t kind = 0;
    int32_t targetKind = 0;
    int32_t targetId = 0;
    bool operator==(const SAIUnitTask&) const = default;
};

// A faction's goal: 1 the default group (target 0), 2 take an enemy area,
// 3 hold an own area (area ids), 4 defeat a faction (its id).
struct SAIGoal {
    float score = 0.0f;
    int32_t kind = 0;
    int32_t target = 0;
};

struct SAIGoalDemand {
    float demand = 0.0f;
    SAIGroupKey goal;
};

// A task a group could give to a member, with its weight.
struct SAIGroupCandidate {
    SAIUnitTask task;
    float score = 0.0f;
};

class AIBTAgentUnit;

// A group of a faction's legions with one tree.
class AIBTAgentGroup : public AIBTAgent {
    AIBTAgentFaction* m_owner;

public:
    bool finished = false;
    SAIGroupKey key;
    int32_t state = 0;
    // The tasks the group could give, with their weights; rewritten by its plan.
    std::vector<SAIGroupCandidate> candidates;
    std::vector<AIBTAgentUnit*> members;

    explicit AIBTAgentGroup(AIBTAgentFaction* owner);
    AIBTAgentFaction* GetOwner() const { return m_owner; }
};

// One legion's agent.
class AIBTAgentUnit : public AIBTAgent {
    AIBTAgentFaction* m_owner;
    CBattleLegionInfo* m_legion;

public:
    static constexpr int32_t kTaskNew = 0;
    static constexpr int32_t kTaskCompleted = 1;
    static constexpr int32_t kTaskFailed = 2;
    static constexpr int32_t kTaskUnderWay = 3;

    bool done = false;
    bool active = false;
    int32_t taskState = kTaskNew;
    SAIUnitTask task;
    CBattleAreaInfo* targetArea = nullptr;
    // The last area struck, the strength its legion and its building had then
    // and how many strikes in a row left both about as strong; an area given
    // up on is not struck again before the round given.
    int32_t strikeArea = 0;
    int32_t strikeLegion = 0;
    int32_t strikeBuilding = 0;
    int32_t idleStrikes = 0;
    // Areas given up on, by id, with the round until which each stays so.
    std::unordered_map<int32_t, int32_t> givenUp;

    // Whether the unit has given up striking the area this round.
    bool HasGivenUp(const CBattleAreaInfo& area) const;
    // Syncs the task at once (an active unit with an owner joins its default group).
    AIBTAgentUnit(AIBTAgentFaction* owner, CBattleLegionInfo* legion, const AIBTHandlers& handlers);
    AIBTAgentFaction* GetOwner() const { return m_owner; }
    void SetOwner(AIBTAgentFaction* owner) { m_owner = owner; }
    CBattleLegionInfo* GetLegion() const { return m_legion; }
    // Reads the task from the legion's AI fields (the group's while it
    // follows a group plan); a changed task starts afresh, and an active unit
    // with an owner joins the default group.
    void SyncTask();
    // Inactive, new, no task.
    void ClearTask();
};

// A computer faction's agent: its units, its groups and a pool of released
// groups for reuse.
class AIBTAgentFaction : public AIBTAgent {
    CBattleFactionInfo* m_faction;
    const AIBTHandlers& m_handlers;
    std::vector<std::unique_ptr<AIBTAgentGroup>> m_groups;
    std::vector<std::unique_ptr<AIBTAgentUnit>> m_units;
    std::unordered_map<AIBTAgentUnit*, AIBTAgentGroup*> m_membership;
    std::vector<std::unique_ptr<AIBTAgentGroup>> m_pool;

protected:
    // Also hands Coin, Food and Tech to the faction's budget.
    void OnBeforeTick(BTContext& context) override;

public:
    static constexpr SAIGroupKey kDefaultGroup{1, 0};

    // The battle round at which the faction inputs last ran.
    int32_t lastRound = 0;
    // The last tick stopped at its yield time: the next goes on with the same
    // memories and budget, as one tick.
    bool midStep = false;
    // The faction actions' plan, kept between ticks: goals best first and the
    // strength each kept goal asks for.
    std::vector<SAIGoal> goals;
    std::vector<SAIGoalDemand> demands;

    AIBTAgentFaction(CBattleFactionInfo* faction, const AIBTHandlers& handlers);
    ~AIBTAgentFaction() override;

    CBattleFactionInfo* GetFaction() const { return m_faction; }
    const std::vector<std::unique_ptr<AIBTAgentGroup>>& GetGroups() const { return m_groups; }
    const std::vector<std::unique_ptr<AIBTAgentUnit>>& GetUnits() const { return m_units; }
    size_t GetPoolSize() const { return m_pool.size(); }
    // The unit's group; null when it has none (or none any more).
    AIBTAgentGroup* FindMembership(const AIBTAgentUnit* unit) const;
    bool HasMembership(const AIBTAgentUnit* unit) const;
    AIBTAgentUnit* FindUnit(const CBattleLegionInfo* legion) const;

    const AIBTHandlers& GetHandlers() const { return m_handlers; }
    // Takes the unit over when its legion belongs to this faction; otherwise
    // the unit is dropped (and leaves any group it joined here) and false.
    bool AddUnitAgent(std::unique_ptr<AIBTAgentUnit> unit);
    // Gives the unit up: out of its group, no owner. Null when it was not here.
    std::unique_ptr<AIBTAgentUnit> RemoveUnitAgent(AIBTAgentUnit* unit);

    // The last released group, or a new one, under the key.
    AIBTAgentGroup* AcquireGroupAgent(SAIGroupKey key);
    // Back to the pool; its idle members lose their tasks.
    void ReleaseGroupAgent(AIBTAgentGroup* group);
    void AssignUnit(AIBTAgentUnit* unit, AIBTAgentGroup* group);
    bool AssignToDefaultGroup(AIBTAgentUnit* unit);
    bool LeaveDefaultGroup(AIBTAgentUnit* unit);
    void RemoveMember(AIBTAgentGroup* group, AIBTAgentUnit* unit);
    bool HasActiveUnitInStatusZeroArea() const;
};
