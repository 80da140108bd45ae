#pragma once

#include <string>
#include <vector>

#include "platform/knRewardedVideo.h"

class knMainQueue;

// One known advertisement.
struct RewardedVideoAd {
    std::string adUnitID;
    std::string adID;
    // The loaded advertisement (0 = none): a serial that stands for the
    // package's advertisement object.
    int rewardedAd = 0;
    bool isAdLoading = false;
    // The reward was granted during the current showing.
    bool isPlayed = false;
};

// How the local stand-in of the advertising package behaves.
struct SLocalAdPackage {
    bool loadFails = false;
    bool grantsReward = true;
};

// The ads of the game: a fixed list of records and the local package. Every
// package answer is posted to the main queue before the listener hears it.
class RewardedAdManager {
    // Linux asks no tracking question: settled from the start.
    bool m_isRequestIDFADidFinish = true;
    knRewardedVideoDelegate* m_rewardedVideoDelegate = nullptr;
    std::vector<RewardedVideoAd> m_rewardedAds;
    SLocalAdPackage m_package;
    int m_lastAdObject = 0;
    knMainQueue& m_queue;

    RewardedVideoAd* FindAd(const std::string& adId);
    const RewardedVideoAd* FindAd(const std::string& adId) const;
    RewardedVideoAd* FindAdByObject(int adObject);
    // The package's answers.
    void OnLoadCompleted(const std::string& adId, int adObject, bool failed);
    void OnWillPresent();
    void OnRewardEarned(int adObject);
    void OnDismissed(int adObject);

public:
    // The configured ad unit of the one advertisement (a build setting).
    static const char* GetConfiguredAdUnit();

    RewardedAdManager(knMainQueue& queue, const std::string& adUnit);
    // The process-wide manager, made on first use.
    static RewardedAdManager& SharedInstance();

    void SetDelegate(knRewardedVideoDelegate* listener) { m_rewardedVideoDelegate = listener; }
    knRewardedVideoDelegate* GetDelegate() const { return m_rewardedVideoDelegate; }
    void SetPackage(const SLocalAdPackage& package) { m_package = package; }

    bool IsRewardedVideoReady(const std::string& adId) const;
    // Nothing for an unknown id or while the ad loads.
    void LoadRewardedVideo(const std::string& adId);
    // False for an unknown id, an ad not loaded, or one loading.
    bool ShowRewardedVideo(const std::string& adId);
    void RequestConsent();

    const std::vector<RewardedVideoAd>& GetAds() const { return m_rewardedAds; }
};
