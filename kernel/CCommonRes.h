#pragma once

#include "IEntity.h"
#include "resource/ResourceLoaded.h"

// The entity "Resource": the textures, sprites and atlases the battle map
// and the screens share. Nothing is loaded until a screen asks.
class CCommonRes : public IEntity, public ResourceLoaded {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
