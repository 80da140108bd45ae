/*
 * Checks the contact screen, whose rows open links outside the game, and the review screen, which
 * stores a star rating and may ask the store for a review. Both reach the platform through hooks,
 * so the fixture replaces the URL opener with a list and the review request with a counting
 * prompt. A case opens a screen or calls OpenChannel directly, then compares the list, the
 * prompt's counts or the rating kept in the progress entity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/CSceneContact.h"
#include "input/knSystemLinks.h"
#include "platform/knStoreReview.h"
#include "progress/CEntityProgress.h"
#include "scenes/FrontFixture.h"
#include "widgets/CRepeater.h"

namespace {

class ContactReviewTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;
    std::vector<std::string> m_opened;
    CReviewPrompt m_prompt;

    void SetUp() override {
        m_game = std::make_unique<CFrontHarness>();
        SetUrlOpener([this](const char* url) { m_opened.push_back(url); });
        FrontEnd::SPlatform platform;
        platform.requestReview = [this] { m_prompt.RequestEveryTenth(); };
        FrontEnd::SetPlatform(platform);
    }
    void TearDown() override {
        // Both hooks captured this fixture, so they are taken out here before its members are
        // destroyed.
        SetUrlOpener(nullptr);
        FrontEnd::SetPlatform({});
        m_game.reset();
    }
    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() { return *m_game; }
    CEntityProgress* Progress() const { return m_game->Entity<CEntityProgress>("Progress"); }

    // The review screen rated and submitted.
    void Review(int stars) {
        ASSERT_NE(Game()->Open("SceneReview"), nullptr);
        // Stars are counted from 1 and their buttons from 0, so five stars press btn_star_4. A
        // failed ASSERT ends only this helper; the calling test goes on.
        ASSERT_TRUE(Game().Press(PublicMethod::Format("btn_star_%d", stars - 1)));
        ASSERT_TRUE(Game().Press("btn_submit"));
        Game()->Wait(0.5f);
        ASSERT_FALSE(Game().IsOpen("SceneReview"));
    }
};

// The tag of a row's button is its channel id. With cn the list has 6 rows starting at channel 0;
// the other three languages have 5 rows starting at channel 3.
TEST_F(ContactReviewTest, TheChannelsFollowTheLanguage) {
    struct SCase {
        const char* language;
        int rows;
        int firstId;
    };
    for (const SCase& c : {SCase{"cn", 6, 0}, SCase{"en", 5, 3}, SCase{"ja", 5, 3}, SCase{"tw", 5, 3}}) {
        SCOPED_TRACE(c.language);
        Kernel()->GetSettings().SetString("Language", c.language);
        ASSERT_NE(Game()->Open("SceneContact"), nullptr);
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_contacts"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetItemCount(), c.rows);
        EXPECT_EQ(rows->GetItem(0)->FindElement("btn_contact")->GetTag(), c.firstId);
        // Removed before the next round, so that the next language is read by a newly built
        // screen.
        Game()->GetManager()->RemoveScene("SceneContact");
        Game()->Step();
    }
}

TEST_F(ContactReviewTest, EachChannelOpensItsLink) {
    const FrontEnd::SLinks& links = FrontEnd::GetLinks();
    struct SCase {
        int id;
        std::string link;
    };
    const SCase cases[] = {{1, links.weibo},   {3, links.facebook},    {6, links.webSite},
                           {8, links.discord}, {9, links.supportMail}, {5, ""}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        m_opened.clear();
        CSceneContact::OpenChannel(Game()->Top(), c.id);
        // A case with an empty link expects no call to the opener at all, not a call with an empty
        // string.
        EXPECT_EQ(m_opened, c.link.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.link});
    }
    // The forum by language.
    for (const char* language : {"cn", "ko"}) {
        Kernel()->GetSettings().SetString("Language", language);
        m_opened.clear();
        CSceneContact::OpenChannel(Game()->Top(), 7);
        EXPECT_EQ(m_opened,
                  std::vector<std::string>{std::string(language) == "cn" ? links.chinaForum : links.forum});
    }
}

TEST_F(ContactReviewTest, WithoutTheChatProgramTheQqRowAsksToInstallIt) {
    Kernel()->GetSettings().SetString("Language", "cn");
    ASSERT_NE(Game()->Open("SceneContact"), nullptr);
    Game()->Wait(0.5f);
    // The first row's button, as the GUI hands its click to the screen.
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_contacts"));
    ASSERT_NE(rows, nullptr);
    CElement* qq = rows->GetItem(0)->FindElement("btn_contact");
    ASSERT_EQ(qq->GetTag(), 0);
    Game()->Top()->OnGuiEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, qq));
    Game()->Step();
    ASSERT_FALSE(Game()->GetBoxes().empty());
    EXPECT_EQ(Game()->GetBoxes().back().text, Game().Local("install_qq"));
    EXPECT_TRUE(m_opened.empty());
    // The official account's row opens its picture, which a tap outside closes.
    Game()->GetManager()->RemoveScene("SceneMessageBox");
    Game()->Step();
    CSceneContact::OpenChannel(Game()->Top(), 2);
    Game()->Wait(0.5f);
    ASSERT_TRUE(Game().IsOpen("SceneWeChat"));
    Game()->Touch(1, kTouchBegan, 5.0f, 5.0f);
    Game()->Touch(1, kTouchEnded, 5.0f, 5.0f);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneWeChat"));
}

// The prompt is called for each of the 11 reviews but asks the store only twice, on calls 1 and
// 11. Had it waited for the tenth call, the count would be 1.
TEST_F(ContactReviewTest, FiveStarsAskTheStoreOnTheFirstAndEleventhTime) {
    for (int i = 0; i < 11; ++i) Review(5);
    EXPECT_EQ(m_prompt.GetCallCount(), 11);
    EXPECT_EQ(m_prompt.GetRequestCount(), 2);
    EXPECT_EQ(Progress()->GetReviewStar(), 5);
}

// One game serves all four ratings, so each review must replace the star stored by the one before,
// while the countdown stays 0 and the prompt is not called.
TEST_F(ContactReviewTest, FewerStarsAreStoredOnly) {
    for (int stars = 1; stars <= 4; ++stars) {
        SCOPED_TRACE(stars);
        Review(stars);
        EXPECT_EQ(Progress()->GetReviewStar(), stars);
        EXPECT_EQ(Progress()->GetReviewCountdown(), 0);
    }
    EXPECT_EQ(m_prompt.GetCallCount(), 0);
}

TEST_F(ContactReviewTest, NothingIsSubmittedBeforeAStarAndBackStoresNothing) {
    ASSERT_NE(Game()->Open("SceneReview"), nullptr);
    EXPECT_FALSE(Game()->Find("btn_submit")->IsEnabled());
    // The event is raised although the button is disabled, so the screen has to stay open even
    // when a click arrives.
    Game()->Raise(SGuiEventRecord::kEventClick, "btn_submit");
    Game()->Step();
    EXPECT_TRUE(Game().IsOpen("SceneReview"));
    // This is the third star, as the buttons count from 0. Choosing it enables submit, yet leaving
    // by the back key keeps the stored rating at 0.
    Game().Press("btn_star_2");
    EXPECT_TRUE(Game()->Find("btn_submit")->IsEnabled());
    Kernel()->OnBackKey();
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneReview"));
    EXPECT_EQ(Progress()->GetReviewStar(), 0);
}

}  // namespace
