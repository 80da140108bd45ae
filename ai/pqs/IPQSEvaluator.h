#pragma once

#include <memory>

#include "pqs/IPQSFunction.h"
#include "pqs/IPQSItemList.h"
#include "utility/SUtilityCurve.h"

// Scores the candidates of a query and may discard some.
class IPQSEvaluator {
public:
    virtual ~IPQSEvaluator() = default;

    // Adds a curved, range-limited score per candidate to context.results.
    // kPQSDone, or kPQSFailed when binding failed, the results do not match
    // the items, or the items are not of the evaluator's type (nothing added).
    virtual int32_t Evaluate(SPQSContext& context, const IPQSItemList& items) = 0;
    virtual const SUtilityCurve& GetCurve() const = 0;
    virtual void SetCurve(const SUtilityCurve& curve) = 0;
    virtual bool IsHard() const = 0;
    virtual void SetHard(bool hard) = 0;
    virtual float GetMin() const = 0;
    virtual void SetMin(float min) = 0;
    virtual float GetMax() const = 0;
    virtual void SetMax(float max) = 0;
    virtual bool HasNoInputs() const = 0;
    virtual void AddInput(std::unique_ptr<IPQSFunction> input) = 0;
    virtual const IPQSInputParameterRegistry& GetParameterRegistry() const = 0;
    // The item type the evaluator reads, so a query can be checked against
    // its generator when the file is read.
    virtual PQSType GetItemType() const = 0;
    virtual void* GetObject() = 0;
};

class IPQSEvaluatorFactory {
public:
    virtual ~IPQSEvaluatorFactory() = default;

    virtual std::unique_ptr<IPQSEvaluator> Create() const = 0;
};
