#pragma once

#include <cstdint>

// Rewarded-video ads, reached by a short advertisement id. On Linux a local
// stand-in plays the part of the advertising package: an ad loads, shows,
// rewards and is dismissed, and every event reaches the listener on the main
// thread through the main queue.

// The game's side of the ads; ad ids are valid for the call.
class knRewardedVideoDelegate {
public:
    virtual void OnAdsReady() = 0;
    // A load failed, and after every dismissal.
    virtual void OnAdUnavailable(const char* adId) = 0;
    virtual void OnAdLoaded(const char* adId) = 0;
    virtual void OnAdPresented() = 0;
    virtual void OnAdDismissed() = 0;
    // The video was closed after the reward was granted.
    virtual void OnAdRewarded(const char* adId) = 0;
    // Never sent.
    virtual void OnReserved6() = 0;
    virtual void OnReserved7() = 0;

protected:
    ~knRewardedVideoDelegate() = default;
};

// Stores the listener; on a device with more than 512 MiB it becomes the ad
// manager's listener, on a smaller one ads are off for the rest of the process.
void SetRewardedVideoDelegate(knRewardedVideoDelegate* listener);
void ClearRewardedVideoDelegate();
// The rest do nothing (or answer false) while ads are off.
bool IsRewardedVideoReady(const char* adId);
void LoadRewardedVideo(const char* adId);
// Starts a load when the ad is not ready.
void PreloadRewardedVideo(const char* adId);
// OnAdsReady once the tracking question is settled (Linux asks none).
void RequestAdConsent();
// There is no consent form to show; logged.
void ShowAdConsent();
void ShowRewardedVideo(const char* adId);
bool AreAdsEnabled();

// Devices with this much memory or less get no ads.
inline constexpr uint64_t kAdsMinimumMemory = 0x20000000;
bool AdsAllowedForMemory(uint64_t physicalMemory);
