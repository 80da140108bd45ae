// The conquest screen's strip and its ranking pop-up over the demo profile
// of a new player: the page snap, the band maths and the band rewards, the
// ranking opened on the SyncRanking reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PayCenter.pb.h"
#include "conquest/CSceneChallConquestTotalReward.h"
#include "conquest/CSceneConquestMain.h"
#include "conquest/CSceneConquestRanking.h"
#include "corps/CCorps.h"
#include "profile/CEntityConquest.h"
#include "scenes/FrontFixture.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

namespace {

// Checks the conquest strip, the ranking and the reward ladder at two levels. The plain tests feed
// tables of cases to the static maths of the screens. The fixture tests open the screens over the
// demo profile, answer the sync request by hand and then read widgets, gold, medals and claim
// marks. Claims are compared with amounts read just before them, so the profile's own starting
// amounts don't matter. The last test builds two games in turn on one folder to show that claims
// are saved.
TEST(ConquestSnapTest, RemaindersOfHalfAPageOrMoreGoOnAndSmallerOnesGoBack) {
    struct SCase {
        int offset;
        int pending;
    };
    // Offsets run from 0 toward the negative as the strip moves left.
    const SCase cases[] = {{0, 0}, {-550, 0}, {-275, -275}, {-274, 274}, {-825, -275}, {-1, 1}, {-549, -1}};
    // A page is 550 wide. At -825 the strip is one page and 275 further, exactly half, so it goes
    // on by -275 to -1100; at -274 it is one short of half and goes back by 274 to 0.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(CSceneConquestMain::SnapDistance(c.offset), c.pending);
    }
}

// A step covers 1500 times dt: 150 for 0.1 s, 15 for 0.01 s. A remainder of 149 is within one
// step, so it is taken whole and leaves 0; without that the strip would overshoot and swing around
// the page. The sign of the move follows the remainder.
TEST(ConquestSnapTest, TheSnapMovesAt1500UnitsASecondAndJumpsTheLastPart) {
    struct SCase {
        int pending;
        float dt;
        int move;
        int left;
    };
    const SCase cases[] = {
        {400, 0.1f, 150, 250}, {-400, 0.1f, -150, -250}, {149, 0.1f, 149, 0},
        {-149, 0.1f, -149, 0}, {150, 0.1f, 150, 0},      {275, 0.01f, 15, 260},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pending);
        // StepSnap takes off what it moved from the variable passed in, so each case works on a
        // copy.
        int pending = c.pending;
        EXPECT_EQ(CSceneConquestMain::StepSnap(pending, c.dt), c.move);
        EXPECT_EQ(pending, c.left);
    }
}

