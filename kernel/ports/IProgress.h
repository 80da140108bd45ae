#pragma once

#include <map>
#include <set>

#include "IEntity.h"

// What the screens use of the entity "Progress": the tutorial guidances
// waiting to be shown and the one showing now, and the alternative battle
// set of each chapter that has one.
class IProgress : public IEntity {
protected:
    std::set<int> m_pendingGuides;
    int m_currentGuide = 0;
    std::map<int, int> m_chapterAlternatives;

public:
    // Ascending.
    const std::set<int>& GetPendingGuides() const { return m_pendingGuides; }
    void AddPendingGuide(int id) { m_pendingGuides.insert(id); }
    int GetCurrentGuide() const { return m_currentGuide; }
    void SetCurrentGuide(int id) { m_currentGuide = id; }
    // 0 when the chapter plays its own battles.
    int GetChapterAlternative(int chapterId) const {
        const auto it = m_chapterAlternatives.find(chapterId);
        return it != m_chapterAlternatives.end() ? it->second : 0;
    }
    void SetChapterAlternative(int chapterId, int alternative) {
        m_chapterAlternatives[chapterId] = alternative;
    }
};
