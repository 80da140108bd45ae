#pragma once

#include "widgets/CControl.h"

// The base of the push, check and radio buttons.
class CButtonBase : public CControl {
public:
    CButtonBase() = default;
    ~CButtonBase() override = default;
};
