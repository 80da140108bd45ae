#pragma once

#include "ports/ITouchFilter.h"

// The guide system's touch filter: swallows the touches a tutorial step does
// not allow. With no tutorial running it lets every touch through.
class CGuideTouchHandler : public ITouchFilter {
public:
    bool OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    bool OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    bool OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
};
