#pragma once

#include "ports/IMultiplayer.h"

// The entity "Multiplayer": the local player's record and corps. The corps
// comes with the profile entities; until then there is none to step.
class CEntityMultiplayer : public IMultiplayer {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void InitPlayerCorps() override;
    void UpdatePlayerCorps(float dt) override;
};
