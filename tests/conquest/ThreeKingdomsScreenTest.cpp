// The three-faction campaign over the demo profile: the flag's rotation of
// the tabs and the chapters a player's generals open.
#include <gtest/gtest.h>

#include <array>

#include "conquest/CSceneThreeKingdomsMain.h"
#include "data/StageTables.h"
#include "scenes/FrontFixture.h"
#include "util/CVarSet.h"

namespace {

using T = CSceneThreeKingdomsMain;

TEST(ThreeKingdomsTabsTest, TheFlagOrderFollowsTheTab) {
    EXPECT_EQ(T::FlagOrder(101), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(T::FlagOrder(102), (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(T::FlagOrder(103), (std::array<int, 3>{2, 0, 1}));
    EXPECT_EQ(T::NextTab(101), 102);
    EXPECT_EQ(T::NextTab(103), 101);
}

class ThreeKingdomsScreenTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    CFrontHarness m_game;

    T* Open(const CVarSet& arguments = CVarSet()) {
        auto* screen = dynamic_cast<T*>(m_game->Open(T::kName, arguments));
        m_game->Wait(0.2f);
        return screen;
    }
    bool Enabled(const char* name) const {
        const CElement* element = m_game->Find(name);
        return element != nullptr && element->IsEnabled();
    }
};

TEST_F(ThreeKingdomsScreenTest, TheFlagThreeTimesReturnsToTheFirstTab) {
    T* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetTab(), 101);
    for (int expected : {102, 103, 101}) {
        ASSERT_TRUE(m_game.Press("btn_flag"));
        // A press while the flags move is ignored.
        EXPECT_FALSE(screen->IsAnimating() && screen->PressFlag());
        m_game->Wait(1.0f);
        EXPECT_FALSE(screen->IsAnimating());
        EXPECT_EQ(screen->GetTab(), expected);
        ASSERT_NE(screen->GetChapter(), nullptr);
        EXPECT_EQ(screen->GetChapter()->TabIndex, expected);
    }
    // Back at the first tab the shu flag is in front again, at full size.
    const CElement* shu = screen->FindElement("gbox_shu");
    ASSERT_NE(shu, nullptr);
    EXPECT_FLOAT_EQ(shu->GetScale().x, 1.0f);
    EXPECT_NEAR(shu->GetMarginRect().left, 0.0f, 0.01f);
}

TEST_F(ThreeKingdomsScreenTest, AChapterWithoutItsGeneralLocksItsStagesAndTheFight) {
    T* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The first tab's general is the player's: its first stage is chosen.
    ASSERT_TRUE(screen->IsPlayable(*screen->GetChapter()));
    ASSERT_NE(screen->GetSelectedStage(), nullptr);
    EXPECT_EQ(screen->GetSelectedStage()->Id, 2011);
    EXPECT_TRUE(Enabled("btn_stage_fight"));
    EXPECT_TRUE(Enabled("btn_reward_box"));
    // The second tab's general is not.
    ASSERT_TRUE(screen->PressFlag());
    ASSERT_FALSE(screen->IsPlayable(*screen->GetChapter()));
    EXPECT_EQ(screen->GetSelectedStage(), nullptr);
    EXPECT_FALSE(Enabled("btn_stage_fight"));
    EXPECT_FALSE(Enabled("btn_reward_box"));
    EXPECT_TRUE(m_game.IsShown("img_lock"));
}

TEST_F(ThreeKingdomsScreenTest, AStageOfTheWayInChoosesItsChapterAndTab) {
    CVarSet arguments;
    CVarSet::AddInt(arguments, 2031);
    T* screen = Open(arguments);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTab(), 103);
    ASSERT_NE(screen->GetChapter(), nullptr);
    EXPECT_EQ(screen->GetChapter()->Id, 203);
}

}  // namespace
