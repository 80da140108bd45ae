#pragma once

#include <cstdint>

// The particle emitters' own generator: one process-wide 32-bit state that
// starts at 0 and is never seeded, so effects look the same on every run.
class knParticleRandom {
public:
    // state = state * 214013 + 2531011 (mod 2^32); returns the new state.
    static uint32_t Step();
    // (state >> 16) * 65537 / 2^32 of a new step: 0 up to just below 1.
    static float Uniform();
    // a + Uniform() * (b - a).
    static float Range(float a, float b);
    // A colour byte from min..max: min + (w mod (max - min + 1)) with
    // w = state ^ (state >> 15) of a new step, in unsigned arithmetic.
    static uint8_t Channel(uint8_t min, uint8_t max);

    static uint32_t GetState();
    // For tests that need a known sequence.
    static void SetState(uint32_t state);
};
