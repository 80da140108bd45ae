#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "controller/EBattleEvent.h"

// The HUD's table of the controller's events: the handlers its parts
// registered for each, called in the order they were added. Main thread only.
class CBattleHudEvents {
public:
    using Handler = std::function<void(void* data)>;

    void Add(EBattleEvent event, Handler handler) { m_rows[event].push_back(std::move(handler)); }
    // Calls the event's handlers; false when no part hears it.
    bool Dispatch(int eventId, void* data) const {
        const auto found = m_rows.find(eventId);
        if (found == m_rows.end()) return false;
        for (const Handler& handler : found->second) handler(data);
        return true;
    }

private:
    std::map<int, std::vector<Handler>> m_rows;
};
