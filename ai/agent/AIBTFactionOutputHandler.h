#pragma once

#include <cstdint>
#include <vector>

#include "agent/AIBTCodeTable.h"
#include "bt/IBTOutputHandler.h"

class AIBTAgentFaction;
class AIBTAgentGroup;
class CBattleAreaInfo;
class CBattleFactionInfo;
struct AIBTContext;
struct SAIGoal;
struct STerrainTypeSetting;

// What a computer faction's trees do: plan and size goals, hand units to
// group agents and tick them, choose the faction to fight and end the turn.
// One instance serves every faction agent.
class AIBTFactionOutputHandler : public IBTOutputHandler {
    using SActionRow = SAIBTCodeRow<EBTStatus (*)(AIBTFactionOutputHandler& self, AIBTContext& context)>;
    static const SActionRow kActions[];

    // Every primary area of the battle, in area order; filled by the first
    // choice of a target faction.
    std::vector<CBattleAreaInfo*> m_primaryAreas;

    void PlanGoals(AIBTContext& context);
    void SizeGoals(AIBTContext& context);
    void ReconcileGroups(AIBTAgentFaction& agent);
    void AssignUnits(AIBTContext& context);
    void FillDefaultGroup(AIBTAgentFaction& agent);
    void SupplyGroups(AIBTContext& context);
    EBTStatus RunGroups(AIBTContext& context);
    void ResetGroups(AIBTAgentFaction& agent);
    void UpdateTargetFaction(AIBTContext& context);
    EBTStatus EndTurn(AIBTContext& context);
    // The candidate list n of the faction inputs, filled this tick; null when
    // missing or empty.
    const std::vector<CBattleAreaInfo*>* ReadList(AIBTContext& context, int list);
    EBTStatus UpgradeFacility(AIBTContext& context, int type, const char* node);
    EBTStatus RecruitLegion(AIBTContext& context, int kind, const char* node);
    EBTStatus PlaceGeneral(AIBTContext& context, bool join);
    EBTStatus BuildBarracks(AIBTContext& context, int type, const char* node);
    EBTStatus BuildTower(AIBTContext& context);
    // Pushes the building of the kind on a free area of the city and spends its price.
    EBTStatus PushBuilding(AIBTContext& context, CBattleAreaInfo& city, const STerrainTypeSetting& kind,
                           const char* node);
    EBTStatus ManageProvince(AIBTContext& context);
    EBTStatus ApplyTactic(AIBTContext& context);

    float GetGroupPower(AIBTContext& context, const AIBTAgentGroup& group) const;
    CBattleAreaInfo* GetFactionCentralArea(const CBattleFactionInfo& faction) const;

public:
    EBTStatus Execute(int32_t code, BTContext& context) override;
    // The name the domain file gives the action; null for one it does not do.
    static const char* ActionName(int32_t code);
    // Empties the primary-area list.
    void Reset() override { m_primaryAreas.clear(); }

    const std::vector<CBattleAreaInfo*>& GetPrimaryAreas() const { return m_primaryAreas; }
    // The target a vassal under orders fights, else the faction's own.
    static CBattleFactionInfo* GetTargetFaction(const CBattleFactionInfo& faction);
    // The summed power of the faction's legions.
    static int GetFactionLegionPower(const CBattleFactionInfo& faction);
};
