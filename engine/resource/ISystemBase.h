#pragma once

#include <functional>
#include <utility>

// A background worker: an object with one step on the main thread, called by
// the kernel's frame, and one on the kernel's worker thread, called about every
// 50 ms, and at once when the worker has new work for it. The kernel does
// not own its workers.
class ISystemBase {
    std::function<void()> m_wakeWorker;

protected:
    // Main thread: asks the worker thread for a step now rather than at the
    // end of its pause (new work waits for no tick).
    void WakeWorker() const {
        if (m_wakeWorker) m_wakeWorker();
    }

public:
    // Two flags for the screens that drive a worker; the second is raised by
    // the loading screen while it runs. The workers themselves do not read them.
    unsigned char m_flags[2] = {0, 0};

    virtual void Update(float dt) = 0;
    virtual void UpdateMT(float dt) = 0;
    // The main side's step while the kernel waits for the worker to stop:
    // it frees room in the rings without calling back into the game.
    virtual void UpdateWhileStopping() { Update(0.0f); }
    virtual ~ISystemBase() = default;

    // Set by the kernel whose thread steps the worker; cleared when it stops.
    void SetWorkerWake(std::function<void()> wake) { m_wakeWorker = std::move(wake); }
    // A kernel's worker thread steps this worker.
    bool HasWorkerThread() const { return static_cast<bool>(m_wakeWorker); }
};
