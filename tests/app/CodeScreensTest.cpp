/*
 * Drives the gift-code, redeem, e-mail and server-reward screens of a running game and checks the
 * box text, the requests that left and the rewards that reached the profile. One loopback server
 * plays both roles: game commands are counted as envelopes, reward service calls are looked up by
 * path. Set-up writes a configuration naming both, then brings the game to a bare main menu. Tests
 * script an answer, open a screen, type, click and run the game until a box appears or the screen
 * closes. The URL session and the once-a-process steps outlive a game, so tear-down clears them.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CNetworkSystem.h"
#include "CSceneManager.h"
#include "CUrlSession.h"
#include "DemoHomeFeed.h"
#include "DemoRewardService.h"
#include "HomeFeed.h"
#include "ProtocolTestServer.h"
#include "PurchaseGame.h"
#include "app/AppTestSupport.h"
#include "builders/BuilderTools.h"
#include "codec/DataCodec.h"
#include "corps/CCorps.h"
#include "data/SBag.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "front/CSceneDailyGift.h"
#include "front/CSceneMain.h"
#include "online/CSceneHomePage.h"
#include "online/CSceneKey.h"
#include "online/CSceneLinkEmail.h"
#include "online/CSceneLogo.h"
#include "online/CSceneRedeem.h"
#include "online/CSceneServerReward.h"
#include "platform/knDeviceIdentity.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityProgress.h"
#include "purchase/CEntityPurchase.h"
#include "widgets/CEditBox.h"
#include "widgets/CLabel.h"

namespace {

constexpr int32_t kSalt = 51515151;

// The gift-code, redeem and server-reward screens against the loopback
// game server, whose other paths stand for the reward service.
class CodeScreensTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the game goes before the folder it writes to and
    // the server it talks to.
    CProtocolTestServer m_server{kSalt};
    CTempWritableFolder m_folder;
    std::unique_ptr<CPurchaseGame> m_game;

    void SetUp() override {
        ASSERT_EQ(m_server.GetError(), "");
        m_game = std::make_unique<CPurchaseGame>(
            m_folder.path.string(), SPurchaseServer{m_server.Url(), kSalt, m_server.CaFile(), ""});
        // The reward service on the same host as the game server.
        const std::string config = m_folder.File("service.json");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before LoadAppConfig reads it.
        std::ofstream(config) << "{\"serverUrl\": \"" << m_server.Url() << "\", \"serviceUrl\": \""
                              << m_server.Http().Url("") << "\", \"caFile\": \"" << m_server.CaFile()
                              << "\"}";
        LoadAppConfig(config);
        // The allowed hosts come from the configuration just loaded, so this has to follow
        // LoadAppConfig. The test with an outside host depends on this list.
        CUrlSession::GetInstance()->SetAllowedHosts(GetAppConfig().AllowedHosts());
        CUrlSession::GetInstance()->SetCaFile(m_server.CaFile());
        ReachMenu();
    }
    // The start's screens have reached the menu: a screen opened before would go with the logo.
    void ReachMenu() {
        m_game->Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        CSceneManager* manager = Harness().GetManager();
        // Lists the open scenes for the failure messages. It is called only when an assertion
        // fails, so it shows the stack as it was at that moment.
        const auto stackText = [manager] {
            std::string names;
            for (const auto& scene : manager->GetStack()) names += scene->GetSceneName() + " ";
            return names;
        };
        ASSERT_TRUE(m_game->RunUntil([this, manager] {
            return Idle() && manager->GetModalScene() == nullptr &&
                   manager->FindScene("SceneMain") != nullptr;
        })) << stackText();
        // The menu's first steps (the day's gift, the activities' wait) come and are put away
        // until the menu stands alone for a second.
        int alone = 0;
        // Counts the passes in a row on which the menu stands alone with no request under way. Any
        // disturbance sets the count back: after 100 quiet passes, one request means starting
        // again from 0, and 121 quiet passes are needed to end the wait.
        ASSERT_TRUE(m_game->RunUntil([&] {
            for (const char* name : {"SceneAgreement", "SceneDailyGift", "SceneConfirmSP", "SceneConfirm"})
                if (manager->FindScene(name) != nullptr) manager->RemoveScene(name);
            const bool menuOnly = manager->GetStack().size() == 1 &&
                                  manager->FindScene("SceneMain") != nullptr &&
                                  manager->GetModalScene() == nullptr && Idle();
            alone = menuOnly ? alone + 1 : 0;
            return alone > 120;
        })) << stackText();
        m_game->RunUntil([this] { return Idle(); });
    }
    void TearDown() override {
        // The game goes first, so nothing in it is left to use the URL session destroyed on the
        // next line. That session's hosts and certificate file are set again by the next set-up.
        m_game.reset();
        CUrlSession::DestroyInstance();
        // The logo's and the menu's once-a-process steps: the next game starts afresh.
        CSceneLogo::ResetProcessState();
        CSceneMain::ResetProcessState();
        CSceneDailyGift::ResetProcessState();
    }

    CSceneHarness& Harness() const { return m_game->Harness(); }
    bool Idle() const { return !m_game->Kernel()->GetNetwork()->IsRequesting(); }
    bool IsOpen(const char* name) const { return Harness().GetManager()->FindScene(name) != nullptr; }
    int CountEnvelopes(int command) const {
        int count = 0;
        for (const auto& envelope : m_server.GetEnvelopes()) count += envelope.command == command ? 1 : 0;
        return count;
    }
    // Gives copies of the requests whose path matches exactly, over the whole test and not just
    // since the last call. Loops over several cases therefore compare with a count taken
    // beforehand.
    std::vector<CLoopbackHttpsServer::SRequest> Posts(const std::string& path) {
        std::vector<CLoopbackHttpsServer::SRequest> found;
        for (const auto& request : m_server.Http().GetRequests())
            if (request.path == path) found.push_back(request);
        return found;
    }
    void Type(const char* box, const std::string& text) {
        auto* edit = dynamic_cast<CEditBox*>(Harness().Find(box));
        std::string names;
        for (const auto& scene : Harness().GetManager()->GetStack()) names += scene->GetSceneName() + " ";
        ASSERT_NE(edit, nullptr) << names;
        // The text is set directly instead of key by key. The two frames after it let the screen
        // react before the test goes on: the redeem test expects btn_ok to be enabled as soon as
        // this returns.
        edit->SetString(text);
        m_game->Frame();
        m_game->Frame();
    }
    // The text the box that opened over the screens shows, "" without one.
    std::string BoxText() const {
        // SceneConfirm is asked first, so its text wins if both boxes are open. A box with an
        // empty text reads the same as no box, which is why the tests wait for a text that is not
        // empty.
        for (const char* name : {"SceneConfirm", "SceneMessageBox"}) {
            auto* box = dynamic_cast<CSceneBase*>(Harness().GetManager()->FindScene(name));
            const CElement* info = box != nullptr ? box->FindElement("lbl_info") : nullptr;
            if (info != nullptr) return info->GetText();
        }
        return "";
    }
    // Expected texts are looked up by key through the running game's kernel, so the comparisons
    // hold in whatever language the game uses.
    std::string Local(const std::string& key) const { return PublicMethod::Localise(m_game->Kernel(), key); }
    // The home page's news tab on the demo news, the item selected.
    void OpenNews(int news) {
        auto* page = dynamic_cast<CSceneHomePage*>(Harness().Open(CSceneHomePage::kName));
        ASSERT_NE(page, nullptr);
        page->SelectTab(CSceneHomePage::kTabNews);
        // Hands the demo news to the feed as a finished download, with the claim address pointing
        // at the loopback server. The item is selected afterwards, since it has to be in the list
        // first.
        HomeFeed::OnDownloaded(
            m_game->Kernel(), true,
            testsupport::DemoFeedAnnouncementsWithClaim(m_server.Http().Url(testsupport::kDemoClaimPath)),
            HomeFeed::kAnnouncements, "");
        page->SelectNews(news);
        m_game->RunFor(1.0f);
    }
    // The result box shows its OK button alone, in the middle of the box.
    void ExpectOneCentredButton() {
        m_game->Frame();
        auto* box = dynamic_cast<CSceneConfirm*>(Harness().GetManager()->FindScene("SceneConfirm"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetApplyButton(), nullptr);
        EXPECT_FALSE(box->GetCancelButton()->IsVisible());
        // Compares the centres of the button and of the label's parent, to within one unit. With a
        // parent at x 100 and 400 wide the centre is 300, so a button 120 wide has to stand at
        // about x 240.
        const SGuiRect& info = box->GetInfoLabel()->GetParent()->GetScreenBounds();
        const SGuiRect& apply = box->GetApplyButton()->GetScreenBounds();
        EXPECT_NEAR(apply.x + apply.w / 2, info.x + info.w / 2, 1.0f);
    }
    // Looked up on each call instead of being kept, because the entity belongs to the current game
    // and a test may replace that game.
    CEntityProgress* Progress() const {
        return GetProfileEntity<CEntityProgress>(m_game->Kernel(), "Progress");
    }
};

TEST_F(CodeScreensTest, AGiftCodeOfARedeemedGroupIsRefusedWithoutARequest) {
    ASSERT_NE(Progress(), nullptr);
    // Only the group is recorded; the code typed below, SPRING-0042, has never been used itself.
    // The refusal therefore has to come from the group in its front part.
    Progress()->AddRedeemedCode("SPRING");
    ASSERT_NE(Harness().Open(CSceneKey::kName), nullptr);
    Type("edit_key", "SPRING-0042");
    const int before = CountEnvelopes(PayCenter::Redeem);
    ASSERT_TRUE(Harness().Click("btn_ok"));
    ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
    EXPECT_EQ(BoxText(), Local("server_result_36"));
    // The text is one of the server's results, yet the unchanged count shows that the screen
    // refused the code by itself.
    EXPECT_EQ(CountEnvelopes(PayCenter::Redeem), before);
}

// The server answers after five seconds, longer than any wait of the screen's
// own: the reward still comes, the group is kept, and both outlive a restart.
TEST_F(CodeScreensTest, ALateAcceptedGiftCodeGrantsItsPairsAndKeepsItsGroup) {
    // The reward text holds pairs of type and amount: 2,300 adds 300 gold and 1,20 adds 20 medals,
    // the two sums checked below.
    m_server.SetRedemption("SUMMER-7", "SUMMER", "2,300,1,20");
    CProtocolTestServer::SFault late;
    late.fault = CProtocolTestServer::EFault::kLate;
    late.delaySeconds = 5.0;
    late.command = PayCenter::Redeem;
    m_server.SetFault(late);
    const int gold = m_game->Corps()->GetGold();
    const int medal = m_game->Corps()->GetMedal();
    ASSERT_NE(Harness().Open(CSceneKey::kName), nullptr);
    Type("edit_key", "SUMMER-7");
    ASSERT_TRUE(Harness().Click("btn_ok"));
    ASSERT_TRUE(m_game->RunUntil([this] { return CountEnvelopes(PayCenter::Redeem) == 1; }));
    // A second OK while the first waits sends nothing.
    Harness().Click("btn_ok");
    // The screen closes once the accepted answer has been handled, so the count and the profile
    // are compared only after this.
    ASSERT_TRUE(m_game->RunUntil([this] { return !IsOpen(CSceneKey::kName); }));
    EXPECT_EQ(CountEnvelopes(PayCenter::Redeem), 1);
    EXPECT_EQ(m_game->Corps()->GetGold(), gold + 300);
    EXPECT_EQ(m_game->Corps()->GetMedal(), medal + 20);
    EXPECT_TRUE(Progress()->HasRedeemedCode("SUMMER"));

    // The old game must be gone before the new one opens the same folder. Assigning the new one
    // directly would build it while the old one was still running.
    m_game.reset();
    m_game = std::make_unique<CPurchaseGame>(m_folder.path.string(),
                                             SPurchaseServer{m_server.Url(), kSalt, m_server.CaFile(), ""});
    ASSERT_NE(m_game->Corps(), nullptr);
    ReachMenu();
    EXPECT_EQ(m_game->Corps()->GetGold(), gold + 300);
    EXPECT_TRUE(Progress()->HasRedeemedCode("SUMMER"));
}

TEST_F(CodeScreensTest, ARefusedGiftCodeShowsTheServersResult) {
    ASSERT_NE(Harness().Open(CSceneKey::kName), nullptr);
    // This code was never registered with SetRedemption, so the server refuses it without any
    // fault being set. Unlike an accepted code, it leaves the screen open.
    Type("edit_key", "NOSUCH");
    ASSERT_TRUE(Harness().Click("btn_ok"));
    ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
    EXPECT_EQ(BoxText(), Local("server_result_2"));
    EXPECT_TRUE(IsOpen(CSceneKey::kName));
}

// Pairs are added up as they are read, and the result tells whether the text was whole.
// "2,300,2,5" gives 300 + 5 = 305. "2,300,2" ends in a type without an amount, so it returns false
// but keeps the 300 already read. An empty text is whole and gives nothing.
TEST_F(CodeScreensTest, TheRewardPairsAreReadAsTypeAndAmount) {
    struct SCase {
        const char* text;
        bool whole;
        int gold;
    };
    const SCase cases[] = {
        {"2,300", true, 300},    {"2,300,2,5", true, 305}, {"", true, 0},
        {"2,300,2", false, 300}, {"2,x", false, 0},        {"2,300,,1", false, 300},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        SBag bag;
        EXPECT_EQ(CSceneKey::ReadRewardPairs(c.text, bag), c.whole);
        EXPECT_EQ(bag.GetCounter(2), c.gold);
    }
}

// The code reaches the service as JSON of strings however it is written; an
// accepted one fetches the account totals and the screen closes.
TEST_F(CodeScreensTest, ARedeemCodeWithQuotesAndBackslashesReachesTheServiceAsJson) {
    // The text holds a quote, a backslash and a line break, which have to be escaped in JSON;
    // pasted in raw they would break the body or change the code.
    const std::string code = "a\"b\\c\n{d}";
    m_server.Http().Script(CSceneRedeem::kPath, {200, "{\"result\":1}"});
    ASSERT_NE(Harness().Open(CSceneRedeem::kName), nullptr);
    EXPECT_FALSE(Harness().Find("btn_ok")->IsEnabled());
    Type("txt_code", code);
    EXPECT_TRUE(Harness().Find("btn_ok")->IsEnabled());
    // Account queries may have gone out on the way to the menu, so the test checks for one more
    // than before and not for a total.
    const int accounts = CountEnvelopes(PayCenter::GetAccountInfo);
    ASSERT_TRUE(Harness().Click("btn_ok"));
    ASSERT_TRUE(m_game->RunUntil([this] { return !IsOpen(CSceneRedeem::kName); }));
    EXPECT_EQ(CountEnvelopes(PayCenter::GetAccountInfo), accounts + 1);
    const auto posts = Posts(CSceneRedeem::kPath);
    ASSERT_EQ(posts.size(), 1u);
    rapidjson::Document body;
    body.Parse(posts[0].body.c_str());
    ASSERT_FALSE(body.HasParseError()) << posts[0].body;
    std::string device;
    GetDeviceIdentifier(device);
    // Numbers travel as strings too, so "15" must not arrive as 15. Members are looked up by name,
    // which leaves their order open here.
    const std::pair<const char*, std::string> members[] = {
        {"gameid", "15"}, {"platformid", "10"}, {"uuid", device}, {"data", code}};
    for (const auto& [key, value] : members) {
        ASSERT_TRUE(body.HasMember(key) && body[key].IsString()) << key;
        EXPECT_EQ(body[key].GetString(), value) << key;
    }
}

TEST_F(CodeScreensTest, ARedeemAnswerOtherThanOneShowsItsResultAndKeepsTheCode) {
    struct SCase {
        CLoopbackHttpsServer::SReply reply;
        const char* key;
    };
    // A body that is not JSON and a result without a text of its own, such as 77, both fall back
    // to redeem_result_0. Result 3 has its own text, and an HTTP error is reported as a failed
    // connection.
    const SCase cases[] = {
        {{200, "not json"}, "redeem_result_0"},
        {{200, "{\"result\":3}"}, "redeem_result_3"},
        {{200, "{\"result\":77}"}, "redeem_result_0"},
        {{500, ""}, "connectingfail"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        m_server.Http().Script(CSceneRedeem::kPath, c.reply);
        ASSERT_NE(Harness().Open(CSceneRedeem::kName), nullptr);
        Type("txt_code", "CODE-1");
        ASSERT_TRUE(Harness().Click("btn_ok"));
        ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
        EXPECT_EQ(BoxText(), Local(c.key));
        ExpectOneCentredButton();
        EXPECT_TRUE(IsOpen(CSceneRedeem::kName));
        // The typed code stays in the box after a refusal, so the player can correct it or send it
        // again.
        EXPECT_EQ(dynamic_cast<CEditBox*>(Harness().Find("txt_code"))->GetStringValue(), "CODE-1");
        Harness().GetManager()->CloseScene(CSceneRedeem::kName);
        // Both scenes should be gone before the next case, or BoxText would at once return the
        // text of the previous box.
        m_game->RunUntil([this] { return !IsOpen(CSceneRedeem::kName) && !IsOpen("SceneConfirm"); });
    }
}

// EncryptToken returns memory that has to be released with free, hence the deleter. A null token
// becomes an empty string.
std::string Seal(const std::string& text) {
    std::unique_ptr<char, decltype(&std::free)> token(EncryptToken(text.c_str()), &std::free);
    return token != nullptr ? token.get() : "";
}

TEST_F(CodeScreensTest, AServerRewardGoesOnlyToAConfiguredHost) {
    // This host is not in the configuration written by the set-up, so the screen has to close
    // without sending a request or showing a box.
    const std::string outside = "{\"url\":\"https://rewards.example.org/claim\",\"data\":\"x\"}";
    CVarSet arguments;
    CVarSet::AddString(arguments, Seal(outside).c_str());
    const size_t before = m_server.Http().GetRequests().size();
    Harness().Open(CSceneServerReward::kName, arguments);
    ASSERT_TRUE(m_game->RunUntil([this] { return !IsOpen(CSceneServerReward::kName); }));
    // The condition never holds, so this just runs the game for 300 milliseconds and gives a stray
    // request time to arrive before the counts are compared.
    m_game->RunUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(m_server.Http().GetRequests().size(), before);
    EXPECT_EQ(BoxText(), "");
}

// The claim goes sealed with the data-file key; the service's answer picks the box.
TEST_F(CodeScreensTest, AServerRewardPostsTheSealedClaimAndShowsARefusal) {
    const std::string path = "/reward/claim";
    // The handler writes into this variable when the request arrives, so it is read only after the
    // box has shown that the answer came back.
    std::string seen;
    m_server.Http().Ask(path, [&seen](const CLoopbackHttpsServer::SRequest& request) {
        std::unique_ptr<char, decltype(&std::free)> plain(DecryptToken(request.body.c_str()), &std::free);
        // A body that cannot be opened with the key leaves this marker, so the comparison at the
        // end fails with a clear reason.
        seen = plain != nullptr ? plain.get() : "(does not open)";
        return CLoopbackHttpsServer::SReply{200, "{\"result\":4}"};
    });
    CVarSet arguments;
    // Once the C++ escapes are resolved, the data is the JSON text gift \"9\", meaning gift "9".
    // The screen has to read that value and escape it again in its own body.
    CVarSet::AddString(
        arguments,
        Seal("{\"url\":\"" + m_server.Http().Url(path) + "\",\"data\":\"gift \\\"9\\\"\"}").c_str());
    Harness().Open(CSceneServerReward::kName, arguments);
    ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
    EXPECT_EQ(BoxText(), Local("redeem_result_4"));
    ExpectOneCentredButton();
    ASSERT_TRUE(m_game->RunUntil([this] { return !IsOpen(CSceneServerReward::kName); }));
    // The refusal box outlives the screen that raised it, so the player can still read it.
    EXPECT_TRUE(IsOpen("SceneConfirm"));
    std::string device;
    GetDeviceIdentifier(device);
    // The opened claim is compared as one exact string, so the order of the members and the
    // escaping count as well as the values.
    EXPECT_EQ(seen, "{\"gameid\":\"15\",\"platformid\":\"10\",\"uuid\":\"" + device +
                        "\",\"data\":\"gift \\\"9\\\"\"}");
}

// The service opens the link with the data-file key and reads the address
// and the game's identity as texts, in order; a sent link holds the button
// for a minute of the kernel clock.
TEST_F(CodeScreensTest, TheEmailLinkIsSealedInOrderAndASentLinkWaitsAMinute) {
    // The feed identity is static and shared by the whole process. The original is kept here and
    // put back as soon as the answer has been shown, so later tests do not see the changed
    // version.
    const CNetworkSystem::SFeedIdentity identity = CNetworkSystem::GetFeedIdentity();
    CNetworkSystem::SFeedIdentity version = identity;
    version.appVersion = "1.4.2";
    CNetworkSystem::SetFeedIdentity(version);
    int64_t now = m_game->Kernel()->UtcNow();
    // The kernel reads its time from this variable, so the test can pass a minute without waiting
    // for it.
    m_game->Kernel()->SetUtcClock([&now] { return now; });
    std::string seen;
    m_server.Http().Ask(CSceneLinkEmail::kLinkPath, [&seen](const CLoopbackHttpsServer::SRequest& request) {
        std::unique_ptr<char, decltype(&std::free)> plain(DecryptToken(request.body.c_str()), &std::free);
        seen = plain != nullptr ? plain.get() : "(does not open)";
        return CLoopbackHttpsServer::SReply{200, "{\"result\":1}"};
    });
    auto* screen = dynamic_cast<CSceneLinkEmail*>(Harness().Open(CSceneLinkEmail::kName));
    ASSERT_NE(screen, nullptr);
    const std::string email = "o\"neil\\@example.org";
    Type("edit_email", email);
    ASSERT_TRUE(Harness().Click("btn_apply"));
    ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
    CNetworkSystem::SetFeedIdentity(identity);
    EXPECT_EQ(BoxText(), Local("link_email_tip_1"));
    EXPECT_FALSE(IsOpen("SceneConnect"));

    rapidjson::Document body;
    body.Parse(seen.c_str());
    ASSERT_TRUE(body.IsObject()) << seen;
    std::string device;
    GetDeviceIdentifier(device);
    // A vector of pairs keeps the order, so comparing it with the members as they were read checks
    // their sequence too.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"uid", device},
        {"email", email},
        {"game", "ma"},
        {"version", "1.4.2"},
        {"lang", m_game->Kernel()->GetSettings().GetString("Language")}};
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& member : body.GetObject()) {
        ASSERT_TRUE(member.value.IsString()) << member.name.GetString();
        members.emplace_back(member.name.GetString(), member.value.GetString());
    }
    EXPECT_EQ(members, expected);

    CElement* apply = Harness().Find("btn_apply");
    ASSERT_NE(apply, nullptr);
    m_game->Frame();
    EXPECT_FALSE(apply->IsEnabled());
    EXPECT_EQ(screen->GetApplyCaption(), Local("btn_link_email") + "(60)");
    // The caption counts down by the kernel clock: 60 at first, 60 - 45 = 15 after this step, and
    // 0 after the next 15 seconds. At 0 the button is enabled again and the caption is cleared.
    now += 45;
    m_game->Frame();
    EXPECT_EQ(screen->GetApplyCaption(), Local("btn_link_email") + "(15)");
    EXPECT_FALSE(apply->IsEnabled());
    now += 15;
    m_game->Frame();
    EXPECT_TRUE(apply->IsEnabled());
    EXPECT_EQ(screen->GetApplyCaption(), "");
    EXPECT_EQ(apply->GetText(), "btn_link_email");
    // The stored wait is cleared as well once the minute is over, so nothing of it remains in the
    // settings.
    EXPECT_EQ(m_game->Kernel()->GetSettings().GetInt(CSceneLinkEmail::kWaitSetting), 0);
    // The clock refers to a variable of this test, so it has to be taken off the kernel before
    // that variable goes out of scope.
    m_game->Kernel()->SetUtcClock(nullptr);
}

TEST_F(CodeScreensTest, ARefusedOrUnreadableLinkStartsNoWait) {
    struct SCase {
        CLoopbackHttpsServer::SReply reply;
        // The box's key; "" for none.
        const char* key;
    };
    // Result 41 has no text of its own and falls back to tip 0. An unreadable or empty body raises
    // no box at all, and neither does status 500, although its body says result 1: the status
    // counts before the body.
    const SCase cases[] = {
        {{200, "{\"result\":3}"}, "link_email_tip_3"},
        {{200, "{\"result\":41}"}, "link_email_tip_0"},
        {{200, "<html>busy</html>"}, ""},
        {{200, ""}, ""},
        {{500, "{\"result\":1}"}, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reply.body);
        m_server.Http().Script(CSceneLinkEmail::kLinkPath, c.reply);
        const size_t before = Posts(CSceneLinkEmail::kLinkPath).size();
        ASSERT_NE(Harness().Open(CSceneLinkEmail::kName), nullptr);
        Type("edit_email", "player@example.org");
        ASSERT_TRUE(Harness().Click("btn_apply"));
        ASSERT_TRUE(m_game->RunUntil([&] { return Posts(CSceneLinkEmail::kLinkPath).size() == before + 1; }));
        ASSERT_TRUE(m_game->RunUntil([this] { return !IsOpen("SceneConnect"); }));
        // Some cases expect no box, which can be told only after giving one time to appear.
        m_game->RunFor(0.5f);
        EXPECT_EQ(BoxText(), c.key[0] != '\0' ? Local(c.key) : std::string());
        EXPECT_TRUE(Harness().Find("btn_apply")->IsEnabled());
        EXPECT_EQ(m_game->Kernel()->GetSettings().GetInt(CSceneLinkEmail::kWaitSetting), 0);
        Harness().GetManager()->CloseScene(CSceneLinkEmail::kName);
        m_game->RunUntil([this] { return !IsOpen(CSceneLinkEmail::kName) && !IsOpen("SceneMessageBox"); });
        // The box may still be open after the wait above; removing it lets the next case start
        // with an empty BoxText.
        if (IsOpen("SceneMessageBox")) Harness().GetManager()->RemoveScene("SceneMessageBox");
    }
}

// The check posts the game, platform and device as texts; an earned reward
// fetches the account totals and closes the screen, anything else says why.
TEST_F(CodeScreensTest, TheEmailRewardCheckAnswersEachResult) {
    struct SCase {
        CLoopbackHttpsServer::SReply reply;
        // The box's key; "" when the screen closes after the account totals.
        const char* key;
    };
    // The successful case stands last. The first three each show a box and leave the screen open
    // with no account query, while only result 1 fetches the totals and closes it.
    const SCase cases[] = {
        {{200, "{\"result\":2}"}, "checkemail_result_2"},
        {{200, "{\"result\":57}"}, "checkemail_result_0"},
        {{503, ""}, "connectingfail"},
        {{200, "{\"result\":1}"}, ""},
    };
    std::string device;
    GetDeviceIdentifier(device);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reply.body);
        m_server.Http().Script(CSceneLinkEmail::kCheckPath, c.reply);
        const size_t before = Posts(CSceneLinkEmail::kCheckPath).size();
        const int accounts = CountEnvelopes(PayCenter::GetAccountInfo);
        ASSERT_NE(Harness().Open(CSceneLinkEmail::kName), nullptr);
        ASSERT_TRUE(Harness().Click("btn_check"));
        // The button is off from the click until the answer, so a second check cannot be sent
        // meanwhile; the refused cases expect it enabled again.
        EXPECT_FALSE(Harness().Find("btn_check")->IsEnabled());
        if (c.key[0] == '\0') {
            ASSERT_TRUE(m_game->RunUntil([this] { return !IsOpen(CSceneLinkEmail::kName); }));
            EXPECT_EQ(CountEnvelopes(PayCenter::GetAccountInfo), accounts + 1);
        } else {
            ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
            EXPECT_EQ(BoxText(), Local(c.key));
            EXPECT_TRUE(Harness().Find("btn_check")->IsEnabled());
            EXPECT_EQ(CountEnvelopes(PayCenter::GetAccountInfo), accounts);
            Harness().GetManager()->CloseScene(CSceneLinkEmail::kName);
            m_game->RunUntil([this] { return !IsOpen(CSceneLinkEmail::kName) && !IsOpen("SceneConfirm"); });
        }
        const auto posts = Posts(CSceneLinkEmail::kCheckPath);
        ASSERT_EQ(posts.size(), before + 1);
        // The body is compared exactly: three members in this order and no data member, unlike the
        // reward claim.
        EXPECT_EQ(posts.back().body, "{\"gameid\":\"15\",\"platformid\":\"10\",\"uuid\":\"" + device + "\"}");
    }
}

TEST_F(CodeScreensTest, AnEmailRewardAlreadyBoughtShowsOnTheButtons) {
    ASSERT_NE(m_game->Purchase(), nullptr);
    m_game->Purchase()->RecordPurchase(CSceneLinkEmail::kRewardItem);
    ASSERT_EQ(m_game->Purchase()->GetBoughtCount(CSceneLinkEmail::kRewardItem), 1);
    CVarSet arguments;
    CVarSet::AddInt(arguments, 2);
    auto* screen = Harness().Open(CSceneLinkEmail::kName, arguments);
    ASSERT_NE(screen, nullptr);
    // Only the check is blocked once the reward is owned. Linking stays possible, so btn_apply
    // changes its text but remains enabled.
    EXPECT_FALSE(Harness().Find("btn_check")->IsEnabled());
    EXPECT_EQ(Harness().Find("btn_check")->GetText(), "btn_check_email_2");
    EXPECT_EQ(Harness().Find("btn_apply")->GetText(), "btn_link_email_2");
    EXPECT_TRUE(Harness().Find("btn_apply")->IsEnabled());
}

// The demo news leads a new player from the home page to the gift-code,
// e-mail, reservation and launch-reward screens.
TEST_F(CodeScreensTest, TheCodeAndEmailNewsOpenTheirScreens) {
    struct SCase {
        int news;
        const char* title;
        const char* screen;
    };
    // The number is the item's position passed to OpenNews. The title is checked before the click,
    // so a reordered list shows up as a wrong title and not just as a wrong screen.
    const SCase cases[] = {
        {3, "Redeem a gift code", CSceneKey::kName},
        {4, "Link your e-mail for a reward", CSceneLinkEmail::kName},
        {5, "Claim your reservation reward", CSceneRedeem::kName},
        {6, "A launch reward for every commander", CSceneServerReward::kName},
    };
    // The launch reward's claim would leave at once: nobody answers it here.
    m_server.Http().Script(testsupport::kDemoClaimPath, {200, "{}", {}, 5.0});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.screen);
        OpenNews(c.news);
        EXPECT_EQ(dynamic_cast<CLabel*>(Harness().Find("lbl_news_title"))->GetStringValue(), c.title);
        ASSERT_TRUE(Harness().Click("btn_news"));
        ASSERT_TRUE(m_game->RunUntil([&] { return IsOpen(c.screen); }));
        Harness().GetManager()->CloseScene(c.screen);
        Harness().GetManager()->CloseScene(CSceneHomePage::kName);
        // Waits until both screens are gone, so that the next item opens from a fresh home page.
        m_game->RunUntil([&] { return !IsOpen(CSceneHomePage::kName) && !IsOpen(c.screen); });
    }
}

// The demo's reservation code and launch reward reach the profile as medals
// through the account totals, once each: a second claim shows the service's refusal.
TEST_F(CodeScreensTest, TheDemoReservationAndLaunchRewardsAreCreditedOnce) {
    testsupport::CDemoRewardService service(m_server);
    ASSERT_TRUE(service.Serve());
    CCorps* corps = GetCurrentCorps(m_game->Kernel());
    ASSERT_NE(corps, nullptr);
    const auto claimReservation = [this] {
        OpenNews(5);
        ASSERT_TRUE(Harness().Click("btn_news"));
        ASSERT_TRUE(m_game->RunUntil([this] { return IsOpen(CSceneRedeem::kName); }));
        Type("txt_code", testsupport::kDemoReservationCode);
        ASSERT_TRUE(Harness().Click("btn_ok"));
    };
    // Needs no typing or OK: opening the screen already sends the claim, whereas the reservation
    // has to be entered by hand.
    const auto claimLaunch = [this] {
        OpenNews(6);
        ASSERT_TRUE(Harness().Click("btn_news"));
        ASSERT_TRUE(m_game->RunUntil([this] { return IsOpen(CSceneServerReward::kName); }));
    };
    struct SCase {
        const char* name;
        // The two claims are lambdas of different types, so the table holds them as std::function.
        std::function<void()> claim;
        const char* screen;
        int medals;
    };
    const SCase cases[] = {
        {"reservation", claimReservation, CSceneRedeem::kName, testsupport::kDemoReservationMedals},
        {"launch", claimLaunch, CSceneServerReward::kName, testsupport::kDemoClaimMedals},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so the medals from the reservation are not counted towards the
        // launch reward.
        const int before = corps->GetMedal();
        c.claim();
        // The medals arrive with the account totals, so a closed screen is not enough: the network
        // must be idle too before they are compared.
        ASSERT_TRUE(m_game->RunUntil([&] { return !IsOpen(c.screen) && Idle(); }));
        EXPECT_EQ(corps->GetMedal(), before + c.medals);
        EXPECT_EQ(BoxText(), "");
        Harness().GetManager()->CloseScene(CSceneHomePage::kName);
        m_game->RunUntil([this] { return !IsOpen(CSceneHomePage::kName); });

        // Repeats the same claim with the same service. It must now show the refusal, and the
        // total must stay at one reward above the starting value.
        c.claim();
        ASSERT_TRUE(m_game->RunUntil([this] { return !BoxText().empty(); }));
        EXPECT_EQ(BoxText(), Local("redeem_result_3"));
        EXPECT_EQ(corps->GetMedal(), before + c.medals);
        // A refusal leaves a box open, so the box, the claim screen and the home page are all
        // closed before the next reward is tried.
        for (const char* name : {"SceneConfirm", c.screen, CSceneHomePage::kName})
            Harness().GetManager()->CloseScene(name);
        m_game->RunUntil([&] { return !IsOpen(CSceneHomePage::kName) && !IsOpen(c.screen); });
    }
}

}  // namespace
