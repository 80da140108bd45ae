#pragma once

#include <cstdint>
#include <vector>

#include "agent/AIBTCodeTable.h"
#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"

class AIBTAgentFaction;
class AIBTAgentGroup;
class CBattleAreaInfo;
class CBattleInfo;
struct AIBTContext;

// What a group's tree reads: its state and whether members are done.
class AIBTGroupInputHandler : public IBTInputHandler {
public:
    float GetValue(int32_t category, int32_t code, BTContext& context) override;
    void ResetCache() override {}
    // The name the domain file gives the input; null for one it does not read.
    static const char* InputName(int32_t category, int32_t code);
};

// What a group's tree does: turn its goal into member tasks, tick the
// members one at a time, judge the goal and end its turn.
class AIBTGroupOutputHandler : public IBTOutputHandler {
    using SActionRow = SAIBTCodeRow<EBTStatus (*)(AIBTGroupOutputHandler& self, AIBTContext& context)>;
    static const SActionRow kActions[];

    EBTStatus RunMembers(AIBTContext& context);
    void Plan(AIBTContext& context);
    void RefreshDefaultGroup(AIBTAgentGroup& group);
    void CollectTakeCandidates(AIBTContext& context, bool take);
    void CollectDefeatCandidates(AIBTContext& context);
    void Assign(AIBTContext& context);
    void Check(AIBTContext& context);

public:
    EBTStatus Execute(int32_t code, BTContext& context) override;
    void Reset() override {}
    // The name the domain file gives the action; null for one it does not do.
    static const char* ActionName(int32_t code);

    // The areas within the steps of the area over the AI's graph, every step
    // costing 1, the start included; false when none.
    static bool CollectAreasInRange(CBattleInfo& battle, CBattleAreaInfo& area, int steps,
                                    std::vector<CBattleAreaInfo*>& out);
};
