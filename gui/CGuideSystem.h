#pragma once

#include "ports/IGuideSystem.h"

// The system "GuideSystem": the tutorial guidance. It installs its touch
// filter in the kernel; the tutorial steps come later.
class CGuideSystem : public IGuideSystem {
    bool m_hasTarget = false;
    bool m_shading = false;
    bool m_blockAll = false;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    bool HasTarget() const override { return m_hasTarget; }
    bool IsShading() const override { return m_shading; }
    bool IsBlockingAllTouches() const override { return m_blockAll; }
};
