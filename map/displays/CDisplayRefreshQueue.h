#pragma once

#include <cstddef>
#include <vector>

class IDisplay;

// The displays waiting for their refresh, in request order; the battle map
// owns one and drains it at the start of its update. While a map is the one
// the current battle shows, its queue is the current queue that displays
// join. Main thread only.
class CDisplayRefreshQueue {
    friend class IDisplay;

    // Null where a display left before its turn.
    std::vector<IDisplay*> m_entries;

    void Add(IDisplay* display);
    void Remove(IDisplay* display);

public:
    CDisplayRefreshQueue() = default;
    // Waiting displays forget the queue; stops being current.
    ~CDisplayRefreshQueue();
    CDisplayRefreshQueue(const CDisplayRefreshQueue&) = delete;
    CDisplayRefreshQueue& operator=(const CDisplayRefreshQueue&) = delete;

    // Refreshes every waiting display once, also those queued during the
    // drain, then empties the queue.
    void Drain();
    size_t GetSize() const { return m_entries.size(); }

    // The queue displays join now (null: requests are dropped).
    static CDisplayRefreshQueue* GetCurrent() { return Current(); }
    static void SetCurrent(CDisplayRefreshQueue* queue) { Current() = queue; }

private:
    static CDisplayRefreshQueue*& Current() {
        static CDisplayRefreshQueue* current = nullptr;
        return current;
    }
};
