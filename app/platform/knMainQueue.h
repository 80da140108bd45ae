#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The hop to the main thread. Every answer of a platform service is posted
// here, from whatever thread it comes, and reaches the game when the frame
// drains the queue on the main thread; no listener is ever called from inside
// the call that started the work.
class knMainQueue {
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    std::thread::id m_mainThread = std::this_thread::get_id();

public:
    knMainQueue() = default;
    knMainQueue(const knMainQueue&) = delete;
    knMainQueue& operator=(const knMainQueue&) = delete;

    // The process-wide queue; its main thread is the first caller's.
    static knMainQueue& GetInstance();

    // Any thread.
    void Post(std::function<void()> task);
    // Main thread: runs the tasks posted before the call, oldest first, and
    // returns how many ran. Tasks they post wait for the next drain.
    int Drain();
    // Drains until the queue stays empty or the rounds run out; for shutdown
    // and tests. Returns the number of tasks run.
    int DrainAll(int maxRounds = 100);
    int GetPendingCount() const;

    void SetMainThread(std::thread::id thread);
    bool IsMainThread() const;
};
