#include "save/CSaveWriter.h"

#include <chrono>

#include "save/CSaveContainer.h"

void CSaveWriter::WriteBatch(const TBatch& batch) {
    // A file that cannot be written leaves its old copy; the next save tries again.
    for (const auto& [path, plain] : batch)
        CSaveContainer::WriteFile(path, plain.data(), plain.size(), CSaveContainer::kModeAes);
}

void CSaveWriter::Submit(TBatch batch) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_background) {
        if (!m_batches.empty()) m_batches.pop_back();
        m_batches.push_back(std::move(batch));
        return;
    }
    // Written here, one batch at a time.
    m_idle.wait(lock, [this] { return !m_writing; });
    m_writing = true;
    lock.unlock();
    WriteBatch(batch);
    lock.lock();
    m_writing = false;
    ++m_written;
    m_idle.notify_all();
}

void CSaveWriter::UpdateMT(float /*dt*/) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_batches.empty() && !m_writing) {
        TBatch batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_writing = true;
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        m_writing = false;
        ++m_written;
        m_idle.notify_all();
    }
}

void CSaveWriter::SetBackground(bool background) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_background = background;
    }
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

int CSaveWriter::GetWrittenCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}
