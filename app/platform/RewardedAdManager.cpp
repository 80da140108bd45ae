/*
 * Runs rewarded ads against a simulated ad package and reports their progress to one listener.
 * Loads and showings are posted to the main queue, so the listener hears results when the queue
 * runs, not inside the request. A load gives the record a fresh serial, a showing carries that
 * serial through its steps, and dismissal starts the next load. The free functions at the end are
 * the engine's entry points: they forward to the shared manager while the process-wide ads switch
 * is on. Posted tasks capture the manager by raw pointer, so it must outlive them.
 */
#include "platform/RewardedAdManager.h"

#include <mutex>

#include "base/knLog.h"
#include "platform/knDeviceInfo.h"
#include "platform/knMainQueue.h"

#ifndef MF_REWARDED_AD_UNIT
#define MF_REWARDED_AD_UNIT "local-rewarded"
#endif

namespace {

// The game's one advertisement id with a record.
constexpr const char* kAdId = "korvanix";

// Ads off for the rest of the process (a small device).
bool g_adsEnabled = true;
knRewardedVideoDelegate* g_listener = nullptr;

}  // namespace

const char* RewardedAdManager::GetConfiguredAdUnit() { return MF_REWARDED_AD_UNIT; }

RewardedAdManager::RewardedAdManager(knMainQueue& queue, const std::string& adUnit) : m_queue(queue) {
    // The record starts with object 0, so the ad is not ready until a load has been requested and
    // completed.
    m_rewardedAds.push_back({adUnit, kAdId});
    KN_LOG_INFO("Ads: local ad package started");
}

RewardedAdManager& RewardedAdManager::SharedInstance() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    static RewardedAdManager manager(knMainQueue::GetInstance(), GetConfiguredAdUnit());
    return manager;
}

RewardedVideoAd* RewardedAdManager::FindAd(const std::string& adId) {
    for (RewardedVideoAd& ad : m_rewardedAds) {
        if (ad.adID == adId) return &ad;
    }
    return nullptr;
}

const RewardedVideoAd* RewardedAdManager::FindAd(const std::string& adId) const {
    for (const RewardedVideoAd& ad : m_rewardedAds) {
        if (ad.adID == adId) return &ad;
    }
    return nullptr;
}

RewardedVideoAd* RewardedAdManager::FindAdByObject(int adObject) {
    for (RewardedVideoAd& ad : m_rewardedAds) {
        // Records without a loaded ad hold 0, so a search for 0 must match nothing instead of the
        // first empty record.
        if (adObject != 0 && ad.rewardedAd == adObject) return &ad;
    }
    return nullptr;
}

bool RewardedAdManager::IsRewardedVideoReady(const std::string& adId) const {
    const RewardedVideoAd* ad = FindAd(adId);
    return ad != nullptr && ad->rewardedAd != 0 && !ad->isAdLoading;
}

void RewardedAdManager::LoadRewardedVideo(const std::string& adId) {
    // Later requests for an ad already loading are dropped, so a record has one load in flight at
    // most.
    if (!m_isRequestIDFADidFinish) return;
    RewardedVideoAd* ad = FindAd(adId);
    if (ad == nullptr || ad->isAdLoading) return;
    ad->isAdLoading = true;
    ad->rewardedAd = 0;
    const bool failed = m_package.loadFails;
    // Serials grow by one per successful load and a failed one uses none: success, failure,
    // success gives 1, 0, 2. The outcome is fixed here, so a package set afterwards does not
    // change a load already posted.
    const int adObject = failed ? 0 : ++m_lastAdObject;
    m_queue.Post([this, adId, adObject, failed] { OnLoadCompleted(adId, adObject, failed); });
}

void RewardedAdManager::OnLoadCompleted(const std::string& adId, int adObject, bool failed) {
    RewardedVideoAd* ad = FindAd(adId);
    if (ad == nullptr) return;
    ad->isAdLoading = false;
    if (failed) {
        KN_LOG_INFO("Ads: rewarded ad failed to load: no fill from the local package");
        if (m_rewardedVideoDelegate != nullptr) m_rewardedVideoDelegate->OnAdUnavailable(ad->adID.c_str());
        return;
    }
    ad->rewardedAd = adObject;
    KN_LOG_INFO("Ads: Rewarded ad loaded.");
    if (m_rewardedVideoDelegate != nullptr) m_rewardedVideoDelegate->OnAdLoaded(ad->adID.c_str());
}

