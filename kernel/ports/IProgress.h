#pragma once

#include <set>

#include "IEntity.h"

// What the screens use of the entity "Progress": the tutorial guidances
// waiting to be shown and the one showing now.
class IProgress : public IEntity {
protected:
    std::set<int> m_pendingGuides;
    int m_currentGuide = 0;

public:
    // Ascending.
    const std::set<int>& GetPendingGuides() const { return m_pendingGuides; }
    void AddPendingGuide(int id) { m_pendingGuides.insert(id); }
    int GetCurrentGuide() const { return m_currentGuide; }
    void SetCurrentGuide(int id) { m_currentGuide = id; }
};
