#pragma once

#include "bt/BTTask.h"
#include "utility/IBTUtility.h"
#include "utility/SUtilityCurve.h"

// "consideration": one input, normalised over [min, max] and shaped by a
// curve. It never runs as a task of its own.
class BTUtilityConsideration : public BTNode, public IBTUtilityConsideration {
    int32_t m_category = 0;
    int32_t m_input = 0;
    float m_min = 0.0f;
    float m_max = 1.0f;
    SUtilityCurve m_curve;

public:
    std::unique_ptr<BTTask> CreateTask() override { return nullptr; }
    // -1.0 for a negative or undefined input (the curve is not applied).
    float Evaluate(BTContext& context) override;

    int32_t GetCategory() const { return m_category; }
    void SetCategory(int32_t category) { m_category = category; }
    int32_t GetInput() const { return m_input; }
    void SetInput(int32_t input) { m_input = input; }
    float GetMin() const { return m_min; }
    void SetMin(float min) { m_min = min; }
    float GetMax() const { return m_max; }
    void SetMax(float max) { m_max = max; }
    const SUtilityCurve& GetCurve() const { return m_curve; }
    void SetCurve(const SUtilityCurve& curve) { m_curve = curve; }
};

// v clamped into [min, max] and mapped onto [0, 1]; min == max gives 0/0,
// which the curve reads as 0.
float NormaliseUtilityInput(float v, float min, float max);