bool RewardedAdManager::ShowRewardedVideo(const std::string& adId) {
    RewardedVideoAd* ad = FindAd(adId);
    if (ad == nullptr || ad->rewardedAd == 0 || ad->isAdLoading) return false;
    // The serial is captured, not the record, so the later steps find nothing once the record
    // holds another ad.
    const int adObject = ad->rewardedAd;
    // The package presents, plays to the end (granting the reward) and is
    // closed, each step reported on a later drain.
    m_queue.Post([this, adObject] {
        OnWillPresent();
        m_queue.Post([this, adObject] {
            // The reward must come before the dismissal, which reads the played flag. The package
            // setting is read when this step runs, not when the showing was requested.
            if (m_package.grantsReward) OnRewardEarned(adObject);
            OnDismissed(adObject);
        });
    });
    return true;
}

void RewardedAdManager::OnWillPresent() {
    KN_LOG_INFO("Ads: Rewarded ad presented.");
    if (m_rewardedVideoDelegate != nullptr) m_rewardedVideoDelegate->OnAdPresented();
}

void RewardedAdManager::OnRewardEarned(int adObject) {
    KN_LOG_DEBUG("Ads: Reward the user");
    RewardedVideoAd* ad = FindAdByObject(adObject);
    // Only marks the showing as rewarded; the listener is told on dismissal. With no listener at
    // this moment the reward is not recorded, even if one is set before the ad closes.
    if (ad != nullptr && m_rewardedVideoDelegate != nullptr) ad->isPlayed = true;
}

void RewardedAdManager::OnDismissed(int adObject) {
    KN_LOG_INFO("Ads: Rewarded ad dismissed.");
    RewardedVideoAd* ad = FindAdByObject(adObject);
    if (ad == nullptr) return;
    const std::string adId = ad->adID;
    if (ad->isPlayed) {
        // Cleared before the callback, so one showing reports its reward once.
        ad->isPlayed = false;
        if (m_rewardedVideoDelegate != nullptr) m_rewardedVideoDelegate->OnAdRewarded(adId.c_str());
    }
    if (m_rewardedVideoDelegate != nullptr) {
        m_rewardedVideoDelegate->OnAdDismissed();
        m_rewardedVideoDelegate->OnAdUnavailable(adId.c_str());
    }
    // Reloading drops the shown serial at once, so a repeated dismissal of the same ad finds no
    // record. If a callback above already started a load, this call does nothing.
    LoadRewardedVideo(adId);
}

void RewardedAdManager::RequestConsent() {
    if (!m_isRequestIDFADidFinish) return;
    m_queue.Post([this] {
        if (m_rewardedVideoDelegate != nullptr) m_rewardedVideoDelegate->OnAdsReady();
    });
}

// ---- Engine side ----

bool AdsAllowedForMemory(uint64_t physicalMemory) { return physicalMemory > kAdsMinimumMemory; }

bool AreAdsEnabled() { return g_adsEnabled; }

void SetRewardedVideoDelegate(knRewardedVideoDelegate* listener) {
    g_listener = listener;
    // The limit itself counts as too small, since the comparison is strict. On such a device the
    // shared manager is not created here, and the switch stays off because nothing turns it back
    // on.
    if (AdsAllowedForMemory(GetPhysicalMemory())) {
        RewardedAdManager::SharedInstance().SetDelegate(listener);
    } else {
        g_adsEnabled = false;
        KN_LOG_INFO("Ads: off on a device with 512 MiB or less");
    }
}

void ClearRewardedVideoDelegate() {
    if (g_adsEnabled) RewardedAdManager::SharedInstance().SetDelegate(nullptr);
    g_listener = nullptr;
}

bool IsRewardedVideoReady(const char* adId) {
    return g_adsEnabled && adId != nullptr && RewardedAdManager::SharedInstance().IsRewardedVideoReady(adId);
}

void LoadRewardedVideo(const char* adId) {
    if (g_adsEnabled && adId != nullptr) RewardedAdManager::SharedInstance().LoadRewardedVideo(adId);
}

void PreloadRewardedVideo(const char* adId) {
    // Skips an ad that is ready, because a plain load would discard it and fetch another.
    if (g_adsEnabled && adId != nullptr && !IsRewardedVideoReady(adId)) LoadRewardedVideo(adId);
}

void RequestAdConsent() {
    if (g_adsEnabled) RewardedAdManager::SharedInstance().RequestConsent();
}

void ShowAdConsent() {
    if (g_adsEnabled) KN_LOG_INFO("Ads: no consent form on this platform");
}

void ShowRewardedVideo(const char* adId) {
    if (g_adsEnabled && adId != nullptr) RewardedAdManager::SharedInstance().ShowRewardedVideo(adId);
}
