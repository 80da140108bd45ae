#include "profile/CEntityStage.h"

#include "data/SBag.h"

void CEntityStage::SetChapterUnlocked(int chapterId, bool unlocked) {
    if (unlocked) {
        m_unlockedChapters.insert(chapterId);
    } else {
        m_unlockedChapters.erase(chapterId);
    }
}

bool CEntityStage::IsChapterStageCleared(int chapterId, int index) const {
    const auto found = m_clearedStages.find(chapterId);
    return found != m_clearedStages.end() && found->second.count(index) > 0;
}

void CEntityStage::SetChapterStageCleared(int chapterId, int index, bool cleared) {
    if (cleared) {
        m_clearedStages[chapterId].insert(index);
    } else if (const auto found = m_clearedStages.find(chapterId); found != m_clearedStages.end()) {
        found->second.erase(index);
    }
}

bool CEntityStage::GetStageRewards(int /*stageId*/, int /*goalMask*/, int /*countryId*/, SBag& bag) const {
    bag.Clear();
    return false;
}

bool CEntityStage::LoadBattleSave(int /*gameMode*/, int /*stageId*/) { return false; }
