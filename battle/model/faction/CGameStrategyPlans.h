#pragma once

#include <map>

namespace Game::ProtoBuf {
class BattleArgs;
class GameStrategyBaseArgs;
}  // namespace Game::ProtoBuf

class CBattleInfo;

// The order state of a strategy plan: the current order and a queued next
// one. Targets are kept as ids of areas that existed when they were set.
struct CGameStrategyBase {
    int AIAttitude = 0;
    int AIStrategy = 0;
    int WarningRange = 0;
    int TargetAreaId = 0;
    int TargetLegionId = 0;
    bool HasAIAttitude = false;
    bool HasNextAIAttitude = false;
    int NextAIAttitude = 0;
    int NextAIStrategy = 0;
    int NextWarningRange = 0;
    int NextTargetAreaId = 0;

    // Area ids that name no area of the battle give none.
    void LoadFrom(const Game::ProtoBuf::GameStrategyBaseArgs& args, const CBattleInfo& battle);
    // Every field, defaults included.
    void SaveTo(Game::ProtoBuf::GameStrategyBaseArgs* args) const;
    // Attitude 0, strategy 0 and no targets.
    void ClearOrder();
};

// A plan for a numbered group of legions: its order and its legions by id
// with their task flags.
struct CGameStrategyGroup {
    int Group = 0;
    bool IsTemp = false;
    CGameStrategyBase Dest;
    std::map<int, bool> Legions;
};

// A plan for one legion.
struct CGameStrategySingle {
    CGameStrategyBase Dest;
    int LegionId = 0;
    bool IsTaskComplete = false;
};

// The player's strategy plans of a conquest battle, as the battle file keeps
// them: group plans by group number and single plans by legion id.
class CGameStrategyPlans {
    std::map<int, CGameStrategyGroup> m_groups;
    std::map<int, CGameStrategySingle> m_singles;

public:
    const std::map<int, CGameStrategyGroup>& GetGroups() const { return m_groups; }
    const std::map<int, CGameStrategySingle>& GetSingles() const { return m_singles; }
    std::map<int, CGameStrategyGroup>& GetGroups() { return m_groups; }
    std::map<int, CGameStrategySingle>& GetSingles() { return m_singles; }
    CGameStrategyGroup& GetOrAddGroup(int group);
    void Clear();

    // Reads the record's plans (the caller asks only for a conquest). A group
    // takes only legions of the battle whose first troop has Category 1; a
    // second entry of a group loads into it again. A single plan without a
    // legion of the battle, or for a legion that has one, is dropped.
    void Load(const Game::ProtoBuf::BattleArgs& args, const CBattleInfo& battle);
    // Groups by ascending number, then the single plans, every field written.
    void Save(Game::ProtoBuf::BattleArgs* args) const;
};
