#pragma once

#include <string>

class CBattleInfo;

// A display whose model object scripted events refer to; the battle editor
// shows their ids.
class IEventableDisplay {
protected:
    // Ascending ids, separated by ",".
    std::string m_eventIds;

public:
    virtual ~IEventableDisplay() = default;

    // In the battle editor only: the ids of the events with a condition or a
    // result of the object type whose object is id (or altId when that is
    // negative). Elsewhere the text stays as it is.
    void RefreshEventIds(CBattleInfo* battle, int type, int id, int altId);
    const std::string& GetEventIds() const { return m_eventIds; }
};
