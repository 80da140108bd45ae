/*
 * Tests the barracks screen and the sorting of generals behind it. A case sets titles and item
 * counts, opens the screen, presses elements by name, then checks the bank, the items and the open
 * scenes. Souls are items under the general's own id, so item 2001 pays for general 2001. Tab 0
 * lists owned generals and tab 1 the fragments; the waits between steps let the tab cooldown pass.
 * The fixture's m_game holds the whole game: a case that resets it must fetch its scenes and
 * generals again, as the old pointers die with it.
 */
#include <algorithm>
#include <map>
#include <memory>

#include "RecordingUserActions.h"
#include "builders/GeneralSort.h"
#include "corps/GeneralUpgrades.h"
#include "daily/CEntityAchievement.h"
#include "empire/CEntityEmpire.h"
#include "generals/GeneralsFixture.h"

namespace {

using BarracksTest = CGeneralsTest;

// Six generals of the demo table with titles, ranks and levels of their own.
struct SFixtureGeneral {
    int id;
    int title;
    int rank;
    // Total experience; the level is derived from it when the general is set up.
    int exp;
    bool fav;
};
// Ranks and titles are spread so that sorting by one gives another order than sorting by the
// other.
constexpr SFixtureGeneral kSix[] = {
    {1001, 3, 1, 0, false},     {1002, 2, 3, 5000, false}, {1003, 1, 2, 1000, true},
    {1004, 2, 2, 20000, false}, {2001, 4, 1, 300, false},  {3002, 1, 4, 100, false},
};

// Keeps the order of the list, so that a sorted result can be compared as plain ids.
std::vector<int> Ids(const std::vector<CBankGeneralInfo*>& generals) {
    std::vector<int> ids;
    for (const CBankGeneralInfo* general : generals) ids.push_back(general->GetGeneralId());
    return ids;
}

TEST_F(BarracksTest, SortGeneralsGroupsRaisableAndFavouritesFirstThenByTheOption) {
    // The demo generals go first, so that only the six below are sorted.
    Bank().Clear();
    for (const SFixtureGeneral& g : kSix) {
        CBankGeneralInfo* general = Bank().GetOrCreateGeneral(Data(), g.id);
        ASSERT_NE(general, nullptr) << g.id;
        general->SetTitleId(g.title);
        general->SetRankId(g.rank);
        general->SetTotalExp(g.exp);
        general->SetLevelFromTotalExp(g.exp);
        general->SetFav(g.fav);
        // Without souls no general can raise its title, which leaves the leading block empty until
        // 2001 is paid below.
        SetItem(g.id, 0);
    }
    // 2001 can raise its title (title 5 costs 50); 3002 cannot.
    SetItem(2001, 60);
    // Fetches the list afresh for each option, so no order is carried over from the option before.
    const auto sorted = [&](int option) {
        std::vector<CBankGeneralInfo*> generals;
        Bank().GetGenerals(generals, false);
        PublicMethod::SortGenerals(generals, option, false, true);
        return Ids(generals);
    };
    // The raisable one leads, the favourite follows, then the rest by the key.
    const std::map<int, std::vector<int>> expected = {
        // title 2 ties (1002, 1004) go by quality.
        {10, {2001, 1003, 1001, 1004, 1002, 3002}},
        {13, {2001, 1003, 3002, 1002, 1004, 1001}},
        // quality (4: 1001, 1004; 3: 1002; 2: 3002), ties by id.
        {8, {2001, 1003, 1001, 1004, 1002, 3002}},
    };
    // Behind the two leaders, option 13 follows the ranks 4, 3, 2, 1 (3002, 1002, 1004, 1001) and
    // option 10 the titles 3, 2, 2, 1 (1001, 1004, 1002, 3002).
    for (const auto& [option, ids] : expected) EXPECT_EQ(sorted(option), ids) << "option " << option;
    // Abilities and power sort high first within the last block.
    for (const int option : {0, 12}) {
        const std::vector<int> ids = sorted(option);
        ASSERT_EQ(ids.size(), 6u);
        EXPECT_EQ(ids[0], 2001);
        EXPECT_EQ(ids[1], 1003);
        const auto& key = PublicMethod::kGeneralSortOptions[option].key;
        // Starts at 3 because places 0 and 1 are held by block, not by key: the first pair
        // compared is places 2 and 3.
        for (size_t i = 3; i < ids.size(); ++i)
            EXPECT_GE(key(*General(ids[i - 1]), false), key(*General(ids[i]), false))
                << option << " at " << i;
    }
}

TEST_F(BarracksTest, AStoredSortOutsideTheOptionsOpensWithPowerAndStoresIt) {
    // No option has the index -1, so opening the screen has to fall back to 12, both in the bank
    // and in the button's tag.
    Bank().SetGeneralSortType(-1);
    ASSERT_NE(OpenBarracks(), nullptr);
    EXPECT_EQ(Bank().GetGeneralSortType(), 12);
    EXPECT_EQ(Game()->Find("btn_general_sort_option")->GetTag(), 12);
}

TEST_F(BarracksTest, TheDemoProfileListsItsGeneralsAndItsFragments) {
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    std::vector<int> ids = barracks->GetCardIds();
    EXPECT_EQ(ids.size(), 5u);
    // 2002 and 3001 hold the souls of their next title: they lead.
    ASSERT_GE(ids.size(), 2u);
    // Compared as a set, since the order between the two leaders is not part of this check.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.begin() + 2), (std::set<int>{2002, 3001}));
    EXPECT_EQ(barracks->GetSelected(), ids[0]);
    // The button for raising all shows from two ready generals on: here 2002 and 3001, while the
    // fragments tab below has just 2001 ready and hides it.
    EXPECT_TRUE(Game().IsShown("btn_auto_upgrade_title")) << "two arrows";
    barracks->SwitchTab(1);
    // Ready fragments first: 2001 at 12 of 10, then 3002 at 4.
    EXPECT_EQ(barracks->GetCardIds(), (std::vector<int>{2001, 3002}));
    EXPECT_FALSE(Game().IsShown("btn_auto_upgrade_title")) << "one arrow only";
    // A press within the cooldown is ignored.
    barracks->SwitchTab(0);
    EXPECT_EQ(barracks->GetTab(), 1);
    // Long enough for the cooldown to end, so the same press now works.
    Game()->Wait(0.2f);
    barracks->SwitchTab(0);
    EXPECT_EQ(barracks->GetTab(), 0);
}

// The star lies on the card: a touch on it marks the general, not the card.
TEST_F(BarracksTest, ATouchOnTheSelectedCardsStarMarksItsGeneralAFavourite) {
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    const int selected = barracks->GetSelected();
    ASSERT_NE(General(selected), nullptr);
    // The star must start unmarked, or the touch would not show as a change.
    ASSERT_FALSE(General(selected)->IsFav());
    // The selected card's star, the one shown.
    const CElement* star = barracks->GetForm()->FindVisibleElement("btn_fav");
    ASSERT_NE(star, nullptr);
    const SGuiRect& at = star->GetScreenBounds();
    // Began and ended at one point make a tap on the star's centre: a star at x 100 and 40 wide is
    // touched at 120.
    Game()->Touch(1, kTouchBegan, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
    Game()->Touch(1, kTouchEnded, at.x + at.w * 0.5f, at.y + at.h * 0.5f);
    Game()->Wait(0.3f);
    EXPECT_TRUE(General(selected)->IsFav());
    EXPECT_EQ(barracks->GetSelected(), selected);
}

TEST_F(BarracksTest, RecruitingAtExactlyTheCostAddsTheGeneralAndOpensItsTitle) {
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    // Exactly the cost: one soul fewer would not recruit, and none may be left afterwards.
    SetItem(2001, 10);
    Game()->Wait(0.2f);
    barracks->SwitchTab(1);
    barracks->Select(2001);
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    ASSERT_NE(General(2001), nullptr);
    EXPECT_FALSE(General(2001)->IsLocked());
    EXPECT_EQ(Items(2001), 0);
    EXPECT_TRUE(Game().IsOpen("SceneGeneralTitleUpgrade"));
    // Recruiting leaves the fragments tab for the owned generals, with the new one selected.
    EXPECT_EQ(barracks->GetTab(), 0);
    EXPECT_EQ(barracks->GetSelected(), 2001);
}

TEST_F(BarracksTest, ALockedGeneralsSoulsAreListedButItsButtonDoesNothing) {
    // A locked general has an entry in the bank but does not count as owned, so its card is on the
    // fragments tab only.
    Bank().GetOrCreateGeneral(Data(), 2001)->SetLocked(true);
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    const std::vector<int> owned = barracks->GetCardIds();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 2001), 0);
    Game()->Wait(0.2f);
    barracks->SwitchTab(1);
    barracks->Select(2001);
    ASSERT_EQ(barracks->GetCardIds().front(), 2001);
    // The result of the press is not checked; what counts is that the 12 souls, more than the 10
    // needed, stay and no other scene opens.
    Game().Press("btn_cur_sel_general_fragment");
    EXPECT_EQ(Items(2001), 12);
    EXPECT_EQ(TopName(), CSceneBarracks::kName);
}

