/*
 * Reads one input through the context's handler, scales it to [0, 1] and shapes it by the curve.
 */
#include "utility/BTUtilityConsideration.h"

#include <cmath>

#include "bt/BTContext.h"
#include "bt/IBTInputHandler.h"

float NormaliseUtilityInput(float v, float min, float max) {
    // NaN passes the clamp unchanged; 20 over [10, 30] gives 0.5.
    v = v < min ? min : (v > max ? max : v);
    return (v - min) / (max - min);
}

float BTUtilityConsideration::Evaluate(BTContext& context) {
    if (context.inputHandler == nullptr) return -1.0f;
    const float v = context.inputHandler->GetValue(m_category, m_input, context);
    if (std::isnan(v) || v < 0.0f) return -1.0f;
    return m_curve.Evaluate(NormaliseUtilityInput(v, m_min, m_max));
}
