#pragma once

#include "Game.pb.h"

// The corps' arena bank: the season, scores, ranking counts and claimed
// grades, kept as saved until the arena screens change them. Owned by the
// corps. Main thread only.
class CArenaBank {
    Game::ProtoBuf::ArenaBankArgs m_args;

public:
    void Reset() { m_args.Clear(); }
    void Load(const Game::ProtoBuf::ArenaBankArgs& args) { m_args = args; }
    void Save(Game::ProtoBuf::ArenaBankArgs* args) const { *args = m_args; }
    const Game::ProtoBuf::ArenaBankArgs& GetArgs() const { return m_args; }
    Game::ProtoBuf::ArenaBankArgs& GetArgs() { return m_args; }
};
