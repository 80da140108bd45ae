#pragma once

#include <memory>

#include "pqs/IPQSInputParameterRegistry.h"
#include "pqs/SPQSContext.h"

// Supplies one input value to a generator, an evaluator or another function.
class IPQSFunction {
public:
    virtual ~IPQSFunction() = default;

    // Writes one value of GetValueType() to destination.
    virtual void Evaluate(SPQSContext& context, void* destination) = 0;
    virtual bool HasNoInputs() const = 0;
    // Takes ownership; a null input is an empty entry.
    virtual void AddInput(std::unique_ptr<IPQSFunction> input) = 0;
    virtual const IPQSInputParameterRegistry& GetParameterRegistry() const = 0;
    virtual PQSType GetValueType() const = 0;
    virtual void* GetObject() = 0;
};

class IPQSFunctionFactory {
public:
    virtual ~IPQSFunctionFactory() = default;

    virtual std::unique_ptr<IPQSFunction> Create() const = 0;
};
