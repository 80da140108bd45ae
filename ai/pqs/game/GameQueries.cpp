/*
 * Feeds candidates into the queries of the behaviour trees and makes the query classes known to
 * the domain. The two functions read a single value from the agent or its working memory. The
 * generators append areas or legions to the item list, mostly by way of ListOf, which may ask the
 * agent's input handler to fill a working-memory key before reading it. The evaluators' parameters
 * are registered here too, and CEvaluator_TrimArea runs here because it works on scores alone.
 * Missing context or an unset key means no candidates or a default value, and the generators still
 * return kPQSDone.
 */
#include "pqs/game/GameQueries.h"

#include <type_traits>
#include <vector>

#include "agent/AIBTAgent.h"
#include "agent/AIBTContext.h"
#include "bt/IBTInputHandler.h"
#include "domain/AIBTDomain.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "pqs/PQSFactories.h"
#include "pqs/game/PQSLegionRules.h"

namespace {

constexpr int32_t kCategoryList = 2;
// Working-memory keys of the lists the generators take.
constexpr int32_t kAssignableGeneral = 30;
constexpr int32_t kLegionsWithoutGeneral = 31;
constexpr int32_t kBuildingsWithoutUnit = 33;
constexpr int32_t kAttackTargets = 201;
constexpr int32_t kMarchAreas = 202;
constexpr int32_t kSkillTargets = 203;

// The list under key, asking the input handler first when `ask` and unset;
// null while unset.
template <class T>
const std::vector<T>* ListOf(SPQSContext& context, int32_t key, bool ask) {
    AIBTContext* ai = context.btContext;
    if (ai == nullptr || ai->workingMemory == nullptr) return nullptr;
    // The handler is asked only while the key is unset, so a list that is already stored gets
    // reused instead of being requested again. Nothing is taken from the call itself: what counts
    // is what the key holds afterwards, which the read below picks up.
    if (ask && ai->workingMemory->Get(key).type == SAIValue::kUnset && ai->inputHandler != nullptr) {
        ai->inputHandler->GetValue(kCategoryList, key, *ai);
    }
    // Only a list of this kind: a query may have put its own result under the key.
    const int32_t kind = std::is_same_v<T, CBattleLegionInfo*> ? SAIValue::kLegionList : SAIValue::kAreaList;
    // The cast relies on kind following T: legion pointers select kLegionList and any other T
    // selects kAreaList. A third item type would need its own kind here, or its list would be read
    // as areas.
    return static_cast<const std::vector<T>*>(ai->workingMemory->GetPointer(key, kind));
}

// Appends without clearing, so a generator may put items in first. A null list adds nothing, while
// null entries and duplicates are copied as they are. Only pointers are copied; the items do not
// own what they point to.
template <class T>
void AddAll(const std::vector<T>* list, PQSItemList<T>& items) {
    if (list == nullptr) return;
    for (T item : *list) items.GetItems().push_back(item);
}

// The offset is taken in SPQSUnitPositionParams, so this helper fits only generators whose Params
// is that struct.
void RegisterUnitPosition(IPQSInputParameterRegistry& registry) {
    registry.Register("unitPosition", "UNTP", PQSTypeOf<CBattleAreaInfo*>(),
                      offsetof(SPQSUnitPositionParams, unitPosition), "unit position");
}

// Fits only evaluators whose Params is SPQSEvalTypeParams, because the offset is taken in that
// struct.
void RegisterEvalType(IPQSInputParameterRegistry& registry) {
    registry.Register("EvalType", "EVTP", PQSTypeOf<int32_t>(), offsetof(SPQSEvalTypeParams, evalType),
                      "Evaluation Type");
}

}  // namespace

// ---- Functions ----

void CFunction_GetUnitAgentLocation::Run(SPQSContext& context, CBattleAreaInfo*& value) const {
    // Cleared first, so that each early exit and a failed cast leave null instead of whatever the
    // caller passed in.
    value = nullptr;
    if (context.btContext == nullptr || context.btContext->agent == nullptr) return;
    // An agent that is not a unit makes the dynamic_cast yield null, and the value then stays
    // null.
    const auto* unit = dynamic_cast<const AIBTAgentUnit*>(static_cast<AIBTAgent*>(context.btContext->agent));
    if (unit != nullptr && unit->GetLegion() != nullptr) value = unit->GetLegion()->GetAreaLink();
}

