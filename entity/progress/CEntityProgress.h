#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CKernel.h"
#include "controller/IBattleProfile.h"
#include "data/IPayOfferContext.h"
#include "ports/IProgress.h"
#include "ports/ISaveMigration.h"

namespace Game::ProtoBuf {
class BankGeneralArgs;
class ProgressArgs;
}  // namespace Game::ProtoBuf

class CCorps;
class IStore;

// The entity "Progress": the progress record's own sets (guidances, gifts,
// tips, redeemed codes, the review prompt) and the stored entities it makes
// and drives, in their table order. It is the profile side of the battle's
// end (IBattleProfile), of the save migration and of the pay offers. The
// stores are kernel entities that it owns by name; the corps is the current
// player's. Main thread only.
class CEntityProgress : public IProgress,
                        public IBattleProfile,
                        public ISaveMigration,
                        public IPayOfferContext {
public:
    // What every save writes into GameVersion; older records are migrated.
    static constexpr int kGameVersion = 152700;
    // The review prompt waits this many opportunities after it was shown.
    static constexpr int kReviewCountdown = 5;
    static constexpr const char* kReviewScene = "SceneReview";
    static constexpr const char* kTaskTimer = "TaskTimer";
    static constexpr int kTaskTimerInterval = 1000;

private:
    std::set<int> m_bizGifts;
    std::set<std::string> m_redeemedCodes;
    int m_reviewStar = 0;
    int m_reviewCountdown = 0;
    bool m_reviewPending = false;
    bool m_chapterTypeFlag = false;
    std::vector<int> m_lastMigration;

    void CreateStores();
    void ReleaseStores();
    CCorps* Corps() const;
    CDataSystem* Data() const;
    template <class Store>
    Store* StoreOf(const char* name) const {
        return m_kernel != nullptr ? dynamic_cast<Store*>(m_kernel->GetEntity(name)) : nullptr;
    }

public:
    // The stored entities, in the order they are made, loaded and saved.
    static const std::vector<const char*>& GetStoreNames();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // Copies a parsed record into the entity and every store, then migrates
    // a record older than kGameVersion.
    void Load(const Game::ProtoBuf::ProgressArgs& progress);
    // Fills a fresh record; GameVersion is always kGameVersion.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const;
    // Empties the sets and makes every store again.
    void Reset();
    // Tells every store the corps level.
    void SetCorpsLevel(int level);
    // Runs every store's day rules on the kernel's clock (the task timer's tick).
    void CheckServerTime();
    // The steps the last load's migration ran (empty: none).
    const std::vector<int>& GetLastMigration() const { return m_lastMigration; }

    // A won stage makes a review opportunity pending.
    void RaiseReviewPrompt() { m_reviewPending = true; }
    bool IsReviewPromptPending() const { return m_reviewPending; }
    // Takes the pending opportunity, if any: the countdown falls by one, or,
    // unrated at 0, restarts and "SceneReview" opens (true).
    bool ShowPendingReviewPrompt() override;
    void SubmitReview(int stars);
    int GetReviewStar() const { return m_reviewStar; }
    int GetReviewCountdown() const { return m_reviewCountdown; }
    // False when the gift was granted before.
    bool GrantBizGift(int giftId);
    bool HasBizGift(int giftId) const { return m_bizGifts.count(giftId) != 0; }
    // The open-business gift: refused for ids of kLowestBizGift and below,
    // ids granted before and ids without a pay row; otherwise the row's
    // reward goes to the current corps (shown when asked) and the id is kept.
    static constexpr int kLowestBizGift = 599;
    bool GrantOpenBizGift(int giftId, bool showReward);
    // False when the code was redeemed before.
    bool AddRedeemedCode(const std::string& code);
    bool HasRedeemedCode(const std::string& code) const { return m_redeemedCodes.count(code) != 0; }
    bool IsChapterTypeFlag() const { return m_chapterTypeFlag; }

    // ---- Save migration ----
    void UnlockClearedSuccessors() override;
    void GrantPurchasePrivileges() override;
    void AddEmpireStageScores() override;
    void ResetEmpireCounters() override;

    // ---- Pay offers ----
    int64_t GetCurrentTime() const override;
    bool CorpsContainsAny(const std::vector<int>& numbers) const override;
    bool IsGeneralOfferable(int generalId) const override;
    bool IsChapterUnlocked(int chapterId) const override;

    // ---- The battle's end (CEntityProgressBattle.cpp) ----
    void ApplyBag(const SBag& bag) override;
    int GetChallengeScore(int stageId, int countryId) const override;
    void SetChallengeScore(int stageId, int countryId, int score) override;
    void GetStageRewards(int stageId, int stars, int countryId, SBag* bag) override;
    bool RecordStage(int stageId, int countryId, int stars) override;
    void RecordEmpireStage(int stageId, bool firstClear) override;
    void UnlockStage(int stageId) override;
    void MarkStageDone(int stageId) override;
    void SetChapterTypeFlag(bool on) override { m_chapterTypeFlag = on; }
    void GetRogueScoreRewards(int score, SBag* bag) override;
    void RecordRogueStage(const SRogueEntry& entry) override;
    bool GetCurrentConquest(int* conquestId, int* rank) const override;
    void UpdateConquestBest(int conquestId, int score, int grade) override;
    void FinishConquestRecord(const SConquestFinish& finish) override;
    void CloseConquestRecord(int stageId) override;
    void AddBankGeneralExp(int generalId, int exp) override;
    bool CanAfford(const SBag& cost) const override;
    bool Pay(const SBag& cost) override;
    bool OpenConquestRecord(int conquestId, int countryId) override;
    bool HasConquestUnlock(int rowId) const override;
    // A rogue screen's refresh: one bonus offer may be drawn among the corps'
    // generals of quality 4 or more whose Sex has no bit 4, not locked.
    bool RefreshRogueBonuses();
    void AddConquestUnlock(int rowId) override;
    void UpdateAchievements(int achievementClass, int value) override;
    void UpdateExpedition(const std::vector<SExpeditionGeneral>& generals, bool finished) override;
    void AddFamousFamilyWin(int familyId) override;
    int GetCurrentExpeditionId() const override;
    int GetRogueRelicLimit() const override;
    int GetRogueDesignatedGeneral(int stageId) const override;
    bool FindRogueRelic(int id, SRogueRelicRecord* out) const override;
    int GetResourceMultiplier() const override;
    void GetSourceGenerals(int gameMode, std::vector<Game::ProtoBuf::BankGeneralArgs>& out) const override;
    int GetExpeditionNodeElement() const override;
    bool GetExpeditionBlessings(std::vector<SBlessing>* out) const override;
    bool GetEmpireBattleBuffIds(int stageId, std::vector<int>* out) const override;
    bool StoreExpeditionFormation(const std::vector<int>& generalIds) override;
    bool GetExpeditionGenerals(std::vector<int>* generalIds) const override;
    // The current expedition has a living general (the battle knows which are placed).
    bool HasExpeditionGeneralToPlace() const override;
};
