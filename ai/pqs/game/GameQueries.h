/*
 * Declares the leaf classes of the game's queries together with the parameter structs they read.
 * Each class passes itself and its item or value type to a base template and supplies a Run with
 * matching types, plus a static RegisterParameters where it takes parameters. Functions give one
 * value, generators fill an item list, and evaluators rate or discard the items through result
 * lists that run parallel to it. Two macros stamp out the classes that differ in name only, so a
 * change to a macro reaches all the classes made with it.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "pqs/PQSEvaluatorBase.h"
#include "pqs/PQSFunctionBase.h"
#include "pqs/PQSGeneratorBase.h"

// Forward declarations are enough here, because areas and legions are handled only through
// pointers and the domain through a reference.
class AIBTDomain;
class CBattleAreaInfo;
class CBattleLegionInfo;

// The game's query functions, generators and evaluators that the behaviour
// trees name. Generators mostly take the lists the agents' input handlers
// keep in working memory for the tick.

using TAreaItems = PQSItemList<CBattleAreaInfo*>;
using TLegionItems = PQSItemList<CBattleLegionInfo*>;
using TResults = PQSItemList<SEvaluateResult>;

// The area the agent's legion stands on; null without one.
class CFunction_GetUnitAgentLocation final
    : public PQSFunctionBase<CFunction_GetUnitAgentLocation, CBattleAreaInfo*, EPQSLeafFunctionKind::Context> {
public:
    using PQSFunctionBase::PQSFunctionBase;
    void Run(SPQSContext& context, CBattleAreaInfo*& value) const;
};

// The faction's general to be assigned next (working-memory 30), 0 when unset.
class CFunction_GetCurrentAssignableGeneral final
    : public PQSFunctionBase<CFunction_GetCurrentAssignableGeneral, int32_t, EPQSLeafFunctionKind::Context> {
public:
    using PQSFunctionBase::PQSFunctionBase;
    void Run(SPQSContext& context, int32_t& value) const;
};

// Shared by the three generators made by the macro below. The pointer may be null, and the
// generators that use it check for that.
struct SPQSUnitPositionParams {
    CBattleAreaInfo* unitPosition;
};

// The number selects a case in the evaluator's rating code, and its meaning differs between
// evaluators: type 10 is strength for skill targets but closeness to the goal for reachable areas.
// A number without a case rates 0.
struct SPQSEvalTypeParams {
    int32_t evalType;
};

// The last base argument is false here, where parameters are registered, and true for the two
// generators below that have none. The class body ends without a semicolon, so each use supplies
// it.
#define MF_PQS_UNIT_POSITION_GENERATOR(Name)                                                       \
    class Name final : public PQSGeneratorBase<Name, CBattleAreaInfo*, false> {                    \
    public:                                                                                        \
        using Params = SPQSUnitPositionParams;                                                     \
        using PQSGeneratorBase::PQSGeneratorBase;                                                  \
        static void RegisterParameters(IPQSInputParameterRegistry& registry);                      \
        int32_t Run(SPQSContext& context, const Params& params, TAreaItems& items) const;          \
    }

MF_PQS_UNIT_POSITION_GENERATOR(CGenerator_TargetsCanUseSkill);
MF_PQS_UNIT_POSITION_GENERATOR(CGenerator_TargetsCanReach);
MF_PQS_UNIT_POSITION_GENERATOR(CGenerator_TargetsCanAttack);

#undef MF_PQS_UNIT_POSITION_GENERATOR

// Takes no parameters, so Params is empty and there is no RegisterParameters.
class CGenerator_UnitsWithoutGeneral final : public PQSGeneratorBase<CGenerator_UnitsWithoutGeneral, CBattleLegionInfo*, true> {
public:
    struct Params {};
    using PQSGeneratorBase::PQSGeneratorBase;
    int32_t Run(SPQSContext& context, const Params& params, TLegionItems& items) const;
};

class CGenerator_BuildingsWithoutUnit final : public PQSGeneratorBase<CGenerator_BuildingsWithoutUnit, CBattleAreaInfo*, true> {
public:
    struct Params {};
    using PQSGeneratorBase::PQSGeneratorBase;
    int32_t Run(SPQSContext& context, const Params& params, TAreaItems& items) const;
};

// Discards candidates by their running totals (the evaluators before it).
class CEvaluator_TrimArea final : public PQSEvaluatorBase<CEvaluator_TrimArea, CBattleAreaInfo*, false> {
public:
    // Chooses which end of the score range goes, from 1 to 6; other values discard nothing.
    struct Params {
        int32_t trimType;
    };
    using PQSEvaluatorBase::PQSEvaluatorBase;
    static void RegisterParameters(IPQSInputParameterRegistry& registry);
    // Works on results, which holds the running scores, and leaves raw alone. Placed before other
    // evaluators, it would see only the scores gathered so far.
    int32_t Run(SPQSContext& context, const Params& params, const TAreaItems& items, TResults& results,
                TResults& raw) const;
};

// The generated Run bodies are in the evaluators' source file, while RegisterParameters is defined
// next to the generators.
#define MF_PQS_AREA_EVALUATOR(Name)                                                                \
    class Name final : public PQSEvaluatorBase<Name, CBattleAreaInfo*, false> {                    \
    public:                                                                                        \
        using Params = SPQSEvalTypeParams;                                                         \
        using PQSEvaluatorBase::PQSEvaluatorBase;                                                  \
        static void RegisterParameters(IPQSInputParameterRegistry& registry);                      \
        int32_t Run(SPQSContext& context, const Params& params, const TAreaItems& items,           \
                    TResults& results, TResults& raw) const;                                       \
    }

MF_PQS_AREA_EVALUATOR(CEvaluator_SkillTargetArea);
MF_PQS_AREA_EVALUATOR(CEvaluator_ReachableArea);
MF_PQS_AREA_EVALUATOR(CEvaluator_AttackableTargetArea);

#undef MF_PQS_AREA_EVALUATOR

// Unlike the area evaluators it rates legions, so it can only follow a generator of legions.
class CEvaluator_AssignableTargetLegion final
    : public PQSEvaluatorBase<CEvaluator_AssignableTargetLegion, CBattleLegionInfo*, false> {
public:
    struct Params {
        int32_t evalType;
        int32_t generalId;
    };
    // The offsets are passed to the registry as numbers, so the layout matters: evalType takes the
    // first four bytes and generalId must start right after it.
    static_assert(offsetof(Params, generalId) == 4);
    using PQSEvaluatorBase::PQSEvaluatorBase;
    static void RegisterParameters(IPQSInputParameterRegistry& registry);
    int32_t Run(SPQSContext& context, const Params& params, const TLegionItems& items, TResults& results,
                TResults& raw) const;
};

// Has no evalType because it makes a single test: whether the area's city is the one the general
// joins.
class CEvaluator_AssignableTargetBuilding final
    : public PQSEvaluatorBase<CEvaluator_AssignableTargetBuilding, CBattleAreaInfo*, false> {
public:
    struct Params {
        int32_t generalId;
    };
    using PQSEvaluatorBase::PQSEvaluatorBase;
    static void RegisterParameters(IPQSInputParameterRegistry& registry);
    int32_t Run(SPQSContext& context, const Params& params, const TAreaItems& items, TResults& results,
                TResults& raw) const;
};

// Registers the game's thirteen context functions, generators and evaluators.
void RegisterGameQueryFactories(AIBTDomain& domain);
