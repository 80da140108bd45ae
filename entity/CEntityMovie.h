#pragma once

#include "IEntity.h"

// The entity "Movie": runs the movies of battles and tutorials. Still empty.
class CEntityMovie : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
