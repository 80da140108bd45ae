#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

struct SBag;

// The entity "RewardedAd": the rewarded-video counters. Videos of the main
// kind are paid by the ad reward table's rows in order, one row a video, as
// many a server day as the table has rows; the count returns to 0 on the
// first check of a new server day. Other kinds count without a save. Main
// thread only.
class CEntityRewardedAd : public IEntity, public IRewardedAdCounts, public IStore {
public:
    static constexpr const char* kName = "RewardedAd";
    static constexpr int kMainKind = 0;
    // The statistics record of a paid video: the rewarded video's scene type,
    // this name and the day's new count.
    static constexpr int kRewardSceneType = 2;
    static constexpr const char* kRewardRecord = "VideoAdReward";

private:
    // When the counter was last reset; 0 = never.
    int64_t m_refreshTime = 0;
    int m_videoTimes = 0;
    std::map<int, int> m_otherViews;
    std::set<std::string> m_loadedUnits;

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) override { CheckServerTime(); }
    // The limit is taken from the table again, not from the record.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // Resets the counter on a new server day ("SceneEvent_AD").
    void CheckServerTime() override;

    int GetDailyLimit() const override;
    int GetViewsUsed() const override { return m_videoTimes; }
    int64_t GetRefreshTime() const { return m_refreshTime; }
    int GetOtherViews(int kind) const;
    // A video of the kind was watched to its end: a main one pays the next
    // row into the corps and the bag (cleared first) while rows remain today.
    // True when it was counted.
    bool OnVideoRewarded(int kind, SBag* bag);

    void SetVideoReady(const std::string& unit, bool ready);
    bool IsVideoReady(const std::string& unit) const { return m_loadedUnits.count(unit) != 0; }
};
