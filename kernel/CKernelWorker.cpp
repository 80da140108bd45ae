// The kernel's worker thread: calls every background worker's worker-thread
// step about every 50 ms until the kernel stops it, and once more between
// those whenever a worker is given new work.

#include <chrono>
#include <mutex>

#include "CKernel.h"
#include "base/knLog.h"
#include "resource/ISystemBase.h"

namespace {

constexpr int kCycleMillis = 50;
// The shutdown gives the thread this long to stop, in microseconds.
constexpr int64_t kStopWaitMicros = 999999;

int64_t WallClockMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SteadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void CKernel::SWorkerContext::RequestStop() {
    // Under the lock, so that a thread about to pause sees the stop or is woken.
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        if (state.load() <= kWorkerStopRequested) state.store(kWorkerStopRequested);
    }
    wake.notify_all();
}

void CKernel::SWorkerContext::Wake() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        woken = true;
    }
    wake.notify_all();
}

void CKernel::AddWorker(ISystemBase* worker) {
    if (worker == nullptr) return;
    if (m_thread) {
        KN_LOG_WARNING("Kernel: a worker cannot join a running worker thread");
        return;
    }
    m_worker->workers.push_back(worker);
    worker->SetWorkerWake([context = m_worker] { context->Wake(); });
}

void CKernel::StartWorkerThread() {
    m_worker->state.store(kWorkerStarting);
    m_thread = std::make_unique<std::thread>(&CKernel::RunWorkerLoop, m_worker);
}

void CKernel::RunWorkerLoop(std::shared_ptr<SWorkerContext> context) {
    int64_t last = WallClockMicros();
    auto next = std::chrono::steady_clock::now();
    bool scheduled = true;
    int expected = kWorkerStarting;
    // A stop requested before the thread ran is kept.
    context->state.compare_exchange_strong(expected, kWorkerRunning);
    while (context->state.load() < kWorkerStopRequested) {
        const int64_t now = WallClockMicros();
        // A clock set back gives 0, never a negative step.
        const int64_t elapsed = now > last ? now - last : 0;
        last = now;
        const float dt = static_cast<float>(elapsed) / 1000000.0f;
        context->lastElapsed.store(elapsed);
        context->lastDt.store(dt);
        for (ISystemBase* worker : context->workers) {
            // Checked before every step so that a kernel that gave up waiting
            // may free the workers after the one still running.
            if (context->state.load() >= kWorkerStopRequested) break;
            context->current.store(worker);
            worker->UpdateMT(dt);
            context->current.store(nullptr);
        }
        // Cycles keep to a fixed 50 ms schedule, so that a late wake-up is made
        // up by the next wait (a sleep measured from each cycle's start would
        // add every wake-up's lateness to the period). A cycle that ran past
        // its slot starts the schedule afresh instead of running back to back.
        // A step between cycles, for new work, leaves the schedule as it was.
        if (scheduled) next += std::chrono::milliseconds(kCycleMillis);
        const auto steadyNow = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(context->wakeMutex);
        if (steadyNow >= next) {
            next = steadyNow;
            scheduled = true;
        } else {
            scheduled = !context->wake.wait_until(lock, next, [&context] {
                return context->woken || context->state.load() >= kWorkerStopRequested;
            });
        }
        if (context->woken) context->wakesTaken.fetch_add(1);
        context->woken = false;
    }
    // Under the lock, so that the kernel waiting for the stop is woken.
    {
        std::lock_guard<std::mutex> lock(context->wakeMutex);
        context->state.store(kWorkerStopped);
    }
    context->wake.notify_all();
}

bool CKernel::StopWorkerThread() {
    if (!m_thread) {
        m_worker->RequestStop();
        return true;
    }
    if (m_worker->state.load() <= kWorkerStopRequested) {
        m_worker->RequestStop();
        const int64_t start = SteadyMicros();
        while (m_worker->state.load() <= kWorkerStopRequested && SteadyMicros() - start <= kStopWaitMicros) {
            // A worker may be waiting for room in a ring that only the main
            // step drains.
            for (ISystemBase* worker : m_worker->workers) worker->UpdateWhileStopping();
            // Woken by the thread's end: a fixed sleep here made every exit
            // wait a whole period or two (more on a loaded machine).
            std::unique_lock<std::mutex> lock(m_worker->wakeMutex);
            m_worker->wake.wait_for(lock, std::chrono::milliseconds(1),
                                    [this] { return m_worker->state.load() > kWorkerStopRequested; });
        }
    }
    if (m_worker->state.load() == kWorkerStopped) {
        m_thread->join();
        m_thread.reset();
        return true;
    }
    // The step still running keeps only the shared context alive; the thread
    // ends on its own when the step returns.
    KN_LOG_WARNING("Kernel: the worker thread did not stop within 1 s and is left to finish");
    m_thread->detach();
    m_thread.reset();
    return false;
}
