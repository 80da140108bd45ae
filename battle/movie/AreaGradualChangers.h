/*
 * Two changers that hold an area with a value from before and one from after a change, and can
 * show either on request; both values are fixed at construction.
 */
#pragma once

#include <string>

#include "movie/CMovieActionsShow.h"

class CBattleAreaInfo;

// An area's status (normal, locked, disabled) as its display shows it.
class CBattleAreaStatusGradualChanger final : public IGradualChanger {
    int m_oldStatus;
    int m_newStatus;
    // Not owned: the area must outlive the changer, which reads it on every call.
    CBattleAreaInfo* m_area;

public:
    CBattleAreaStatusGradualChanger(int oldStatus, int newStatus, CBattleAreaInfo& area)
        : m_oldStatus(oldStatus), m_newStatus(newStatus), m_area(&area) {}
    void ApplyOld() override;
    void ApplyNew() override;
    std::string GetKey() override;
};

// An area's owner as its display shows it.
class CBattleAreaFactionGradualChanger final : public IGradualChanger {
    int m_oldFactionId;
    int m_newFactionId;
    CBattleAreaInfo* m_area;

public:
    // Delete casts to this very class, so it may only be given a changer built here with new.
    CBattleAreaFactionGradualChanger(int oldFactionId, int newFactionId, CBattleAreaInfo& area)
        : m_oldFactionId(oldFactionId), m_newFactionId(newFactionId), m_area(&area) {}
    void ApplyOld() override;
    void ApplyNew() override;
    std::string GetKey() override;

    // For CMovieActionGradualChange::SetChanger.
    static void Delete(IGradualChanger* changer) { delete static_cast<CBattleAreaFactionGradualChanger*>(changer); }
};
