#pragma once

#include <map>
#include <set>
#include <string>

#include "IEntity.h"

// What the screens use of the entity "Progress": the tutorial guidances
// waiting to be shown and the one showing now, and the alternative battle
// set of each chapter that has one.
class IProgress : public IEntity {
protected:
    std::set<int> m_pendingGuides;
    std::set<int> m_closedGuides;
    int m_currentGuide = 0;
    std::map<int, int> m_chapterAlternatives;
    // The progress tips: names of things the player has seen or still has to see.
    std::set<std::string> m_tips;

public:
    // Ascending.
    const std::set<int>& GetPendingGuides() const { return m_pendingGuides; }
    void AddPendingGuide(int id) { m_pendingGuides.insert(id); }
    bool IsGuidanceClosed(int id) const { return m_closedGuides.count(id) != 0; }
    int GetCurrentGuide() const { return m_currentGuide; }
    void SetCurrentGuide(int id) { m_currentGuide = id; }
    // Ends the guidance (no longer current nor waiting, and closed); with its
    // batch every waiting guidance goes too.
    void CloseGuidance(int id, bool closeBatch) {
        if (closeBatch) {
            m_pendingGuides.clear();
        } else {
            m_pendingGuides.erase(id);
        }
        m_closedGuides.insert(id);
        if (m_currentGuide == id) m_currentGuide = 0;
    }
    // 0 when the chapter plays its own battles.
    int GetChapterAlternative(int chapterId) const {
        const auto it = m_chapterAlternatives.find(chapterId);
        return it != m_chapterAlternatives.end() ? it->second : 0;
    }
    void SetChapterAlternative(int chapterId, int alternative) {
        m_chapterAlternatives[chapterId] = alternative;
    }
    bool HasProgressTip(const std::string& name) const { return m_tips.count(name) != 0; }
    void AddProgressTip(const std::string& name) { m_tips.insert(name); }
    // Removes the tip when it is recorded.
    void ClearProgressFlag(const std::string& name) { m_tips.erase(name); }
    const std::set<std::string>& GetProgressTips() const { return m_tips; }
    // Takes a pending review opportunity; true when the review screen opened.
    virtual bool ShowPendingReviewPrompt() { return false; }
};
