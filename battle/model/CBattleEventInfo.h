#pragma once

#include "Game.pb.h"

class CBattleInfo;

// A scripted event of the battle. This class holds its record, its id and its
// place in the record it came from.
class CBattleEventInfo {
    CBattleInfo& m_battle;
    int m_id = 0;
    int m_orderIndex = 0;
    Game::ProtoBuf::BattleEventArgs m_args;

public:
    CBattleEventInfo(CBattleInfo& battle, int id);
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
};
