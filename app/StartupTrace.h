#pragma once

#include <cstdint>

class CKernel;

// With the environment variable MF_STARTUP_TRACE set, the steps of the
// start go to standard error, once each, as "startup <step> <ns>" on the
// system's monotonic clock: main entered, the GL driver ready (its context
// current), the kernel started, the logo's first frame, the
// logo left, the cover complete (the logo gone), the battle built, its first
// frame drawn and the cover gone. The start-up benchmark reads them from a
// real run. The view controller calls it around each frame, and the host
// once the frame is finished (the driver done drawing it, the window's
// picture swapped): a frame's steps are stamped then; main thread.
class CStartupTrace {
    bool m_enabled = false;
    uint32_t m_noted = 0;
    // Steps of the frame drawn last, stamped once it is finished.
    uint32_t m_pending = 0;

    void Note(int step);
    void NoteOnFinish(int step);

public:
    CStartupTrace();
    static CStartupTrace& Get();

    void OnMain();
    void OnDriverReady();
    void OnKernelStarted();
    // Before the kernel draws the frame, and after.
    void BeforeDraw(CKernel* kernel);
    void AfterDraw(CKernel* kernel);
    // After the host finished the frame.
    void OnFrameFinished();
};
