#pragma once

#include <memory>

#include "agent/AIBTFactionInputHandler.h"
#include "agent/AIBTFactionOutputHandler.h"
#include "agent/AIBTGroupHandlers.h"
#include "agent/AIBTUnitHandlers.h"
#include "bt/IBTInputHandler.h"
#include "bt/IBTOutputHandler.h"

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
