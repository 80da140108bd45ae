#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "agent/AIBTCodeTable.h"
#include "bt/IBTInputHandler.h"

class AIBTAgentFaction;
class AIBTAgentUnit;
class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleLegionInfo;
struct AIBTContext;
struct STroopSetting;

// What a computer faction's trees read: "rm" the unspent share of a budget
// node, "wm" candidate lists kept here and pointed to from the agent's
// working memory, "bb" numbers and facts kept in the agent's blackboard. A
// value is computed once per tick of the agent. One instance serves every
// faction agent.
class AIBTFactionInputHandler : public IBTInputHandler {
public:
    static constexpr int kListCount = 28;
    using TUnitPowers = std::vector<std::pair<AIBTAgentUnit*, float>>;

private:
    std::array<std::vector<CBattleAreaInfo*>, kListCount> m_lists;
    TUnitPowers m_unitPowers;
    std::vector<CBattleLegionInfo*> m_soldierLegions;
    std::vector<CBattleAreaInfo*> m_freeBuildings;

    // A row's reader: the value of the code, computed or kept this tick.
    using SReadRow =
        SAIBTCodeRow<float (*)(AIBTFactionInputHandler& self, AIBTContext& context, int32_t code)>;
    static const SReadRow kBudgets[];
    static const SReadRow kLists[];
    static const SReadRow kFacts[];
    static const SReadRow* FindRow(int32_t category, int32_t code);

    static float ReadBudget(AIBTFactionInputHandler& self, AIBTContext& context, int32_t code);
    // List 1..28 of the code, filled unless kept this tick; its size.
    static float ReadListOfCode(AIBTFactionInputHandler& self, AIBTContext& context, int32_t code);
    // The listed share of list code - 39, kept under the code.
    static float ReadListShare(AIBTFactionInputHandler& self, AIBTContext& context, int32_t code);
    static float ReadFreeGenerals(AIBTFactionInputHandler& self, AIBTContext& context, int32_t code);
    float CollectUnitPowers(AIBTAgentFaction& agent);
    // List n of the facility type's upgrades; the listed share of those considered.
    float CollectUpgradeCandidates(AIBTContext& context, int type, std::vector<CBattleAreaInfo*>& list);
    float CollectRecruitCandidates(AIBTContext& context, int kind, std::vector<CBattleAreaInfo*>& list);
    // Fills list n (an upgrade or recruit list) unless kept this tick and
    // keeps its ratio under the blackboard key; answers the ratio, -1 for a
    // list not written yet.
    float ReadCandidates(AIBTContext& context, int list, int type, bool recruit, int ratioKey);
    // Where the faction could put a barracks with a facility of the type (21..25), or a tower (26).
    float CollectBarracksCandidates(AIBTContext& context, int type, std::vector<CBattleAreaInfo*>& list);
    float CollectTowerCandidates(AIBTContext& context, std::vector<CBattleAreaInfo*>& list);
    // Fills building list 12..16 or 22 and keeps its ratio, as ReadCandidates.
    float ReadBuildCandidates(AIBTContext& context, int list, int ratioKey);
    void FindFreeGenerals(AIBTContext& context, CBattleFactionInfo& faction);

public:
    float GetValue(int32_t category, int32_t code, BTContext& context) override;
    // The name the domain file gives the input; null for one it does not read.
    static const char* InputName(int32_t category, int32_t code);
    // Empties every list.
    void ResetCache() override;

    // Preference K of the agent's profile; `absent` when it has no entry with that key.
    static float Preference(const AIBTAgentFaction& agent, int32_t key, float absent = 1.0f);
    static bool HasEnemyOnOwnArea(const CBattleFactionInfo& faction);
    // The kind a troop recruits as: TypeB when RateA < RateB, else TypeA.
    static int RecruitKind(const STroopSetting& troop);

    const TUnitPowers& GetUnitPowers() const { return m_unitPowers; }
    const std::vector<CBattleLegionInfo*>& GetSoldierLegions() const { return m_soldierLegions; }
    const std::vector<CBattleAreaInfo*>& GetFreeBuildings() const { return m_freeBuildings; }
    // List n (1..28); null outside.
    const std::vector<CBattleAreaInfo*>* GetList(int n) const;
};
