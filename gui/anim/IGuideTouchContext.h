#pragma once

#include <cstdint>
#include <string>

class CKernel;

// A guidance target: where the thing the player must touch is, whether a
// touch hits it, and what to draw round it. The movie's touch action
// implements it. Points and rectangles are in pixels.
class IGuideTouchContext {
public:
    enum : int32_t { kDrawFrame = 1, kArrowAbove = 2, kArrowBelow = 4, kNoShade = 8 };

    // A string-table key of the hint text; empty: no hint.
    std::string hintKey;
    int32_t guideFlags = 0;

    virtual bool HitTest(CKernel* kernel, int touchId, float x, float y) = 0;
    virtual void OnPressed() = 0;
    // rect: x, y, width, height; anchor: the arrow's point. False when the
    // target cannot be placed now.
    virtual bool GetGuideRect(float rect[4], float anchor[2]) = 0;
    virtual std::string Describe() = 0;

protected:
    ~IGuideTouchContext() = default;
};
