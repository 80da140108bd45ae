#pragma once

#include <memory>
#include <string>
#include <vector>

#include "buff/IBuffableObject.h"
#include "model/CBattleInitableInfo.h"
#include "model/CBattleOffsetableInfo.h"
#include "model/IBattleObject.h"

namespace Game::ProtoBuf {
class BattleBuildingArgs;
}

class CBattleGridInfo;
class CBattleInfo;
class CBattleLegionInfo;
class IBattleDisplay;
struct SFacilitySetting;
struct STerrainSetting;
struct STerrainTypeSetting;

// A building standing on one cell: its terrain row (which names its type), its
// facilities (at most one per facility type), its strength and how strength
// is lost, repaired and shared under a protector, its troop list, the values
// the computer player reads and the guard mode that binds the legion on its
// area. The battle's building registry owns it; it owns its display. Its buff
// face answers the building keys itself and hands every other record, its
// targets and boosts to its area. Main thread only.
class CBattleBuildingInfo final : public CBattleInitableInfo,
                                  public CBattleOffsetableInfo,
                                  public IBattleObject,
                                  public IBuffableObject {
public:
    // The facility types that carry the building's level: 10, 19 and 21..34.
    static bool IsLevelFacilityType(int type) {
        return type == 10 || type == 19 || (type >= 21 && type <= 34);
    }

    // One slot of the facility map; a null row is an emptied slot, which counts
    // as no facility anywhere.
    struct SFacilitySlot {
        int Type = 0;
        const SFacilitySetting* Row = nullptr;
    };

private:
    CBattleInfo& m_battle;
    CBattleGridInfo& m_cell;
    std::unique_ptr<IBattleDisplay> m_display;
    const STerrainSetting* m_terrain = nullptr;

    // ---- Record values ----
    int m_titleId = 0;
    std::vector<int> m_troopIds;
    std::vector<int> m_hostFacilityTypes;
    int m_maxLevel = 0;
    int m_aiOrder = 0;
    int m_aiInterest = 0;
    int m_aiAttitude = 0;
    int m_aiStrategy = 0;
    int m_warningRange = 0;
    int m_defStrengthPercent = 100;
    int m_curStrengthPercent = 100;
    CBattleAreaInfo* m_targetArea = nullptr;
    int m_targetLegionId = 0;
    int m_emergentLevel = 0;
    int m_strength = 0;
    // In the order the slots were first filled; a slot keeps its place when replaced.
    std::vector<SFacilitySlot> m_facilities;

    // ---- Buff-produced values (ResetBuffState restores these) ----
    int m_sufferedDamagePercent = 100;
    int m_strengthRecoveryPercent = 0;
    int m_extraStrengthPercent = 0;
    int m_propsBackup[3] = {100, 0, 0};

    SFacilitySlot* FindSlot(int type);
    const SFacilitySetting* FindFacilityRow(int id) const;
    // The sum of the facilities' Strength times DefStrengthPercent, before the division.
    int64_t GetScaledFacilityStrength() const;
    void CreateGarrison();

public:
    CBattleBuildingInfo(CBattleInfo& battle, CBattleGridInfo& cell);
    ~CBattleBuildingInfo() override;
    CBattleBuildingInfo(const CBattleBuildingInfo&) = delete;
    CBattleBuildingInfo& operator=(const CBattleBuildingInfo&) = delete;

    // Builds a building on the cell and registers it (replacing the cell's).
    static CBattleBuildingInfo* Create(CBattleInfo& battle, CBattleGridInfo& cell);

    // ---- Set-up ----
    // Owned facilities, the starting strength and the garrison of the type.
    void OnInit() override;

    // ---- IBattleObject and IBuffableObject ----
    std::size_t GetMemorySize() const override;
    void Refresh() override;
    // The id of the building's area (a building has none of its own); 0 without one.
    int GetId() const override;
    int GetObjType() const override { return kObjBuilding; }
    int GetFactionId() const override;
    CBattleAreaInfo* GetArea() override;
    CBattleInfo& GetBattle() const override { return m_battle; }
    const IBuffGeneral* GetGeneral() const override;
    void ResetBuffState() override;
    void CollectBuffTargets(const SBuffSetting& setting, IBuffableObject* reference, TObjects& out) override;
    bool CheckCondition(const SBuffCondition& condition) override;
    bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) override;
    SBuffCondition BoostCondition(const SBuffCondition& condition, IBuffableObject* other) override;
    SBuffResult BoostResult(const SBuffResult& result, IBuffableObject* other) override;
    void CollectActiveBuffs(TSettings& out) override;

    // ---- Records ----
    void LoadFromArgs(const Game::ProtoBuf::BattleBuildingArgs& args);
    // Fills an empty record; values equal to their defaults are left out.
    void SaveToArgs(Game::ProtoBuf::BattleBuildingArgs* args) const;

    // ---- Terrain and type ----
    CBattleGridInfo& GetCell() const { return m_cell; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }
    const STerrainSetting* GetTerrainSetting() const { return m_terrain; }
    // The building's type; null without one.
    const STerrainTypeSetting* GetSetting() const;
    // Through the type-id patches; the cell and its area refresh.
    void SetTerrain(int terrainId);
    // To the terrain row's NextId; the new type's owned facilities replace
    // lower levels of their types. False when there is no next stage.
    bool UpgradeBuildingType();

    // ---- Facilities ----
    const std::vector<SFacilitySlot>& GetFacilitySlots() const { return m_facilities; }
    // The rows in map order, emptied slots left out.
    void GetFacilities(std::vector<const SFacilitySetting*>& out) const;
    // Null for none (or an emptied slot).
    const SFacilitySetting* FindFacilityOfType(int type) const;
    // Enters the row unless its type has a slot already; false then.
    bool AddFacility(const SFacilitySetting& row);
    // Puts the row into its type's slot, replacing what was there.
    void InstallFacility(const SFacilitySetting& row);
    // The facility that carries the building's level; null without a type setting.
    const SFacilitySetting* GetLevelFacility() const;
    // Every facility outside the level types falls back to its type's level-0 row.
    void ResetUpgradedFacilities();

    // ---- Troops ----
    const std::vector<int>& GetTroopIds() const { return m_troopIds; }
    // Ascending, without repeats.
    const std::vector<int>& GetHostFacilityTypes() const { return m_hostFacilityTypes; }
    // Troop ids joined by "+"; also rebuilds the host facility types.
    void SetTroopIds(const std::string& text);

    // ---- Strength ----
    int GetStrength() const { return m_strength; }
    // Through the area's protector: every building it protects takes the value.
    void SetStrength(int value);
    // Within 0..the base maximum.
    void SetOwnStrength(int value);
    // The facilities' strength times DefStrengthPercent / 100.
    int GetBaseMaxStrength() const;
    // The base maximum raised by ExtraStrengthPercent.
    int GetMaxStrength() const;
    // Strength over the base maximum, 0.01..1; 0 for no strength or no base.
    float GetStrengthRatio() const;
    int GetDefStrengthPercent() const { return m_defStrengthPercent; }
    // An initialised building keeps its strength in proportion.
    void SetDefStrengthPercent(int percent);
    int GetCurStrengthPercent() const { return m_curStrengthPercent; }
    void SetCurStrengthPercent(int percent) { m_curStrengthPercent = percent; }
    bool HasNoAdjacentEnemy();
    void RecoverStrength();
    // The round's repair, shared by the buildings under one protector.
    void RepairStrength();

    // ---- Guard mode and the computer player's values ----
    int GetAIOrder() const { return m_aiOrder; }
    // Stores the mode and binds or frees the legion on the area.
    void SetGarrisonMode(int mode);
    // Binds the legion to guard the area while the order is 1, frees one it bound otherwise.
    void ApplyAIOrder(CBattleLegionInfo& legion);
    int GetAIInterest() const { return m_aiInterest; }
    int GetAIAttitude() const { return m_aiAttitude; }
    int GetAIStrategy() const { return m_aiStrategy; }
    int GetWarningRange() const { return m_warningRange; }
    CBattleAreaInfo* GetTargetArea() const { return m_targetArea; }
    int GetTargetLegionId() const { return m_targetLegionId; }

    // ---- Kept values ----
    int GetTitleId() const { return m_titleId; }
    int GetMaxLevel() const { return m_maxLevel; }
    void SetMaxLevel(int level) { m_maxLevel = level; }
    int GetEmergentLevel() const { return m_emergentLevel; }

    // ---- Buff-produced values ----
    int GetSufferedDamagePercent() const { return m_sufferedDamagePercent; }
    int GetStrengthRecoveryPercent() const { return m_strengthRecoveryPercent; }
    int GetExtraStrengthPercent() const { return m_extraStrengthPercent; }
    void SnapshotProps();
    void RestoreProps();
    std::string GetDebugText();
};
