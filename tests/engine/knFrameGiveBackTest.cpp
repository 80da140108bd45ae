#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/knCodePages.h"
#include "base/knFrameGiveBack.h"

namespace {

constexpr long kMB = 1024;

struct SFrameCase {
    const char* what;
    long start;
    // The resident size after each frame.
    std::vector<long> frames;
    // The size a give-back leaves (0: unknown).
    long after;
    // The frames followed by a give-back.
    std::vector<int> givenBack;
};

TEST(knFrameGiveBackTest, AFrameThatGrewIsFollowedByAGiveBackAndTheNextOnlyPastTheSettleGrowth) {
    const SFrameCase cases[] = {
        {"steady frames", 60 * kMB, {60 * kMB, 61 * kMB, 62 * kMB, 62 * kMB}, 50 * kMB, {}},
        {"a compile in the first frame", 60 * kMB, {90 * kMB, 62 * kMB, 62 * kMB}, 55 * kMB, {0}},
        {"growth just under the limit", 60 * kMB, {64 * kMB - 1, 68 * kMB - 2}, 50 * kMB, {}},
        {"growth at the limit", 60 * kMB, {64 * kMB}, 50 * kMB, {0}},
        // The frame after a give-back reads its code back: 10 MB is no load.
        {"the code read back after one", 60 * kMB, {90 * kMB, 65 * kMB, 66 * kMB}, 55 * kMB, {0}},
        // ... but a compile there is (the screen's next programs).
        {"a compile right after one", 60 * kMB, {90 * kMB, 85 * kMB, 60 * kMB}, 55 * kMB, {0, 1}},
        // Settled, a frame's growth counts from the settled size again.
        {"a load after settling", 60 * kMB, {90 * kMB, 65 * kMB, 70 * kMB}, 55 * kMB, {0, 2}},
        {"unknown sizes are skipped", 60 * kMB, {0, 62 * kMB, 0, 70 * kMB}, 50 * kMB, {3}},
        // No start: the first frame's size is it.
        {"no start", 0, {90 * kMB, 92 * kMB, 100 * kMB}, 80 * kMB, {2}},
        // A give-back whose result is unknown measures from the frame's size.
        {"an unknown result", 60 * kMB, {90 * kMB, 100 * kMB, 110 * kMB}, 0, {0, 2}},
    };
    for (const SFrameCase& c : cases) {
        std::vector<int> givenBack;
        int frame = 0;
        knFrameGiveBack watch(c.start, [&] {
            givenBack.push_back(frame);
            return c.after;
        });
        for (; frame < static_cast<int>(c.frames.size()); ++frame) {
            const bool gave = watch.OnFrameFinished(c.frames[static_cast<size_t>(frame)]);
            EXPECT_EQ(gave, !givenBack.empty() && givenBack.back() == frame) << c.what << ", frame " << frame;
        }
        EXPECT_EQ(givenBack, c.givenBack) << c.what;
    }
}

// The checked builds' allocators are not the system's: the heap case is the
// release build's.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Heap blocks freed below one still held stay resident until given back.
TEST(knFrameGiveBackTest, TheGiveBackReturnsTheHeapsFreedPages) {
    constexpr size_t kBlock = 16 * 1024;
    constexpr size_t kBlocks = 2048;  // 32 MB in blocks below the heap's own threshold
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kBlock]);
        for (size_t at = 0; at < kBlock; at += 512) blocks.back()[at] = static_cast<char>(i);
    }
    // The last block holds the heap's top, so freeing the rest returns nothing by itself.
    for (size_t i = 0; i + 1 < kBlocks; ++i) blocks[i].reset();
    // Code dropped first: what the give-back returns is the heap's.
    knCodePages::DropStartupCode();
    const long before = knFrameGiveBack::ResidentKilobytes();
    ASSERT_GT(before, 0);
    const long after = knFrameGiveBack::GiveBack();
    EXPECT_GT(after, 0);
    EXPECT_LT(after, before - 16 * kMB) << before << " kB before, " << after << " kB after";
}
#endif

}  // namespace
