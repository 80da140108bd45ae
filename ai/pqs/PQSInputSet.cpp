/*
 * Evaluates a query object's inputs straight into its parameter block, pairing them with
 * parameters by index.
 */
#include "pqs/PQSInputSet.h"

#include <algorithm>

namespace Internal {

// Parameters registered after this point get no offset and are never bound.
PQSInputSet::PQSInputSet(const IPQSInputParameterRegistry& registry) : m_registry(&registry) {
    for (std::size_t i = 0; i < registry.GetCount(); ++i)
        m_offsets.push_back(registry.GetParameter(i).offset);
}

bool PQSInputSet::Bind(SPQSContext& context, void* block, std::size_t blockSize) const {
    const std::size_t count = std::min(m_inputs.size(), m_offsets.size());
    for (std::size_t i = 0; i < count; ++i) {
        IPQSFunction* input = m_inputs[i].get();
        const PQSType type = m_registry->GetParameter(i).type;
        // Subtracting avoids overflow: at offset 8 in a 12-byte block, size 4 fits and size 8 does
        // not.
        const bool fits =
            type != nullptr && m_offsets[i] <= blockSize && type->size <= blockSize - m_offsets[i];
        if (input != nullptr && fits && input->GetValueType() == type) {
            input->Evaluate(context, static_cast<unsigned char*>(block) + m_offsets[i]);
        }
        if (context.failed) return false;
    }
    return true;
}

}  // namespace Internal
