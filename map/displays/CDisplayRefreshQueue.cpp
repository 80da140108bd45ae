/*
 * Keeps displays in request order until Drain refreshes them. Each display stores its queue and
 * slot, so Remove can find its entry without a search and has to keep both in step with m_entries.
 */
#include "displays/CDisplayRefreshQueue.h"

#include "displays/IDisplay.h"

CDisplayRefreshQueue::~CDisplayRefreshQueue() {
    for (IDisplay* display : m_entries) {
        if (display == nullptr || display->m_queue != this) continue;
        display->m_queue = nullptr;
        display->m_queueIndex = -1;
        display->m_refreshPending = false;
    }
    // The static current pointer would otherwise outlive this queue.
    if (GetCurrent() == this) SetCurrent(nullptr);
}

void CDisplayRefreshQueue::Add(IDisplay* display) {
    display->m_refreshPending = true;
    display->m_queueIndex = static_cast<int>(m_entries.size());
    display->m_queue = this;
    m_entries.push_back(display);
}

void CDisplayRefreshQueue::Remove(IDisplay* display) {
    const int index = display->m_queueIndex;
    if (index >= 0 && static_cast<size_t>(index) < m_entries.size() && m_entries[index] == display) {
        // The slot is nulled, not erased, because erasing would shift the indices stored in later
        // displays and upset a running Drain.
        m_entries[index] = nullptr;
    }
    display->m_queue = nullptr;
    display->m_queueIndex = -1;
}

void CDisplayRefreshQueue::Drain() {
    // By index: a refresh may queue more displays, which run in this pass.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        IDisplay* display = m_entries[i];
        if (display == nullptr || !display->m_refreshPending) continue;
        m_entries[i] = nullptr;
        display->OnRefresh();
        display->m_refreshPending = false;
        display->m_queueIndex = -1;
        display->m_queue = nullptr;
    }
    m_entries.clear();
}
