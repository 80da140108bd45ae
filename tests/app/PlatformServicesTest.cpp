/*
 * Checks the platform services one at a time: sign-in, achievements and scores, nearby sessions,
 * alerts, links, the idle timer and the pasteboard. Services that answer later are given a main
 * queue, which the tests drain by hand, so checks before a drain see the state without the answer
 * and checks after it see the result. The listeners turn callbacks into strings or numbers, so
 * whole sequences can be compared. User defaults and the session number outlive a single test, so
 * the multipeer fixture resets both before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "input/knSystemLinks.h"
#include "platform/GameCenterSession.h"
#include "platform/GameKitHelper.h"
#include "platform/knAlertView.h"
#include "platform/knMainQueue.h"
#include "platform/knMultipeerManager.h"
#include "platform/knNotificationCenter.h"
#include "platform/knPasteboard.h"
#include "platform/knSessionDelegate.h"
#include "platform/knUserDefaults.h"

namespace {

class CNullGameKitListener : public knGameKitDelegate {
public:
    std::vector<std::string> events;
    std::vector<knGameKitScore> scores;
    // The flag reports failure, not success, so a plain "auth" stands for a sign-in that worked.
    void OnAuthenticated(bool failed) override { events.push_back(failed ? "auth:failed" : "auth"); }
    void OnAuthenticationChanged() override { events.push_back("changed"); }
    void OnReserved2() override {}
    void OnPlayerInfo(std::list<std::unique_ptr<knGameKitPlayerInfo>>& players) override {
        for (const auto& player : players)
            events.push_back("player:" + player->playerId + "=" + player->alias);
    }
    void OnScores(std::list<std::unique_ptr<knGameKitScore>>& list, bool forPlayers) override {
        events.push_back(forPlayers ? "scores:players" : "scores:global");
        // The list owns its entries, so each score is copied by value to stay readable after the
        // callback has returned.
        for (const auto& score : list) scores.push_back(*score);
    }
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

class GameCenterTest : public ::testing::Test {
protected:
    // Declared before the helper because the helper is constructed with it, and members are built
    // in the order of declaration.
    knMainQueue m_queue;
    GameKitHelper m_helper{m_queue, "L:00C0FFEE", "tester"};
    CNullGameKitListener m_listener;
};

TEST_F(GameCenterTest, TheLocalPlayerIsKnownOnlyAfterTheSignInAnswers) {
    GameCenterSession session(m_helper);
    session.Start(&m_listener, false);
    // Filled with a marker so the test can see that a failed GetLocalPlayer leaves both strings as
    // they were.
    std::string id = "before";
    std::string alias = "before";
    EXPECT_FALSE(session.GetLocalPlayer(id, alias));
    EXPECT_EQ(id, "before");
    EXPECT_EQ(alias, "before");
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"auth"}));
    EXPECT_TRUE(session.GetLocalPlayer(id, alias));
    EXPECT_EQ(id, "L:00C0FFEE");
    EXPECT_EQ(alias, "tester");

    // Asks for the local player and a stranger. The first comes back with its alias, the second
    // with its own id in place of one. Both follow the sign-in at index 0, hence the indices 1 and
    // 2 below.
    m_helper.GetPlayerInfo({"L:00C0FFEE", "G:other"});
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events[1], "player:L:00C0FFEE=tester");
    EXPECT_EQ(m_listener.events[2], "player:G:other=G:other");
}

TEST_F(GameCenterTest, TheSessionsEndClearsTheListener) {
    {
        // The session goes out of scope while the sign-in answer is still queued. Its end clears
        // the helper's delegate, so the drain that follows delivers nothing to the listener.
        GameCenterSession session(m_helper);
        session.Start(&m_listener, false);
        EXPECT_EQ(m_helper.GetGameKitDelegate(), &m_listener);
    }
    EXPECT_EQ(m_helper.GetGameKitDelegate(), nullptr);
    m_queue.DrainAll();
    EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(GameCenterTest, AnAchievementIsReportedOnlyWhenItGrows) {
    GameCenterSession session(m_helper);
    session.Start(&m_listener, true);
    EXPECT_EQ(m_helper.GetAchievementByID("first_win"), nullptr) << "nothing before the first load";
    m_queue.DrainAll();
    // The drain above has finished the first load. From here 50 is reported, a second 50 is not
    // because it is no growth, and 60 is, which takes the count from 1 to 2.
    m_helper.ReportAchievementWithID("first_win", 50.0);
    EXPECT_EQ(m_helper.GetAchievementReportCount(), 1);
    m_helper.ReportAchievementWithID("first_win", 50.0);
    EXPECT_EQ(m_helper.GetAchievementReportCount(), 1);
    m_helper.ReportAchievementWithID("first_win", 60.0);
    EXPECT_EQ(m_helper.GetAchievementReportCount(), 2);
    EXPECT_DOUBLE_EQ(*m_helper.GetAchievementByID("first_win"), 60.0);
}

TEST_F(GameCenterTest, ScoresComeBackForTheLocalPlayer) {
    GameCenterSession session(m_helper);
    session.Start(&m_listener, false);
    m_queue.DrainAll();
    m_helper.SubmitScore(120, "vesk_conquest1_high_scores");
    m_helper.SubmitScore(90, "vesk_conquest1_high_scores");
    m_helper.RetrieveTopTenAllTimeGlobalScores();
    m_helper.RetrieveScoresForPlayers({"G:other"}, "vesk_conquest1_high_scores", 1, 10, 0, 2);
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"auth", "scores:global", "scores:players"}));
    // Both answers together hold a single entry: of the local player's two scores the higher 120
    // is kept although 90 came later. The request for G:other adds no score but still gets its
    // callback.
    ASSERT_EQ(m_listener.scores.size(), 1u);
    EXPECT_EQ(m_listener.scores[0].value, 120);
    EXPECT_EQ(m_listener.scores[0].rank, 1);
    EXPECT_EQ(m_listener.scores[0].alias, "tester");
}

class CRecordingSessionListener : public knSessionDelegate {
public:
    std::vector<std::string> events;
    void OnPeersChanged() override { events.push_back("peers"); }
    bool OnInvitation(const char*) override {
        events.push_back("invitation");
        return true;
    }
    void OnConnectFailed(const char*) override { events.push_back("failed"); }
    void OnPeerConnected(const char*) override { events.push_back("connected"); }
    void OnPeerDisconnected(const char*) override { events.push_back("disconnected"); }
    void OnPacket(const void*, int, const char*) override { events.push_back("packet"); }
    void OnSessionEnded() override { events.push_back("ended"); }
};

class MultipeerTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;
    knMainQueue m_queue;
    knNotificationCenter m_notifications;
    CRecordingSessionListener m_listener;

    // The session number exists both in the stored defaults and as a copy in the manager. Both are
    // reset, so that a test neither starts from a number left by another nor passes its own on.
    void SetUp() override {
        knUserDefaults::GetInstance().Reload();
        knMultipeerManager::ResetSessionNumberCopy();
    }
    void TearDown() override {
        knUserDefaults::GetInstance().Reload();
        knMultipeerManager::ResetSessionNumberCopy();
    }
};

TEST_F(MultipeerTest, SessionNumbersRunFromOneTo99AndAreKept) {
    // The stored value is the last number used, so 98 leads to 99. The next step wraps to 1,
    // skipping both 100 and 0.
    knUserDefaults::GetInstance().SetInteger(knMultipeerManager::kSessionIndexKey, 98);
    EXPECT_EQ(knMultipeerManager::AdvanceSessionNumber(), 99);
    EXPECT_EQ(knMultipeerManager::AdvanceSessionNumber(), 1);
    EXPECT_EQ(knMultipeerManager::AdvanceSessionNumber(), 2);
    // A new process reads the stored number.
    knUserDefaults::GetInstance().Reload();
    knMultipeerManager::ResetSessionNumberCopy();
    // Getting 3 shows that the 2 before it had been stored and not just held in the copy.
    EXPECT_EQ(knMultipeerManager::AdvanceSessionNumber(), 3);
}

TEST_F(MultipeerTest, AHostIsSetUpButNeverAdvertisedAndTheLifeCycleEndsAndResumesIt) {
    knMultipeerManager nearby(m_queue, m_notifications);
    nearby.SetSessionDelegate(&m_listener);
    nearby.SetupSession(true, 7);
    const std::string first = nearby.GetSessionName();
    // The name carries the session number, a dot and the second argument of SetupSession: 1 and 7
    // here. The number is 1 because the fixture starts with nothing stored.
    EXPECT_NE(first.find(",1.7:"), std::string::npos) << first;
    EXPECT_FALSE(nearby.IsBrowsing());
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"peers"}));

    m_notifications.Post(kAppWillResignActiveNotification);
    m_queue.DrainAll();
    EXPECT_FALSE(nearby.IsSessionConnected());
    // Becoming active again sets the session up with the same settings but takes a new number, so
    // the name below contains 2.7 where it had 1.7.
    m_notifications.Post(kAppDidBecomeActiveNotification);
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"peers", "ended", "peers"}));
    EXPECT_NE(nearby.GetSessionName().find(",2.7:"), std::string::npos) << nearby.GetSessionName();
    EXPECT_TRUE(nearby.GetPeerList().empty());

    // In picker mode becoming active sets nothing up.
    nearby.StartPicker();
    m_notifications.Post(kAppDidBecomeActiveNotification);
    m_queue.DrainAll();
    // The count stays at the three events already seen: no further "peers" means no new setup.
    EXPECT_EQ(m_listener.events.size(), 3u);
}

TEST_F(MultipeerTest, AGuestFindsNoHostSoConnectingAndSendingDoNothing) {
    knMultipeerManager nearby(m_queue, m_notifications);
    nearby.SetSessionDelegate(&m_listener);
    nearby.SetupSession(false, 2);
    EXPECT_TRUE(nearby.IsBrowsing());
    // No such host was found, so the call has no effect, and neither "connected" nor "failed" is
    // reported. The packet sent to an empty set of peers vanishes in the same way.
    nearby.Connect("123,1.2:somebody");
    const char packet[] = "move";
    nearby.SendPacketToAllPeers(packet, sizeof(packet));
    m_queue.DrainAll();
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"peers"}));
    EXPECT_STREQ(knMultipeerManager::StringForPeerConnectionState(2), "Connected");
    // A state without a text gives an empty string and not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(knMultipeerManager::StringForPeerConnectionState(5), "");
}

class CRecordingAlertListener : public knAlertDelegate {
public:
    std::vector<int> presses;
    void OnAlertButton(int index) override { presses.push_back(index); }
};

TEST(AlertTest, ButtonsEndAtTheFirstAbsentTitleAndThePressArrivesLater) {
    knMainQueue queue;
    knAlertView view(queue);
    std::vector<SAlert> shown;
    int press = 0;
    // Stands in for the user: it keeps a copy of the alert and returns the index of the button
    // pressed. press is captured by reference, so changing it between two alerts changes the
    // answer to the next one.
    view.SetPresenter([&](const SAlert& alert) {
        shown.push_back(alert);
        return press;
    });
    CRecordingAlertListener listener;
    view.SetAlertDelegate(&listener);
    // The null second title ends the list, so the third is not used even though it is given. An
    // empty title, as in the next alert, is not an absent one and makes a button, which is why
    // index 2 can be pressed there.
    view.ShowAlert("info", "text", "confirm", nullptr, "never");
    press = 2;
    view.ShowAlert("t", "m", "a", "", "");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"confirm"}));
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"a", "", ""}));
    // The presenter has run for both alerts by now, but the presses are still waiting in the
    // queue.
    EXPECT_TRUE(listener.presses.empty());
    queue.DrainAll();
    EXPECT_EQ(listener.presses, (std::vector<int>{0, 2}));

    // Without a presenter the alert is logged and dismissed with its first button.
    view.SetPresenter(nullptr);
    view.ShowAlert("t", "m", "ok", nullptr, nullptr);
    // A null first title leaves no button to press, so this alert reports nothing and only one 0
    // is added to the list.
    view.ShowAlert("t", "m", nullptr, nullptr, nullptr);
    queue.DrainAll();
    EXPECT_EQ(listener.presses, (std::vector<int>{0, 2, 0}));
}

TEST(AlertTest, ARectangleIsMadeAroundItsCentre) {
    knRect rect;
    const knPoint centre{10.0f, 20.0f};
    // Half of each size goes to either side: 10 - 4/2 = 8 and 10 + 2 = 12 across, 20 - 6/2 = 17
    // and 20 + 3 = 23 down. The result is the pointer passed in, or null when there is no
    // rectangle to fill.
    ASSERT_EQ(MakeRectFromCentre(&rect, &centre, 4.0f, 6.0f), &rect);
    EXPECT_FLOAT_EQ(rect.left, 8.0f);
    EXPECT_FLOAT_EQ(rect.top, 17.0f);
    EXPECT_FLOAT_EQ(rect.right, 12.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 23.0f);
    // A null centre means the origin, so a size of 2 runs from -1 to 1.
    MakeRectFromCentre(&rect, nullptr, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(rect.left, -1.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 1.0f);
    EXPECT_EQ(MakeRectFromCentre(nullptr, &centre, 1.0f, 1.0f), nullptr);
}

TEST(SystemLinksTest, OnlyTextsWithASchemeAndNoControlCharactersAreUrls) {
    struct Row {
        const char* text;
        bool url;
    };
    // A scheme must stand before the colon and something must follow it: "://x" lacks the first,
    // "http:" the second. The mailto row shows that slashes are not required. The line break makes
    // the https row fail although its start is well formed.
    const Row rows[] = {{"https://example.org/a?b=c", true},
                        {"mailto:someone@example.org", true},
                        {"itms-apps://x", true},
                        {"example.org", false},
                        {"://x", false},
                        {"http:", false},
                        {"https://a\nforged log line", false},
                        {"", false}};
    for (const Row& row : rows) {
        EXPECT_EQ(CanOpenURL(row.text), row.url) << row.text;
        // Called for the refused texts too. Nothing is checked about the outcome, only that the
        // call copes with them and returns.
        OpenURL(row.text);
    }
    EXPECT_FALSE(CanOpenURL(nullptr));
    OpenWebPage(nullptr);
    SetIdleTimerDisabled(true);
    EXPECT_TRUE(IsIdleTimerDisabled());
    // The setting outlives the call, so the test ends with it switched off again.
    SetIdleTimerDisabled(false);
    EXPECT_FALSE(IsIdleTimerDisabled());
}

TEST(PasteboardTest, ALengthBelowOneCopiesNothingAndTheCopyIsBounded) {
    int length = 5;
    CopyToPasteboard("first", length);
    length = 0;
    // A length of 0 is not a request to clear: the call returns 0 and the earlier text stays on
    // the pasteboard.
    EXPECT_EQ(CopyToPasteboard("ignored", length), 0);
    EXPECT_EQ(GetPasteboardText(), "first");
    length = 4;
    // Takes the first four characters of the eight, and the result is the number copied.
    EXPECT_EQ(CopyToPasteboard("ID-12345", length), 4);
    EXPECT_EQ(GetPasteboardText(), "ID-1");
    length = 20;
    // The length is only an upper bound. The text has 5 characters, so the copy stops at its end
    // and not at 20.
    CopyToPasteboard("ID-77", length);
    EXPECT_EQ(GetPasteboardText(), "ID-77");
    std::string written;
    SetPasteboardWriter([&written](const std::string& text) { written = text; });
    // Null text with a positive length empties the pasteboard, unlike a length below one, which
    // leaves it alone.
    CopyToPasteboard(nullptr, length);
    EXPECT_EQ(GetPasteboardText(), "");
    EXPECT_EQ(written, "");
    // The writer holds a reference to the local string written, so it must be removed before the
    // test returns, or a later copy would write to a dead variable.
    SetPasteboardWriter(nullptr);
}

}  // namespace
