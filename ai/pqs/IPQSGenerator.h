#pragma once

#include <memory>

#include "pqs/IPQSFunction.h"
#include "pqs/IPQSItemList.h"

// Produces the candidates of a query.
class IPQSGenerator {
public:
    virtual ~IPQSGenerator() = default;

    // Binds the inputs, then puts the candidates into items, which the caller
    // has emptied. kPQSDone, or kPQSFailed when binding failed or items is no
    // list of the generator's item type (items untouched).
    virtual int32_t Generate(SPQSContext& context, IPQSItemList& items) = 0;
    // A new, empty list of the generator's item type.
    virtual std::unique_ptr<IPQSItemList> CreateItemList() const = 0;
    virtual bool HasNoInputs() const = 0;
    virtual void AddInput(std::unique_ptr<IPQSFunction> input) = 0;
    virtual const IPQSInputParameterRegistry& GetParameterRegistry() const = 0;
    virtual void* GetObject() = 0;
};

class IPQSGeneratorFactory {
public:
    virtual ~IPQSGeneratorFactory() = default;

    virtual std::unique_ptr<IPQSGenerator> Create() const = 0;
};
