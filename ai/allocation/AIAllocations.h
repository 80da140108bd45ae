#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "allocation/AIFactionAllocation.h"

// The AI entity's spending trees, one per faction id.
class AIAllocations {
    std::unordered_map<int32_t, std::unique_ptr<AIFactionAllocation>> m_records;

public:
    // Builds the faction's record unless it has one; refused (null) when the
    // definitions have no tree.
    AIFactionAllocation* Create(const CStrategyDefinitions& definitions, CBattleFactionInfo& faction,
                                const BTPrefSet* profile);
    void ApplyProfile(int32_t factionId, const BTPrefSet* profile);
    void Clear() { m_records.clear(); }
    void Spend(int32_t factionId, const std::string& name, float amount, int resource);
    // 0 when the faction has no record.
    float GetValue(int32_t factionId, const std::string& name, int kind, int resource) const;
    AIFactionAllocation* Find(int32_t factionId) const;
};
