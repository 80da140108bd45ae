/*
 * Plays rewarded videos through the ad manager and compares the calls its listener receives,
 * written down as words in the order they came. The manager puts its answers on the main queue and
 * they reach the listener only when the queue is drained, so a case acts, drains and then
 * compares. A last test checks the memory limit below which no ads are allowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RewardedAdManager.h"
#include "platform/knMainQueue.h"

namespace {

// Writes every event as one word, with the ad id where there is one.
class CRecordingAdListener : public knRewardedVideoDelegate {
public:
    std::vector<std::string> events;

    void OnAdsReady() override { events.push_back("ready"); }
    // The id must not be null, as adding a null pointer to a std::string is undefined.
    void OnAdUnavailable(const char* adId) override { events.push_back(std::string("unavailable:") + adId); }
    void OnAdLoaded(const char* adId) override { events.push_back(std::string("loaded:") + adId); }
    void OnAdPresented() override { events.push_back("presented"); }
    void OnAdDismissed() override { events.push_back("dismissed"); }
    void OnAdRewarded(const char* adId) override { events.push_back(std::string("rewarded:") + adId); }
    void OnReserved6() override { events.push_back("reserved6"); }
    void OnReserved7() override { events.push_back("reserved7"); }
};

class RewardedAdsTest : public ::testing::Test {
protected:
    knMainQueue m_queue;
    // Built on the queue, so it has to be declared after it.
    RewardedAdManager m_manager{m_queue, "unit-1"};
    CRecordingAdListener m_listener;

    void SetUp() override { m_manager.SetDelegate(&m_listener); }
    // Whatever is still queued runs now, while the manager and the listener exist; the members are
    // destroyed only after this.
    void TearDown() override { m_queue.DrainAll(); }
};

TEST_F(RewardedAdsTest, AnAdLoadsShowsRewardsAndIsDismissedThenLoadsAgain) {
    m_manager.RequestConsent();
    m_manager.LoadRewardedVideo("korvanix");
    EXPECT_TRUE(m_listener.events.empty()) << "answers wait for the main queue";
    EXPECT_FALSE(m_manager.IsRewardedVideoReady("korvanix"));
    m_queue.DrainAll();
    EXPECT_TRUE(m_manager.IsRewardedVideoReady("korvanix"));

    EXPECT_TRUE(m_manager.ShowRewardedVideo("korvanix"));
    m_queue.DrainAll();
    // The reward comes before the dismissal, and the next load starts by itself: the used video
    // becomes unavailable and a new one is loaded without another call.
    EXPECT_EQ(m_listener.events,
              (std::vector<std::string>{"ready", "loaded:korvanix", "presented", "rewarded:korvanix",
                                        "dismissed", "unavailable:korvanix", "loaded:korvanix"}));
    EXPECT_TRUE(m_manager.IsRewardedVideoReady("korvanix"));
    // The mark is not left set once the next video is ready, although a reward was given.
    EXPECT_FALSE(m_manager.GetAds()[0].isPlayed);
}

TEST_F(RewardedAdsTest, AVideoClosedWithoutTheRewardIsDismissedUnrewarded) {
    SLocalAdPackage package;
    package.grantsReward = false;
    m_manager.SetPackage(package);
    m_manager.LoadRewardedVideo("korvanix");
    m_queue.DrainAll();
    // Drops the events of loading, so the list below holds only what showing caused.
    m_listener.events.clear();
    EXPECT_TRUE(m_manager.ShowRewardedVideo("korvanix"));
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"presented", "dismissed", "unavailable:korvanix",
                                                           "loaded:korvanix"}));
}

TEST_F(RewardedAdsTest, AFailedLoadIsReportedOnceAndNotRetried) {
    SLocalAdPackage package;
    package.loadFails = true;
    m_manager.SetPackage(package);
    m_manager.LoadRewardedVideo("korvanix");
    m_queue.DrainAll();
    // Draining ends with this single event, so the failure queued no second attempt.
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"unavailable:korvanix"}));
    EXPECT_FALSE(m_manager.IsRewardedVideoReady("korvanix"));
    EXPECT_FALSE(m_manager.ShowRewardedVideo("korvanix"));
}

TEST_F(RewardedAdsTest, ASecondLoadWhileLoadingStartsNothing) {
    m_manager.LoadRewardedVideo("korvanix");
    m_manager.LoadRewardedVideo("korvanix");
    // One pending answer for two calls: the second found a load already running.
    EXPECT_EQ(m_queue.GetPendingCount(), 1);
    // Not showable while it loads.
    EXPECT_FALSE(m_manager.ShowRewardedVideo("korvanix"));
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"loaded:korvanix"}));
}

TEST_F(RewardedAdsTest, IdsWithoutARecordNeverLoadOrShow) {
    // The empty id is treated like an unknown one.
    for (const char* id : {"mission", "victory", ""}) {
        m_manager.LoadRewardedVideo(id);
        EXPECT_FALSE(m_manager.IsRewardedVideoReady(id));
        EXPECT_FALSE(m_manager.ShowRewardedVideo(id));
    }
    EXPECT_EQ(m_queue.GetPendingCount(), 0);
    // Asking for unknown ids must not add records either.
    ASSERT_EQ(m_manager.GetAds().size(), 1u);
    EXPECT_EQ(m_manager.GetAds()[0].adUnitID, "unit-1");
}

TEST_F(RewardedAdsTest, NothingIsSentWithoutAListener) {
    m_manager.SetDelegate(nullptr);
    m_manager.LoadRewardedVideo("korvanix");
    m_manager.RequestConsent();
    m_queue.DrainAll();
    // Showing still succeeds; only the calls to the listener are left out.
    EXPECT_TRUE(m_manager.ShowRewardedVideo("korvanix"));
    m_queue.DrainAll();
    EXPECT_TRUE(m_listener.events.empty());
    // Without a listener the reward is not marked.
    EXPECT_FALSE(m_manager.GetAds()[0].isPlayed);
}

TEST(RewardedAdsMemoryTest, DevicesOf512MiBOrLessGetNoAds) {
    struct Row {
        uint64_t bytes;
        bool allowed;
    };
    // 0x20000000 is 512 * 1024 * 1024 bytes and is still refused, while one byte more is allowed.
    // A size of zero is refused as well.
    const Row rows[] = {{0, false}, {0x20000000ull, false}, {0x20000001ull, true}, {0x100000000ull, true}};
    for (const Row& row : rows) EXPECT_EQ(AdsAllowedForMemory(row.bytes), row.allowed) << row.bytes;
}

}  // namespace
