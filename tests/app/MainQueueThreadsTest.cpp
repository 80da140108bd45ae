/*
 * Checks that platform services answer their listeners through the main queue and not from within
 * the call that asked. The listeners here write to one shared recorder, which notes the callback's
 * name, its thread and whether a drain was under way. The large test makes queue, services and
 * listeners on a game thread, triggers them, drains, and examines the record after joining that
 * thread. The two small tests pin down the rules of the queue itself: which thread may drain it,
 * and what happens to tasks posted during a drain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestSupport.h"
#include "platform/CInAppPurchase.h"
#include "platform/GameCenterSession.h"
#include "platform/GameKitHelper.h"
#include "platform/RewardedAdManager.h"
#include "platform/knAlertView.h"
#include "platform/knMainQueue.h"
#include "platform/knMultipeerManager.h"
#include "platform/knNotificationCenter.h"
#include "platform/knSessionDelegate.h"
#include "platform/knUserDefaults.h"

namespace {

// Where and when each callback ran.
struct SCallRecord {
    std::string name;
    std::thread::id thread;
    bool duringDrain = false;
};

// Has no lock. The callbacks are expected on the game thread only, and the test reads the list
// after joining it.
struct SRecorder {
    std::vector<SCallRecord> calls;
    bool draining = false;

    // Copies the draining flag at the moment of the call, so a callback fired straight from a
    // request is stored with duringDrain false and fails the check at the end.
    void Add(const std::string& name) { calls.push_back({name, std::this_thread::get_id(), draining}); }
};

class CAdListener : public knRewardedVideoDelegate {
public:
    // Must be set before a callback can arrive, as the listeners use it without a null check. The
    // same holds for the other listeners below.
    SRecorder* recorder = nullptr;
    void OnAdsReady() override { recorder->Add("ads.ready"); }
    void OnAdUnavailable(const char*) override { recorder->Add("ads.unavailable"); }
    void OnAdLoaded(const char*) override { recorder->Add("ads.loaded"); }
    void OnAdPresented() override { recorder->Add("ads.presented"); }
    void OnAdDismissed() override { recorder->Add("ads.dismissed"); }
    void OnAdRewarded(const char*) override { recorder->Add("ads.rewarded"); }
    void OnReserved6() override {}
    void OnReserved7() override {}
};

class CGameKitListener : public knGameKitDelegate {
public:
    SRecorder* recorder = nullptr;
    void OnAuthenticated(bool) override { recorder->Add("gc.authenticated"); }
    void OnAuthenticationChanged() override {}
    void OnReserved2() override {}
    void OnPlayerInfo(std::list<std::unique_ptr<knGameKitPlayerInfo>>&) override {
        recorder->Add("gc.players");
    }
    void OnScores(std::list<std::unique_ptr<knGameKitScore>>&, bool) override { recorder->Add("gc.scores"); }
    void OnInvitation() override {}
    void OnReserved6() override {}
    void OnMatchFound() override {}
    void OnPlayerConnected(const char*) override {}
    void OnPlayerDisconnected(const char*) override {}
    void OnMatchStarted() override {}
    void OnMatchData(const uint8_t*, int, const char*) override {}
    void OnTurnBasedMatchFound() override {}
    void OnTurnBasedMatchData(const uint8_t*, int, bool) override {}
    void OnMatchDataLoaded(const uint8_t*, int, bool) override {}
    void OnTurnSent(int, bool) override {}
    void OnQuitSent(int, bool) override {}
    void OnPlayerQuit(int) override {}
    void OnTurnEvent(bool) override {}
};

class CSessionListener : public knSessionDelegate {
public:
    SRecorder* recorder = nullptr;
    void OnPeersChanged() override { recorder->Add("nearby.peers"); }
    bool OnInvitation(const char*) override { return false; }
    void OnConnectFailed(const char*) override {}
    void OnPeerConnected(const char*) override {}
    void OnPeerDisconnected(const char*) override {}
    void OnPacket(const void*, int, const char*) override {}
    void OnSessionEnded() override { recorder->Add("nearby.ended"); }
};

class CAlertListener : public knAlertDelegate {
public:
    SRecorder* recorder = nullptr;
    void OnAlertButton(int) override { recorder->Add("alert.button"); }
};

// Plays both the store system and the listener for its actions, with a single product whose index
// is 1. Its identifier starts empty and is filled in through SetProductIdentifier, after which
// FindProductById can match it.
class CStoreSystem : public IIAPSystem, public IAPActionListener {
public:
    SRecorder* recorder = nullptr;
    std::vector<SStoreProduct> products = {{1, ""}};
    // Makes this object the listener, so it has to run before the first request whose answers are
    // to be recorded.
    void BindPlatform(CIAPProtocol* platform) override { platform->SetListener(this); }
    void SetProductIdentifier(int index, const std::string& identifier) override {
        if (index == 1) products[0].identifier = identifier;
    }
    int GetProductCount() const override { return 1; }
    // Positions count from 0 while the product's own index is 1, so position 0 and index 1 name
    // the same entry.
    const SStoreProduct* GetProductAt(int position) const override {
        return position == 0 ? &products[0] : nullptr;
    }
    const SStoreProduct* FindProduct(int index) const override { return index == 1 ? &products[0] : nullptr; }
    const SStoreProduct* FindProductById(const std::string& id) const override {
        return id == products[0].identifier ? &products[0] : nullptr;
    }
    void SetProductPriceText(int, const std::string&) override { recorder->Add("store.price"); }
    void OnTransactionUpdate(CIAPProtocol*, int, const std::string&, int, const std::string&) override {
        recorder->Add("store.transaction");
    }
    void OnRestoreFinished(int) override { recorder->Add("store.restored"); }
};

// The game side runs on its own "main" thread: the stand-ins are made and
// called there, a worker posts into the queue meanwhile, and every answer
// must arrive on that thread while its queue is drained, never inside the
// call that caused it.
TEST(MainQueueThreadsTest, EveryStandInAnswersOnTheMainThreadThroughTheQueue) {
    CTempWritableFolder folder;
    SRecorder recorder;
    // Written on the game thread and read only after the join, so it needs no atomic.
    std::thread::id mainThread;
    std::atomic<bool> workerPosted{false};

    knUserDefaults::GetInstance().Reload();
    std::thread game([&] {
        mainThread = std::this_thread::get_id();
        knMainQueue queue;
        // Names the game thread as the one allowed to drain. On any other thread a drain would run
        // nothing and the record would stay empty.
        queue.SetMainThread(mainThread);
        knNotificationCenter notifications;
        // The flag is up only while DrainAll runs, which is what lets the recorder tell a queued
        // answer from a direct one.
        auto drain = [&] {
            recorder.draining = true;
            queue.DrainAll();
            recorder.draining = false;
        };

        CAdListener adListener;
        adListener.recorder = &recorder;
        RewardedAdManager ads(queue, "unit");
        ads.SetDelegate(&adListener);
        ads.RequestConsent();
        ads.LoadRewardedVideo("korvanix");
        // Delivers the answers to the consent and load requests before the video is shown.
        drain();
        ads.ShowRewardedVideo("korvanix");

        CStoreSystem system;
        system.recorder = &recorder;
        CInAppPurchase store(&system, queue, notifications, SLocalStoreSettings());
        system.BindPlatform(&store);
        store.RequestProducts(-1);
        // Product answers are delivered before the purchase starts. The purchase and restore below
        // are left in the queue for a later drain.
        drain();
        store.Purchase(1, "order");
        store.Restore();

        CGameKitListener gameKitListener;
        gameKitListener.recorder = &recorder;
        GameKitHelper helper(queue, "L:1", "tester");
        GameCenterSession session(helper);
        session.Start(&gameKitListener, false);
        // The sign-in has to be answered first, because the local player is not known until then,
        // and the score and player calls that follow rely on it.
        drain();
        helper.SubmitScore(10, "board");
        helper.GetPlayerInfo({"L:1"});
        helper.RetrieveTopTenAllTimeGlobalScores();

        CSessionListener sessionListener;
        sessionListener.recorder = &recorder;
        knMultipeerManager nearby(queue, notifications);
        nearby.SetSessionDelegate(&sessionListener);
        nearby.SetupSession(true, 4);
        // Ends the session that was just set up, which accounts for nearby.ended in the expected
        // names, while the setup itself accounts for nearby.peers.
        notifications.Post(kAppWillResignActiveNotification);

        CAlertListener alertListener;
        alertListener.recorder = &recorder;
        knAlertView alerts(queue);
        alerts.SetAlertDelegate(&alertListener);
        // No presenter is set, so the alert is dismissed with its first button and the listener
        // hears of the press through the queue.
        alerts.ShowAlert("info", "text", "confirm", nullptr, nullptr);

        std::thread worker([&] {
            // Posted from a foreign thread but expected to run on the game thread: the draining
            // thread runs a task, not the posting one.
            queue.Post([&] { recorder.Add("worker.task"); });
            workerPosted = true;
        });
        // Joining before the last drain makes sure the worker's task is already in the queue.
        // Otherwise worker.task could be missing from the record.
        worker.join();
        EXPECT_TRUE(queue.IsMainThread());
        // Has to happen inside this lambda, since the listeners and services are its locals and
        // are gone once it returns.
        drain();
    });
    // Only after this join may the recorder and mainThread be read here without a race.
    game.join();

    EXPECT_TRUE(workerPosted);
    std::vector<std::string> names;
    for (const SCallRecord& call : recorder.calls) {
        names.push_back(call.name);
        EXPECT_EQ(call.thread, mainThread) << call.name;
        EXPECT_TRUE(call.duringDrain) << call.name << " ran inside the call that caused it";
    }
    // The loop above would pass on an empty record, so each expected callback is looked up by name
    // as well. Order and repeats are not checked.
    for (const char* expected :
         {"ads.ready", "ads.loaded", "ads.presented", "ads.rewarded", "ads.dismissed", "store.price",
          "store.transaction", "store.restored", "gc.authenticated", "gc.players", "gc.scores",
          "nearby.peers", "nearby.ended", "alert.button", "worker.task"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

TEST(MainQueueThreadsTest, ADrainOffTheMainThreadRunsNothing) {
    knMainQueue queue;
    int ran = 0;
    queue.Post([&ran] { ++ran; });
    // Drain returns the number of tasks it ran. Here it gives 0 and leaves the task queued, so the
    // later drain on the test's own thread, which counts as main without SetMainThread, still
    // finds it and returns 1.
    std::thread other([&] { EXPECT_EQ(queue.Drain(), 0); });
    other.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(ran, 1);
}

TEST(MainQueueThreadsTest, TasksPostedWhileDrainingWaitForTheNextDrain) {
    knMainQueue queue;
    std::vector<int> order;
    // The first drain takes the two tasks present when it starts. The one posted by task 1 lands
    // behind task 2 and is left over, so a task that posts itself again cannot keep a single Drain
    // running forever.
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    EXPECT_EQ(queue.Drain(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
