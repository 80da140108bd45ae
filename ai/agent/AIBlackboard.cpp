#include "agent/AIBlackboard.h"

void AIBlackboard::Set(int32_t key, int32_t type, SAIValue::Payload payload) {
    SAIValue& value = m_values[key];
    value.type = type;
    value.payload = payload;
}

void AIBlackboard::UnsetAll() {
    for (auto& [key, value] : m_values) value = SAIValue{};
}
