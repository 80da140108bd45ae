/*
 * Derives each random value from one shared state, so the order of calls decides the results and
 * SetState can replay a sequence.
 */
#include "particle/knParticleRandom.h"

namespace {

uint32_t g_state = 0;

}  // namespace

uint32_t knParticleRandom::Step() {
    g_state = g_state * 214013u + 2531011u;
    return g_state;
}

float knParticleRandom::Uniform() { return static_cast<float>(Step() >> 16) * 1.5259022e-05f; }

float knParticleRandom::Range(float a, float b) { return a + Uniform() * (b - a); }

uint8_t knParticleRandom::Channel(uint8_t min, uint8_t max) {
    // Stepping comes before the span test, so a call advances the sequence by one even without a
    // range.
    const uint32_t state = Step();
    const uint32_t w = state ^ (state >> 15);
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // max = min - 1 wraps the span to 0: no range to draw from.
    if (span == 0) return min;
    // With state 2531011, w is 2530958; for 10..19 the span is 10 and the result 18.
    return static_cast<uint8_t>(min + w % span);
}

uint32_t knParticleRandom::GetState() { return g_state; }

void knParticleRandom::SetState(uint32_t state) { g_state = state; }