TEST_F(BarracksTest, MergeAllRecruitsEveryReadyFragmentWithoutTheTitleScreen) {
    for (const int id : {2001, 3002}) SetItem(id, 10);
    SetItem(2002, 10);
    // 2002 is owned in the demo profile; locking it moves it to the fragments, which makes three
    // cards there. Unlike the single button, merging all does unlock a locked general.
    Bank().GetGeneral(2002)->SetLocked(true);
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    Game()->Wait(0.2f);
    barracks->SwitchTab(1);
    Game()->Wait(0.2f);
    ASSERT_EQ(barracks->GetCardIds().size(), 3u);
    EXPECT_TRUE(Game().IsShown("btn_auto_upgrade_title"));
    ASSERT_TRUE(Game().Press("btn_auto_upgrade_title"));
    EXPECT_EQ(BoxId(), CSceneBarracks::kBoxMergeAll);
    // Nothing is spent until the box is confirmed.
    ASSERT_TRUE(Game().Press("btn_ok"));
    for (const int id : {2001, 3002, 2002}) {
        ASSERT_NE(General(id), nullptr) << id;
        EXPECT_FALSE(General(id)->IsLocked()) << id;
        EXPECT_EQ(Items(id), 0) << id;
    }
    EXPECT_FALSE(Game().IsOpen("SceneGeneralTitleUpgrade"));
    // All three fragments are used up, so the list on show is left with no cards.
    EXPECT_TRUE(barracks->GetCardIds().empty());
}

