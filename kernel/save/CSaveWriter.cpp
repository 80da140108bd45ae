/*
 * Passes save batches to a worker through a queue that holds at most one waiting batch, and brings
 * the outcomes back through a list that Update empties. The mutex guards the shared state but is
 * released during disk writes and callbacks, so a callback may submit again; m_writing keeps two
 * batches from being written at the same time.
 */
#include "save/CSaveWriter.h"

#include <chrono>

#include "save/CSaveContainer.h"

bool CSaveWriter::WriteBatch(const TBatch& batch) {
    // A file that cannot be written leaves its old copy; the next save tries again.
    bool written = true;
    // WriteFile stands left of the &&, so the remaining files are still tried after one has
    // failed.
    for (const auto& [path, plain] : batch)
        written =
            CSaveContainer::WriteFile(path, plain.data(), plain.size(), CSaveContainer::kModeAes) && written;
    return written;
}

bool CSaveWriter::Submit(TBatch batch, TDone done) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_background) {
        SQueued queued{std::move(batch), {}};
        // With A being written and B waiting, submitting C drops B's files and puts B's callbacks
        // ahead of C's own. A batch must therefore hold every file that needs saving, not just the
        // latest change.
        if (!m_batches.empty()) {
            queued.done = std::move(m_batches.back().done);
            m_batches.pop_back();
        }
        if (done) queued.done.push_back(std::move(done));
        m_batches.push_back(std::move(queued));
        return true;
    }
    // Written here, one batch at a time.
    m_idle.wait(lock, [this] { return !m_writing; });
    m_writing = true;
    lock.unlock();
    const bool written = WriteBatch(batch);
    lock.lock();
    m_writing = false;
    ++m_written;
    m_idle.notify_all();
    lock.unlock();
    if (done) done(written);
    return written;
}

void CSaveWriter::Update(float /*dt*/) {
    std::vector<std::pair<std::vector<TDone>, bool>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        finished.swap(m_finished);
    }
    for (auto& [done, written] : finished) {
        for (TDone& call : done) call(written);
    }
}

void CSaveWriter::UpdateMT(float /*dt*/) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns at once while another thread is writing; a worker already in this loop takes the
    // waiting batch on its next round.
    while (!m_batches.empty() && !m_writing) {
        SQueued queued = std::move(m_batches.front());
        m_batches.pop_front();
        m_writing = true;
        lock.unlock();
        const bool written = WriteBatch(queued.batch);
        lock.lock();
        m_writing = false;
        ++m_written;
        if (!queued.done.empty()) m_finished.emplace_back(std::move(queued.done), written);
        m_idle.notify_all();
    }
}

void CSaveWriter::SetBackground(bool background) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_background = background;
    }
    // Called after the lock is released, since UpdateMT takes the same non-recursive mutex.
    if (!background) UpdateMT(0.0f);
}

bool CSaveWriter::IsBackground() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_background;
}

bool CSaveWriter::WaitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_batches.empty() && !m_writing; });
}

// Counts failed batches too, but not replaced ones.
int CSaveWriter::GetWrittenCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}