// Reads the key without asking the input handler, unlike ListOf with `ask` set. The result is
// therefore 0 until something has stored an integer there, and an entry of another type also gives
// 0.
void CFunction_GetCurrentAssignableGeneral::Run(SPQSContext& context, int32_t& value) const {
    value = 0;
    if (context.btContext == nullptr || context.btContext->workingMemory == nullptr) return;
    const SAIValue& entry = context.btContext->workingMemory->Get(kAssignableGeneral);
    if (entry.type == SAIValue::kInt) value = entry.payload.integer;
}

// ---- Generators ----

void CGenerator_TargetsCanUseSkill::RegisterParameters(IPQSInputParameterRegistry& registry) {
    RegisterUnitPosition(registry);
}

// Prefers a list already kept under kSkillTargets and works the targets out from the unit's
// position only when there is none. The handler is not asked for this key. A kept list that is
// empty still counts as an answer: it is not null, so the query ends with no candidates and
// nothing is recomputed.
int32_t CGenerator_TargetsCanUseSkill::Run(SPQSContext& context, const Params& params, TAreaItems& items) const {
    if (const auto* kept = ListOf<CBattleAreaInfo*>(context, kSkillTargets, false)) {
        AddAll(kept, items);
        return kPQSDone;
    }
    // The legion is taken from the given area, not from the agent, so the position must be one a
    // legion stands on.
    if (params.unitPosition == nullptr || params.unitPosition->GetLegion() == nullptr) return kPQSDone;
    const SSkillSetting* skill = PQSLegionRules::CastableSkill(*params.unitPosition->GetLegion());
    if (skill == nullptr) return kPQSDone;
    // A local list is enough, since AddAll copies the pointers out before it goes away. It is not
    // stored under kSkillTargets, so the next run computes it again.
    std::vector<CBattleAreaInfo*> targets;
    PQSLegionRules::SkillTargetAreas(*params.unitPosition, *skill, targets);
    AddAll(&targets, items);
    return kPQSDone;
}

void CGenerator_TargetsCanReach::RegisterParameters(IPQSInputParameterRegistry& registry) {
    RegisterUnitPosition(registry);
}

// Offers the unit's own position as the first candidate, so staying put competes with marching
// even when no march list exists. Nothing removes duplicates: if the list also holds that area, it
// is rated twice.
int32_t CGenerator_TargetsCanReach::Run(SPQSContext& context, const Params& params, TAreaItems& items) const {
    const auto* reachable = ListOf<CBattleAreaInfo*>(context, kMarchAreas, true);
    if (params.unitPosition != nullptr) items.GetItems().push_back(params.unitPosition);
    AddAll(reachable, items);
    return kPQSDone;
}

void CGenerator_TargetsCanAttack::RegisterParameters(IPQSInputParameterRegistry& registry) {
    RegisterUnitPosition(registry);
}

int32_t CGenerator_TargetsCanAttack::Run(SPQSContext& context, const Params& /*params*/, TAreaItems& items) const {
    AddAll(ListOf<CBattleAreaInfo*>(context, kAttackTargets, true), items);
    return kPQSDone;
}

int32_t CGenerator_UnitsWithoutGeneral::Run(SPQSContext& context, const Params& /*params*/,
                                            TLegionItems& items) const {
    AddAll(ListOf<CBattleLegionInfo*>(context, kLegionsWithoutGeneral, true), items);
    return kPQSDone;
}

int32_t CGenerator_BuildingsWithoutUnit::Run(SPQSContext& context, const Params& /*params*/, TAreaItems& items) const {
    AddAll(ListOf<CBattleAreaInfo*>(context, kBuildingsWithoutUnit, true), items);
    return kPQSDone;
}

// ---- Registration of the parameters of the evaluators ----

void CEvaluator_TrimArea::RegisterParameters(IPQSInputParameterRegistry& registry) {
    registry.Register("TrimType", "TRIM", PQSTypeOf<int32_t>(), offsetof(Params, trimType), "Trim Type");
}

void CEvaluator_SkillTargetArea::RegisterParameters(IPQSInputParameterRegistry& registry) { RegisterEvalType(registry); }

void CEvaluator_ReachableArea::RegisterParameters(IPQSInputParameterRegistry& registry) { RegisterEvalType(registry); }

void CEvaluator_AttackableTargetArea::RegisterParameters(IPQSInputParameterRegistry& registry) {
    RegisterEvalType(registry);
}

// Registers EvalType itself instead of calling RegisterEvalType, because its Params is a different
// struct and the offsets must come from that one.
void CEvaluator_AssignableTargetLegion::RegisterParameters(IPQSInputParameterRegistry& registry) {
    registry.Register("EvalType", "EVTP", PQSTypeOf<int32_t>(), offsetof(Params, evalType), "Evaluation Type");
    registry.Register("GeneralId", "GEID", PQSTypeOf<int32_t>(), offsetof(Params, generalId), "General Id");
}

