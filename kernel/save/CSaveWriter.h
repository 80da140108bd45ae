#pragma once

#include <condition_variable>
#include <deque>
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
// at once on the caller's thread. Thread-safe.
class CSaveWriter : public ISystemBase {
public:
    using TFile = std::pair<std::string, std::string>;
    using TBatch = std::vector<TFile>;

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<TBatch> m_batches;
    bool m_writing = false;
    bool m_background = false;
    int m_written = 0;

    static void WriteBatch(const TBatch& batch);

public:
    // Queues the batch (the worker writes it) or writes it now.
    void Submit(TBatch batch);
    void Update(float /*dt*/) override {}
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
