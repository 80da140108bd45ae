/*
 * Checks how a general gains levels, troops and rank, first through the experience functions and
 * then through the experience and details screens. The two fixture names stand for the same
 * fixture and serve to group the tests. Title, experience and items are set before each action,
 * since the title caps the level and the level in turn opens the rank ladder. The screen tests
 * then compare labels, buttons and balances, and the rank test repeats its check after a restart.
 */
#include "corps/GeneralUpgrades.h"
#include "daily/CEntityAchievement.h"
#include "generals/GeneralsFixture.h"
#include "widgets/CRepeater.h"

namespace {

using GeneralExpTest = CGeneralsTest;
using GeneralDetailsTest = CGeneralsTest;

// Sets the total experience and its level.
void SetExp(CBankGeneralInfo& general, int total) {
    // The total and the level are set by separate calls, so both are made here. The level is
    // worked out under the cap of the current title, so a caller that changes the title does it
    // first.
    general.SetTotalExp(total);
    general.SetLevelFromTotalExp(total);
}

TEST_F(GeneralExpTest, TheLevelFollowsTheExperienceUpToTheTitleCap) {
    CBankGeneralInfo& general = *General(1002);
    struct SCase {
        int title;
        int exp;
        int level;
    };
    // Title 1 reaches the rows up to level 10, title 2 to 20, title 3 to 30.
    const SCase cases[] = {{1, 0, 1},       {1, 99, 1},      {1, 100, 2},    {1, 4500, 10},
                           {1, 100000, 10}, {2, 100000, 20}, {3, 43500, 30}, {3, 43499, 29}};
    for (const SCase& c : cases) {
        general.SetTitleId(c.title);
        SetExp(general, c.exp);
        // A level is reached at its exact total: 99 is still level 1 and 100 is level 2. Beyond
        // the cap more experience raises nothing, so 100000 gives level 10 under title 1 and 20
        // under title 2.
        EXPECT_EQ(general.GetLevel(), c.level) << c.title << " " << c.exp;
        EXPECT_EQ(general.GetLevelCap(), c.title * 10);
    }
}

TEST_F(GeneralExpTest, TheLevelButtonsTakeSmallItemsFirstAndKeepTheSurplus) {
    CBankGeneralInfo& general = *General(1002);
    general.SetTitleId(1);
    struct SCase {
        const char* what;
        int exp;
        int small;
        int large;
        int levels;  // 0: to the cap
        int smallLeft;
        int largeLeft;
        int expAfter;
    };
    const int cap = GetGeneralTotalExp(Data(), 10);
    // A small item is worth 250 and a large one 750. One point short of the cap, a large item
    // leaves the total 749 above it: the surplus is kept while the level stays at 10. From level 7
    // three large items would give 2250 of the 2400 needed, so a fourth is used. In the last case
    // all items together give 4000, short of 4500, and are still spent.
    const SCase cases[] = {
        // Level 4 (600) to 6 needs 1000 more: three 401s give 750, all used.
        {"three small for a need of 1000", 600, 3, 0, 2, 0, 0, 1350},
        {"one short of the cap: one large", cap - 1, 0, 1, 1, 0, 0, cap + 749},
        // Level 7 to the cap 10 needs 2400: four large items.
        {"five levels at three below the cap", GetGeneralTotalExp(Data(), 7), 0, 20, 5, 0, 16,
         GetGeneralTotalExp(Data(), 7) + 4 * 750},
        // Too few for the cap (4500): all are used.
        {"small first, then large", 0, 1, 5, 0, 0, 0, 250 + 5 * 750},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetExp(general, c.exp);
        SetItem(kSmallExpItem, c.small);
        SetItem(kLargeExpItem, c.large);
        // Five levels from 7 ask for level 12, which lies above the cap of 10; the function has to
        // stop at the cap by itself.
        const int target = c.levels > 0 ? general.GetLevel() + c.levels : general.GetLevelCap();
        // The result is kUsed even when the items ran out before the target level.
        EXPECT_EQ(UpgradeGeneralToLevel(*Game().Corps(), general, target), EExpResult::kUsed);
        EXPECT_EQ(Items(kSmallExpItem), c.smallLeft);
        EXPECT_EQ(Items(kLargeExpItem), c.largeLeft);
        EXPECT_EQ(general.GetTotalExp(), c.expAfter);
        EXPECT_LE(general.GetLevel(), general.GetLevelCap());
        if (c.levels == 5) {
            EXPECT_EQ(general.GetLevel(), 10) << "five levels from three below stop at the cap";
        }
    }
}

TEST_F(GeneralExpTest, OneItemIsRefusedWhenItWouldPassTheCap) {
    CBankGeneralInfo& general = *General(1002);
    general.SetTitleId(1);
    const int cap = GetGeneralTotalExp(Data(), 10);
    SetExp(general, cap - 1);
    SetItem(kLargeExpItem, 1);
    // A single item is refused where the level buttons would take it: 4499 + 750 passes the cap of
    // 4500. Neither the item nor the total may change.
    EXPECT_EQ(UseExpItem(*Game().Corps(), general, kLargeExpItem, 1), EExpResult::kRefused);
    EXPECT_EQ(Items(kLargeExpItem), 1);
    EXPECT_EQ(general.GetTotalExp(), cap - 1);
    // Below it, one item goes in.
    SetExp(general, 0);
    EXPECT_EQ(UseExpItem(*Game().Corps(), general, kLargeExpItem, 1), EExpResult::kUsed);
    EXPECT_EQ(general.GetTotalExp(), 750);
    // 750 is past the 600 at which level 4 begins.
    EXPECT_EQ(general.GetLevel(), 4);
    // The one large item went into the use before, so the refusal is now for want of an item.
    EXPECT_EQ(UseExpItem(*Game().Corps(), general, kLargeExpItem, 1), EExpResult::kNoItem);
    SetExp(general, cap);
    // At the cap of title 1 a higher title would allow more levels, so the answer is kTitleCap. At
    // level 30 under title 3 there is no further level, and the answer is kTopLevel.
    EXPECT_EQ(UseExpItem(*Game().Corps(), general, kSmallExpItem, 1), EExpResult::kTitleCap);
    general.SetTitleId(3);
    SetExp(general, 100000);
    EXPECT_EQ(UseExpItem(*Game().Corps(), general, kSmallExpItem, 1), EExpResult::kTopLevel);
}

TEST_F(GeneralExpTest, TheScreenUsesItemsAndShowsWhyItStops) {
    CBankGeneralInfo& general = *General(1002);
    general.SetTitleId(1);
    SetExp(general, 0);
    SetItem(kSmallExpItem, 2);
    SetItem(kLargeExpItem, 0);
    ASSERT_NE(OpenExp(&general), nullptr);
    EXPECT_EQ(Game().TextOf("gbox_grid_info1/lbl_count"), "2");
    ASSERT_TRUE(Game().Press("gbox_grid_info1/btn_grid"));
    EXPECT_EQ(general.GetTotalExp(), 250);
    EXPECT_EQ(Game().TextOf("gbox_grid_info1/lbl_count"), "1");
    // The second cell is the large item, of which none is held, so the press opens the message
    // box.
    ASSERT_TRUE(Game().Press("gbox_grid_info2/btn_grid"));
    EXPECT_EQ(TopName(), "SceneMessageBox");
    EXPECT_EQ(BoxId(), CSceneGeneralExpItem::kNoItemBox);
    // The box lies over the screen and is removed before the buttons beneath are used again.
    Game()->GetManager()->RemoveScene("SceneMessageBox");
    Game()->Wait(0.3f);
    ASSERT_TRUE(Game().Press("btn_upgrade_max_level"));
    // The button spends the last small item although 500 is far from the cap.
    EXPECT_EQ(Items(kSmallExpItem), 0);
    SetExp(general, GetGeneralTotalExp(Data(), 10));
    ASSERT_TRUE(Game().Press("btn_upgrade_one_level"));
    EXPECT_EQ(TopName(), "SceneTip");
}

TEST_F(GeneralDetailsTest, TheTroopButtonsFollowTheTroopsHeld) {
    CBankGeneralInfo& general = *General(1002);
    struct SCase {
        std::vector<int> troops;
        bool add[2];
        bool change[2];
    };
    // A filled slot can be changed, and only the first empty slot can be added to. With no troops
    // the second slot therefore shows neither button, and with two troops no slot offers adding.
    const SCase cases[] = {{{}, {true, false}, {false, false}},
                           {{11101}, {false, true}, {true, false}},
                           {{11101, 11201}, {false, false}, {true, true}}};
    for (const SCase& c : cases) {
        general.ClearTroops();
        for (int troop : c.troops) general.AddTroop(troop);
        CSceneGeneralDetails* details = OpenDetails(&general);
        ASSERT_NE(details, nullptr);
        auto* cells = dynamic_cast<CRepeater*>(Game()->Find("rpt_troop"));
        ASSERT_NE(cells, nullptr);
        ASSERT_EQ(cells->GetItemCount(), 2);
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(cells->GetItem(slot)->FindElement("btn_add_troop")->IsVisible(), c.add[slot]) << slot;
            EXPECT_EQ(cells->GetItem(slot)->FindElement("btn_change_troop")->IsVisible(), c.change[slot])
                << slot;
        }
        // The next case changes the troops, so its screen has to be opened anew to draw them.
        Game()->GetManager()->RemoveScene(CSceneGeneralDetails::kName);
        Game()->Wait(0.3f);
    }
}

