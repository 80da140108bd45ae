#pragma once

#include <cstring>
#include <type_traits>

#include "pqs/PQSInputSet.h"

enum class EPQSLeafFunctionKind : int32_t { Context = 1, Literal = 2 };

// The IPQSFunction of query function T with value type V. T supplies
// Run(context, V& value); functions take no inputs.
template <class T, class V, EPQSLeafFunctionKind K>
class PQSFunctionBase : public IPQSFunction {
    static_assert(std::is_trivially_copyable_v<V>);

    Internal::PQSInputSet m_inputs;

public:
    static constexpr EPQSLeafFunctionKind kKind = K;

    explicit PQSFunctionBase(const IPQSInputParameterRegistry& registry) : m_inputs(registry) {}

    // T's parameters, registered by its factory; none unless T declares some.
    static void RegisterParameters(IPQSInputParameterRegistry& /*registry*/) {}

    void Evaluate(SPQSContext& context, void* destination) override {
        V value{};
        static_cast<T*>(this)->Run(context, value);
        if (destination != nullptr) std::memcpy(destination, &value, sizeof(V));
    }
    bool HasNoInputs() const override { return true; }
    void AddInput(std::unique_ptr<IPQSFunction> input) override { m_inputs.Add(std::move(input)); }
    const IPQSInputParameterRegistry& GetParameterRegistry() const override { return m_inputs.GetRegistry(); }
    PQSType GetValueType() const override { return PQSTypeOf<V>(); }
    void* GetObject() override { return static_cast<T*>(this); }
};
