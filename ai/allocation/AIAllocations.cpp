/*
 * Keeps the factions' spending records by id and passes calls on to them through Find. Until
 * Create has made a record, ApplyProfile and Spend do nothing for that faction.
 */
#include "allocation/AIAllocations.h"

#include "base/knLog.h"
#include "defs/CStrategyDefinitions.h"
#include "model/faction/CBattleFactionInfo.h"

AIFactionAllocation* AIAllocations::Create(const CStrategyDefinitions& definitions, CBattleFactionInfo& faction,
                                           const BTPrefSet* profile) {
    std::unique_ptr<AIFactionAllocation>& record = m_records[faction.GetId()];
    // An existing record comes back as it is, with the given profile left unapplied; ApplyProfile
    // changes it.
    if (record != nullptr) return record.get();
    if (definitions.GetRoots().empty()) {
        // The lookup above has already inserted an empty slot; erasing it keeps null records out
        // of the map.
        m_records.erase(faction.GetId());
        KN_LOG_DEBUG("AI: %s has no spending tree; faction %d gets no budgets",
                     CStrategyDefinitions::kFileName, faction.GetId());
        return nullptr;
    }
    record = std::make_unique<AIFactionAllocation>(definitions, &faction, profile);
    return record.get();
}

AIFactionAllocation* AIAllocations::Find(int32_t factionId) const {
    const auto found = m_records.find(factionId);
    return found != m_records.end() ? found->second.get() : nullptr;
}

void AIAllocations::ApplyProfile(int32_t factionId, const BTPrefSet* profile) {
    if (AIFactionAllocation* record = Find(factionId)) record->ApplyProfile(profile);
}

void AIAllocations::Spend(int32_t factionId, const std::string& name, float amount, int resource) {
    // Amount and resource swap places here; either order would compile, as int and float convert
    // silently.
    if (AIFactionAllocation* record = Find(factionId)) record->Spend(name, resource, amount);
}

float AIAllocations::GetValue(int32_t factionId, const std::string& name, int kind, int resource) const {
    const AIFactionAllocation* record = Find(factionId);
    return record != nullptr ? record->GetValue(name, kind, resource) : 0.0f;
}