TEST_F(GeneralDetailsTest, TheRankLadderOpensAtTitleFourAndLevelThirty) {
    CBankGeneralInfo& general = *General(1001);
    struct SCase {
        int title;
        int exp;
        int rank;
        bool locked;
        bool button;
        float border;
    };
    // The first two rows each miss one condition: title 3 has level 30 but not the title, and
    // title 4 at level 29 has the title but not the level. Rank 5 is unlocked but is the last
    // rung, so it has no button or cost, and the border takes its other height.
    const SCase cases[] = {
        {3, 100000, 2, true, false, CSceneGeneralDetails::kRankBorderHeight},
        {4, GetGeneralTotalExp(Data(), 29), 2, true, false, CSceneGeneralDetails::kRankBorderHeight},
        {4, 100000, 2, false, true, CSceneGeneralDetails::kRankBorderHeight},
        {4, 100000, 5, false, false, CSceneGeneralDetails::kTopRankBorderHeight},
    };
    for (const SCase& c : cases) {
        // The title comes before the experience, because SetExp works out the level under the
        // title's cap.
        general.SetTitleId(c.title);
        general.SetRankId(c.rank);
        SetExp(general, c.exp);
        CSceneGeneralDetails* details = OpenDetails(&general, 1);
        ASSERT_NE(details, nullptr);
        details->SelectTab(2);
        Game()->Wait(0.2f);
        SCOPED_TRACE(testing::Message()
                     << "title " << c.title << " level " << general.GetLevel() << " rank " << c.rank);
        // The label is compared by its text, since it may be in use for something else when the
        // ladder is open.
        EXPECT_EQ(Game().TextOf("lbl_rank_lock") == Game().Local("general_rank_lock"), c.locked);
        EXPECT_EQ(Game().IsShown("btn_upgradeRank"), c.button);
        EXPECT_EQ(Game().IsShown("gbox_cost"), c.button);
        EXPECT_FLOAT_EQ(Game()->Find("gbox_rank_border")->GetHeight(), c.border);
        EXPECT_FALSE(Game().IsShown("btn_left"));
        Game()->GetManager()->RemoveScene(CSceneGeneralDetails::kName);
        Game()->Wait(0.3f);
    }
}

