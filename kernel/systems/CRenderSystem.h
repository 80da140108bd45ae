#pragma once

#include "IEntity.h"

// The system "RenderSystem": sets the graphics device up for the kernel's
// screen at start and lets its programs go at the end.
class CRenderSystem : public IEntity {
public:
    CRenderSystem() = default;
    ~CRenderSystem() override = default;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
