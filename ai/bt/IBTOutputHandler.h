#pragma once

#include <cstdint>

#include "bt/BTContext.h"

// Actions the trees perform in the game. A handler answers Failure for a code
// it does not know.
class IBTOutputHandler {
public:
    virtual ~IBTOutputHandler() = default;

    virtual EBTStatus Execute(int32_t code, BTContext& context) = 0;
    virtual void Reset() = 0;
};