TEST(ConquestRankingMathTest, TheShareBelowCountsWholeBandsAndThePartOfTheReachedOne) {
    using R = CSceneConquestRanking;
    struct SCase {
        const char* what;
        int score;
        std::vector<int> thresholds;
        std::vector<int> counts;
        int reached;
        int64_t below;
        int64_t total;
    };
    // A score equal to a threshold is already in the next band, and a band's width is the gap
    // between its thresholds less one. For 200 with thresholds 100 and 300, band 0 gives 10 and
    // band 1 gives 20 * 100 / 199 = 10 in whole numbers, so 20 players are below. The top band has
    // no threshold above it and is measured up to 2000000000.
    const SCase cases[] = {
        {"score 0 reaches band 0", 0, {100, 300}, {10, 20, 30}, 0, 0, 60},
        {"a partial band 0", 50, {100, 300}, {10, 20, 30}, 0, 10 * 50 / 99, 60},
        {"band 0 whole, band 1 partial", 200, {100, 300}, {10, 20, 30}, 1, 10 + 20 * 100 / 199, 60},
        {"the open top band",
         1000300,
         {100, 300},
         {10, 20, 30},
         2,
         10 + 20 + 30 * 1000000 / (2000000000 - 300),
         60},
        {"a zero-width band adds nothing", 100, {100, 101}, {10, 20, 30}, 1, 10, 60},
        {"fewer counts than bands", 200, {100, 300}, {10}, 1, 10, 10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const R::SStanding standing = R::ComputeStanding(c.score, c.thresholds, c.counts);
        EXPECT_EQ(standing.reached, c.reached);
        EXPECT_EQ(standing.below, c.below);
        EXPECT_EQ(standing.total, c.total);
    }
    // 30 players below out of 60 make 50 percent. With nobody counted the total is 0, and the
    // result must be 0 instead of a division by zero.
    EXPECT_EQ(R::RankPercent({1, 30, 60}), 50);
    EXPECT_EQ(R::RankPercent({0, 0, 0}), 0);
    const char* const letters[] = {"F", "E", "D", "C", "B", "A", "S", "S"};
    // The last two grades share the letter S, so a letter can't be turned back into a grade.
    for (int grade = 0; grade < 8; ++grade) EXPECT_STREQ(R::GradeLetter(grade), letters[grade]) << grade;
}

// The conquest screen of a new player, over the demo data.
class ConquestScreensTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    CFrontHarness m_game;

    CKernel* Kernel() const { return m_game.Kernel(); }
    CEntityConquest* Conquest() const { return m_game.Entity<CEntityConquest>(CEntityConquest::kName); }

    // Gives null if the scene isn't there after the wait, so callers assert on the result before
    // using it.
    CSceneConquestMain* OpenMain() {
        m_game.ChangeTo(CSceneConquestMain::kName, CVarSet(), 1);
        m_game->Wait(0.5f);
        return dynamic_cast<CSceneConquestMain*>(m_game->GetManager()->FindScene(CSceneConquestMain::kName));
    }
    // The ranking button's sync, answered with the counts (failed without).
    CSceneConquestRanking* AskRanking(const std::vector<int>& counts, bool ok = true) {
        // The press has to come first, since it sends the sync that Answer replies to. Null means
        // that the press, the answer or the opening failed; a reply with a failure code still
        // gives a ranking.
        if (!m_game.Press("btn_conquest_rank")) return nullptr;
        PayCenter::SyncRankingRtArgs reply;
        reply.set_code(ok ? 1 : 99);
        for (int count : counts) reply.add_rankingcounts(count);
        if (!m_game.Answer(CSceneConquestMain::kCommandSyncRanking, &reply)) return nullptr;
        m_game->Wait(0.3f);
        return dynamic_cast<CSceneConquestRanking*>(
            m_game->GetManager()->FindScene(CSceneConquestRanking::kName));
    }
    static CElement* BandItem(CSceneConquestRanking& ranking, int band) {
        auto* ranks = dynamic_cast<CRepeater*>(ranking.FindElement("rpt_ranks"));
        if (ranks == nullptr) return nullptr;
        // Items run from the top band down, so the index counts back from the end: with three
        // items, band 1 is item 2 and band 3 is item 0. Band 0 has no item.
        return ranks->GetItem(ranks->GetItemCount() - band);
    }
    static bool ChildShown(const CElement* item, const char* name) {
        // A missing item or child counts as not shown.
        const CElement* child = item != nullptr ? item->FindElement(name) : nullptr;
        return child != nullptr && child->IsVisible();
    }
};

TEST_F(ConquestScreensTest, TheStripListsTheDemoScenariosWithoutTheTutorial) {
    CSceneConquestMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    std::vector<const SStageSetting*> stages;
    CSceneConquestMain::GetConquestStages(Kernel(), stages);
    ASSERT_EQ(stages.size(), 2u);
    auto* strip = dynamic_cast<CRepeater*>(main->FindElement("rpt_stages"));
    ASSERT_NE(strip, nullptr);
    // The two scenarios and the trailing page.
    EXPECT_EQ(strip->GetItemCount(), 3);
    // A missing first item becomes a null name, which stops the test at the assertion below
    // instead of crashing here.
    const CElement* name =
        strip->GetItem(0) != nullptr ? strip->GetItem(0)->FindElement("lbl_stage_name") : nullptr;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), m_game.Local("stage_name_7"));
    // Back goes to the main menu.
    Kernel()->OnBackKey();
    m_game->Wait(0.5f);
    EXPECT_NE(m_game->GetManager()->FindScene("SceneMain"), nullptr);
}

