/*
 * Stores parameter records in registration order and looks them up by index.
 */
#include "pqs/PQSInputParameterRegistry.h"

namespace Internal {

void PQSInputParameterRegistry::Register(const char* name, const char* code, PQSType type, std::size_t offset,
                                         const char* description) {
    // Null texts become empty, as std::string cannot be built from null.
    m_parameters.push_back(SPQSInputParameter{name != nullptr ? name : "", PQSCode(code), type, offset,
                                              description != nullptr ? description : ""});
}

const SPQSInputParameter& PQSInputParameterRegistry::GetParameter(std::size_t index) const {
    // Static, so the reference returned for a bad index stays valid.
    static const SPQSInputParameter kNone;
    return index < m_parameters.size() ? m_parameters[index] : kNone;
}

}  // namespace Internal
