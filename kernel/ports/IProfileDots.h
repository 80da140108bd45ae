#pragma once

#include <cstdint>
#include <vector>

// What the red dots of the mode screens read of the profile's stored
// entities, one small interface per entity, looked up by the entity's name.
// A missing entity means "nothing to show".

// "Achievement".
class IAchievementDots {
public:
    virtual ~IAchievementDots() = default;
    virtual bool CanClaim(int achievementClass, int type) const = 0;
    virtual bool HasClaimableAchievement() const = 0;
};

// "StageReward".
class IStageRewardDots {
public:
    virtual ~IStageRewardDots() = default;
    virtual bool HasClaimableReward(int type) const = 0;
};

// "RewardedAd".
class IRewardedAdCounts {
public:
    virtual ~IRewardedAdCounts() = default;
    virtual int GetDailyLimit() const = 0;
    virtual int GetViewsUsed() const = 0;
};

// "Empire".
class IEmpireDots {
public:
    virtual ~IEmpireDots() = default;
    // The type of every facility the empire owns, in its order.
    virtual void GetFacilityTypes(std::vector<int>& out) const = 0;
    virtual bool IsLegendClicked(int chapterId) const = 0;
};

// "FamousFamily".
class IFamousFamilyDots {
public:
    virtual ~IFamousFamilyDots() = default;
    // 2 claimed, 1 ready, else 0.
    virtual int GetChapterRewardState(int chapterId) const = 0;
};

// "Stage": the chapter queries the dots and the troop unlocks use.
class IChapterProgress {
public:
    virtual ~IChapterProgress() = default;
    virtual bool IsChapterUnlocked(int chapterId) const = 0;
    virtual bool IsChapterStageCleared(int chapterId, int index) const = 0;
};

// "Conquest": the ranking the side bar shows.
class IConquestRanking {
public:
    virtual ~IConquestRanking() = default;
    virtual int GetRankingValue() const = 0;
    // Bit k set: ranking reward k (from 1) is claimed.
    virtual int64_t GetClaimedRankingMask() const = 0;
    // The two values the ranking sync sends.
    virtual void GetRankingSyncValues(int& oldValue, int& newValue) const = 0;
};
