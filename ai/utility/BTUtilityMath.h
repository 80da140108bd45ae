#pragma once

#include "bt/BTTask.h"
#include "utility/IBTUtility.h"
#include "utility/SUtilityCurve.h"

// "utl-math-*": combines its own considerations into one value, then
// normalises it over [min, max] and shapes it by an always clamped curve.
class BTUtilityMath : public BTNode, public IBTUtilityNode, public IBTUtilityConsideration {
    float m_min = 0.0f;
    float m_max = 1.0f;
    SUtilityCurve m_curve;

protected:
    // The considerations' values, combined in order.
    virtual float Combine(BTContext& context) = 0;

public:
    std::unique_ptr<BTTask> CreateTask() override { return nullptr; }
    float Evaluate(BTContext& context) override;

    float GetMin() const { return m_min; }
    void SetMin(float min) { m_min = min; }
    float GetMax() const { return m_max; }
    void SetMax(float max) { m_max = max; }
    const SUtilityCurve& GetCurve() const { return m_curve; }
    // Math curves are always clamped.
    void SetCurve(const SUtilityCurve& curve) {
        m_curve = curve;
        m_curve.clamped = true;
    }
};

// 0 plus every value.
class BTUtilityMathAdd : public BTUtilityMath {
protected:
    float Combine(BTContext& context) override;
};

// The first value minus each later one; 0 without considerations.
class BTUtilityMathSubtract : public BTUtilityMath {
protected:
    float Combine(BTContext& context) override;
};

// The first value times each later one, stopping once the product is no
// finite number; 0 without considerations.
class BTUtilityMathMultiply : public BTUtilityMath {
protected:
    float Combine(BTContext& context) override;
};

// As the product, with division.
class BTUtilityMathDivide : public BTUtilityMath {
protected:
    float Combine(BTContext& context) override;
};
