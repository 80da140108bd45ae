#pragma once

#include <string>

class CBattleAreaInfo;

// Shows either the old or the new look of one area while a scripted action
// blinks between them; the action owns the changer.
class IGradualChanger {
public:
    virtual ~IGradualChanger() = default;
    virtual void ApplyOld() = 0;
    virtual void ApplyNew() = 0;
    // Names the change: the area and both values.
    virtual std::string GetKey() const = 0;
};

// An area's status (normal, locked, disabled).
class CBattleAreaStatusGradualChanger final : public IGradualChanger {
    int m_oldStatus;
    int m_newStatus;
    CBattleAreaInfo* m_area;

public:
    CBattleAreaStatusGradualChanger(int oldStatus, int newStatus, CBattleAreaInfo& area)
        : m_oldStatus(oldStatus), m_newStatus(newStatus), m_area(&area) {}
    void ApplyOld() override;
    void ApplyNew() override;
    std::string GetKey() const override;
};

// An area's owner.
class CBattleAreaFactionGradualChanger final : public IGradualChanger {
    int m_oldFactionId;
    int m_newFactionId;
    CBattleAreaInfo* m_area;

public:
    CBattleAreaFactionGradualChanger(int oldFactionId, int newFactionId, CBattleAreaInfo& area)
        : m_oldFactionId(oldFactionId), m_newFactionId(newFactionId), m_area(&area) {}
    void ApplyOld() override;
    void ApplyNew() override;
    std::string GetKey() const override;
};