// The fragment button of an owned general that cannot raise its title.
TEST_F(BarracksTest, TheFragmentButtonSaysWhereMoreSoulsComeFrom) {
    // One row for each answer the button can give, with the state that leads to it.
    struct SCase {
        const char* what;
        bool chapterTwo;
        int sex;
        int baseId;
        int luckPool;  // -1: no luck row names the general
        int box;       // 0: the tip
        // Defaults to false, so only the row that needs the princess names it.
        bool princess = false;
    };
    const SCase cases[] = {
        {"chapter 2 closed", false, 1, 0, -1, 0},
        {"sex bit 4 without the princess", true, 4, 0, -1, CSceneBarracks::kBoxNeedPrincessBuilding},
        {"sex bit 4 with the princess", true, 4, 0, -1, CSceneBarracks::kBoxPrincess, true},
        {"base 22420", true, 1, 22420, -1, CSceneBarracks::kBoxItemNotEnough4},
        {"pool offered", true, 1, 0, 1, CSceneBarracks::kBoxPoolOffered},
        {"pool not offered", true, 1, 0, 0, CSceneBarracks::kBoxPoolNotOffered},
        {"otherwise", true, 1, 0, -1, CSceneBarracks::kBoxLuckyDraw},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The old game is destroyed before the next is built; assigning the new one directly would
        // have both alive at once.
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>();
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
        if (c.chapterTwo) OpenChapterTwo();
        // The rows of this game's tables, changed for the case.
        auto* row = const_cast<SGeneralSetting*>(Data().GetGeneralTable().Map.at(2002));
        row->Sex = c.sex;
        row->BaseId = c.baseId;
        std::vector<const SGeneralLuckSetting*> luck;
        Data().GetGeneralLuckSettings(luck,
                                      [](const SGeneralLuckSetting* r) { return !r->UIEffect.empty(); });
        for (const SGeneralLuckSetting* r : luck) {
            // Hands the first row of the wanted pool to 2002 and stops there. For the "pool
            // offered" case that is the first row with Pool 1 that belongs to another general.
            if (r->Pool == c.luckPool && r->GeneralId != 2002) {
                const_cast<SGeneralLuckSetting*>(r)->GeneralId = 2002;
                break;
            }
        }
        if (c.princess) {
            // The princesses' palace (building Type 8) beside the castle.
            Game::ProtoBuf::ProgressArgs progress;
            for (int building : {1, 4}) progress.mutable_empire()->add_buildings()->set_buildingid(building);
            Game().Entity<CEntityEmpire>(CEntityEmpire::kName)->Load(progress);
        }
        // Too few souls for the next title, so the press has to explain where to get more instead
        // of raising it.
        SetItem(2002, 3);
        Kernel()->GetSettings().SetInt("MsgBoxId", 0);
        CSceneBarracks* barracks = OpenBarracks();
        ASSERT_NE(barracks, nullptr);
        barracks->Select(2002);
        ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
        if (c.box == 0) {
            EXPECT_EQ(TopName(), "SceneTip");
        } else {
            EXPECT_EQ(TopName(), "SceneMessageBox");
            EXPECT_EQ(BoxId(), c.box);
        }
        // Whatever the answer, the press itself neither raises the title nor spends souls.
        EXPECT_EQ(General(2002)->GetTitleId(), 1);
        EXPECT_EQ(Items(2002), 3);
        // Confirming either of these two boxes leaves the barracks for the lucky draw; the wait
        // gives the change of scene time to finish.
        if (c.box == CSceneBarracks::kBoxLuckyDraw || c.box == CSceneBarracks::kBoxPoolOffered) {
            ASSERT_TRUE(Game().Press("btn_ok"));
            Game()->Wait(0.5f);
            EXPECT_FALSE(Game().IsOpen(CSceneBarracks::kName));
            EXPECT_TRUE(Game().IsOpen("SceneGeneralLuckyDraw"));
        }
    }
}

