/*
 * Scores a group of considerations as one: each subclass combines their values by its own
 * operation, and the shared Evaluate normalises and shapes the total. Order matters for
 * subtraction and division, which start from the first value.
 */
#include "utility/BTUtilityMath.h"

#include <cmath>

#include "utility/BTUtilityConsideration.h"

namespace {

// Folds the values after the first with op, stopping once the result is no
// finite number.
template <class Op>
float FoldFromFirst(const std::vector<std::unique_ptr<IBTUtilityConsideration>>& considerations,
                    BTContext& context, Op op, bool stopWhenNotFinite) {
    if (considerations.empty()) return 0.0f;
    float s = considerations.front()->Evaluate(context);
    for (std::size_t i = 1; i < considerations.size(); ++i) {
        // Once the running value is infinite or NaN, the remaining considerations are not
        // evaluated. Dividing 8, 0, 2 stops at infinity after the second value.
        if (stopWhenNotFinite && !std::isfinite(s)) break;
        s = op(s, considerations[i]->Evaluate(context));
    }
    return s;
}

}  // namespace

float BTUtilityMath::Evaluate(BTContext& context) {
    return m_curve.Evaluate(NormaliseUtilityInput(Combine(context), m_min, m_max));
}

float BTUtilityMathAdd::Combine(BTContext& context) {
    float s = 0.0f;
    for (const std::unique_ptr<IBTUtilityConsideration>& consideration : GetConsiderations()) {
        // A consideration that answers -1 for a bad input lowers the sum by 1; it is not skipped.
        s += consideration->Evaluate(context);
    }
    return s;
}

float BTUtilityMathSubtract::Combine(BTContext& context) {
    return FoldFromFirst(
        GetConsiderations(), context, [](float a, float b) { return a - b; }, false);
}

float BTUtilityMathMultiply::Combine(BTContext& context) {
    return FoldFromFirst(
        GetConsiderations(), context, [](float a, float b) { return a * b; }, true);
}

float BTUtilityMathDivide::Combine(BTContext& context) {
    return FoldFromFirst(
        GetConsiderations(), context, [](float a, float b) { return a / b; }, true);
}
