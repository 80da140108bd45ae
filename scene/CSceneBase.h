#pragma once

#include "ports/IScene.h"

// The base of every screen. The screens themselves come later.
class CSceneBase : public IScene {
protected:
    bool m_closing = false;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    bool IsClosing() const override { return m_closing; }
};