TEST_F(BarracksTest, TheLastTitleOpensTheFragmentExchange) {
    CBankGeneralInfo* general = General(2002);
    // The last level is asked of the tables, so the case holds if titles are added.
    general->SetTitleId(GetLastTitleLevel(Data()));
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    barracks->Select(2002);
    // With no title left to raise, the same button changes its label and opens the exchange.
    EXPECT_EQ(Game().TextOf("lbl_fragment_action"), Game().Local("can_exchange"));
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    EXPECT_TRUE(Game().IsOpen("SceneGeneralFragmentExchange"));
}

// A title raise counts in the cost statistics with the new title's level.
TEST_F(BarracksTest, ATitleRaisePostsItsCostWithTheNewTitleLevel) {
    m_game.reset();
    // The posts are static and outlive a game, so they are cleared after the old one is gone and
    // before the new one can post.
    CRecordingUserActions::Posts().clear();
    // The recorder is registered under the name of the user action system, so the new game posts
    // to it.
    m_game = std::make_unique<CFrontHarness>(
        false, [](CEntityFactory& factory) { factory.Register<CRecordingUserActions>("UserActionSystem"); });
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    barracks->Select(3001);
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    ASSERT_EQ(General(3001)->GetTitleId(), 2);
    std::vector<CRecordingUserActions::SPost> costs;
    for (const auto& post : CRecordingUserActions::Posts())
        if (post.kind == "cost") costs.push_back(post);
    // Comparing whole lists also proves that the raise posted its cost just once. The level is
    // read after the raise, so posting the old one would fail.
    EXPECT_EQ(costs, (std::vector<CRecordingUserActions::SPost>{
                         {"cost", {1, 3001, 1, General(3001)->GetTitleLevel()}, ""}}));
    // The expected level comes from the general itself; this check rules out that both sides are
    // merely zero.
    EXPECT_GT(General(3001)->GetTitleLevel(), 0);
}

TEST_F(BarracksTest, ARaiseAndARecruitAreThereAfterARestart) {
    CSceneBarracks* barracks = OpenBarracks();
    ASSERT_NE(barracks, nullptr);
    barracks->Select(3001);
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    ASSERT_EQ(General(3001)->GetTitleId(), 2);
    // The raise opened the title screen on top; it is removed so that the barracks below can be
    // used again.
    Game()->GetManager()->RemoveScene("SceneGeneralTitleUpgrade");
    Game()->Wait(0.3f);
    barracks->ChooseSortOption(8);
    Game()->Wait(0.2f);
    barracks->SwitchTab(1);
    barracks->Select(2001);
    ASSERT_TRUE(Game().Press("btn_cur_sel_general_fragment"));
    ASSERT_NE(General(2001), nullptr);
    // A new game on the same folder.
    m_game.reset();
    // Everything checked from here on was loaded from the folder; the barracks pointer belongs to
    // the old game and must not be used any more.
    m_game = std::make_unique<CFrontHarness>();
    ASSERT_NE(General(3001), nullptr);
    EXPECT_EQ(General(3001)->GetTitleId(), 2);
    EXPECT_EQ(Items(3001), 10);
    ASSERT_NE(General(2001), nullptr);
    // 2001 had 12 souls and recruiting took 10.
    EXPECT_EQ(Items(2001), 2);
    EXPECT_EQ(Bank().GetGeneralSortType(), 8);
}

}  // namespace
