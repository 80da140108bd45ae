#pragma once

#include <memory>

#include "agent/AIBTFactionInputHandler.h"
#include "agent/AIBTFactionOutputHandler.h"
#include "agent/AIBTGroupHandlers.h"
#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"

// The handlers of the unit level (the faction's and the group's have files
// of their own). Each knows the codes of its level's
// inputs and actions and answers -1 (inputs) or Failure (actions) for any
// other; a level whose codes are not written yet knows none.
class AIBTUnitInputHandler : public IBTInputHandler {
public:
    float GetValue(int32_t category, int32_t code, BTContext& context) override;
    void ResetCache() override {}
};
class AIBTUnitOutputHandler : public IBTOutputHandler {
public:
    EBTStatus Execute(int32_t code, BTContext& context) override;
    void Reset() override {}
};

// One shared handler of each kind, for the life of the AI entity.
struct AIBTHandlers {
    std::unique_ptr<IBTInputHandler> factionInput = std::make_unique<AIBTFactionInputHandler>();
    std::unique_ptr<IBTOutputHandler> factionOutput = std::make_unique<AIBTFactionOutputHandler>();
    std::unique_ptr<IBTInputHandler> groupInput = std::make_unique<AIBTGroupInputHandler>();
    std::unique_ptr<IBTOutputHandler> groupOutput = std::make_unique<AIBTGroupOutputHandler>();
    std::unique_ptr<IBTInputHandler> unitInput = std::make_unique<AIBTUnitInputHandler>();
    std::unique_ptr<IBTOutputHandler> unitOutput = std::make_unique<AIBTUnitOutputHandler>();

    // Every cache and every action's state dropped.
    void ResetAll();
};
