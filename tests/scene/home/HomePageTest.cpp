#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CCorps.h"
#include "CElement.h"
#include "CEntityMultiplayer.h"
#include "CEntityProgress.h"
#include "CKernel.h"
#include "CSceneHomePage.h"
#include "DemoHomeFeed.h"
#include "HomeFeed.h"
#include "SAppConfig.h"
#include "SceneHarness.h"
#include "builders/BuilderTools.h"
#include "file/knFileUtils.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

std::string Writable(const std::string& name) { return knFileUtils::GetInstance()->GetWritablePath(name); }

// The page over the demo feed: its index already downloaded, nothing seen yet.
class HomePageTest : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> m_harness;
    CCorps* m_corps = nullptr;

    void SetUp() override {
        m_harness = std::make_unique<CSceneHarness>();
        CKernel* kernel = m_harness->GetKernel();
        auto* multiplayer = static_cast<CEntityMultiplayer*>(
            kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
        multiplayer->InitPlayerCorps();
        m_corps = multiplayer->GetCurrentCorps();
        ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
        std::ofstream(Writable("server.json"))
            << R"({"feedUrl": "https://feed.example", "supportMail": "s@x.org"})";
        ASSERT_TRUE(LoadAppConfig(Writable("server.json")));
        ASSERT_TRUE(HomeFeed::WriteFile(HomeFeed::kNewIndexFile, testsupport::kDemoFeedIndex));
    }
    void TearDown() override {
        m_harness.reset();
        ResetAppConfig();
    }
    CSceneHomePage* Open() { return dynamic_cast<CSceneHomePage*>(m_harness->Open(CSceneHomePage::kName)); }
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
    ASSERT_EQ(Subjects(*page), (std::vector<std::string>{"Spring campaign", "Opening gift", "Our site"}));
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
    EXPECT_TRUE(m_harness->GetBoxes().empty());
    const std::vector<std::string> stack = m_harness->Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "SceneOpenBizGift"), 0);
    // Two of three read: the unread count lights the main menu's dot.
    CFeedRecord read;
    ASSERT_TRUE(read.Parse(HomeFeed::ReadFile(HomeFeed::kAnnouncementIndexFile)));
    EXPECT_EQ(read.Int("show"), 1);

    // The same list again: the claimed gift's news is gone and the selection stays in the list.
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, testsupport::kDemoFeedAnnouncements,
                           HomeFeed::kAnnouncements, "");
    EXPECT_EQ(Subjects(*page), (std::vector<std::string>{"Spring campaign", "Our site"}));
    EXPECT_EQ(page->GetNewsIndex(), 1);
    EXPECT_EQ(title->GetStringValue(), "News on the web");
    ASSERT_TRUE(read.Parse(HomeFeed::ReadFile(HomeFeed::kAnnouncementIndexFile)));
    EXPECT_EQ(read.Int("show"), 0);
}

TEST_F(HomePageTest, AListThatDoesNotParseGoesToTheErrorFileAndChangesNothing) {
    CSceneHomePage* page = Open();
    ASSERT_NE(page, nullptr);
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, testsupport::kDemoFeedAnnouncements,
                           HomeFeed::kAnnouncements, "");
    HomeFeed::OnDownloaded(m_harness->GetKernel(), true, "<html>busy</html>", HomeFeed::kAnnouncements, "");
    EXPECT_EQ(Subjects(*page).size(), 3u);
    const std::string language = HomeFeed::Language(m_harness->GetKernel());
    EXPECT_EQ(HomeFeed::ReadFile(HomeFeed::ErrorFile(language)), "<html>busy</html>");
}

}  // namespace
