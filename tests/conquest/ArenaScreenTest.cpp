// The season arena over the demo profile: the ladder drawn on the season
// sync's reply, the grades reached, claimed and locked.
#include <gtest/gtest.h>

#include <vector>

#include "PayCenter.pb.h"
#include "conquest/CArenaBank.h"
#include "conquest/CSceneArena.h"
#include "battle/dialogs/CSceneGeneralBattleInfo.h"
#include "conquest/CSceneBossInfos.h"
#include "corps/CCorps.h"
#include "scenes/FrontFixture.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

namespace {

class ArenaScreenTest : public ::testing::Test {
protected:
    CWritableFolder m_folder;
    CFrontHarness m_game;

    CArenaBank& Bank() const { return m_game.Corps()->GetArenaBank(); }
    // The arena as a scene change opens it, its sync answered.
    CSceneArena* OpenArena(int season, const std::vector<int>& counts, bool ok = true) {
        m_game->Open(CSceneArena::kName);
        auto* arena = dynamic_cast<CSceneArena*>(m_game->GetManager()->FindScene(CSceneArena::kName));
        return arena != nullptr && Sync(*arena, season, counts, ok) ? arena : nullptr;
    }
    bool Sync(CSceneArena& arena, int season, const std::vector<int>& counts, bool ok = true) {
        // The loading screen's ready call of a scene change.
        arena.OnReady();
        PayCenter::SyncArenaRtArgs reply;
        reply.set_code(ok ? 1 : 99);
        // The season is the code of the reply's season activity.
        reply.set_season(season);
        reply.mutable_activity()->set_code(season);
        for (int count : counts) reply.add_rankingcounts(count);
        if (!m_game.Answer(CArenaBank::kCommandSyncArena, &reply)) return false;
        m_game->Wait(0.2f);
        return true;
    }
    // The grade items top down: (row Id, locked, ready, claimed).
    struct SItem {
        int id;
        bool locked, ready, claimed;
        bool operator==(const SItem&) const = default;
    };
    std::vector<SItem> Items(const CSceneArena& arena) const {
        std::vector<SItem> items;
        auto* grades = dynamic_cast<CRepeater*>(arena.FindElement("rpt_grade"));
        for (int i = 0; grades != nullptr && i < grades->GetItemCount(); ++i) {
            const CElement* item = grades->GetItem(i);
            const auto shown = [item](const char* name) {
                const CElement* child = item->FindElement(name);
                return child != nullptr && child->IsVisible();
            };
            items.push_back({item->GetTag(), shown("img_lock_mask"), shown("img_reward_can_get"),
                             shown("img_reward_ok")});
        }
        return items;
    }
};

TEST_F(ArenaScreenTest, BelowEveryGradeAllAreLockedAndShowTheirReward) {
    CSceneArena* arena = OpenArena(1, {40, 20, 10, 5});
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(Bank().GetCurrentGrade(), -1);
    EXPECT_EQ(Items(*arena), (std::vector<SItem>{{4, true, false, false},
                                                 {3, true, false, false},
                                                 {2, true, false, false},
                                                 {1, true, false, false}}));
    const int gold = m_game.Corps()->GetGold();
    arena->PressGrade(1);
    m_game->Wait(0.2f);
    EXPECT_EQ(m_game.Corps()->GetGold(), gold);
    EXPECT_TRUE(m_game.IsOpen("SceneRewardInfo"));
    EXPECT_FALSE(m_game.IsShown("lbl_arena_wait_tips"));
}

TEST_F(ArenaScreenTest, TheSyncReplyGivesSuffixCountsAndANewSeasonClearsTheClaims) {
    // Season 1 with a score of 250: grade 1 reached, its reward and the first one's taken.
    CSceneArena* arena = OpenArena(1, {5, 3, 2, 1});
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(Bank().GetRankingCountList(), (std::vector<int>{11, 6, 3, 1}));
    m_game.Corps()->GetArenaBank().RaiseScore(250);
    arena->RefreshGrades();
    const int gold = m_game.Corps()->GetGold();
    arena->PressGrade(2);
    EXPECT_EQ(m_game.Corps()->GetGold(), gold + 300);
    arena->PressGrade(1);
    EXPECT_EQ(m_game.Corps()->GetGold(), gold + 400);
    EXPECT_EQ(Items(*arena), (std::vector<SItem>{{4, true, false, false},
                                                 {3, true, false, false},
                                                 {2, false, false, true},
                                                 {1, false, false, true}}));
    // Claimed: the second press shows the reward and grants nothing.
    arena->PressGrade(2);
    EXPECT_EQ(m_game.Corps()->GetGold(), gold + 400);
    m_game->GetManager()->CloseScene("SceneRewardInfo");
    m_game->Wait(0.2f);
    // A new season from the server: no claims, no score.
    ASSERT_TRUE(Sync(*arena, 2, {5, 3, 2, 1}));
    EXPECT_EQ(Bank().GetSeason(), 2);
    EXPECT_TRUE(Bank().GetFinishedGrades().empty());
    EXPECT_EQ(Bank().GetNewScore(), 0);
}

TEST_F(ArenaScreenTest, AFailedSyncLeavesTheLadderEmptyAndSaysSo) {
    CSceneArena* arena = OpenArena(1, {}, false);
    ASSERT_NE(arena, nullptr);
    EXPECT_TRUE(Items(*arena).empty());
    EXPECT_TRUE(m_game.IsShown("lbl_arena_wait_tips"));
    EXPECT_EQ(m_game.TextOf("lbl_arena_wait_tips"), m_game.Local("arena_wait_tips2"));
}

TEST_F(ArenaScreenTest, TheBossListShowsEachKnownGeneralOnce) {
    CVarSet arguments;
    for (int id : {2001, 999999, 3001}) CVarSet::AddInt(arguments, id);
    auto* bosses = dynamic_cast<CSceneBossInfos*>(m_game->Open(CSceneBossInfos::kName, arguments));
    ASSERT_NE(bosses, nullptr);
    EXPECT_EQ(bosses->GetGeneralCount(), 2u);
    // A boss's details show that boss, not an empty popup.
    m_game->Wait(0.3f);
    ASSERT_TRUE(m_game->Click("btn_general_info"));
    m_game->Wait(0.4f);
    auto* info = dynamic_cast<CSceneGeneralBattleInfo*>(m_game->Top());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetMode(), 4);
    ASSERT_NE(info->GetGeneral(), nullptr);
    const int id = info->GetGeneral()->GetGeneralId();
    EXPECT_TRUE(id == 2001 || id == 3001) << id;
    EXPECT_TRUE(m_game.IsShown("gbox_general_info"));
    // The list lends its own records only.
    EXPECT_EQ(bosses->FindLentGeneral(info->GetGeneral()), info->GetGeneral());
    EXPECT_EQ(bosses->FindLentGeneral(&arguments), nullptr);
}

}  // namespace
