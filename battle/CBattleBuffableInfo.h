#pragma once

#include <memory>
#include <vector>

#include "Game.pb.h"

// One buff instance held by an object.
struct SBattleBuff {
    int Id = 0;
    int Round = 0;
    int Count = 0;
    int Source = 0;
};

// The buff instances of an object, in order, owned.
class CBattleBuffableInfo {
protected:
    std::vector<std::unique_ptr<SBattleBuff>> m_buffs;

public:
    const std::vector<std::unique_ptr<SBattleBuff>>& GetBuffs() const { return m_buffs; }
    // Appends an instance as it stands (no merging).
    SBattleBuff* AppendBuff(const SBattleBuff& buff);
    // Removes the first instance of the id, or every one with all; false when none.
    bool RemoveBuff(int id, bool all);

    void LoadBuffs(const google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>& records);
    // One record per instance, each field only when not 0.
    void SaveBuffs(google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>* records) const;
};
