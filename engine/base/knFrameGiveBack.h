#pragma once

#include <functional>

// A frame that loads a screen, or has the GL driver compile a program for a
// new state, runs code once (the software renderer's compiler alone is about
// 26 MB) and frees the heap blocks it worked in; both stay resident and count
// in the game's memory until given back. The host tells the watch of every
// finished frame: a frame that grew the resident size by
// kFrameGrowthKilobytes is followed by a give-back, so the logo's and a
// load's leftovers are gone before the next screen's compile. The frame
// after a give-back reads back the code it runs (about 8 MB): its growth
// counts only past kSettleGrowthKilobytes, so a frame's own code is not
// dropped over and over. Main thread only.
class knFrameGiveBack {
public:
    static constexpr long kFrameGrowthKilobytes = 4 * 1024;
    static constexpr long kSettleGrowthKilobytes = 16 * 1024;

    // Gives back; the resident size after it (0 when unknown).
    using GiveBackFunction = std::function<long()>;

    // startKilobytes: the resident size before the first frame (0: the
    // first frame's size is the start). giveBack: what a give-back does
    // (GiveBack below unless given).
    explicit knFrameGiveBack(long startKilobytes, GiveBackFunction giveBack = GiveBack);

    // After each finished frame, with the resident size then (0 when
    // unknown: nothing is done). True when it gave back.
    bool OnFrameFinished(long residentKilobytes);

    // The process's resident size in kilobytes; 0 when it cannot be read.
    static long ResidentKilobytes();

    // Returns the heap's free pages to the system and drops the unchanged
    // code and read-only data (knCodePages); the resident size after.
    static long GiveBack();

private:
    GiveBackFunction m_giveBack;
    // The size after the last frame or give-back; 0 until known.
    long m_previous = 0;
    // Set for the frame after a give-back.
    bool m_settling = false;
};
