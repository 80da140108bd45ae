#pragma once

#include "IEntity.h"

// The system "GUISystem": the GUI root, its layout files and the GUI action
// manager. The widgets come later; for now it only takes its place in the
// kernel.
class CGUISystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
};