void CEvaluator_AssignableTargetBuilding::RegisterParameters(IPQSInputParameterRegistry& registry) {
    registry.Register("GeneralId", "GEID", PQSTypeOf<int32_t>(), offsetof(Params, generalId), "General Id");
}

// Works in two passes: the first finds the extremes of the scores still in play, the second marks
// candidates against them. The extremes have to be final before anything is marked, or the outcome
// would depend on the order of the candidates.
int32_t CEvaluator_TrimArea::Run(SPQSContext& /*context*/, const Params& params, const TAreaItems& /*items*/,
                                 TResults& results, TResults& /*raw*/) const {
    float largest = 1.17549435e-38f;
    float smallest = 3.40282347e+38f;
    for (const SEvaluateResult& result : results.GetItems()) {
        if (result.discarded) continue;
        if (result.score > largest) largest = result.score;
        if (result.score < smallest) smallest = result.score;
    }
    for (SEvaluateResult& result : results.GetItems()) {
        if (result.discarded) continue;
        const float t = result.score;
        bool out = false;
        // With scores 1, 2 and 5 the extremes are 1 and 5. Type 1 drops the 1, type 2 drops the 5
        // and type 3 drops both, leaving 2. Type 4 keeps only the 1, type 5 keeps only the 5, and
        // type 6 drops the 2 between them. Candidates with equal scores share the same fate, and
        // any other type drops nothing.
        switch (params.trimType) {
            case 1: out = t <= smallest; break;
            case 2: out = t >= largest; break;
            case 3: out = t <= smallest || t >= largest; break;
            case 4: out = t > smallest; break;
            case 5: out = t < largest; break;
            case 6: out = smallest < t && t < largest; break;
            default: break;
        }
        // The entry is only flagged, not erased, so results keep the same indices as the items.
        if (out) result.discarded = true;
    }
    return kPQSDone;
}

// The strings are the names by which the trees refer to the classes, so renaming a class must not
// change its string without changing the trees as well. Each factory is handed over as a
// unique_ptr.
void RegisterGameQueryFactories(AIBTDomain& domain) {
    domain.RegisterFunction("CFunction_GetUnitAgentLocation",
                            std::make_unique<PQSFunctionFactory<CFunction_GetUnitAgentLocation>>());
    domain.RegisterFunction("CFunction_GetCurrentAssignableGeneral",
                            std::make_unique<PQSFunctionFactory<CFunction_GetCurrentAssignableGeneral>>());
    domain.RegisterGenerator("CGenerator_TargetsCanUseSkill",
                             std::make_unique<PQSGeneratorFactory<CGenerator_TargetsCanUseSkill>>());
    domain.RegisterGenerator("CGenerator_TargetsCanReach",
                             std::make_unique<PQSGeneratorFactory<CGenerator_TargetsCanReach>>());
    domain.RegisterGenerator("CGenerator_TargetsCanAttack",
                             std::make_unique<PQSGeneratorFactory<CGenerator_TargetsCanAttack>>());
    domain.RegisterGenerator("CGenerator_UnitsWithoutGeneral",
                             std::make_unique<PQSGeneratorFactory<CGenerator_UnitsWithoutGeneral>>());
    domain.RegisterGenerator("CGenerator_BuildingsWithoutUnit",
                             std::make_unique<PQSGeneratorFactory<CGenerator_BuildingsWithoutUnit>>());
    domain.RegisterEvaluator("CEvaluator_TrimArea", std::make_unique<PQSEvaluatorFactory<CEvaluator_TrimArea>>());
    domain.RegisterEvaluator("CEvaluator_SkillTargetArea",
                             std::make_unique<PQSEvaluatorFactory<CEvaluator_SkillTargetArea>>());
    domain.RegisterEvaluator("CEvaluator_ReachableArea",
                             std::make_unique<PQSEvaluatorFactory<CEvaluator_ReachableArea>>());
    domain.RegisterEvaluator("CEvaluator_AttackableTargetArea",
                             std::make_unique<PQSEvaluatorFactory<CEvaluator_AttackableTargetArea>>());
    domain.RegisterEvaluator("CEvaluator_AssignableTargetLegion",
                             std::make_unique<PQSEvaluatorFactory<CEvaluator_AssignableTargetLegion>>());
    domain.RegisterEvaluator("CEvaluator_AssignableTargetBuilding",
                             std::make_unique<PQSEvaluatorFactory<CEvaluator_AssignableTargetBuilding>>());
}
