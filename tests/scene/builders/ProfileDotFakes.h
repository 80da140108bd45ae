/*
 * Fakes and a fixture that let dot tests choose what the builders read from the kernel. The player
 * and dot fakes answer their queries from public fields that a test fills in directly. SetUp puts
 * the fake player and progress entity into the kernel, while a separate call to AddDotEntities
 * registers forwarders that pass each query on to one shared object. A value set through the dots
 * pointer is therefore seen under every dot name, whether it is set before or after that call.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BuilderFixture.h"
#include "ports/ICorpsCounts.h"
#include "ports/IPlayerItems.h"
#include "ports/IPlayerRecords.h"
#include "ports/IProfileDots.h"
#include "ports/IProgress.h"
#include "profile/CItemStorage.h"

// The player with a bag, counts, finished tasks and taken set rewards.
class CFakeCorpsPlayer : public CFakePlayer, public ICorpsCounts, public IPlayerItems, public IPlayerRecords {
public:
    CItemStorage bag;
    int gold = 0;
    int medal = 0;
    std::vector<SBag> finishedTasks;
    // Pairs of team id and count, matched exactly: holding {5, 4} does not make {5, 2} read as
    // taken.
    std::set<std::pair<int, int>> takenTeamRewards;

    int GetGold() const override { return gold; }
    int GetMedal() const override { return medal; }
    int GetItemCount(int itemId) const override { return bag.GetItemCount(itemId); }
    const CItemStorage* GetPlayerItemStorage() const override { return &bag; }
    // Appends to out and keeps what it already holds. Only kind 1 yields the finished tasks; any
    // other kind adds nothing.
    void CollectFinishedTaskRewards(int kind, std::vector<SBag>& out) const override {
        if (kind == 1) out.insert(out.end(), finishedTasks.begin(), finishedTasks.end());
    }
    bool HasTakenEquipTeamReward(int teamId, int count) const override {
        return takenTeamRewards.count({teamId, count}) != 0;
    }
};

// Adds only the two lifecycle methods; the tip flags that tests set and read come from IProgress
// itself.
class CFakeProgress : public IProgress {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

// One fake for every stored entity the dots read; each is added under its own name.
class CFakeDotEntities : public IEntity,
                         public IAchievementDots,
                         public IStageRewardDots,
                         public IRewardedAdCounts,
                         public IEmpireDots,
                         public IFamousFamilyDots,
                         public IChapterProgress,
                         public IConquestRanking {
public:
    std::set<std::pair<int, int>> claimable;
    // Independent of claimable: filling that set does not turn this on, so a test that needs both
    // answers sets both.
    bool anyAchievement = false;
    std::set<int> stageRewardTypes;
    int adLimit = 0;
    int adViews = 0;
    std::vector<int> facilityTypes;
    std::set<int> legendClicked;
    // Chapter id to reward state. A chapter without an entry reads as state 0.
    std::map<int, int> familyStates;
    std::set<int> unlockedChapters;
    std::set<std::pair<int, int>> clearedStages;
    // Answers GetRankingValue and is also the new value in GetRankingSyncValues, so the two
    // queries always agree.
    int rankingValue = 0;
    int rankingOldValue = 0;
    int64_t rankingMask = 0;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool CanClaim(int achievementClass, int type) const override {
        return claimable.count({achievementClass, type}) != 0;
    }
    bool HasClaimableAchievement() const override { return anyAchievement; }
    bool HasClaimableReward(int type) const override { return stageRewardTypes.count(type) != 0; }
    int GetDailyLimit() const override { return adLimit; }
    int GetViewsUsed() const override { return adViews; }
    // Adds to the end of out without clearing it, so a caller that reuses a vector gets the types
    // twice.
    void GetFacilityTypes(std::vector<int>& out) const override {
        out.insert(out.end(), facilityTypes.begin(), facilityTypes.end());
    }
    bool IsLegendClicked(int chapterId) const override { return legendClicked.count(chapterId) != 0; }
    int GetChapterRewardState(int chapterId) const override {
        // Uses find because operator[] would insert the missing chapter and so cannot be called in
        // a const method.
        const auto found = familyStates.find(chapterId);
        return found != familyStates.end() ? found->second : 0;
    }
    bool IsChapterUnlocked(int chapterId) const override { return unlockedChapters.count(chapterId) != 0; }
    bool IsChapterStageCleared(int chapterId, int index) const override {
        return clearedStages.count({chapterId, index}) != 0;
    }
    int GetRankingValue() const override { return rankingValue; }
    int64_t GetClaimedRankingMask() const override { return rankingMask; }
    void GetRankingSyncValues(int& oldValue, int& newValue) const override {
        oldValue = rankingOldValue;
        newValue = rankingValue;
    }
};

// The builder fixture with that player, a progress entity and the dot fakes
// under "Achievement", "StageReward", "RewardedAd", "Empire", "FamousFamily",
// "Stage" and "Conquest" (one object, so a test sets them in one place).
class ProfileDotTest : public BuilderTest {
protected:
    // These three are plain pointers for setting values. The kernel is given ownership of the
    // player and progress fakes, while dots points at the object held by dotsOwner.
    CFakeCorpsPlayer* corps = nullptr;
    CFakeProgress* progress = nullptr;
    CFakeDotEntities* dots = nullptr;
    std::unique_ptr<CFakeDotEntities> dotsOwner = std::make_unique<CFakeDotEntities>();

    static constexpr const char* kDotEntities[] = {"Achievement",  "StageReward", "RewardedAd", "Empire",
                                                   "FamousFamily", "Stage",       "Conquest"};

    // The base SetUp has to run first, because the steps after it use the kernel.
    void SetUp() override {
        BuilderTest::SetUp();
        // The name is freed before the fake takes it; if the release fails, the assertion ends
        // this set-up here.
        ASSERT_TRUE(kernel->ReleaseEntity("Multiplayer"));
        corps = static_cast<CFakeCorpsPlayer*>(
            kernel->AddEntity("Multiplayer", std::make_unique<CFakeCorpsPlayer>()));
        // Keeps the fixture's general player pointer on the same object as corps, so values set
        // through either one reach the builders.
        player = corps;
        // A progress entity may or may not be registered at this point, so it is released only
        // when found.
        if (kernel->GetEntity("Progress") != nullptr) kernel->ReleaseEntity("Progress");
        progress =
            static_cast<CFakeProgress*>(kernel->AddEntity("Progress", std::make_unique<CFakeProgress>()));
        dots = dotsOwner.get();
    }

    // Puts the fakes under their names (absent entities are a case of their own).
    void AddDotEntities() {
        // AddEntity takes a unique_ptr, and one object cannot have several owners, so each name
        // gets its own small forwarder.
        for (const char* name : kDotEntities)
            kernel->AddEntity(name, std::make_unique<CForwardingDots>(dots));
    }

    // Each name holds its own entity object; all answer from the shared fake.
    class CForwardingDots : public CFakeDotEntities {
        // Not owned. The fields a forwarder inherits stay unused, since every query is overridden
        // to ask this object. A query added to the base fake needs an override here too, or it
        // would answer from the forwarder's own empty fields.
        const CFakeDotEntities* m_shared;

    public:
        explicit CForwardingDots(const CFakeDotEntities* shared) : m_shared(shared) {}
        bool CanClaim(int c, int t) const override { return m_shared->CanClaim(c, t); }
        bool HasClaimableAchievement() const override { return m_shared->HasClaimableAchievement(); }
        bool HasClaimableReward(int type) const override { return m_shared->HasClaimableReward(type); }
        int GetDailyLimit() const override { return m_shared->GetDailyLimit(); }
        int GetViewsUsed() const override { return m_shared->GetViewsUsed(); }
        void GetFacilityTypes(std::vector<int>& out) const override { m_shared->GetFacilityTypes(out); }
        bool IsLegendClicked(int id) const override { return m_shared->IsLegendClicked(id); }
        int GetChapterRewardState(int id) const override { return m_shared->GetChapterRewardState(id); }
        bool IsChapterUnlocked(int id) const override { return m_shared->IsChapterUnlocked(id); }
        bool IsChapterStageCleared(int id, int index) const override {
            return m_shared->IsChapterStageCleared(id, index);
        }
        int GetRankingValue() const override { return m_shared->GetRankingValue(); }
        int64_t GetClaimedRankingMask() const override { return m_shared->GetClaimedRankingMask(); }
        void GetRankingSyncValues(int& oldValue, int& newValue) const override {
            m_shared->GetRankingSyncValues(oldValue, newValue);
        }
    };
};
