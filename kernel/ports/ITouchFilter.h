#pragma once

class CKernel;

// The kernel's touch filter, installed by the guide system: each step returns
// true to swallow the touch.
class ITouchFilter {
public:
    virtual ~ITouchFilter() = default;
    virtual bool OnTouchBegan(CKernel* kernel, int id, float x, float y) = 0;
    virtual bool OnTouchMoved(CKernel* kernel, int id, float x, float y) = 0;
    virtual bool OnTouchEnded(CKernel* kernel, int id, float x, float y) = 0;
};
