#pragma once

#include "IEntity.h"

// What the kernel's touch gate reads of the guide system (system "GuideSystem").
class IGuideSystem : public IEntity {
public:
    // A tutorial target is highlighted.
    virtual bool HasTarget() const = 0;
    virtual bool IsShading() const = 0;
    virtual bool IsBlockingAllTouches() const = 0;
};
