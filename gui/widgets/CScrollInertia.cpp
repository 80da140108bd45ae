/*
 * Keeps recent touch positions in a small ring and, on release, turns the path since one of them
 * into a direction and a speed. Update has two roles: it advances the sample clock while a touch
 * is tracked, and slows the fling afterwards.
 */
#include "widgets/CScrollInertia.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// A release closer than this to the reference sample is no fling.
constexpr float kMinFlingDistance = 3.0f;
// Samples older than this are not used for the fling.
constexpr float kMaxSampleAge = 1.0f;

}  // namespace

void CScrollInertia::Begin(int32_t id, float x, float y) {
    if (tracking) return;
    tracking = true;
    touchId = id;
    time = 0.0f;
    samples[0] = {x, y, 0.0f};
    newest = 0;
    count = 1;
}

void CScrollInertia::Push(float x, float y) {
    newest = (newest + 1) % kSampleCount;
    samples[newest] = {x, y, time};
    ++count;
}

void CScrollInertia::AddSample(int32_t id, float x, float y) {
    if (!tracking || id != touchId) return;
    Push(x, y);
}

int CScrollInertia::FindReference() const {
    const int k = std::min(count, static_cast<int32_t>(kSampleCount));
    if (k < 2) return -1;
    // From the oldest of the last k towards the newest, which is left out.
    for (int back = k - 1; back >= 1; --back) {
        // With newest at 2 and back at 4 the slot is (2 - 4 + 5) % 5 = 3; adding the size avoids a
        // negative remainder. If these samples are too old, the one just before the newest serves.
        const int index = (newest - back + kSampleCount) % kSampleCount;
        if (time - samples[index].time < kMaxSampleAge) return index;
    }
    return (newest - 1 + kSampleCount) % kSampleCount;
}

void CScrollInertia::End(int32_t id, float x, float y) {
    if (!tracking || id != touchId) return;
    const int32_t before = count;
    Push(x, y);
    tracking = false;
    speed = 0.0f;
    if (time <= kEpsilon || before < 1) return;
    const int reference = FindReference();
    if (reference < 0) return;
    const SSample& from = samples[reference];
    const float elapsed = time - from.time;
    const float dx = x - from.x;
    const float dy = y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (elapsed <= kEpsilon || distance <= kMinFlingDistance) return;
    // Both divisors are above zero after the check. A move of (30, 40) in 0.1 s is 50 pixels, so
    // speed 500 and direction (0.6, 0.8).
    speed = distance / elapsed;
    dirX = dx / distance;
    dirY = dy / distance;
}

void CScrollInertia::Update(float dt) {
    if (tracking) {
        time += dt;
        return;
    }
    // At 1/60 s per update and accel -150, a speed of 500 falls to 350, 200, 50 and then 0.
    if (speed > 0.0f) speed = std::max(0.0f, speed + accel * dt * 60.0f);
}

bool CScrollInertia::GetVelocity(float& vx, float& vy) const {
    if (tracking || speed <= 0.0f) return false;
    vx = speed * dirX;
    vy = speed * dirY;
    return true;
}

void CScrollInertia::Stop() {
    speed = 0.0f;
    tracking = false;
}

void CScrollInertia::Reset() {
    speed = 0.0f;
    tracking = false;
    touchId = 0;
}
