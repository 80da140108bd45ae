/*
 * Checks two sources of random numbers and some number helpers. CRandom keeps its own seed and a
 * bias, so most tests set a known seed, work out the draw by hand and look at the seed afterwards
 * to see whether a step was taken. The library functions share the global state of rand(), so
 * their tests reseed it before each comparison. Upper ends differ: CRandom excludes them,
 * RandRange includes them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "util/CRandom.h"

namespace {

// Sets the state directly, so a test can start at any point of the sequence.
CRandom Seeded(uint32_t seed, int32_t bias = 0) {
    CRandom random;
    random.seed = seed;
    random.bias = bias;
    return random;
}

// The first rand() after srand(seed): tells whether a call drew from rand().
int FirstRandAfter(unsigned int seed) {
    // Resets the global generator and takes one number from it, so a caller must seed again before
    // comparing.
    srand(seed);
    return rand();
}

}  // namespace

// ---- CRandom ----

TEST(CRandomTest, StartsAtZeroAndFollowsTheClassicSequence) {
    const CRandom fresh;
    EXPECT_EQ(fresh.seed, 0u);
    EXPECT_EQ(fresh.bias, 0);

    CRandom random = Seeded(1);
    // A draw has 15 bits, so a limit of 32768 returns it unchanged. From seed 1 the new seed is
    // 214013 + 2531011 = 2745024, and shifted right by 16 bits that is 41.
    EXPECT_EQ(random.Next(32768), 41);
    EXPECT_EQ(random.Next(32768), 18467);
    EXPECT_EQ(random.Next(32768), 6334);
    // The seed wraps modulo 2^32 and the draw keeps 15 bits.
    CRandom wrapping = Seeded(0xFFFFFFFFu);
    // The largest seed acts as -1: 2531011 - 214013 = 2316998, which gives a draw of 35.
    EXPECT_EQ(wrapping.Next(32768), static_cast<int>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7fff));
}

TEST(CRandomTest, ShortcutsTakeNoStep) {
    struct Row {
        const char* what;
        int32_t bias;
        int (*call)(CRandom&);
        int expected;
    };
    // Chance adds the bias to the percentage before testing its bounds: 60 + 40 reaches 100 and is
    // true, 30 - 30 reaches 0 and is false. Next(0) returns the bare bias, while an empty range
    // returns its start without it.
    const Row rows[] = {
        {"Next(0)", 3, [](CRandom& r) { return r.Next(0); }, 3},
        {"NextRange(5,5)", 3, [](CRandom& r) { return r.NextRange(5, 5); }, 5},
        {"Chance(100)", 0, [](CRandom& r) { return int(r.Chance(100)); }, 1},
        {"Chance(150)", 0, [](CRandom& r) { return int(r.Chance(150)); }, 1},
        {"Chance(0)", 0, [](CRandom& r) { return int(r.Chance(0)); }, 0},
        {"Chance(-20)", 0, [](CRandom& r) { return int(r.Chance(-20)); }, 0},
        {"Chance(60) bias 40", 40, [](CRandom& r) { return int(r.Chance(60)); }, 1},
        {"Chance(30) bias -30", -30, [](CRandom& r) { return int(r.Chance(30)); }, 0},
        {"Chance(100) bias -1000", -1000, [](CRandom& r) { return int(r.Chance(100)); }, 0},
        {"PickWeighted({})", 0, [](CRandom& r) { return r.PickWeighted({}); }, -1},
        {"PickWeighted({0,0})", 0,
         [](CRandom& r) {
             return r.PickWeighted({0, 0});
         },
         -1},
    };
    for (const Row& row : rows) {
        CRandom random = Seeded(12345, row.bias);
        EXPECT_EQ(row.call(random), row.expected) << row.what;
        // An unchanged seed proves that no draw was taken, which matters to anyone who replays a
        // sequence.
        EXPECT_EQ(random.seed, 12345u) << row.what;
        EXPECT_EQ(random.bias, row.bias) << row.what;
    }
}

TEST(CRandomTest, DrawsAddTheBias) {
    // Seed 1 draws 41 first.
    CRandom next = Seeded(1, 10);
    // The bias is added after the remainder, so a result may leave the range: 41 mod 100 is 41,
    // plus 10 is 51.
    EXPECT_EQ(next.Next(100), 51);
    CRandom range = Seeded(1);
    // 41 mod 10 is 1, counted up from 10; with the bias of 2 it becomes 13.
    EXPECT_EQ(range.NextRange(10, 20), 11);
    CRandom biasedRange = Seeded(1, 2);
    EXPECT_EQ(biasedRange.NextRange(10, 20), 13);
    CRandom negative = Seeded(1);
    // A negative limit gives the same result as its positive: the remainder is 6 either way.
    EXPECT_EQ(negative.Next(-7), 41 % 7);
}

TEST(CRandomTest, NextRangeExcludesTheEndAndRunsUpwardBelowFirst) {
    CRandom random = Seeded(7);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = random.NextRange(3, 6);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 5);
        // The ends are tracked because the bounds checks alone would also pass for a generator
        // stuck on 4.
        sawLow |= value == 3;
        sawHigh |= value == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);

    // Seed 1 draws 41, and 41 mod -3 is 2.
    CRandom below = Seeded(1);
    // The width is 7 - 10 = -3, and a C++ remainder takes the sign of the dividend. The values
    // therefore run from 10 to 12 and never down towards 7.
    EXPECT_EQ(below.NextRange(10, 7), 12);
    for (int i = 0; i < 1000; ++i) {
        const int value = below.NextRange(10, 7);
        ASSERT_GE(value, 10);
        ASSERT_LE(value, 12);
    }
}

TEST(CRandomTest, ChanceComparesWithoutTheBias) {
    // Seed 1 draws 41: true below 42, false at 41.
    CRandom yes = Seeded(1);
    EXPECT_TRUE(yes.Chance(42));
    CRandom no = Seeded(1);
    EXPECT_FALSE(no.Chance(41));
    // With the bias the percentage is 46, between the bounds, so a step is taken. The draw of 41
    // is still compared with the plain 41 and fails.
    CRandom biased = Seeded(1, 5);
    EXPECT_FALSE(biased.Chance(41));
    EXPECT_NE(biased.seed, 1u);
}

TEST(CRandomTest, PickWeightedCases) {
    // A weight of 0 must never be picked, so the comparison with the running total has to be
    // strict. Seed 2 draws 45, and 45 mod 5 is 0, which a looser test would give to the first
    // entry.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        CRandom random = Seeded(seed);
        ASSERT_EQ(random.PickWeighted({0, 5}), 1) << seed;
    }
    // Seed 1 draws 41; 41 mod 60 = 41 against running totals 10, 30, 60.
    struct Row {
        std::vector<int> weights;
        int32_t bias;
        int expected;
    };
    // The bias shifts the value after the remainder: 41 - 20 = 21 falls below 30 and picks index
    // 1, and 41 - 100 is below 10 and picks index 0. For {1, 1} the value is 1 + 5 = 6, past the
    // total of 2, so nothing is picked and the result is -1.
    const Row rows[] = {
        {{10, 20, 30}, 0, 2}, {{10, 20, 30}, -20, 1}, {{10, 20, 30}, -100, 0}, {{1, 1}, 5, -1}, {{100}, 0, 0},
    };
    for (const Row& row : rows) {
        CRandom random = Seeded(1, row.bias);
        EXPECT_EQ(random.PickWeighted(row.weights), row.expected) << "bias " << row.bias;
        EXPECT_NE(random.seed, 1u);
    }
}

TEST(CRandomTest, ReseedGivesANonZeroSeedAndKeepsTheBias) {
    for (unsigned int s = 0; s < 20; ++s) {
        CRandom random = Seeded(0, -4);
        srand(s);
        random.Reseed();
        EXPECT_NE(random.seed, 0u);
        EXPECT_EQ(random.bias, -4);
        // Seeding rand() alike gives the same new seed, so a reseeded sequence can be repeated;
        // the bias plays no part in it.
        CRandom again;
        srand(s);
        again.Reseed();
        EXPECT_EQ(again.seed, random.seed);
    }
}

// ---- C library generator ----

TEST(CRandomLibrary, ShortcutsDoNotCallRand) {
    const int expected = FirstRandAfter(99);
    struct Row {
        const char* what;
        int (*call)();
        int result;
    };
    // An empty or reversed range returns its low end, and a limit or percentage of 0 or less needs
    // no draw.
    const Row rows[] = {
        {"RandRange(3,3)", [] { return RandRange(3, 3); }, 3},
        {"RandRange(4,3)", [] { return RandRange(4, 3); }, 4},
        {"RandBelow(0)", [] { return RandBelow(0); }, 0},
        {"RandPercent(0)", [] { return int(RandPercent(0)); }, 0},
        {"RandPercent(-5)", [] { return int(RandPercent(-5)); }, 0},
    };
    for (const Row& row : rows) {
        srand(99);
        EXPECT_EQ(row.call(), row.result) << row.what;
        // If the call had used rand(), this would be the second number after srand(99) instead of
        // the first.
        EXPECT_EQ(rand(), expected) << row.what;
    }
}

TEST(CRandomLibrary, RangesIncludeBothEnds) {
    SeedRandom(5);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // Both 1 and 6 can come up here, unlike CRandom::NextRange, which would stop at 5.
        const int value = RandRange(1, 6);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        sawLow |= value == 1;
        sawHigh |= value == 6;

        ASSERT_LT(RandBelow(4), 4);
        ASSERT_TRUE(RandPercent(100));
        const float unit = RandUnitFloat();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 0.9991f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // The widest range does not overflow.
    const int wide = RandRange(-2147483647 - 1, 2147483647);
    EXPECT_GE(wide, -2147483647 - 1);
}

TEST(CRandomLibrary, SeedRandomRepeatsAndPickStaysInTheList) {
    SeedRandom(11);
    const int first = RandRange(0, 1000000);
    SeedRandom(11);
    EXPECT_EQ(RandRange(0, 1000000), first);

    const std::vector<int> values = {4, 8, 15};
    for (int i = 0; i < 100; ++i) {
        const int picked = RandPick(values);
        ASSERT_TRUE(picked == 4 || picked == 8 || picked == 15) << picked;
    }
    EXPECT_EQ(RandPick({42}), 42);
    // An empty list has nothing to pick, and the result is 0, which a caller cannot tell from a
    // picked 0.
    EXPECT_EQ(RandPick({}), 0);
}

// ---- Number helpers ----

TEST(CRandomNumbers, ClampStoresTheResult) {
    struct Row {
        int value;
        int lo;
        int hi;
        int expected;
    };
    // Covers a value above, below and inside the range and one on each end; the ends themselves
    // are left as they are.
    const Row rows[] = {{7, 0, 5, 5}, {-1, 0, 5, 0}, {3, 0, 5, 3}, {0, 0, 5, 0}, {5, 0, 5, 5}};
    for (const Row& row : rows) {
        int value = row.value;
        EXPECT_EQ(ClampInt(value, row.lo, row.hi), row.expected) << row.value;
        // The helper both returns the result and writes it back through its argument, so the two
        // are checked separately.
        EXPECT_EQ(value, row.expected) << row.value;
    }
    float f = 1.5f;
    EXPECT_FLOAT_EQ(ClampFloat(f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(f, 1.0f);
    f = -0.5f;
    EXPECT_FLOAT_EQ(ClampFloat(f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(f, 0.0f);
}

TEST(CRandomNumbers, SwapAndFloatEqual) {
    int a = 1;
    int b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    float x = 1.5f;
    float y = -2.0f;
    SwapFloat(x, y);
    EXPECT_EQ(x, -2.0f);
    EXPECT_EQ(y, 1.5f);

    // Differences of about 1e-6 count as equal, while 2e-5 is already too large, even next to
    // zero.
    EXPECT_TRUE(FloatEqual(1.0f, 1.000001f));
    EXPECT_TRUE(FloatEqual(-3.0f, -3.0f));
    EXPECT_FALSE(FloatEqual(1.0f, 1.0001f));
    EXPECT_FALSE(FloatEqual(0.0f, 2e-5f));
}

TEST(CRandomTest, AGoldenSequenceFromState12345) {
    // The classic step from 12345, worked out by hand: seed * 214013 + 2531011, bits 16..30.
    CRandom random = Seeded(12345);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(random.Next(32768));
    EXPECT_EQ(draws, (std::vector<int>{7584, 19164, 25795, 22125, 5828}));
    // The last draw can be read from the seed: 2529458780 shifted right by 16 bits is 38596, and
    // without its top bit that is 5828.
    EXPECT_EQ(random.seed, 2529458780u);
    // The lucky draw's rolls: 1 + draw mod 99.
    CRandom rolls = Seeded(12345);
    // The rolls are 61 and 58. The end of 100 is excluded, so a roll lies between 1 and 99.
    EXPECT_EQ(rolls.NextRange(1, 100), 1 + 7584 % 99);
    EXPECT_EQ(rolls.NextRange(1, 100), 1 + 19164 % 99);
    // Chance at its bounds takes no step; between them one.
    struct SBound {
        int percent;
        bool result;
        bool steps;
    };
    // The first draw gives 84, so 1 percent fails and 99 percent succeeds, each after one step.
    const SBound bounds[] = {{-1, false, false}, {0, false, false},  {1, false, true},
                             {99, true, true},   {100, true, false}, {101, true, false}};
    for (const SBound& bound : bounds) {
        CRandom chance = Seeded(12345);
        // The first draw from 12345 is 7584: 84 mod 100.
        EXPECT_EQ(chance.Chance(bound.percent), bound.result) << bound.percent;
        EXPECT_EQ(chance.seed != 12345u, bound.steps) << bound.percent;
    }
    CRandom zero = Seeded(12345, 4);
    EXPECT_EQ(zero.Next(0), 4);
    EXPECT_EQ(zero.seed, 12345u);
}
