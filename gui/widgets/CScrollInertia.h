#pragma once

#include <cstdint>

// The last touch samples of a drag, turned into a fling when the finger
// lifts; the fling's speed then decays frame by frame. The scroll viewer and
// the map scroller each own one and feed it the tracked finger (pixels).
// Main thread only.
class CScrollInertia {
public:
    static constexpr int kSampleCount = 5;

    struct SSample {
        float x = 0.0f;
        float y = 0.0f;
        float time = 0.0f;
    };

    float dirX = 0.0f;
    float dirY = 0.0f;
    // Pixels per second.
    float speed = 0.0f;
    // Change of the speed per 1/60 s; negative.
    float accel = -150.0f;
    bool tracking = false;
    int32_t touchId = 0;
    // Seconds since the drag began.
    float time = 0.0f;
    SSample samples[kSampleCount];
    int32_t newest = 0;
    int32_t count = 0;

    // Starts sampling the touch; ignored while tracking.
    void Begin(int32_t id, float x, float y);
    // Only for the tracked touch.
    void AddSample(int32_t id, float x, float y);
    // The tracked touch lifted: measures the fling.
    void End(int32_t id, float x, float y);
    void Update(float dt);
    // The fling velocity (pixels per second) while gliding.
    bool GetVelocity(float& vx, float& vy) const;
    void Stop();
    void Reset();

private:
    // The sample the fling is measured from; -1 when there is none.
    int FindReference() const;
    void Push(float x, float y);
};
