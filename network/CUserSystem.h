#pragma once

#include "IEntity.h"

// The system "UserSystem": the player's account. The host sets its one
// integer field before the kernel starts.
class CUserSystem : public IEntity {
    int m_hostValue = 0;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    void SetHostValue(int value) { m_hostValue = value; }
    int GetHostValue() const { return m_hostValue; }
};
