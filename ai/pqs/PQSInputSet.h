#pragma once

#include <memory>
#include <vector>

#include "pqs/IPQSFunction.h"

namespace Internal {

// The inputs of one query object with the parameter layout of its type.
class PQSInputSet {
    std::vector<std::unique_ptr<IPQSFunction>> m_inputs;
    const IPQSInputParameterRegistry* m_registry = nullptr;
    std::vector<std::size_t> m_offsets;

public:
    // Copies the parameters' offsets in registry order.
    explicit PQSInputSet(const IPQSInputParameterRegistry& registry);

    void Add(std::unique_ptr<IPQSFunction> input) { m_inputs.push_back(std::move(input)); }
    std::size_t GetCount() const { return m_inputs.size(); }
    const IPQSInputParameterRegistry& GetRegistry() const { return *m_registry; }

    // Fills a zeroed parameter block of blockSize bytes: input i writes
    // parameter i. Empty inputs, inputs past the parameters and inputs whose
    // value type is not the parameter's leave it at zero. False once an input
    // sets context.failed.
    bool Bind(SPQSContext& context, void* block, std::size_t blockSize) const;
};

}  // namespace Internal