TEST_F(ConquestScreensTest, TheSyncReplyOpensTheRankingWithItsCounts) {
    ASSERT_NE(OpenMain(), nullptr);
    CSceneConquestRanking* ranking = AskRanking({40, 25, 10});
    ASSERT_NE(ranking, nullptr);
    // One count a band: the demo's three rows make four bands, the last not answered.
    EXPECT_EQ(ranking->GetRankingCounts(), (std::vector<int>{40, 25, 10, 0}));
    // Score 0: band 0, "--" and its icon, no band glows.
    EXPECT_EQ(ranking->GetReachedBand(), 0);
    EXPECT_EQ(m_game.TextOf("lbl_my_title"), "--");
    const auto* icon = dynamic_cast<const CImage*>(ranking->FindElement("lbl_my_ico"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSourceName(), "ui_conquest_ranking_ico_0.png");
    for (int band = 1; band <= 2; ++band) EXPECT_FALSE(ChildShown(BandItem(*ranking, band), "ani")) << band;
    // 75 players are counted, but a score of 0 has none of them below it, so the percentage shown
    // is 0.
    EXPECT_EQ(m_game.TextOf("lbl_my_rank"), Kernel()->FormatText("conquest_ranking_my_rank", 0));
    // A failed reply still opens the bands, with no players counted.
    Kernel()->OnBackKey();
    // The pop-up gets time to close, so that the next press can reach the ranking button under it.
    m_game->Wait(0.5f);
    ranking = AskRanking({}, false);
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->GetRankingCounts(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ConquestScreensTest, AReachedBandGivesItsRewardOnceThenShowsIt) {
    ASSERT_NE(OpenMain(), nullptr);
    // The score is set before the ranking opens, so its first drawing already has band 2 reached.
    Conquest()->SetRankingValue(5);
    CSceneConquestRanking* ranking = AskRanking({40, 25, 10});
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->GetReachedBand(), 2);
    EXPECT_TRUE(ChildShown(BandItem(*ranking, 2), "ani"));
    CCorps* corps = m_game.Corps();
    ASSERT_NE(corps, nullptr);
    const int medals = corps->GetMedal();
    // Band 1 lies under the reached band 2: lower bands stay claimable, each on its own.
    ranking->PressReward(1);
    m_game->Wait(0.3f);
    // Each band has its own bit in the mask, 1 shifted left by the band, so band 1 is 0x2.
    EXPECT_EQ(Conquest()->GetClaimedRankingMask() & 0x2, 0x2);
    EXPECT_EQ(corps->GetMedal(), medals + 5);
    EXPECT_TRUE(ChildShown(BandItem(*ranking, 1), "img_ok"));
    // The second press grants nothing and shows the reward instead.
    m_game->GetManager()->CloseScene("SceneRewardInfo");
    ranking->PressReward(1);
    m_game->Wait(0.3f);
    EXPECT_EQ(corps->GetMedal(), medals + 5);
    // The reward scene was closed before the second press, so finding it here means that this
    // press opened it.
    EXPECT_NE(m_game->GetManager()->FindScene("SceneRewardInfo"), nullptr);
}

}  // namespace

namespace {

TEST(ChallConquestLadderTest, TheBarTakesFiftyPointsAStep) {
    using T = CSceneChallConquestTotalReward;
    struct SCase {
        int total;
        float go;
    };
    // Three rows 124 high: the progress stops at the last node.
    const SCase cases[] = {{0, 0.0f}, {50, 0.0f}, {99, 0.0f}, {100, 124.0f}, {150, 248.0f}, {1000, 248.0f}};
    // The first node sits at 0, so reaching it moves nothing: 100 points are two steps and one gap
    // of 124, 150 are three steps and two gaps, 248. Line and content depend on the rows and their
    // height, not on the total.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.total);
        const T::SBar bar = T::ComputeBar(c.total, 3, 124.0f);
        EXPECT_FLOAT_EQ(bar.go, c.go);
        EXPECT_FLOAT_EQ(bar.line, 238.0f);
        EXPECT_FLOAT_EQ(bar.content, 422.0f);
    }
    // A single row has no gap to bridge, so its line has no length.
    EXPECT_FLOAT_EQ(T::ComputeBar(0, 1, 124.0f).line, 0.0f);
}

