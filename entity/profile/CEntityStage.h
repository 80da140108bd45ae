#pragma once

#include <climits>
#include <map>
#include <set>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

struct SBag;

// The entity "Stage": one record per known stage (-1 locked, 0 open, above 0
// cleared, with the star bits the clears earned), the stage being played and
// the chapters opened outright. The screens read chapters through
// IChapterProgress; a chapter is open when opened outright or when one of its
// stages is open, and a stage of it counts cleared by its record. Main thread
// only.
class CEntityStage : public IEntity, public IChapterProgress, public IStore {
public:
    using TRecord = Game::ProtoBuf::StageArgs;
    static constexpr const char* kName = "Stage";
    // Set in the status of every cleared stage, whatever its star bits.
    static constexpr int kClearedBit = 0x100;
    // The mark of a stage whose row is done (a rogue stage's run): its first
    // goal's bit.
    static constexpr int kDoneBit = 0x1;
    // The done mark earlier builds wrote, the second goal's bit: a rogue
    // stage's record that holds it loads with kDoneBit instead.
    static constexpr int kOldDoneBit = 0x2;
    // A goal mask that selects no goal row (0 selects every one).
    static constexpr int kNoGoalMask = INT_MIN;

protected:
    std::map<int, TRecord> m_records;
    std::set<int> m_unlockedChapters;
    // Chapter id -> indices of its cleared stages (the chapter screens' own marks).
    std::map<int, std::set<int>> m_clearedStages;

    const TRecord* FindRecord(int stageId) const;
    TRecord& RecordOf(int stageId);
    // Adds the country's bits to its element, made when missing.
    static void MergeCountry(TRecord& record, const Game::ProtoBuf::ItemArgs& country);

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }

    // Known stages only; a locked stage whose row opens it from the start, or
    // whose previous stages are all cleared, loads open; a rogue stage's old
    // done mark becomes the current one.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // Ascending stage id, countries ascending.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    // -1 for a stage without a record, unless its row opens it from the start.
    int GetStatus(int stageId) const;
    bool IsStageCleared(int stageId) const { return GetStatus(stageId) > 0; }
    const std::map<int, TRecord>& GetRecords() const { return m_records; }
    // Opens a locked stage when every previous stage of its row is cleared;
    // true when it is open now.
    bool UnlockStage(int stageId);
    // A known stage whose status is not 0 is open again (status 0); false
    // for a stage without a record.
    bool ReopenStage(int stageId);
    // A clear with its star bits for the country (0: none); true on the first clear.
    bool RecordStage(int stageId, int countryId, int stars);
    void MarkStageDone(int stageId);

    bool IsChapterUnlocked(int chapterId) const override;
    void SetChapterUnlocked(int chapterId, bool unlocked);
    bool IsChapterStageCleared(int chapterId, int index) const override;
    void SetChapterStageCleared(int chapterId, int index, bool cleared);
    // A chapter without stages, or whose last stage (by id) is cleared.
    bool IsChapterCompleted(int chapterId) const;
    // The furthest open stage of the campaign chapters: the largest Id of
    // the open stages whose chapter is of type 1; 0 when none is open.
    int GetProgressStageId() const;
    // Starts an open stage's battle: its start is posted to the statistics
    // (unless a conquest owns the stage), the guidance ends and the battle
    // screen opens on the stage's file. False for a locked or unknown stage.
    bool StartStage(int stageId);

    // Fills the bag (cleared first) with the goal rows (reward group n for
    // goal bit n) that the mask selects (0: every row) and that are not yet
    // earned on the stage, or, with a country above 0, not yet earned for
    // that country. Once the stage was won its gold is the first row's times
    // the repeat rate. False for an unknown or locked stage.
    virtual bool GetStageRewards(int stageId, int goalMask, int countryId, SBag& bag) const;
    // Resumes the saved battle of the mode and stage; false when there is
    // none or it does not read.
    virtual bool LoadBattleSave(int gameMode, int stageId);
};
