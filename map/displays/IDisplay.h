#pragma once

#include "model/IBattleDisplay.h"

class CDisplayRefreshQueue;

// The base of every display of a battle object. A display never owns its
// model object; the object owns the display. A changed object asks for one
// OnRefresh in the next frame through the current map's refresh queue. Main
// thread only.
class IDisplay : public IBattleDisplay {
    friend class CDisplayRefreshQueue;

    bool m_refreshPending = false;
    // The place in the queue while pending; -1 otherwise.
    int m_queueIndex = -1;
    // The queue joined (not owned); it forgets the display, and the display
    // it, whichever goes first.
    CDisplayRefreshQueue* m_queue = nullptr;

public:
    IDisplay() = default;
    // Clears the display's entry in the queue it joined.
    ~IDisplay() override;
    IDisplay(const IDisplay&) = delete;
    IDisplay& operator=(const IDisplay&) = delete;

    // ---- IBattleDisplay ----
    // Joins the current queue once; nothing without a current queue.
    void RequestRefresh() override;

    // Rebuilds what the display shows from its model object.
    virtual void OnRefresh() {}

    // For displays that must show a change at once: a pending refresh runs
    // now and leaves the queue.
    void RefreshNowIfPending();

    bool IsRefreshPending() const { return m_refreshPending; }
    int GetQueueIndex() const { return m_queueIndex; }
};
