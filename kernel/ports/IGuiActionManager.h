#pragma once

// The GUI's action manager as the kernel holds it: the kernel only caches
// the pointer the GUI root gives at start and forgets it at shutdown.
class IGuiActionManager {
public:
    virtual ~IGuiActionManager() = default;
};
