#pragma once

#include <cstdint>
#include <vector>

// Gives every finger on the screen a stable id. The host reports touches by
// position only; each move and end goes to the nearest touch still down.
// Main thread only.
class knTouchTracker {
public:
    struct STouch {
        int32_t id = 0;
        float x = 0.0f;
        float y = 0.0f;
        // Set by a move; nothing reads it.
        bool moved = false;
    };

private:
    // In the order of their begins.
    std::vector<STouch> m_touches;
    // Never reset: ids are not handed out twice in a run.
    int32_t m_lastId = 0;

    // The index of the touch nearest to (x, y); the earliest begun wins a tie.
    // -1 when no touch is down.
    int FindNearest(float x, float y) const;

public:
    knTouchTracker() = default;

    // The process-wide tracker.
    static knTouchTracker& GetInstance();

    // A new id (the first of the run is 1).
    int32_t TouchBegan(float x, float y);
    // The id of the nearest touch, which takes the position; -1 with no touch down.
    int32_t TouchMoved(float x, float y);
    // The id of the nearest touch, which is removed; -1 with no touch down.
    int32_t TouchEnded(float x, float y);

    // The number of touches down now. A began touch already counts while its
    // began event is dispatched; an ended one no longer does.
    int GetTouchCount() const { return static_cast<int>(m_touches.size()); }
    const std::vector<STouch>& GetTouches() const { return m_touches; }
    // Forgets every touch (the counter keeps running).
    void Clear() { m_touches.clear(); }
};
