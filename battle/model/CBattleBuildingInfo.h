#pragma once

#include <string>
#include <vector>

#include "Game.pb.h"
#include "buff/IBuffableObject.h"
#include "model/IBattleObject.h"

class CBattleGridInfo;
class CBattleInfo;
struct SFacilitySetting;
struct STerrainSetting;
struct STerrainTypeSetting;

// A building standing on one cell: its terrain setting (which gives its type),
// its facilities and its strength values. The building rules read and change
// its record; this class holds the record, the terrain and the cell link.
class CBattleBuildingInfo final : public IBattleObject, public IBuffableObject {
    CBattleInfo& m_battle;
    CBattleGridInfo& m_cell;
    const STerrainSetting* m_terrain = nullptr;
    Game::ProtoBuf::BattleBuildingArgs m_args;
    // The three property values buffs write, and their snapshot.
    int m_sufferedDamagePercent = 100;
    int m_strengthRecoveryPercent = 0;
    int m_extraStrengthPercent = 0;
    int m_propsBackup[3] = {100, 0, 0};

public:
    CBattleBuildingInfo(CBattleInfo& battle, CBattleGridInfo& cell);
    ~CBattleBuildingInfo();
    CBattleBuildingInfo(const CBattleBuildingInfo&) = delete;
    CBattleBuildingInfo& operator=(const CBattleBuildingInfo&) = delete;

    // Builds a building on the cell and registers it (replacing the cell's).
    static CBattleBuildingInfo* Create(CBattleInfo& battle, CBattleGridInfo& cell);

    // ---- IBattleObject and IBuffableObject ----
    std::size_t GetMemorySize() const override { return sizeof(*this) + m_args.SpaceUsedLong(); }
    void Refresh() override {}
    int GetId() const override;
    int GetObjType() const override { return kObjBuilding; }
    int GetFactionId() const override;
    CBattleAreaInfo* GetArea() override;
    CBattleInfo& GetBattle() const override { return m_battle; }
    void ResetBuffState() override;
    const IBuffGeneral* GetGeneral() const override;

    void LoadFromArgs(const Game::ProtoBuf::BattleBuildingArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleBuildingArgs* args) const;
    // The second-phase set-up of play.
    void EnsureInited() {}

    CBattleGridInfo& GetCell() const { return m_cell; }
    const STerrainSetting* GetTerrainSetting() const { return m_terrain; }
    // The building's type; null without one.
    const STerrainTypeSetting* GetSetting() const;
    // Through the type-id patches; the cell and its area refresh.
    void SetTerrain(int terrainId);
    // The facility rows of the building, in record order (unknown ids skipped).
    void GetFacilities(std::vector<const SFacilitySetting*>& out) const;
    // The first facility of the type; null for none.
    const SFacilitySetting* FindFacilityOfType(int type) const;
    void AddFacilityId(int facilityId) { m_args.add_facilityids(facilityId); }

    bool IsInited() const { return m_args.inited(); }
    int GetStrength() const { return m_args.strength(); }
    void SetStrength(int strength) { m_args.set_strength(strength); }
    int GetDefStrengthPercent() const { return m_args.defstrengthpercent(); }
    // An initialised building keeps its strength in proportion.
    void SetDefStrengthPercent(int percent);
    int GetCurStrengthPercent() const { return m_args.curstrengthpercent(); }
    void SetCurStrengthPercent(int percent) { m_args.set_curstrengthpercent(percent); }
    const Game::ProtoBuf::BattleBuildingArgs& GetArgs() const { return m_args; }

    // ---- Buff-produced values ----
    int GetSufferedDamagePercent() const { return m_sufferedDamagePercent; }
    int GetStrengthRecoveryPercent() const { return m_strengthRecoveryPercent; }
    int GetExtraStrengthPercent() const { return m_extraStrengthPercent; }
    void SnapshotProps();
    void RestoreProps();
    std::string GetDebugText();
};
