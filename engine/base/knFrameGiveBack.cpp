/*
 * Compares the resident size after each frame with the last known one, and gives memory back when
 * a single frame grew it too much.
 */
#include "base/knFrameGiveBack.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "base/knCodePages.h"
#include "base/knLog.h"

knFrameGiveBack::knFrameGiveBack(long startKilobytes, GiveBackFunction giveBack)
    : m_giveBack(std::move(giveBack)), m_previous(startKilobytes > 0 ? startKilobytes : 0) {}

bool knFrameGiveBack::OnFrameFinished(long residentKilobytes) {
    if (residentKilobytes <= 0) return false;
    const long limit = m_settling ? kSettleGrowthKilobytes : kFrameGrowthKilobytes;
    // The baseline follows each accepted frame, so slow growth over many frames does not add up.
    // From 50000 kB, a frame ending at 54095 passes and one at 54096 gives back.
    if (m_previous == 0 || residentKilobytes - m_previous < limit) {
        m_previous = residentKilobytes;
        m_settling = false;
        return false;
    }
    const long after = m_giveBack ? m_giveBack() : 0;
    // An unknown size afterwards falls back to the one measured before the give-back.
    m_previous = after > 0 ? after : residentKilobytes;
    m_settling = true;
    return true;
}

long knFrameGiveBack::ResidentKilobytes() {
    FILE* statm = std::fopen("/proc/self/statm", "re");
    if (statm == nullptr) return 0;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    if (read != 2) return 0;
    // The kernel counts in pages: 1000 pages of 4096 bytes are 4000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long knFrameGiveBack::GiveBack() {
    const auto start = std::chrono::steady_clock::now();
    malloc_trim(0);
    const long code = knCodePages::DropStartupCode();
    const long after = ResidentKilobytes();
    KN_LOG_DEBUG("Memory: %ld kB of code given back after a frame that grew (%ld kB resident, %.1f ms)", code,
                 after,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return after;
}
