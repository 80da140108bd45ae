#pragma once

#include <type_traits>

#include "pqs/IPQSEvaluator.h"
#include "pqs/PQSInputSet.h"

namespace Internal {

// Turns the raw values of one evaluator into scores and adds them to the
// totals: curve and range for candidates the evaluator kept, discards carried
// over.
void ApplyPQSEvaluation(const SUtilityCurve& curve, bool hard, float min, float max,
                        PQSItemList<SEvaluateResult>& raw, PQSItemList<SEvaluateResult>& results);

}  // namespace Internal

// The IPQSEvaluator of evaluator T reading items of type Item. T supplies its
// parameter block T::Params and
//   int32_t Run(SPQSContext&, const Params&, const PQSItemList<Item>& items,
//               PQSItemList<SEvaluateResult>& results, PQSItemList<SEvaluateResult>& raw),
// writing a raw value into raw for each candidate it rates (and leaving those
// results already marks discarded at 0); a trimming evaluator marks results
// directly.
template <class T, class Item, bool NoInputs>
class PQSEvaluatorBase : public IPQSEvaluator {
    Internal::PQSInputSet m_inputs;
    bool m_hard = false;
    float m_min = 0.0f;
    float m_max = 1.0f;
    SUtilityCurve m_curve{true, SUtilityCurve::kLinear, 1.0f, 0.0f, 0.0f, 0.0f};

public:
    explicit PQSEvaluatorBase(const IPQSInputParameterRegistry& registry) : m_inputs(registry) {}

    static void RegisterParameters(IPQSInputParameterRegistry& /*registry*/) {}

    int32_t Evaluate(SPQSContext& context, const IPQSItemList& items) override {
        using Params = typename T::Params;
        static_assert(std::is_trivially_copyable_v<Params> && std::is_standard_layout_v<Params>);
        const std::size_t count = items.GetCount();
        if (items.GetItemType() != PQSTypeOf<Item>() || context.results == nullptr ||
            context.results->GetCount() != count) {
            return kPQSFailed;
        }
        PQSItemList<SEvaluateResult> raw;
        raw.GetItems().assign(count, SEvaluateResult{});
        Params block{};
        if (!m_inputs.Bind(context, &block, sizeof block)) return kPQSFailed;
        const int32_t answer = static_cast<T*>(this)->Run(
            context, block, static_cast<const PQSItemList<Item>&>(items), *context.results, raw);
        // A type that resized the lists broke the one-record-per-candidate rule.
        if (raw.GetCount() != count || context.results->GetCount() != count) return kPQSFailed;
        if (answer == kPQSDone)
            Internal::ApplyPQSEvaluation(m_curve, m_hard, m_min, m_max, raw, *context.results);
        return answer;
    }
    const SUtilityCurve& GetCurve() const override { return m_curve; }
    void SetCurve(const SUtilityCurve& curve) override { m_curve = curve; }
    bool IsHard() const override { return m_hard; }
    void SetHard(bool hard) override { m_hard = hard; }
    float GetMin() const override { return m_min; }
    void SetMin(float min) override { m_min = min; }
    float GetMax() const override { return m_max; }
    void SetMax(float max) override { m_max = max; }
    bool HasNoInputs() const override { return NoInputs; }
    void AddInput(std::unique_ptr<IPQSFunction> input) override { m_inputs.Add(std::move(input)); }
    const IPQSInputParameterRegistry& GetParameterRegistry() const override { return m_inputs.GetRegistry(); }
    PQSType GetItemType() const override { return PQSTypeOf<Item>(); }
    void* GetObject() override { return static_cast<T*>(this); }
};
