/*
 * Adds a display to the current refresh queue unless it is already pending, and takes it out again
 * when it is destroyed or refreshed early.
 */
#include "displays/IDisplay.h"

#include "displays/CDisplayRefreshQueue.h"

IDisplay::~IDisplay() {
    // Uses the queue it joined, which need not be the current one by now.
    if (m_queue != nullptr) m_queue->Remove(this);
}

void IDisplay::RequestRefresh() {
    CDisplayRefreshQueue* queue = CDisplayRefreshQueue::GetCurrent();
    if (queue == nullptr || m_refreshPending) return;
    queue->Add(this);
}

void IDisplay::RefreshNowIfPending() {
    if (!m_refreshPending) return;
    // Leaves the queue first, so no entry outlives the display.
    if (m_queue != nullptr) m_queue->Remove(this);
    OnRefresh();
    m_refreshPending = false;
    m_queueIndex = -1;
}
