/*
 * Resets each input and output handler in turn through its interface.
 */
#include "agent/AIBTHandlers.h"

void AIBTHandlers::ResetAll() {
    factionInput->ResetCache();
    factionOutput->Reset();
    groupInput->ResetCache();
    groupOutput->Reset();
    unitInput->ResetCache();
    unitOutput->Reset();
}
