#pragma once

#include "CElement.h"

// The base of the interactive widgets (buttons, content controls).
class CControl : public CElement {
public:
    CControl() = default;
    ~CControl() override = default;
};
