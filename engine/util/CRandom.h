#pragma once

// Random numbers. The C library generator (rand) serves screens, effects and the
// meta-game; everything that must replay the same way draws from a CRandom.

#include <cstdint>
#include <vector>

// A reproducible linear congruential generator: the classic C library step
// (seed * 214013 + 2531011, draw = (seed >> 16) & 0x7fff) on a seed of its own.
// A plain record of 8 bytes, so owners may store it as it is.
class CRandom {
public:
    uint32_t seed = 0;
    // Offset added to the drawn values; see each operation.
    int32_t bias = 0;

    CRandom() = default;

    // A fresh non-zero seed from rand(); the bias is kept.
    void Reseed();
    // draw mod n + bias; the bias without a step for n = 0.
    int Next(int n);
    // first + bias + draw mod (end - first): end excluded. first itself, without the
    // bias and without a step, when end equals first. For end below first the
    // result runs from first upward.
    int NextRange(int first, int end);
    // Percent clamped to 0..100. percent + bias at 100 or above is true, at 0 or
    // below false, both without a step; otherwise draw mod 100 < percent.
    bool Chance(int percent);
    // The index drawn by the weights, or -1 (empty list, or no index found).
    int PickWeighted(const std::vector<int>& weights);

private:
    int Step();
};

static_assert(sizeof(CRandom) == 8, "CRandom is stored as an 8-byte record");

// ---- C library generator ----

void SeedRandom(unsigned int seed);
// lo..hi, both included; lo when lo >= hi.
int RandRange(int lo, int hi);
// 0..n-1; 0 for n = 0.
int RandBelow(int n);
// True with p percent; false for p <= 0.
bool RandPercent(int p);
// 0 to 0.999 in steps of 0.001.
float RandUnitFloat();
// A random element; 0 for an empty list.
int RandPick(const std::vector<int>& values);

// ---- Number helpers ----

// Clamps the value in place to lo..hi and returns it.
int ClampInt(int& value, int lo, int hi);
float ClampFloat(float& value, float lo, float hi);
void SwapInt(int& a, int& b);
void SwapFloat(float& a, float& b);
// |a - b| < 1e-5.
bool FloatEqual(float a, float b);
