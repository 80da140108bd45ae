#pragma once

#include <cstdint>

struct BTContext;

// Numbers the trees read from the game. Categories: 0 none, 1 "rm", 2 "wm",
// 3 "bb"; a handler answers -1.0 for a category or code it does not know.
class IBTInputHandler {
public:
    virtual ~IBTInputHandler() = default;

    virtual float GetValue(int32_t category, int32_t code, BTContext& context) = 0;
    virtual void ResetCache() = 0;
};