TEST_F(ConquestScreensTest, TheLadderClaimsNothingAtZeroAndClaimAllGivesOneBag) {
    CCorps* corps = m_game.Corps();
    ASSERT_NE(corps, nullptr);
    // Closes the ladder before opening it again, so the second call gives a screen built from the
    // score set in between. The argument 7 is the same id that SetChallengeScore gets below.
    const auto open = [this] {
        m_game->GetManager()->CloseScene(CSceneChallConquestTotalReward::kName);
        CVarSet arguments;
        CVarSet::AddInt(arguments, 7);
        auto* screen = dynamic_cast<CSceneChallConquestTotalReward*>(
            m_game->Open(CSceneChallConquestTotalReward::kName, arguments));
        m_game->Wait(0.3f);
        return screen;
    };
    // A total of 0 reaches no row, whatever the thresholds.
    CSceneChallConquestTotalReward* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->FindElement("btn_get_all_reward")->IsEnabled());
    EXPECT_FALSE(screen->ClaimRow(1));
    EXPECT_FALSE(screen->ClaimAll());
    // 250 reaches the first two rows: one claim-all gives both in one pop-up.
    corps->SetChallengeScore(7, 1, 250);
    screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->FindElement("btn_get_all_reward")->IsEnabled());
    const int gold = corps->GetGold();
    const int medals = corps->GetMedal();
    ASSERT_TRUE(m_game.Press("btn_get_all_reward"));
    EXPECT_EQ(corps->GetGold(), gold + 300);
    EXPECT_EQ(corps->GetMedal(), medals + 20);
    // The third row isn't reached at 250, so after the claim nothing is left to take and the
    // button goes dark.
    EXPECT_FALSE(screen->FindElement("btn_get_all_reward")->IsEnabled());
    // A claimed row grants nothing again.
    EXPECT_FALSE(screen->ClaimRow(1));
    EXPECT_EQ(corps->GetGold(), gold + 300);
}

}  // namespace

namespace {

// What the ranking's and the ladder's claims change is in the saves: a game
// started again on the same folder has them.
TEST(ConquestClaimsRestartTest, ClaimedBandsAndLadderRowsAreThereAfterARestart) {
    // The folder outlives both games, while the inner scope ends the first one before the second
    // starts, so the second can know the claims only from what was saved.
    CWritableFolder folder;
    {
        CFrontHarness game;
        auto* conquest = game.Entity<CEntityConquest>(CEntityConquest::kName);
        ASSERT_NE(conquest, nullptr);
        conquest->SetRankingValue(5);
        CVarSet none;
        auto* ranking = dynamic_cast<CSceneConquestRanking*>(game->Open(CSceneConquestRanking::kName, none));
        ASSERT_NE(ranking, nullptr);
        // No sync is answered here, so the counts are handed over directly and Refresh applies
        // them before the press.
        ranking->SetRankingCounts({1, 1, 1});
        ranking->Refresh();
        ranking->PressReward(2);
        game.Corps()->SetChallengeScore(7, 1, 150);
        CVarSet arguments;
        CVarSet::AddInt(arguments, 7);
        auto* ladder = dynamic_cast<CSceneChallConquestTotalReward*>(
            game->Open(CSceneChallConquestTotalReward::kName, arguments));
        ASSERT_NE(ladder, nullptr);
        ASSERT_TRUE(ladder->ClaimRow(1));
        game->Wait(0.5f);
    }
    CFrontHarness again;
    auto* conquest = again.Entity<CEntityConquest>(CEntityConquest::kName);
    ASSERT_NE(conquest, nullptr);
    // Band 2 was claimed, which is bit 0x4; the score of 5 set above reaches that band.
    EXPECT_EQ(conquest->GetClaimedRankingMask() & 0x4, 0x4);
    EXPECT_TRUE(again.Corps()->GetChallengeRecords().IsTotalRewardClaimed(1));
}

}  // namespace
