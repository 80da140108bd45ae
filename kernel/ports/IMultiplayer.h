#pragma once

#include "IEntity.h"

// What the kernel and the game system use of the entity "Multiplayer", which
// holds the local player's record and its corps.
class IMultiplayer : public IEntity {
public:
    // Sets the current player's corps up from the player record.
    virtual void InitPlayerCorps() = 0;
    // The corps' per-frame step (unscaled dt); nothing without a corps.
    virtual void UpdatePlayerCorps(float dt) = 0;
};
