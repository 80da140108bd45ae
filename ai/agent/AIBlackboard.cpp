/*
 * Writes and reads tagged values, pairing each pointer with a kind that GetPointer checks before
 * handing it back.
 */
#include "agent/AIBlackboard.h"

void AIBlackboard::Set(int32_t key, int32_t type, SAIValue::Payload payload) {
    SAIValue& value = m_values[key];
    value.type = type;
    value.payload = payload;
    value.kind = SAIValue::kAnyPointer;
}

void AIBlackboard::SetPointer(int32_t key, void* pointer, int32_t kind) {
    SAIValue& value = m_values[key];
    value.type = SAIValue::kPointer;
    value.payload.pointer = pointer;
    value.kind = kind;
}

void* AIBlackboard::GetPointer(int32_t key, int32_t kind) {
    // A missing key is inserted unset here, so a read can grow the map.
    const SAIValue& value = m_values[key];
    return value.type == SAIValue::kPointer && value.kind == kind ? value.payload.pointer : nullptr;
}

void AIBlackboard::UnsetAll() {
    for (auto& [key, value] : m_values) value = SAIValue{};
}
