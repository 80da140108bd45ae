/*
 * Keeps a query type's parameter records in a growing list whose order decides which input feeds
 * which parameter.
 */
#pragma once

#include <vector>

#include "pqs/IPQSInputParameterRegistry.h"

namespace Internal {

class PQSInputParameterRegistry final : public IPQSInputParameterRegistry {
    // Registering more can reallocate this and invalidate references from GetParameter.
    std::vector<SPQSInputParameter> m_parameters;

public:
    std::size_t GetCount() const override { return m_parameters.size(); }
    void Register(const char* name, const char* code, PQSType type, std::size_t offset,
                  const char* description) override;
    const SPQSInputParameter& GetParameter(std::size_t index) const override;
};

}  // namespace Internal
