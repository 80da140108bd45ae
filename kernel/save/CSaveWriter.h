#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "resource/ISystemBase.h"

// Writes sealed save files off the main thread: the main thread hands over
// one batch of (path, plaintext) pairs, the kernel's worker thread seals and
// writes them in order, each through the atomic write. A batch that has not
// begun is replaced by a newer one (only the newest profile matters). Until
// the kernel runs its worker thread, and after it stopped, a batch is written
// at once on the caller's thread. Each batch's outcome (every file on disk, or
// not) goes to its completion on the main thread: at once for a batch written
// there, else at the next main-thread Update; a replaced batch hears the
// outcome of the one that replaced it. Thread-safe.
class CSaveWriter : public ISystemBase {
public:
    using TFile = std::pair<std::string, std::string>;
    using TBatch = std::vector<TFile>;
    using TDone = std::function<void(bool written)>;

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    struct SQueued {
        TBatch batch;
        std::vector<TDone> done;
    };
    std::deque<SQueued> m_batches;
    // Written off the main thread, their outcome not yet handed out.
    std::vector<std::pair<std::vector<TDone>, bool>> m_finished;
    bool m_writing = false;
    bool m_background = false;
    int m_written = 0;

    static bool WriteBatch(const TBatch& batch);

public:
    // Queues the batch (the worker writes it; true) or writes it now (true
    // when every file is on disk).
    bool Submit(TBatch batch, TDone done = {});
    // Main thread: the completions of the batches the worker wrote.
    void Update(float dt) override;
    // The worker's step: writes every queued batch.
    void UpdateMT(float dt) override;
    // Whether batches go to the worker thread; switching off writes what waits.
    void SetBackground(bool background);
    bool IsBackground();
    // Waits until nothing is queued or being written; false on time-out.
    bool WaitIdle(int timeoutMs);
    // The batches written so far.
    int GetWrittenCount();
};
