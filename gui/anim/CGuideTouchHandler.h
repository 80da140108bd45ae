#pragma once

#include "ports/ITouchFilter.h"

class IGuideTouchContext;

// The kernel's touch filter while a guidance step is shown: only a single
// tap on the target reaches the GUI and the scenes. Owned by the kernel.
class CGuideTouchHandler : public ITouchFilter {
    IGuideTouchContext* m_context = nullptr;
    bool m_tapped = false;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    // The touch whose beginning went through; -1 while there is none. The
    // end of any other touch (a second finger, one begun beside the target)
    // is dropped, so no tap is counted from a touch the game never saw begin.
    int m_acceptedId = -1;

public:
    // A release this far (pixels) from its start on either axis is no tap.
    static constexpr float kTapSlop = 10.0f;

    explicit CGuideTouchHandler(IGuideTouchContext* context) : m_context(context) {}

    bool OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    bool OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    bool OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    bool IsTapped() const { return m_tapped; }
    IGuideTouchContext* GetContext() const { return m_context; }
};
