#pragma once

#include "IEventReceiver.h"

class IGuiActionManager;

// What the kernel uses of the GUI root. The GUI library installs its root
// with CKernel::SetGuiRoot; without one the kernel's GUI steps do nothing.
class IGuiRoot {
public:
    virtual ~IGuiRoot() = default;
    // A touch event; 1 when a widget handled it.
    virtual int OnTouch(const SGuiEvent& event) = 0;
    // Measures and arranges every top-level element within the given size.
    virtual void Layout(int width, int height) = 0;
    // The per-frame step after the layout pass.
    virtual void LateUpdate(float dt) = 0;
    virtual void SetEventReceiver(IEventReceiver* receiver) = 0;
    // The GUI's action manager, which the kernel caches at start; null while
    // the GUI has none.
    virtual IGuiActionManager* GetActionManager() { return nullptr; }
};
