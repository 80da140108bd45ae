#pragma once

#include "IEntity.h"

// What the kernel's systems use of the entity "Camera", the battle map's
// two cameras (the map library's camera entity implements it).
class ICameraEntity : public IEntity {
public:
    // The device draws with camera 0 or 1; -1 restores the device's own
    // screen camera. The index is remembered.
    virtual void ApplyCamera(int index) = 0;
    virtual int GetAppliedCamera() const = 0;
    // The ground point (world units) under screen corner 0 to 3.
    virtual void GetCorner(int index, float& x, float& y) const = 0;
    virtual float GetZoom() const = 0;
    // Replaces the screen point (logical units, y down) by the ground point
    // under it; false when the ray misses the ground plane.
    virtual bool ScreenToWorld(float& x, float& y) const = 0;
    // The move smoothing factor (a fraction per 1/60 s).
    virtual void SetSmoothing(float smoothing) = 0;
    virtual float GetSmoothing() const = 0;
    // Replaces the ground point by its screen point (logical units, y down)
    // through camera 0.
    virtual void WorldToScreen(float& x, float& y) const = 0;
};
