/*
 * Returns true to drop a touch event and false to pass it on, so a tap counts only when press and
 * release both hit the target and lie close together.
 */
#include "anim/CGuideTouchHandler.h"

#include <cmath>

#include "anim/IGuideTouchContext.h"
#include "input/knTouchTracker.h"

bool CGuideTouchHandler::OnTouchBegan(CKernel* kernel, int id, float x, float y) {
    if (knTouchTracker::GetInstance().GetTouchCount() != 1 || !m_context->HitTest(kernel, id, x, y)) return true;
    m_startX = x;
    m_startY = y;
    m_acceptedId = id;
    m_context->OnPressed();
    return false;
}

bool CGuideTouchHandler::OnTouchMoved(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) { return true; }

bool CGuideTouchHandler::OnTouchEnded(CKernel* kernel, int id, float x, float y) {
    // Once a tap has counted, releases pass whatever their id.
    if (m_tapped) return false;
    if (id != m_acceptedId) return true;
    m_acceptedId = -1;
    if (std::fabs(x - m_startX) >= kTapSlop || std::fabs(y - m_startY) >= kTapSlop) return true;
    m_tapped = m_context->HitTest(kernel, id, x, y);
    return !m_tapped;
}
