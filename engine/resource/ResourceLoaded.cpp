/*
 * Withdraws a destroyed owner from its loads, without creating the system for that.
 */
#include "resource/ResourceLoaded.h"

#include "resource/ResourceSystemMT.h"

ResourceLoaded::~ResourceLoaded() {
    if (ResourceSystemMT* system = ResourceSystemMT::PeekInstance()) system->RemoveOwner(this);
}
