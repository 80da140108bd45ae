#pragma once

#include "Game.pb.h"

class CBattleInfo;

// A stage goal of the battle. This class holds its record, its id and its
// place in the record it came from.
class CBattleGoalInfo {
    CBattleInfo& m_battle;
    int m_id = 0;
    int m_orderIndex = 0;
    Game::ProtoBuf::BattleGoalArgs m_args;

public:
    CBattleGoalInfo(CBattleInfo& battle, int id);
    CBattleGoalInfo(const CBattleGoalInfo&) = delete;
    CBattleGoalInfo& operator=(const CBattleGoalInfo&) = delete;

    void LoadFromArgs(const Game::ProtoBuf::BattleGoalArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleGoalArgs* args) const;
    void EnsureInited() {}

    CBattleInfo& GetBattle() const { return m_battle; }
    int GetId() const { return m_id; }
    int GetOrderIndex() const { return m_orderIndex; }
    void SetOrderIndex(int index) { m_orderIndex = index; }
    int GetCondition() const { return m_args.condition(); }
    // A mask of difficulties; 0 stands for every one.
    int GetDifficulty() const { return m_args.difficulty(); }
    void SetDifficulty(int mask) { m_args.set_difficulty(mask); }
};
