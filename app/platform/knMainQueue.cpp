/*
 * Post appends tasks under a lock from any thread, and Drain takes the whole list and runs it on
 * the main thread. The one mutex guards both the list and the main thread's id.
 */
#include "platform/knMainQueue.h"

#include "base/knLog.h"

knMainQueue& knMainQueue::GetInstance() {
    static knMainQueue queue;
    return queue;
}

void knMainQueue::Post(std::function<void()> task) {
    // An empty function would throw when Drain calls it.
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

int knMainQueue::Drain() {
    // This check locks the mutex itself, and std::mutex is not recursive, so it must stay outside
    // the lock below.
    if (!IsMainThread()) {
        KN_LOG_ERROR("MainQueue: drained off the main thread, ignored");
        return 0;
    }
    // A vector made empty allocates nothing: an idle frame costs a lock.
    std::vector<std::function<void()>> tasks;
    {
        // The lock covers only the swap. The tasks run without it, so a task can call Post without
        // a deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_tasks);
    }
    for (std::function<void()>& task : tasks) task();
    return static_cast<int>(tasks.size());
}

int knMainQueue::DrainAll(int maxRounds) {
    int total = 0;
    // The limit ends the loop even when tasks keep posting new ones.
    for (int round = 0; round < maxRounds; ++round) {
        const int ran = Drain();
        if (ran == 0) break;
        total += ran;
    }
    return total;
}

int knMainQueue::GetPendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_tasks.size());
}

void knMainQueue::SetMainThread(std::thread::id thread) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mainThread = thread;
}

bool knMainQueue::IsMainThread() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::this_thread::get_id() == m_mainThread;
}
