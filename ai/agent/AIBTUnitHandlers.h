#pragma once

#include <cstdint>
#include <vector>

#include "agent/AIBTCodeTable.h"
#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"

class AIBTAgentUnit;
class CBattleAreaInfo;
class CBattleLegionInfo;
struct AIBTContext;

// What a legion's tree reads: its task, its target area and where it can go.
// The lists are shared by every unit and valid for the tick that filled them.
class AIBTUnitInputHandler : public IBTInputHandler {
    using AreaList = std::vector<CBattleAreaInfo*>;
    // A list the handler keeps and how it is collected.
    struct SListSource {
        AreaList AIBTUnitInputHandler::*list;
        void (AIBTUnitInputHandler::*collect)(AIBTAgentUnit& unit);
    };
    struct SFacts;
    using FactReader = float (*)(SFacts& facts);
    using SListRow = SAIBTCodeRow<SListSource>;
    using SFactRow = SAIBTCodeRow<FactReader>;
    static const SListRow kLists[];
    static const SFactRow kFacts[];

    std::vector<CBattleAreaInfo*> m_threats;
    std::vector<CBattleAreaInfo*> m_attackTargets;
    std::vector<CBattleAreaInfo*> m_marchAreas;
    std::vector<CBattleAreaInfo*> m_skillTargets;

    float ReadList(int32_t code, AIBTContext& context);
    float ReadFact(int32_t code, AIBTContext& context);

public:
    float GetValue(int32_t category, int32_t code, BTContext& context) override;
    void ResetCache() override;
    void CollectThreats(AIBTAgentUnit& unit);
    void CollectMarchAreas(AIBTAgentUnit& unit);
    void CollectAttackTargets(AIBTAgentUnit& unit);
    void CollectSkillTargets(AIBTAgentUnit& unit);
    // The name the domain file gives the input; null for one it does not read.
    static const char* InputName(int32_t category, int32_t code);
};

// What a legion's tree does: check and aim its task, plan its path and
// step, march, stand by and finish its turn.
class AIBTUnitOutputHandler : public IBTOutputHandler {
    using SActionRow = SAIBTCodeRow<EBTStatus (*)(AIBTUnitOutputHandler& self, AIBTContext& context)>;
    static const SActionRow kActions[];

    std::vector<CBattleAreaInfo*> m_path;
    CBattleAreaInfo* m_step = nullptr;

    void CheckTask(AIBTContext& context);
    void ResolveTarget(AIBTAgentUnit& unit);
    void DropTask(AIBTAgentUnit& unit);
    EBTStatus MarchToBest(AIBTContext& context);
    EBTStatus MarchToTarget(AIBTContext& context);
    EBTStatus FaceNearestThreat(AIBTContext& context);
    EBTStatus PlanPath(AIBTContext& context);
    EBTStatus ChooseStep(AIBTContext& context);
    EBTStatus StandBy(AIBTContext& context);
    EBTStatus AttackTarget(AIBTContext& context);
    EBTStatus AttackScoredPick(AIBTContext& context, int32_t key);
    EBTStatus CastAtBest(AIBTContext& context);
    EBTStatus Attack(AIBTContext& context, CBattleAreaInfo& target, const CBattleAreaInfo& recorded);
    // Whether the legion is strong enough to strike the legion on the target
    // (always, with no legion there).
    static bool HasTheOdds(const CBattleLegionInfo& legion, const CBattleAreaInfo& target);
    // Counts the strike on the target; false once strikes in a row have left
    // it about as strong (the unit then gives the area up for a while).
    static bool KeepsStriking(AIBTAgentUnit& unit, const CBattleAreaInfo& target);
    // Leaves the target alone for a few rounds; the group hands the unit another task.
    static void GiveUp(AIBTAgentUnit& unit, const CBattleAreaInfo& target);
    EBTStatus March(AIBTContext& context, CBattleAreaInfo& destination);
    static void RecordMove(AIBTContext& context, const CBattleLegionInfo& legion,
                           const CBattleAreaInfo& area);

public:
    EBTStatus Execute(int32_t code, BTContext& context) override;
    // The name the domain file gives the action; null for one it does not do.
    static const char* ActionName(int32_t code);
    void Reset() override {
        m_path.clear();
        m_step = nullptr;
    }
};
