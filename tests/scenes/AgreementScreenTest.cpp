/*
 * Drives the agreement screen in a running front end and checks when its agree button opens and
 * what each way out leaves behind. The reading rule is first tested alone, as a function of scroll
 * offset, text height and box height. The fixture then opens the screen with ShowAgreement at 1
 * and collects links in a list in place of a browser. Its cases press buttons, step the game and
 * read the button, the setting and the quit flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/CSceneAgreement.h"
#include "input/knSystemLinks.h"
#include "scenes/FrontFixture.h"
#include "widgets/CScrollViewer.h"

namespace {

// The box is 550 high, so a text of 1000 can travel 450 units. At -448 two units are left and it
// is unread; at -449 one is left and it counts as read. For a height of 1000.4 the end lies at
// 450.4, and -449.6 is 0.8 short of it, still within the unit.
TEST(AgreementEndTest, TheTextIsReadWhenItsEndIsWithinAUnitOrItFits) {
    struct SCase {
        float offset;
        float height;
        bool read;
    };
    const SCase cases[] = {
        {0.0f, 400.0f, true},                                 // shorter than the box
        {0.0f, 550.0f, true},                                 // exactly the box
        {0.0f, 1000.0f, false},                               // at the start of a long text
        {-448.0f, 1000.0f, false}, {-449.0f, 1000.0f, true},  // a unit short of the end
        {-450.0f, 1000.0f, true},                             // at the end
        {-449.6f, 1000.4f, true},  // between whole units, where an exact test misses
        {450.0f, 1000.0f, true},   // a viewer counting down the other way
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(CSceneAgreement::IsReadToEnd(c.offset, c.height, CSceneAgreement::kViewport), c.read);
    }
}

class AgreementScreenTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;
    std::vector<std::string> m_opened;

    void SetUp() override {
        m_game = std::make_unique<CFrontHarness>();
        // The opener holds this fixture's address, so TearDown clears it before the fixture goes
        // away.
        SetUrlOpener([this](const char* url) { m_opened.push_back(url); });
        Kernel()->GetSettings().SetInt("ShowAgreement", 1);
        ASSERT_NE(Game()->Open("SceneAgreement"), nullptr);
        Game()->Step();
    }
    void TearDown() override {
        SetUrlOpener(nullptr);
        m_game.reset();
    }
    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() { return *m_game; }
    CElement* Agree() const { return (*m_game)->Find("btn_agree"); }
    CScrollViewer* Viewer() const { return dynamic_cast<CScrollViewer*>((*m_game)->Find("sclv_agreement")); }
};

TEST_F(AgreementScreenTest, AgreeOpensAtTheEndOfTheTextAndStaysOpen) {
    ASSERT_NE(Agree(), nullptr);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_FALSE(Agree()->IsEnabled()) << "the text is longer than its box";
    // The links open in the browser and leave the button as it was.
    ASSERT_TRUE(Game().Press("btn_complete_user_agreement"));
    ASSERT_TRUE(Game().Press("btn_privacy_policy"));
    EXPECT_EQ(m_opened,
              (std::vector<std::string>{FrontEnd::UserAgreementLink(), FrontEnd::PrivacyPolicyLink()}));
    EXPECT_FALSE(Agree()->IsEnabled());
    Viewer()->ScrollToEnd(1, true);
    Game()->Step();
    EXPECT_TRUE(Agree()->IsEnabled());
    Viewer()->ScrollToStart(1, true);
    Game()->Step();
    EXPECT_TRUE(Agree()->IsEnabled()) << "scrolling back keeps it";
    ASSERT_TRUE(Game().Press("btn_agree"));
    EXPECT_EQ(Kernel()->GetSettings().GetInt("ShowAgreement"), 0);
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneAgreement"));
}

// A text that fits needs no scrolling: the offset stays 0 and the height is below the box, as in
// the first row of the table above.
TEST_F(AgreementScreenTest, AShortTextCanBeAgreedAtOnce) {
    PublicMethod::SetRawText(Game()->Find("lbl_agreement_info"), "Be fair.");
    Game()->Step();
    Game()->Step();
    EXPECT_TRUE(Agree()->IsEnabled());
}

TEST_F(AgreementScreenTest, DeclineQuitsThroughTheBackgroundSave) {
    Kernel()->GetProperty()->SetValue("SoundVol", 12);
    ASSERT_TRUE(Game().Press("btn_disagree"));
    EXPECT_TRUE(Kernel()->IsQuitting());
    EXPECT_TRUE(m_folder.Exists("settings.cfg"));
    // Still the 1 from SetUp: agreeing writes the 0, declining does not.
    EXPECT_EQ(Kernel()->GetSettings().GetInt("ShowAgreement"), 1) << "asked again at the next start";
}

TEST_F(AgreementScreenTest, BackAsksAndItsCancelKeepsTheScreen) {
    Kernel()->OnBackKey();
    Game()->Step();
    // back() on an empty list is undefined, so an empty one has to end the case here.
    ASSERT_FALSE(Game()->GetBoxes().empty());
    EXPECT_EQ(Game()->GetBoxes().back().id, 1);
    Game().Press("btn_cancel");
    EXPECT_FALSE(Kernel()->IsQuitting());
    EXPECT_TRUE(Game().IsOpen("SceneAgreement"));
    Kernel()->OnBackKey();
    Game()->Step();
    Game().Press("btn_ok");
    EXPECT_TRUE(Kernel()->IsQuitting());
}

}  // namespace
