/*
 * Carries the ad package's callbacks into the game's rewarded-ad entity. Loading and losing an ad
 * only flip the readiness of its unit, while a reward also asks the entity to count the video and
 * fill a bag, which the current corps then shows. The listener keeps no state of its own and looks
 * the entity up at each callback, so an answer that arrives while the kernel or the entity is
 * absent is dropped.
 */
#include "RewardedVideoListener.h"

#include <cstring>

#include "CKernel.h"
#include "corps/CCorps.h"
#include "data/SBag.h"
#include "platform/knRewardedVideo.h"
#include "player/CEntityMultiplayer.h"
#include "purchase/CEntityRewardedAd.h"

namespace {

// The ad unit whose videos pay the daily ad rewards.
constexpr const char* kMainUnit = "korvanix";

// Null when there is no kernel, when the entity is not found, or when the entity under that name
// has another type, so callers must test the result. It is not cached, because the kernel may go
// while the listener lives on.
CEntityRewardedAd* Ads() {
    CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CEntityRewardedAd*>(kernel->GetEntity(CEntityRewardedAd::kName))
                             : nullptr;
}

// Every call arrives on the main thread through the main queue.
class CRewardedVideoListener final : public knRewardedVideoDelegate {
public:
    void OnAdsReady() override {}
    void OnAdUnavailable(const char* adId) override {
        // A null unit name is ignored as well, since it could not say which unit to mark.
        if (CEntityRewardedAd* ads = Ads(); ads != nullptr && adId != nullptr)
            ads->SetVideoReady(adId, false);
    }
    void OnAdLoaded(const char* adId) override {
        // The counterpart of OnAdUnavailable. It also makes a unit ready again after OnAdRewarded
        // has marked it used.
        if (CEntityRewardedAd* ads = Ads(); ads != nullptr && adId != nullptr) ads->SetVideoReady(adId, true);
    }
    void OnAdPresented() override {}
    // Closing a video pays nothing: the reward hangs on OnAdRewarded alone.
    void OnAdDismissed() override {}
    // Marks the video as used, has the entity count it, then shows what it paid. The steps stop
    // early when the entity refuses the reward or the bag stays empty, so no empty reward is
    // shown.
    void OnAdRewarded(const char* adId) override {
        CEntityRewardedAd* ads = Ads();
        if (ads == nullptr || adId == nullptr) return;
        // Done before the payout and whatever its outcome, so the unit counts as not ready until
        // OnAdLoaded reports a new video.
        ads->SetVideoReady(adId, false);
        // The text is compared, not the pointer, as the package passes its own string. For
        // example, "korvanix" selects kMainKind, and any other unit name, the empty one included,
        // falls to kind 1.
        const bool main = std::strcmp(adId, kMainUnit) == 0;
        SBag bag;
        // The order of the two tests matters: OnVideoRewarded receives the bag to fill, so IsEmpty
        // means something only after it has returned true.
        if (!ads->OnVideoRewarded(main ? CEntityRewardedAd::kMainKind : 1, &bag) || bag.IsEmpty()) return;
        // The kernel is present here, since the entity above was reached through it. Without a
        // current corps the reward has been counted but is not shown.
        if (CCorps* corps = GetCurrentCorps(CKernel::PeekInstance())) corps->ShowBagReward(bag);
    }
    void OnReserved6() override {}
    void OnReserved7() override {}
};

}  // namespace

void InstallRewardedVideoListener() {
    // Made on the first call and kept until the process exits, so the pointer handed over does not
    // dangle when this function returns. A repeated call passes the same object again.
    static CRewardedVideoListener listener;
    SetRewardedVideoDelegate(&listener);
}
