#pragma once

#include <vector>

#include "Game.pb.h"
#include "buff/CBattleInstanceBuffs.h"
#include "model/IBattleObject.h"

class CBattleAreaInfo;
class CBattleInfo;

// A side of the battle. The faction's rules (resources, generals, dominance,
// diplomacy) read and change its record; this class holds that record, its
// registration and the few questions the map rules ask of a faction.
class CBattleFactionInfo final : public IBattleObject, public CBattleInstanceBuffs {
    CBattleInfo& m_battle;
    int m_id = 0;
    int m_orderIndex = 0;
    Game::ProtoBuf::BattleFactionArgs m_args;

public:
    CBattleFactionInfo(CBattleInfo& battle, int id);
    ~CBattleFactionInfo();
    CBattleFactionInfo(const CBattleFactionInfo&) = delete;
    CBattleFactionInfo& operator=(const CBattleFactionInfo&) = delete;

    // Builds a faction and registers it (replacing one of the same id).
    static CBattleFactionInfo* Create(CBattleInfo& battle, int id);

    // ---- IBattleObject and IBuffableObject ----
    std::size_t GetMemorySize() const override { return sizeof(*this) + m_args.SpaceUsedLong(); }
    void Refresh() override {}
    int GetId() const override { return m_id; }
    int GetObjType() const override { return kObjFaction; }
    int GetFactionId() const override { return m_id; }
    CBattleAreaInfo* GetArea() override { return nullptr; }
    int GetBuffObjType() const override { return 10; }
    CBattleInfo& GetBattle() const override { return m_battle; }

    void LoadFromArgs(const Game::ProtoBuf::BattleFactionArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleFactionArgs* args) const;
    // The second-phase set-up of play.
    void EnsureInited() {}

    int GetOrderIndex() const { return m_orderIndex; }
    void SetOrderIndex(int index) { m_orderIndex = index; }
    int GetGroupId() const { return m_args.groupid(); }
    bool IsPlayer() const { return m_args.isplayer(); }
    void SetPlayer(bool player) { m_args.set_isplayer(player); }
    int GetCountryId() const { return m_args.countryid(); }
    void SetCountryId(int country) { m_args.set_countryid(country); }
    int GetTroopExtraLevel() const { return m_args.troopextralevel(); }
    // The troop levels the faction's buff results grant (none yet).
    int GetExtraTroopLevel() const { return 0; }
    int GetExtraTroopIdLevel(int /*troopId*/) const { return 0; }
    int GetExtraTroopTypeLevel(int /*troopType*/) const { return 0; }
    // Factions of another group are enemies.
    bool IsEnemyOf(const CBattleFactionInfo& other) const;
    // The head of the faction's group of vassals (the faction itself while it serves none).
    CBattleFactionInfo* GetMasterFaction() { return this; }
    // The faction's areas, in the battle's list order.
    void GetAreas(std::vector<CBattleAreaInfo*>& out) const;
    const Game::ProtoBuf::BattleFactionArgs& GetArgs() const { return m_args; }
};
