/*
 * Prints a time stamp for each start-up step the first time it is reached. Steps are kept as bits
 * in two masks: one for those already printed, one for those seen in the current frame but waiting
 * for its end. The early steps are stamped directly, while BeforeDraw and AfterDraw infer the rest
 * from the scenes present, and OnFrameFinished prints the waiting ones.
 */
#include "StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "CKernel.h"
#include "ports/ISceneManager.h"

namespace {

// Each value is both a bit position in the masks and an index into kStepNames, so the two lists
// must change together. kLogoFrame is 3, hence bit 8 and "logo-frame". OnFrameFinished also relies
// on kMain being first and kUncovered last.
enum EStep {
    kMain,
    kDriverReady,
    kKernelStarted,
    kLogoFrame,
    kLogoLeft,
    kCovered,
    kBattleBuilt,
    kBattleFrame,
    kUncovered,
};

// One row per step, in the order a start passes them.
const char* const kStepNames[] = {"main",    "driver-ready", "kernel-started", "logo-frame", "logo-left",
                                  "covered", "battle-built", "battle-frame",   "uncovered"};

constexpr const char* kLogo = "SceneLogo";
constexpr const char* kBattle = "SceneBattleGame";

}  // namespace

// A variable that is set but empty counts as off; any other text, even "0", turns the trace on.
CStartupTrace::CStartupTrace() {
    const char* value = std::getenv("MF_STARTUP_TRACE");
    m_enabled = value != nullptr && *value != '\0';
}

CStartupTrace& CStartupTrace::Get() {
    static CStartupTrace trace;
    return trace;
}

// The bit is set before printing, so a step reached again in later frames costs one test and
// prints nothing.
void CStartupTrace::Note(int step) {
    const uint32_t bit = 1u << step;
    if (!m_enabled || (m_noted & bit) != 0) return;
    m_noted |= bit;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened before the multiplication so the nanosecond total fits: 12 s and 345 ns
    // print as 12000000345.
    std::fprintf(stderr, "startup %s %lld\n", kStepNames[step],
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

// Takes no time itself; the stamp is made in OnFrameFinished, so it includes the work of finishing
// the frame.
void CStartupTrace::NoteOnFinish(int step) {
    if ((m_noted & (1u << step)) == 0) m_pending |= 1u << step;
}

void CStartupTrace::OnMain() { Note(kMain); }

void CStartupTrace::OnDriverReady() { Note(kDriverReady); }

void CStartupTrace::OnKernelStarted() { Note(kKernelStarted); }

void CStartupTrace::BeforeDraw(CKernel* kernel) {
    if (!m_enabled || kernel == nullptr) return;
    ISceneManager* scenes = kernel->GetSceneManager();
    if (scenes == nullptr) return;
    // The logo's frame is noted when a frame finishes, so the checks below start with the
    // following frame at the earliest. Without this, a modal scene present before the logo was
    // shown would count as leaving it.
    if ((m_noted & (1u << kLogoFrame)) == 0) return;
    const bool logo = scenes->FindScene(kLogo) != nullptr;
    if (scenes->GetModalScene() != nullptr) Note(kLogoLeft);
    // Needs the logo to have been left first; both steps can be noted in the same call.
    if ((m_noted & (1u << kLogoLeft)) != 0 && !logo) Note(kCovered);
    if (scenes->FindScene(kBattle) != nullptr) Note(kBattleBuilt);
}

void CStartupTrace::AfterDraw(CKernel* kernel) {
    if (!m_enabled || kernel == nullptr) return;
    ISceneManager* scenes = kernel->GetSceneManager();
    if (scenes == nullptr) return;
    if (scenes->FindScene(kLogo) != nullptr) NoteOnFinish(kLogoFrame);
    // BeforeDraw sets this bit ahead of the same frame's draw, so the frame that first finds the
    // battle scene can also be its first drawn frame.
    if ((m_noted & (1u << kBattleBuilt)) == 0) return;
    NoteOnFinish(kBattleFrame);
    if (scenes->GetModalScene() == nullptr) NoteOnFinish(kUncovered);
}

void CStartupTrace::OnFrameFinished() {
    if (m_pending == 0) return;
    // Walks the steps in enum order, so several steps of one frame print in start order with
    // nearly equal times.
    for (int step = kMain; step <= kUncovered; ++step) {
        if ((m_pending & (1u << step)) != 0) Note(step);
    }
    m_pending = 0;
}
