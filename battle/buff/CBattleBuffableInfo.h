#pragma once

#include <memory>
#include <vector>

namespace google::protobuf {
template <typename Element>
class RepeatedPtrField;
}

namespace Game::ProtoBuf {
class BattleBuffArgs;
}

class IBuffableObject;
struct SBuffSetting;

// One buff instance held by an object.
struct SBattleBuff {
    int Id = 0;
    int Round = 0;
    int Count = 0;
    int Source = 0;
};

// The buff instances of an object, in order, owned: inserted, merged by
// exclusive group, counted down and removed.
class CBattleBuffableInfo {
protected:
    std::vector<std::unique_ptr<SBattleBuff>> m_buffs;

    // The object these instances belong to (its battle, turn and minimums).
    virtual IBuffableObject& GetBuffHolder() = 0;
    virtual void OnBuffAdded(int /*id*/) {}
    virtual void OnBuffRemoved(int /*id*/) {}

public:
    virtual ~CBattleBuffableInfo() = default;

    const std::vector<std::unique_ptr<SBattleBuff>>& GetBuffs() const { return m_buffs; }
    // Appends an instance as it stands (no merging, no hooks): loading.
    SBattleBuff* PushBuff(const SBattleBuff& buff);

    // A new instance; null for an unknown id. Source 0 takes the faction whose turn it is.
    SBattleBuff* InsertBuff(int id, int source);
    // The instance that holds the buff afterwards; null for an unknown id, or
    // the existing instance of a better buff of the group when not replacing.
    SBattleBuff* MergeBuff(int id, int source, bool replace);
    SBattleBuff* AddBuffInstance(const SBuffSetting& setting, int source);
    // Returns the number removed.
    int RemoveBuff(int id, bool firstOnly);
    int ClearTypeBuffs(int type);
    int DelayTypeBuffs(int type);
    // One use less on the counted instances of the id; gone when one had 1 use or fewer.
    void CountDownBuff(int id);
    // One round less on the instances placed by the faction or by nobody (from round 2 on).
    void CountDownRounds(int factionId);

    void LoadBuffs(const google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>& records);
    // One record per instance, each field only when not 0.
    void SaveBuffs(google::protobuf::RepeatedPtrField<Game::ProtoBuf::BattleBuffArgs>* records) const;

private:
    const SBuffSetting* FindSetting(int id);
    int ResolveSource(int source);
};
