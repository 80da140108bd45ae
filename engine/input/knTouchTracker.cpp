/*
 * Matches touch events that carry only a position to ids. A move or end goes to the entry
 * FindNearest picks, and a move also updates the position the next match is measured from.
 */
#include "input/knTouchTracker.h"

#include <cstddef>

knTouchTracker& knTouchTracker::GetInstance() {
    static knTouchTracker tracker;
    return tracker;
}

int knTouchTracker::FindNearest(float x, float y) const {
    int nearest = -1;
    float best = 0.0f;
    for (std::size_t i = 0; i < m_touches.size(); ++i) {
        const float dx = m_touches[i].x - x;
        const float dy = m_touches[i].y - y;
        // Squared distances order like real ones, so no root is needed: with touches at (0, 0) and
        // (10, 0), a move to (7, 0) compares 49 with 9 and takes the second.
        const float distance = dx * dx + dy * dy;
        // Strictly smaller only: among equal distances the earliest touch stays chosen.
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int>(i);
            best = distance;
        }
    }
    return nearest;
}

int32_t knTouchTracker::TouchBegan(float x, float y) {
    ++m_lastId;
    m_touches.push_back({m_lastId, x, y, false});
    return m_lastId;
}

int32_t knTouchTracker::TouchMoved(float x, float y) {
    const int index = FindNearest(x, y);
    if (index < 0) return -1;
    STouch& touch = m_touches[static_cast<std::size_t>(index)];
    touch.x = x;
    touch.y = y;
    touch.moved = true;
    return touch.id;
}

int32_t knTouchTracker::TouchEnded(float x, float y) {
    const int index = FindNearest(x, y);
    if (index < 0) return -1;
    // Read before the erase, which shifts the later touches down.
    const int32_t id = m_touches[static_cast<std::size_t>(index)].id;
    m_touches.erase(m_touches.begin() + index);
    return id;
}
