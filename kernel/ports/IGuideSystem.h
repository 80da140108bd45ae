#pragma once

#include "IEntity.h"

// What the kernel's touch gate and the profile reach of the guide system
// (system "GuideSystem").
class IGuideSystem : public IEntity {
public:
    // A tutorial target is highlighted.
    virtual bool HasTarget() const = 0;
    virtual bool IsShading() const = 0;
    virtual bool IsBlockingAllTouches() const = 0;
    // Ends any tutorial step.
    virtual void ClearGuide() = 0;
};