TEST_F(GeneralDetailsTest, ARankUpPaysItsCostRaisesTheRankAndSurvivesARestart) {
    CBankGeneralInfo& general = *General(1001);
    general.SetTitleId(4);
    SetExp(general, 100000);
    general.SetRankId(2);
    const int gold = Game().Corps()->GetGold();
    // Read before the rank-up: asked afterwards, GetNextRank would give the row after the one that
    // was paid for.
    const SGeneralRankSetting* next = GetNextRank(Data(), general);
    ASSERT_NE(next, nullptr);
    CSceneGeneralDetails* details = OpenDetails(&general);
    ASSERT_NE(details, nullptr);
    details->SelectTab(2);
    Game()->Wait(0.2f);
    ASSERT_TRUE(Game().Press("btn_upgradeRank"));
    EXPECT_EQ(general.GetRankLevel(), 3);
    EXPECT_EQ(Game().Corps()->GetGold(), gold - next->UpCostNums.GetCounter(2));
    // The new rank is the rank feat's step.
    auto* feats = Game().Entity<CEntityAchievement>(CEntityAchievement::kName);
    ASSERT_NE(feats, nullptr);
    const CEntityAchievement::SChain* rankFeat = feats->GetChain(1, 63);
    ASSERT_NE(rankFeat, nullptr);
    EXPECT_EQ(rankFeat->step, 3);
    // With too little gold the prompt opens and nothing is paid.
    Game().Corps()->SetGold(10);
    // The press goes through, but 10 gold does not cover the price, so rank and gold must stay as
    // they are.
    ASSERT_TRUE(Game().Press("btn_upgradeRank"));
    EXPECT_EQ(general.GetRankLevel(), 3);
    EXPECT_EQ(Game().Corps()->GetGold(), 10);
    Game().Corps()->SetGold(gold);
    // Saved while the first game still lives. After the reset the references to the general and
    // the screen are dead, so the general is looked up again.
    Kernel()->GetDataSystem()->SaveAll();
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    ASSERT_NE(General(1001), nullptr);
    EXPECT_EQ(General(1001)->GetRankLevel(), 3);
    EXPECT_EQ(General(1001)->GetLevel(), 30);
}

TEST_F(GeneralDetailsTest, TheArrowsStepThroughTheSortedRoster) {
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    // The order of the barracks cards is what the details must step through, so the neighbours are
    // compared with this list and not with fixed ids.
    const std::vector<int> ids = barracks->GetCardIds();
    ASSERT_GE(ids.size(), 3u);
    CSceneGeneralDetails* details = OpenDetails(General(ids[0]));
    ASSERT_NE(details, nullptr);
    // The first card has no previous general, which is also why the left arrow appears only after
    // a step to the right.
    EXPECT_EQ(details->GetPrevious(), nullptr);
    ASSERT_NE(details->GetNext(), nullptr);
    EXPECT_EQ(details->GetNext()->GetGeneralId(), ids[1]);
    ASSERT_TRUE(Game().Press("btn_right"));
    // The arrow changes the general inside the open screen, so the details pointer stays good.
    EXPECT_EQ(details->GetGeneral()->GetGeneralId(), ids[1]);
    EXPECT_TRUE(Game().IsShown("btn_left"));
}

}  // namespace
