/*
 * Drives the home page through a scene harness: feed texts are handed straight to HomeFeed, mails
 * come as a prepared server reply, and timers run by stepping frames. The fixture writes a config
 * and a feed index before a page opens, so the page starts from known files. Tests then open the
 * page, choose a tab, deliver its content, let time pass, and read the widgets, the stored feed
 * files or the recorded openings. The URL opener and the app config are set outside the harness,
 * so the fixture resets them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "DemoHomeFeed.h"
#include "HomeFeed.h"
#include "PayCenter.pb.h"
#include "SAppConfig.h"
#include "SceneHarness.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "input/knSystemLinks.h"
#include "online/CSceneHomePage.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityProgress.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

namespace {

std::string Writable(const std::string& name) { return knFileUtils::GetInstance()->GetWritablePath(name); }

constexpr const char* kFeedHost = "https://feed.example";

// The store as the page opens it: what it was handed.
class CStoreRecorder : public CSceneTestHost {
public:
    // Static because the scene manager creates the store scene and the test holds no pointer to
    // it. It outlives scenes and tests, so a test clears it before counting.
    static inline std::vector<std::vector<int>> openings;
    // Adds one inner list per opening, even with no arguments, so {{11301}} reads as one opening
    // with the single int 11301. The base gets an empty set, so the store's arguments stop here.
    bool OnEntry(const IVarSet& arguments) override {
        std::vector<int> ints;
        for (int i = 0; i < arguments.GetCount(); ++i) ints.push_back(arguments.GetInt(i));
        openings.push_back(ints);
        return CSceneTestHost::OnEntry(CVarSet());
    }
};

// Gives an empty string when the file cannot be opened, so the font test needs the DejaVu fonts
// installed at this path.
std::string ReadSystemFont(const std::string& name) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The page over the demo feed: its index already downloaded, nothing seen yet.
class HomePageTest : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> m_harness;
    // Borrowed from the multiplayer entity and fetched anew by each SetUp, since a new harness has
    // a new kernel.
    CCorps* m_corps = nullptr;

    void SetUp() override {
        m_harness = std::make_unique<CSceneHarness>();
        CKernel* kernel = m_harness->GetKernel();
        auto* multiplayer = static_cast<CEntityMultiplayer*>(
            kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
        multiplayer->InitPlayerCorps();
        m_corps = multiplayer->GetCurrentCorps();
        ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadAppConfig reads it below.
        std::ofstream(Writable("server.json"))
            << R"({"feedUrl": ")" << kFeedHost << R"(", "supportMail": "s@x.org"})";
        // A font left on disk by an earlier test is cleared away, as the font test needs labels
        // that start in their layout font.
        for (const char* font : {"home.otf", "home_sp.otf"}) std::filesystem::remove(Writable(font));
        SetUrlOpener([this](const char* url) { m_opened.push_back(url); });
        ASSERT_TRUE(LoadAppConfig(Writable("server.json")));
        // The index is written as if its download had finished; the page then finds a tab to start
        // on and counters for the red points.
        ASSERT_TRUE(HomeFeed::WriteFile(HomeFeed::kNewIndexFile, testsupport::kDemoFeedIndex));
    }
    void TearDown() override {
        // The opener captures this fixture, so it is unhooked before the fixture goes away.
        SetUrlOpener(nullptr);
        m_harness.reset();
        ResetAppConfig();
    }
    std::vector<std::string> m_opened;

    CElement* Element(const CSceneHomePage& page, const char* name) const {
        return PublicMethod::FindChild(page.GetForm(), name);
    }
    // The page on the tab with the feed text of that tab delivered.
    CSceneHomePage* OpenOn(int tab, int feedItem, const std::string& text) {
        // The tab is selected before the text arrives, so the content is delivered to a page
        // already on its tab. A page that fails to open gives null, which callers assert on.
        CSceneHomePage* page = Open();
        if (page == nullptr) return nullptr;
        page->SelectTab(tab);
        HomeFeed::OnDownloaded(m_harness->GetKernel(), true, text, feedItem, "");
        return page;
    }
    // The mail tab as the server's mail list (one mail with that reward
    // text) answers it.
    CSceneHomePage* OpenMail(const std::string& reward, int count = 1) {
        // Mails get ids from 41 up, so a count of 2 makes 41 and 42 with the same reward. The tab
        // is chosen first, the reply is handed in afterwards, and then one frame runs.
        CSceneHomePage* page = Open();
        if (page != nullptr) page->SelectTab(CSceneHomePage::kTabMail);
        PayCenter::SyncMailsRtArgs reply;
        reply.set_code(1);
        for (int i = 0; i < count; ++i) {
            PayCenter::MailArgs* mail = reply.add_mails();
            mail->set_id(41 + i);
            mail->set_type(1);
            mail->set_reward(reward);
        }
        EXPECT_TRUE(m_harness->GetNetwork().Reply(reply));
        m_harness->Step();
        return page;
    }
    CSceneHomePage* Open() { return dynamic_cast<CSceneHomePage*>(m_harness->Open(CSceneHomePage::kName)); }
    // One flag for each tab in list order, counted from 0, so index 2 is the news tab. A missing
    // repeater gives an empty list, which fails the comparison with four flags instead of
    // crashing.
    std::vector<bool> TabDots(const CSceneHomePage& page) const {
        std::vector<bool> dots;
        auto* tabs = PublicMethod::FindChild<CRepeater>(page.GetForm(), "rpt_type");
        for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i)
            dots.push_back(PublicMethod::FindChild(tabs->GetItem(i), "img_red_point")->IsVisible());
        return dots;
    }
    std::vector<std::string> Subjects(const CSceneHomePage& page) const {
        std::vector<std::string> subjects;
        for (const SFeedAnnouncement& item : page.GetAnnouncements()) subjects.push_back(item.subject);
        return subjects;
    }
};

// The stored index holds the counters already seen: opening on news stores 4 for announcement and
// leaves mail at 0, so the third dot goes out and the other three stay lit.
TEST_F(HomePageTest, OpensOnTheIndexTabAndClearsOnlyTheSeenTabsRedPoint) {
    CSceneHomePage* page = Open();
    ASSERT_NE(page, nullptr);
    // The demo index names the news tab (2); its counter is now seen.
    EXPECT_EQ(page->GetTab(), CSceneHomePage::kTabNews);
    EXPECT_EQ(TabDots(*page), (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(PublicMethod::FindChild(page->GetForm(), "group_pack3")->IsVisible());
    EXPECT_FALSE(PublicMethod::FindChild(page->GetForm(), "group_pack1")->IsVisible());
    CFeedRecord seen;
    ASSERT_TRUE(seen.Parse(HomeFeed::ReadFile(HomeFeed::kIndexFile)));
    EXPECT_EQ(seen.Int("announcement"), 4);
    EXPECT_EQ(seen.Int("mail"), 0);
    // A copy, not a reference: the comparison after the second SelectTab would otherwise hold the
    // list against itself and pass even if a request was added.
    const std::vector<std::string> asked = m_harness->GetNetwork().feeds;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "https://feed.example/popularization/mzc/announcement/ 4 ");

    // The current tab again: nothing is asked for.
    page->SelectTab(CSceneHomePage::kTabNews);
    EXPECT_EQ(m_harness->GetNetwork().feeds, asked);
    page->SelectTab(CSceneHomePage::kTabService);
    EXPECT_EQ(TabDots(*page), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(m_harness->GetNetwork().feeds.back(), "https://feed.example/popularization/mzc/service/ 3 ");

    // A page opened later reads what was seen.
    m_harness->GetManager()->CloseScene(CSceneHomePage::kName);
    m_harness->Step();
    page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TabDots(*page), (std::vector<bool>{true, true, false, false}));
}

TEST_F(HomePageTest, ANewsLinkOpensTheGiftOnceAndTheClaimedGiftHidesItsNews) {
    CSceneHomePage* page = Open();
    ASSERT_NE(page, nullptr);
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, testsupport::kDemoFeedAnnouncements,
                           HomeFeed::kAnnouncements, "");
    ASSERT_EQ(Subjects(*page), (std::vector<std::string>{"Spring campaign", "Opening gift", "Our site",
                                                          "Gift codes", "Link your e-mail",
                                                          "Reservation reward"}));
    auto* title = PublicMethod::FindChild<CLabel>(page->GetForm(), "lbl_news_title");
    ASSERT_NE(title, nullptr);
    page->SelectNews(1);
    EXPECT_EQ(page->GetNewsIndex(), 1);
    EXPECT_EQ(title->GetStringValue(), "A gift for every commander");

    const int gold = m_corps->GetGold();
    page->FollowNewsLink();
    m_harness->Step();
    m_harness->Step();
    EXPECT_EQ(m_corps->GetGold() - gold, 5000);
    // A refused gift raises a box, so no box together with the gold means a grant. The gift screen
    // must also have left the stack by itself.
    EXPECT_TRUE(m_harness->GetBoxes().empty());
    const std::vector<std::string> stack = m_harness->Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "SceneOpenBizGift"), 0);
    // Two of six read: the unread count lights the main menu's dot.
    CFeedRecord read;
    ASSERT_TRUE(read.Parse(HomeFeed::ReadFile(HomeFeed::kAnnouncementIndexFile)));
    EXPECT_EQ(read.Int("show"), 4);

    // The same list again: the claimed gift's news is gone and the selection stays in the list.
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, testsupport::kDemoFeedAnnouncements,
                           HomeFeed::kAnnouncements, "");
    EXPECT_EQ(Subjects(*page),
              (std::vector<std::string>{"Spring campaign", "Our site", "Gift codes", "Link your e-mail",
                                        "Reservation reward"}));
    // With the gift gone, five items remain and index 1 now means "Our site". Showing it marks it
    // read as well, so items 0 and 1 of the five are read and "show" drops to 3.
    EXPECT_EQ(page->GetNewsIndex(), 1);
    EXPECT_EQ(title->GetStringValue(), "News on the web");
    ASSERT_TRUE(read.Parse(HomeFeed::ReadFile(HomeFeed::kAnnouncementIndexFile)));
    EXPECT_EQ(read.Int("show"), 3);
}

// A good list is delivered first, so there is something to lose: after the bad text the six
// subjects must still stand, and the raw text is kept in an error file chosen by language.
TEST_F(HomePageTest, AListThatDoesNotParseGoesToTheErrorFileAndChangesNothing) {
    CSceneHomePage* page = Open();
    ASSERT_NE(page, nullptr);
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, testsupport::kDemoFeedAnnouncements,
                           HomeFeed::kAnnouncements, "");
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, "<html>busy</html>", HomeFeed::kAnnouncements, "");
    EXPECT_EQ(Subjects(*page).size(), 6u);
    const std::string language = HomeFeed::Language(m_harness->GetKernel());
    EXPECT_EQ(HomeFeed::ReadFile(HomeFeed::ErrorFile(language)), "<html>busy</html>");
}

TEST_F(HomePageTest, TheLayoutTimersLayOutEachTabOnceItsContentIsBuilt) {
    const float minWidth = CSceneHomePage::kButtonMinWidth;
    const float padding = CSceneHomePage::kButtonPadding;
    struct SCase {
        const char* name;
        int tab;
        int feedItem;
        std::string text;
        // The news item to show, -1 for none.
        int news;
        std::function<void(CSceneHomePage&)> check;
    };
    // Measures the text itself, not the widget, so the expected widths follow from the font in use
    // instead of fixed numbers.
    const auto textWidth = [](CElement* label) { return static_cast<CLabel*>(label)->GetTextWidth(true); };
    // The checks capture locals by reference, so the table may not outlive this function.
    const SCase cases[] = {
        {"service rows 60 apart, backgrounds as wide as their texts", CSceneHomePage::kTabService,
         HomeFeed::kService, testsupport::DemoFeedService(std::string(kFeedHost) + "/survey/"), -1,
         [&](CSceneHomePage& page) {
             // Rows are measured from the first one at 60 per shown row, so the three buttons
             // stand 60, 120 and 180 below it.
             const float top = Element(page, "lbl_service_1")->GetMargin().top;
             // "lbl_service_2" is hidden: the shown rows close up under the first.
             EXPECT_FLOAT_EQ(Element(page, "btn_qq")->GetMargin().top, top + 60.0f);
             EXPECT_FLOAT_EQ(Element(page, "btn_qqgroup")->GetMargin().top, top + 120.0f);
             EXPECT_FLOAT_EQ(Element(page, "btn_email")->GetMargin().top, top + 180.0f);
             // Each contact background must be as wide as its text plus padding and start level
             // with its button. The labels are checked for a width above 0 first, since an empty
             // label would meet the sum without showing anything.
             for (const auto& [back, label] :
                  {std::pair{"img_qq_bg", "lbl_contact_info_1"}, std::pair{"img_email_bg", "lbl_email"}}) {
                 EXPECT_GT(textWidth(Element(page, label)), 0.0f) << label;
                 EXPECT_FLOAT_EQ(Element(page, back)->GetWidth(),
                                 textWidth(Element(page, label)) + CSceneHomePage::kContactPadding);
                 EXPECT_FLOAT_EQ(Element(page, back)->GetMargin().top,
                                 Element(page, back == std::string("img_qq_bg") ? "btn_qq" : "btn_email")
                                     ->GetMargin()
                                     .top);
             }
         }},
        {"the question's text in its group, the join button sized like the news button",
         CSceneHomePage::kTabService, HomeFeed::kService,
         testsupport::DemoFeedService(std::string(kFeedHost) + "/survey/"), -1,
         [&](CSceneHomePage& page) {
             auto* question = static_cast<CLabel*>(Element(page, "lbl_question"));
             EXPECT_EQ(question->GetStringValue().substr(0, 8), "How did ");
             EXPECT_GE(Element(page, "gb_question")->GetHeight(), question->GetTextHeight());
             EXPECT_GE(Element(page, "gb_question")->GetHeight(),
                       Element(page, "sclv_question")->GetHeight());
             EXPECT_TRUE(Element(page, "btn_join")->IsVisible());
             EXPECT_FLOAT_EQ(Element(page, "btn_join")->GetWidth(),
                             std::max(textWidth(Element(page, "lbl_join")) + padding, minWidth));
         }},
        {"a news item with a link shows its button", CSceneHomePage::kTabNews, HomeFeed::kAnnouncements,
         testsupport::kDemoFeedAnnouncements, 2,
         [&](CSceneHomePage& page) {
             EXPECT_TRUE(Element(page, "btn_news")->IsVisible());
             EXPECT_FLOAT_EQ(Element(page, "btn_news")->GetWidth(),
                             std::max(textWidth(Element(page, "lbl_btn")) + padding, minWidth));
             EXPECT_GE(Element(page, "gb_news")->GetHeight(),
                       static_cast<CLabel*>(Element(page, "lbl_news"))->GetTextHeight());
         }},
        {"a news item without a link hides it", CSceneHomePage::kTabNews, HomeFeed::kAnnouncements,
         testsupport::kDemoFeedAnnouncements, 0,
         [&](CSceneHomePage& page) { EXPECT_FALSE(Element(page, "btn_news")->IsVisible()); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a page of its own.
        SetUrlOpener(nullptr);
        // The old harness must be gone before SetUp builds the next one: the assignment there
        // would otherwise construct the new harness while the old one still lives.
        m_harness.reset();
        SetUp();
        CSceneHomePage* page = OpenOn(c.tab, c.feedItem, c.text);
        ASSERT_NE(page, nullptr);
        if (c.news >= 0) page->SelectNews(c.news);
        // The news button waits for its timer.
        if (c.tab == CSceneHomePage::kTabNews) {
            // Holds even for the item with a link, so the wait below is what brings its button up.
            EXPECT_FALSE(Element(*page, "btn_news")->IsVisible());
        }
        // The extra 0.05 s carries the clock past the delay, so frame rounding cannot leave the
        // timer just short of firing.
        m_harness->Wait(CSceneHomePage::kLayoutDelay + 0.05f);
        c.check(*page);
    }

    // Long news texts: the next item's text is shown from its top again.
    SetUrlOpener(nullptr);
    m_harness.reset();
    SetUp();
    std::string words;
    // 80 repeats of 25 characters make 2000 characters per item, enough to overflow the viewer,
    // which the assertion further down confirms.
    for (int i = 0; i < 80; ++i) words += "The eastern front holds. ";
    const std::string news = R"([{"num":2,"subject_1":"One","content_1":")" + words +
                             R"(","subject_2":"Two","content_2":")" + words + R"("}])";
    CSceneHomePage* page = OpenOn(CSceneHomePage::kTabNews, HomeFeed::kAnnouncements, news);
    ASSERT_NE(page, nullptr);
    m_harness->Wait(CSceneHomePage::kLayoutDelay + 0.05f);
    auto* scroll = PublicMethod::FindChild<CScrollViewer>(page->GetForm(), "sclv_news");
    ASSERT_NE(scroll, nullptr);
    scroll->ScrollBy({0.0f, 200.0f}, true);
    m_harness->Step();
    // Scrolling by 200 shows up as a negative offset. The limit of -100 leaves room for a scroll
    // range shorter than 200, yet a text that fits would stay at 0 and make the reset check below
    // pass for nothing.
    ASSERT_LT(scroll->GetScrollOffset().y, -100.0f) << "the text is taller than its viewer";
    page->SelectNews(1);
    m_harness->Wait(CSceneHomePage::kLayoutDelay + 0.05f);
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().y, 0.0f);
}

// The glide runs at 100 design units a second: forward for 0.25 s to 25, then back at the same
// pace, so 0.4 s gives 25 - 15 = 10 and 0.5 s gives 0. At 1.0 s it must still rest at 0.
TEST_F(HomePageTest, TheRecommendationsGlideForwardThenBackAndStopWithTheirTimer) {
    std::string list = R"([{"num":6,"move":"1")";
    for (int i = 1; i <= 6; ++i)
        list += ",\"name_" + std::to_string(i) + "\":\"game" + std::to_string(i) + "\"";
    list += "}]";
    CSceneHomePage* page = OpenOn(CSceneHomePage::kTabRecommend, HomeFeed::kRecommendList, list);
    ASSERT_NE(page, nullptr);
    auto* scroll = PublicMethod::FindChild<CScrollViewer>(page->GetForm(), "sclv_recommend");
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(page->GetRecommendTimer(), CSceneHomePage::kScrollForward);
    // Seconds since the list was built, and how far it has glided (design units).
    struct SMoment {
        float at;
        float offset;
    };
    const SMoment moments[] = {{0.1f, 10.0f}, {0.25f, 25.0f}, {0.4f, 10.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    float elapsed = 0.0f;
    float peak = 0.0f;
    for (const SMoment& moment : moments) {
        SCOPED_TRACE(moment.at);
        // Stops on the frame nearest to the wanted time: half a frame of slack keeps float
        // rounding from adding or losing a step.
        while (elapsed + 0.5f * CSceneHarness::kFrame < moment.at) {
            m_harness->Step();
            elapsed += CSceneHarness::kFrame;
            peak = std::max(peak, std::fabs(scroll->GetScrollOffset().x));
        }
        // Offsets are in scaled units, so they are divided by the content scale first. At 100
        // units a second the tolerance of 2.5 is worth 0.025 s of glide.
        EXPECT_NEAR(std::fabs(scroll->GetScrollOffset().x) / CGuiManager::GetContentScale(), moment.offset,
                    2.5f);
    }
    EXPECT_LT(page->GetRecommendTimer(), 0.0f);
    EXPECT_GT(peak, 0.0f);

    // Without "move" the list stays where it is.
    list.replace(list.find(R"("move":"1")"), 10, R"("move":"0")");
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, list, HomeFeed::kRecommendList, "");
    // A gliding list would be at about 20 after 0.3 s (25 forward, 5 back), so an offset of 0
    // tells the two apart.
    m_harness->Wait(0.3f);
    EXPECT_FLOAT_EQ(scroll->GetScrollOffset().x, 0.0f);
}

// The third link starts with the same characters as the configured address, so a plain prefix
// match would let it through; the host has to match as a whole, and the scheme as well.
TEST_F(HomePageTest, TheJoinButtonOpensOnlyAnHttpsAddressOfAConfiguredHost) {
    struct SCase {
        std::string link;
        bool opened;
    };
    const SCase cases[] = {
        {std::string(kFeedHost) + "/survey/?id=3", true},
        {"http://feed.example/survey/", false},
        {"https://feed.example.evil.org/survey/", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.link);
        m_opened.clear();
        CSceneHomePage* page =
            OpenOn(CSceneHomePage::kTabService, HomeFeed::kService, testsupport::DemoFeedService(c.link));
        ASSERT_NE(page, nullptr);
        m_harness->Wait(0.3f);
        EXPECT_EQ(Element(*page, "btn_join")->IsVisible(), c.opened);
        m_harness->Click("btn_join");
        EXPECT_EQ(m_opened, c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        m_harness->GetManager()->CloseScene(CSceneHomePage::kName);
        m_harness->Step();
    }
}

// Tags the second item, clicks it with a began and ended touch, and looks for the tag again: the
// tag is still there only if the list kept its items and refilled them.
TEST_F(HomePageTest, AListsButtonOutlivesTheClickThatReselectsIt) {
    // Each list's handler rebuilds the list its button sits in; a rebuild that
    // replaced the items would free the button while it still handles the touch.
    struct SCase {
        const char* name;
        std::function<CSceneHomePage*()> open;
        const char* list;
        const char* button;
        const char* selected;
    };
    const SCase cases[] = {
        {"tabs", [this] { return OpenMail("2,500"); }, "rpt_type", "btn_type", "img_sel_type"},
        {"mail", [this] { return OpenMail("2,500", 2); }, "rpt_mail_subject", "btn_mail_subject",
         "img_selected"},
        {"news",
         [this] {
             return OpenOn(CSceneHomePage::kTabNews, HomeFeed::kAnnouncements,
                           testsupport::kDemoFeedAnnouncements);
         },
         "rpt_news_subject", "btn_news_subject", "img_selected"},
    };
    constexpr int kMarker = 7501;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSceneHomePage* page = c.open();
        ASSERT_NE(page, nullptr);
        m_harness->Wait(0.3f);
        auto* list = PublicMethod::FindChild<CRepeater>(page->GetForm(), c.list);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->GetItemCount(), 2);
        CElement* item = list->GetItem(1);
        item->SetTag(kMarker);
        const SGuiRect& bounds = PublicMethod::FindChild(item, c.button)->GetScreenBounds();
        const float x = bounds.x + bounds.w * 0.5f;
        const float y = bounds.y + bounds.h * 0.5f;
        m_harness->Touch(75, kTouchBegan, x, y);
        m_harness->Touch(75, kTouchEnded, x, y);
        m_harness->Step();
        ASSERT_GE(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItem(1)->GetTag(), kMarker);
        EXPECT_TRUE(PublicMethod::FindChild(list->GetItem(1), c.selected)->IsVisible());
        m_harness->GetManager()->CloseScene(CSceneHomePage::kName);
        m_harness->Step();
    }
}

TEST_F(HomePageTest, AMailWithATroopPieceSendsThePlayerToTheStoreOfThatTroop) {
    CSceneManager* manager = m_harness->GetManager();
    // The name is freed first and then bound to the recorder, so the test sees the arguments the
    // mail page passes without the real store opening.
    manager->GetRegistry().Unregister("ScenePurchase");
    manager->GetRegistry().Register("ScenePurchase", std::make_unique<CSceneCreator<CStoreRecorder>>());
    m_harness->GetKernel()->SetServerTime(1700000000);
    struct SCase {
        std::string reward;
        // The store's int, or none when the button stays hidden.
        std::vector<std::vector<int>> opened;
    };
    // A reward is a flat run of id and count pairs: "2001,3,501,1" is three of item 2001 and one
    // of item 501. The store is expected to open with the id of the troop piece as its one
    // argument.
    const SCase cases[] = {
        // The demo mail: gold, then pieces of the horsemen (item 11301).
        {testsupport::kDemoMailReward, {{11301}}},
        // A general's fragment and a ration are not sold in the store.
        {"2001,3,501,1", {}},
        {"2,500", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reward);
        CStoreRecorder::openings.clear();
        CSceneHomePage* page = OpenMail(c.reward);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Element(*page, "btn_to_purchase")->IsVisible(), !c.opened.empty());
        if (!c.opened.empty()) {
            ASSERT_TRUE(m_harness->Click("btn_to_purchase"));
            ASSERT_TRUE(m_harness->StepUntil([] { return !CStoreRecorder::openings.empty(); }, 60));
        }
        EXPECT_EQ(CStoreRecorder::openings, c.opened);
        manager->CloseScene("ScenePurchase");
        manager->CloseScene(CSceneHomePage::kName);
        m_harness->Step();
    }
}

TEST_F(HomePageTest, AMailItemsCellOpensTheItemsTip) {
    // Item 5101 is a piece of equipment.
    CSceneHomePage* page = OpenMail("5101,1");
    ASSERT_NE(page, nullptr);
    auto* items = PublicMethod::FindChild<CRepeater>(page->GetForm(), "rpt_items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetItemCount(), 1);
    CElement* equip = PublicMethod::FindChild(items->GetItem(0), "btn_equip");
    ASSERT_NE(equip, nullptr);
    EXPECT_EQ(equip->GetTag(), 5101);
    ASSERT_TRUE(m_harness->Click("rpt_items/btn_equip"));
    ASSERT_TRUE(m_harness->StepUntil(
        [&] {
            // Kept in a local so that begin and end come from one list; two calls to Stack could
            // return two separate lists.
            const std::vector<std::string> stack = m_harness->Stack();
            return std::find(stack.begin(), stack.end(), "SceneTip") != stack.end();
        },
        30));
}

TEST_F(HomePageTest, ADownloadedFontIsLaidOnTheFeedLabelsAndAReplacementTakesItsPlace) {
    CSceneHomePage* page =
        OpenOn(CSceneHomePage::kTabNews, HomeFeed::kAnnouncements, testsupport::kDemoFeedAnnouncements);
    ASSERT_NE(page, nullptr);
    auto* title = static_cast<CLabel*>(Element(*page, "lbl_news_title"));
    const std::string layoutFont = title->GetActiveFont();
    m_harness->Step();
    // Widths are compared besides font names, because a name could change while the label still
    // drew its old glyphs.
    const float layoutWidth = title->GetTextWidth(true);

    // The index names the font by its digest; the download is written and laid on.
    const auto deliver = [&](const std::string& bytes) {
        // The digest is written before the bytes arrive, because the download is checked against
        // font_chk in this index. The file name stays home.otf from one call to the next.
        ASSERT_TRUE(HomeFeed::WriteFile(
            HomeFeed::kNewIndexFile,
            R"([{"font":"https://feed.example/home.otf","font_chk":")" + HomeFeed::Md5Hex(bytes) + R"("}])"));
        HomeFeed::OnDownloaded(m_harness->GetKernel(), true, bytes, HomeFeed::kFont, "home.otf");
        m_harness->Step();
    };
    deliver(ReadSystemFont("DejaVuSansMono.ttf"));
    const std::string mono = title->GetActiveFont();
    EXPECT_NE(mono, layoutFont);
    // rfind with position 0 is a prefix test: the font string starts with the path of the written
    // file. The part after the bar names the look, here font_text_3.
    EXPECT_EQ(mono.rfind(Writable("home.otf"), 0), 0u) << mono;
    const float monoWidth = title->GetTextWidth(true);
    EXPECT_NE(monoWidth, layoutWidth);
    // The same file under every label, each in its layout font's look.
    const auto file = [](const CLabel* label) {
        // Cuts the string at the bar, leaving the file part, which the labels share while their
        // looks may differ.
        const std::string& font = label->GetActiveFont();
        return font.substr(0, font.find('|'));
    };
    auto* subjects = PublicMethod::FindChild<CRepeater>(page->GetForm(), "rpt_news_subject");
    ASSERT_NE(subjects, nullptr);
    for (const CLabel* label :
         {static_cast<CLabel*>(Element(*page, "lbl_news")), static_cast<CLabel*>(Element(*page, "lbl_btn")),
          PublicMethod::FindChild<CLabel>(subjects->GetItem(1), "lbl_news_subject")}) {
        EXPECT_EQ(file(label), file(title)) << label->GetId();
    }
    EXPECT_EQ(mono.substr(mono.find('|')), "|font_text_3");

    // A new font over the same file: the labels draw the new one, not the mapped old bytes.
    deliver(ReadSystemFont("DejaVuSans-Bold.ttf"));
    EXPECT_NE(title->GetActiveFont(), mono);
    EXPECT_NE(title->GetTextWidth(true), monoWidth);

    // A font that does not match its digest is neither written nor laid on.
    const std::string before = title->GetActiveFont();
    // The index still holds the digest of the bold font, so these bytes do not match it and the
    // label keeps its font string.
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, "not a font", HomeFeed::kFont, "home.otf");
    m_harness->Step();
    EXPECT_EQ(title->GetActiveFont(), before);
}

}  // namespace
