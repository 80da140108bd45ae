#pragma once

#include "pqs/IPQSEvaluator.h"
#include "pqs/IPQSFunction.h"
#include "pqs/IPQSGenerator.h"
#include "pqs/PQSInputParameterRegistry.h"

// Factories of the query types by type: each owns the registry of T's
// parameters (filled by T::RegisterParameters) that the objects it makes
// borrow.

template <class T>
class PQSFunctionFactory final : public IPQSFunctionFactory {
    Internal::PQSInputParameterRegistry m_registry;

public:
    PQSFunctionFactory() { T::RegisterParameters(m_registry); }

    std::unique_ptr<IPQSFunction> Create() const override { return std::make_unique<T>(m_registry); }
};

template <class T>
class PQSGeneratorFactory final : public IPQSGeneratorFactory {
    Internal::PQSInputParameterRegistry m_registry;

public:
    PQSGeneratorFactory() { T::RegisterParameters(m_registry); }

    std::unique_ptr<IPQSGenerator> Create() const override { return std::make_unique<T>(m_registry); }
};

template <class T>
class PQSEvaluatorFactory final : public IPQSEvaluatorFactory {
    Internal::PQSInputParameterRegistry m_registry;

public:
    PQSEvaluatorFactory() { T::RegisterParameters(m_registry); }

    std::unique_ptr<IPQSEvaluator> Create() const override { return std::make_unique<T>(m_registry); }
};
