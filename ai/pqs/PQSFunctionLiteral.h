#pragma once

#include "pqs/PQSFunctionBase.h"

// A constant input, set once when the file is read. Registered as
// "PQSFunctionLiteral<bool>", "PQSFunctionLiteral<int>" and
// "PQSFunctionLiteral<float>".
template <class X>
class PQSFunctionLiteral final
    : public PQSFunctionBase<PQSFunctionLiteral<X>, X, EPQSLeafFunctionKind::Literal> {
    X m_value{};

public:
    using PQSFunctionBase<PQSFunctionLiteral<X>, X, EPQSLeafFunctionKind::Literal>::PQSFunctionBase;

    void Run(SPQSContext& /*context*/, X& value) const { value = m_value; }

    X GetValue() const { return m_value; }
    void SetValue(X value) { m_value = value; }
};
