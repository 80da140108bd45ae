#pragma once

#include <map>
#include <set>

#include "IEntity.h"
#include "ports/IProfileDots.h"

struct SBag;

// The entity "Stage", least form: which chapters are open, which stages of a
// chapter are cleared and the stage being played. The screens read it by
// name; the full store (its saved records, unlocking, rewards, battle saves)
// derives from it. Main thread only.
class CEntityStage : public IEntity, public IChapterProgress {
protected:
    std::set<int> m_unlockedChapters;
    // Chapter id -> indices of its cleared stages.
    std::map<int, std::set<int>> m_clearedStages;
    int m_currentStage = 0;

public:
    static constexpr const char* kName = "Stage";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }

    bool IsChapterUnlocked(int chapterId) const override { return m_unlockedChapters.count(chapterId) > 0; }
    void SetChapterUnlocked(int chapterId, bool unlocked);
    bool IsChapterStageCleared(int chapterId, int index) const override;
    void SetChapterStageCleared(int chapterId, int index, bool cleared);
    int GetCurrentStage() const { return m_currentStage; }
    void SetCurrentStage(int stageId) { m_currentStage = stageId; }

    // Fills the bag (cleared first) with the stage's rewards not yet earned;
    // false when the stage has no record. The least form keeps no records.
    virtual bool GetStageRewards(int stageId, int goalMask, int countryId, SBag& bag) const;
    // Resumes the saved battle of the mode and stage; false when there is none.
    virtual bool LoadBattleSave(int gameMode, int stageId);
};
