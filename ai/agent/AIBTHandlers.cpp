#include "agent/AIBTHandlers.h"

namespace {

constexpr float kUnknownInput = -1.0f;

}  // namespace

float AIBTUnitInputHandler::GetValue(int32_t /*category*/, int32_t /*code*/, BTContext& /*context*/) {
    return kUnknownInput;
}
EBTStatus AIBTUnitOutputHandler::Execute(int32_t /*code*/, BTContext& /*context*/) { return EBTStatus::Failure; }

void AIBTHandlers::ResetAll() {
    factionInput->ResetCache();
    factionOutput->Reset();
    groupInput->ResetCache();
    groupOutput->Reset();
    unitInput->ResetCache();
    unitOutput->Reset();
}
