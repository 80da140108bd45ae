/*
 * Tests the lucky draw and its description screen, from paying to what the profile holds after a
 * restart. A draw settles at once: cost, results and pool changes are in place while the summoning
 * still plays, and the cards and the pool list follow when it ends. Tests therefore check the
 * profile straight after the press and wait before reading the cards. Chance is tamed by rewriting
 * the roll ranges of the pool rows and resetting the draw counters. The description tests fix the
 * time zone, as their texts show local times.
 */
#include <cstdlib>
#include <ctime>

#include "RecordingUserActions.h"
#include "builders/LocalText.h"
#include "daily/CEntityActivity.h"
#include "generals/CSceneGeneralLuckyDraw.h"
#include "generals/CSceneGeneralLuckyDrawDesc.h"
#include "generals/GeneralsFixture.h"
#include "profile/CItemBank.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

namespace {

using Draw = CSceneGeneralLuckyDraw;
using Desc = CSceneGeneralLuckyDrawDesc;

// The lucky draw over a new player's profile, its statistics kept.
class LuckyDrawTest : public CGeneralsTest {
protected:
    // Builds the game itself instead of calling the base SetUp, since the recorder has to be
    // registered during construction. The static posts are cleared first, before the new game can
    // add any.
    void SetUp() override {
        CRecordingUserActions::Posts().clear();
        m_game = std::make_unique<CFrontHarness>(false, [](CEntityFactory& factory) {
            factory.Register<CRecordingUserActions>("UserActionSystem");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }

    // Hides the fixture's Bank(): here it is the item bank with the pools and counters, while the
    // inherited General() still asks the bank of generals.
    CItemBank& Bank() const { return Game().Corps()->GetItemBank(); }
    Draw* OpenDraw() { return OpenScreen<Draw>(Draw::kName); }
    // The demo's rows of a pool, to be bent for a case.
    std::vector<SGeneralLuckSetting*> PoolRows(int pool) const {
        std::vector<const SGeneralLuckSetting*> rows;
        Data().GetGeneralLuckSettings(rows,
                                      [pool](const SGeneralLuckSetting* row) { return row->Pool == pool; });
        std::vector<SGeneralLuckSetting*> out;
        for (const SGeneralLuckSetting* row : rows) out.push_back(const_cast<SGeneralLuckSetting*>(row));
        return out;
    }
    // Goes by the quality of the row's item, not of the general; a row without an item counts as
    // 0.
    static int Quality(const SGeneralLuckSetting* row) {
        return row->Item != nullptr ? row->Item->Quality : 0;
    }
    // Only the pool's rows of the quality are met by the first rolls; the
    // others wait for the redraws.
    void OnlyQuality(int pool, int quality) {
        // With quality 3, for instance, the rows of quality 3 get 1 to 99 and the rest 0 to 0.
        // Rows are changed in the loaded tables, so a pool stays bent until the next call for it.
        for (SGeneralLuckSetting* row : PoolRows(pool)) {
            if (Quality(row) == quality) {
                row->SingleRngs = {1, 99};
            } else {
                row->SingleRngs = {0, 0};
            }
        }
    }
    // The bank offering pool 0 alone, the draw counters at 0.
    void OfferStandingPool() {
        // Saves the bank, changes three fields and loads it back, so the rest of the saved state
        // is carried over. Zeroed counters keep earlier draws from bringing the guarantee forward.
        Game::ProtoBuf::ItemBankArgs args;
        Bank().Save(&args);
        args.clear_luckpools();
        args.add_luckpools(0);
        args.set_luckrare(0);
        args.set_luckcrit(0);
        Bank().Load(args);
    }
    std::vector<CRecordingUserActions::SPost> CostPosts() const {
        std::vector<CRecordingUserActions::SPost> posts;
        for (const auto& post : CRecordingUserActions::Posts())
            if (post.kind == "cost") posts.push_back(post);
        return posts;
    }
    // Waits for the summoning and the results to have appeared.
    void WaitForResults(const Draw& draw) {
        // Gives up after 600 steps, so that a stuck summoning fails instead of hanging. The short
        // wait after it lets the results appear.
        EXPECT_TRUE(Game()->StepUntil([&draw] { return !draw.IsBusy(); }, 600))
            << "the summoning never ended";
        Game()->Wait(0.1f);
    }
    CRepeater* Pools() const { return dynamic_cast<CRepeater*>(Game()->Find("rpt_pools")); }
    std::vector<int> ListedPools() const {
        std::vector<int> pools;
        CRepeater* list = Pools();
        for (int i = 0; list != nullptr && i < list->GetItemCount(); ++i)
            pools.push_back(list->GetItem(i)->FindElement("btn_pool")->GetTag());
        return pools;
    }
};

// ---- Costs ----

TEST_F(LuckyDrawTest, NineTicketsAndATenDrawAskForSixtyMedalsAndTakeBoth) {
    SetItem(Draw::kTicketItem, 9);
    Game().Corps()->SetMedal(100);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->GetCurrentPool(), 1) << "a new player draws from the newcomer pool";
    const int souls = Items(Draw::kSoulItem);
    ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_ten"));
    ASSERT_EQ(TopName(), "SceneMessageBox");
    // Ten draws need ten tickets; the one missing is offered for 60 medals, and the box must name
    // that sum.
    EXPECT_EQ(BoxId(), Draw::kTopUpBox);
    EXPECT_NE(Game().TextOf("lbl_info").find("60"), std::string::npos) << Game().TextOf("lbl_info");
    EXPECT_EQ(Items(Draw::kTicketItem), 9) << "nothing is taken before OK";
    ASSERT_TRUE(Game().Press("btn_ok"));
    // Short enough that the summoning is still playing, while payment and results are already in
    // place: 100 - 60 leaves 40 medals, and ten draws add ten souls.
    Game()->Wait(0.1f);
    EXPECT_TRUE(draw->IsBusy());
    EXPECT_EQ(Items(Draw::kTicketItem), 0);
    EXPECT_EQ(Game().Corps()->GetMedal(), 40);
    EXPECT_EQ(Items(Draw::kSoulItem), souls + 10);
    ASSERT_EQ(draw->GetResults().size(), 10u);
    EXPECT_EQ(CostPosts(), (std::vector<CRecordingUserActions::SPost>{{"cost", {3, 1, 1, 10}, {}}}));
    WaitForResults(*draw);
    // Ten cards, each the general won and its fragments.
    auto* cards = dynamic_cast<CRepeater*>(Game()->Find("gbox_result/rpt_generals"));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetItemCount(), 10);
    EXPECT_FALSE(Game().IsShown("gbox_result/gbox_general_single"));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(cards->GetItem(i)->FindElement("btn_general_head")->GetTag(),
                  draw->GetResults()[i].generalId);
        EXPECT_TRUE(cards->GetItem(i)->FindElement("btn_general_head")->IsEnabled()) << i;
    }
}

TEST_F(LuckyDrawTest, ShortOfTheMedalsTheTopUpLeadsToTheMedalPage) {
    SetItem(Draw::kTicketItem, 9);
    // One medal short of the 60 asked for the missing ticket, the closest case that must fail.
    Game().Corps()->SetMedal(59);
    Kernel()->SetServerTime(1700000000);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_ten"));
    ASSERT_EQ(BoxId(), Draw::kTopUpBox);
    // Agreeing to the top-up brings a second box instead of the draw. Neither tickets nor medals
    // are taken, no result appears and no cost is posted; the second box's OK leads on to the
    // medal page.
    ASSERT_TRUE(Game().Press("btn_ok"));
    Game()->Wait(0.3f);
    ASSERT_EQ(TopName(), "SceneMessageBox");
    EXPECT_EQ(BoxId(), Draw::kMedalShortBox);
    EXPECT_EQ(Game().TextOf("lbl_info"), Game().Local("medal_not_enough"));
    EXPECT_EQ(Items(Draw::kTicketItem), 9);
    EXPECT_EQ(Game().Corps()->GetMedal(), 59);
    EXPECT_TRUE(draw->GetResults().empty());
    EXPECT_TRUE(CostPosts().empty());
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_TRUE(Game()->StepUntil([this] { return Game().IsOpen("ScenePurchase"); }, 60)) << "the medal page";
}

TEST_F(LuckyDrawTest, TicketsPayAtOnceAndTheButtonsShowWhatIsShort) {
    struct SCase {
        int tickets;
        uint32_t one, ten;
    };
    // One draw costs one ticket and ten cost ten, so 1 ticket gives the first cost the enough
    // colour and the second the short one.
    const SCase cases[] = {{0, Draw::kCostShortColour, Draw::kCostShortColour},
                           {1, Draw::kCostEnoughColour, Draw::kCostShortColour},
                           {10, Draw::kCostEnoughColour, Draw::kCostEnoughColour}};
    for (const SCase& c : cases) {
        SetItem(Draw::kTicketItem, c.tickets);
        ASSERT_NE(OpenDraw(), nullptr);
        EXPECT_EQ(Game()->Find("gbox_draw_btns/lbl_draw_one_cost")->GetColor(), c.one) << c.tickets;
        EXPECT_EQ(Game()->Find("gbox_draw_btns/lbl_draw_ten_cost")->GetColor(), c.ten) << c.tickets;
        EXPECT_EQ(Game().TextOf("gbox_cost_other_info/lbl_other_cost_num"), std::to_string(c.tickets));
        Game()->GetManager()->RemoveScene(Draw::kName);
        Game()->Wait(0.2f);
    }
    // One ticket pays a single draw with no question.
    SetItem(Draw::kTicketItem, 1);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_one"));
    EXPECT_FALSE(Game().IsOpen("SceneMessageBox"));
    EXPECT_EQ(Items(Draw::kTicketItem), 0);
    ASSERT_EQ(draw->GetResults().size(), 1u);
    WaitForResults(*draw);
    EXPECT_TRUE(Game().IsShown("gbox_result/gbox_general_single"));
    EXPECT_EQ(Game()->Find("gbox_result/gbox_general_single/btn_general_head")->GetTag(),
              draw->GetResults()[0].generalId);
    EXPECT_EQ(Game().TextOf("gbox_result/gbox_general_single/lbl_count"),
              std::to_string(draw->GetResults()[0].count));
    EXPECT_EQ(Game().TextOf("gbox_cost_other_info/lbl_other_cost_num"), "0") << "the held tickets roll down";
    // The card's head tells of the general won.
    ASSERT_TRUE(Game().Press("gbox_result/gbox_general_single/btn_general_head"));
    EXPECT_EQ(TopName(), "SceneGeneralBattleInfo");
}

// ---- The draw's guarantee and the pools ----

TEST_F(LuckyDrawTest, APoolThatAlwaysHitsQualityThreeGivesABetterGeneralByTheTenthDraw) {
    OfferStandingPool();
    // Quality 3 alone meets the first rolls, so better generals have to come from the guarantee or
    // a redraw.
    OnlyQuality(0, 3);
    // Six rounds of ten take 60 tickets; 999 keep the medal box from interrupting.
    SetItem(Draw::kTicketItem, 999);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->GetCurrentPool(), 0);
    // Counted across the rounds and not reset between them, since ten draws without a rare general
    // may straddle two presses.
    int run = 0;
    int longest = 0;
    int rare = 0;
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(
            Game().Press(round == 0 ? "gbox_draw_btns/btn_ten" : "gbox_result_draw_btns/btn_result_ten"));
        ASSERT_EQ(draw->GetResults().size(), 10u);
        for (const Draw::SResult& result : draw->GetResults()) {
            const SGeneralSetting* general = Data().GetGeneralTable().Map.at(result.generalId);
            // Quality 4 and up counts as rare. Nine lesser generals in a row bring run to 9; the
            // tenth has to be rare and sets it back to 0.
            if (general->Quality >= 4) {
                ++rare;
                run = 0;
            } else {
                longest = std::max(longest, ++run);
            }
        }
        WaitForResults(*draw);
    }
    EXPECT_LE(longest, 9) << "the tenth draw without a rare general always gives one";
    // At least one in ten over 60 draws makes 6.
    EXPECT_GE(rare, 6);
}

TEST_F(LuckyDrawTest, ARareGeneralFromTheNewcomerPoolListsTheStandingPoolOnceTheResultsAppear) {
    // Makes the first draw from pool 1 give a quality 4 general, the event that ends the newcomer
    // pool.
    OnlyQuality(1, 4);
    SetItem(Draw::kTicketItem, 5);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(ListedPools(), std::vector<int>{1});
    ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_one"));
    // The bank swaps pool 1 for pool 0 during the press, ahead of the screen, whose list and
    // current pool change after the summoning.
    EXPECT_EQ(Bank().GetLuckPools(), std::set<int>{0});
    EXPECT_EQ(ListedPools(), std::vector<int>{1}) << "the list waits for the results";
    WaitForResults(*draw);
    EXPECT_EQ(ListedPools(), std::vector<int>{0});
    EXPECT_EQ(draw->GetCurrentPool(), 0);
    EXPECT_EQ(Game().TextOf("gbox_pool_info/lbl_cur_pool_name"), Game().Local("pool_0"));
}

TEST_F(LuckyDrawTest, TheSummoningBlocksTheDrawsTheResultsAndBack) {
    SetItem(Draw::kTicketItem, 5);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_one"));
    ASSERT_TRUE(draw->IsBusy());
    const std::vector<Draw::SResult> first = draw->GetResults();
    EXPECT_FALSE(Game().IsShown("tmp_title"));
    // Back, a second draw and the close of the results do nothing while it plays.
    draw->OnBack(Kernel());
    Game()->Step();
    EXPECT_TRUE(Game().IsOpen(Draw::kName));
    // Events are sent to the screen directly, so a disabled or hidden button cannot stop them and
    // the screen itself has to refuse. One of 5 tickets is gone, so 4 must remain.
    draw->DispatchGuiEvent(SGuiEventRecord::kEventClick, Game()->Find("gbox_result_draw_btns/btn_result_one"),
                           0);
    draw->DispatchGuiEvent(SGuiEventRecord::kEventClick, Game()->Find("gbox_draw_btns/btn_ten"), 0);
    EXPECT_EQ(Items(Draw::kTicketItem), 4);
    EXPECT_EQ(CostPosts().size(), 1u);
    draw->DispatchGuiEvent(SGuiEventRecord::kEventClick, Game()->Find("btn_result_close"), 0);
    EXPECT_EQ(draw->GetResults().size(), first.size());
    WaitForResults(*draw);
    EXPECT_TRUE(Game().IsShown("gbox_result"));
    ASSERT_TRUE(Game().Press("btn_result_close"));
    EXPECT_FALSE(Game().IsShown("gbox_result"));
    EXPECT_TRUE(Game().IsShown("tmp_title"));
    // Once it is over, back leaves.
    draw->OnBack(Kernel());
    Game()->Wait(0.3f);
    EXPECT_FALSE(Game().IsOpen(Draw::kName));
}

TEST_F(LuckyDrawTest, AFiveStarGeneralSummonsInGoldAndLightsItsCardGold) {
    OnlyQuality(1, 4);
    struct SCase {
        int quality;
        bool gold;
    };
    for (const SCase c : {SCase{4, false}, SCase{5, true}}) {
        // Changes the general's quality and leaves its fragment's alone. OnlyQuality goes by the
        // fragment, so OnlyQuality(0, 4) still picks 3001 in the round where the general has
        // quality 5.
        const_cast<SGeneralSetting*>(Data().GetGeneralTable().Map.at(3001))->Quality = c.quality;
        // Repeated in each round, so that both start from pool 0 with counters at 0, whatever the
        // draw before did to them.
        OfferStandingPool();
        OnlyQuality(0, 4);
        SetItem(Draw::kTicketItem, 1);
        Draw* draw = OpenDraw();
        ASSERT_NE(draw, nullptr);
        ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_one"));
        ASSERT_EQ(draw->GetResults().size(), 1u);
        ASSERT_EQ(draw->GetResults()[0].generalId, 3001);
        EXPECT_EQ(Game().IsShown("skel_anim_gold"), c.gold) << c.quality;
        EXPECT_EQ(Game().IsShown("skel_anim_blue"), !c.gold) << c.quality;
        WaitForResults(*draw);
        const std::string card = "gbox_result/gbox_general_single/";
        EXPECT_EQ(Game().IsShown(card + "skel_anim_light_gold"), c.gold) << c.quality;
        EXPECT_EQ(Game().IsShown(card + "skel_anim_light_blue"), !c.gold) << c.quality;
        Game()->GetManager()->RemoveScene(Draw::kName);
        Game()->Wait(0.2f);
    }
}

TEST_F(LuckyDrawTest, PoolsAreNamedAndPicturedByTheirIdAndPlace) {
    // Pools 0 and 1 have keys of their own; the other ids here get the pool_limit_ form, with no
    // check on the range, so -1 gives pool_limit_-1.
    const std::pair<int, const char*> names[] = {
        {0, "pool_0"}, {1, "pool_1"}, {2, "pool_limit_2"}, {818, "pool_limit_818"}, {-1, "pool_limit_-1"}};
    for (const auto& [pool, key] : names) EXPECT_EQ(Draw::PoolNameKey(pool), key) << pool;
    struct SImage {
        int pool, index;
        const char* file;
    };
    // 818 and 821 have picture 4 whatever their index. Their neighbours 817 and 822 follow the
    // index, so 817 at place 2 gets picture 2.
    const SImage images[] = {{817, 2, "image/luckdraw/luck_draw_2.png"},
                             {818, 0, "image/luckdraw/luck_draw_4.png"},
                             {821, 3, "image/luckdraw/luck_draw_4.png"},
                             {822, 1, "image/luckdraw/luck_draw_1.png"},
                             {0, 0, "image/luckdraw/luck_draw_0.png"}};
    for (const SImage& c : images) EXPECT_EQ(Draw::PoolImage(c.pool, c.index), c.file) << c.pool;
    std::vector<int> cycle;
    // Index 3 goes back to 0: the cycle leaves out picture 4.
    for (int i = 0, index = 0; i < 6; ++i, index = Draw::NextImageIndex(index)) cycle.push_back(index);
    EXPECT_EQ(cycle, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // On the screen: the newcomer pool by its name, its picture and its general.
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(Game().TextOf("gbox_pool_info/lbl_cur_pool_name"), Game().Local("pool_1"));
    const auto* photo = dynamic_cast<const CImage*>(Game()->Find("gbox_pool_info/img_pool_big_photo"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetSourceName(), "image/luckdraw/luck_draw_0.png");
    EXPECT_EQ(draw->GetFeaturedGenerals().at(1), 3001) << "the pool's rare general";
    EXPECT_FALSE(Game().IsShown("btn_pool_activity_info")) << "no activity runs a pool of ids up to 99";
}

// ---- Done: the fragments stay ----

TEST_F(LuckyDrawTest, WhatADrawGaveIsInTheProfileAfterARestart) {
    SetItem(Draw::kTicketItem, 10);
    Draw* draw = OpenDraw();
    ASSERT_NE(draw, nullptr);
    std::map<int, int> before;
    // A general and its fragment item share one id, so the general table's keys serve to count
    // fragments.
    for (const auto& [id, row] : Data().GetGeneralTable().Map) before[id] = Items(id);
    ASSERT_TRUE(Game().Press("gbox_draw_btns/btn_ten"));
    ASSERT_EQ(draw->GetResults().size(), 10u);
    std::map<int, int> won;
    // Added up because one general can come several times in a ten draw: 2 and 3 fragments count
    // as 5.
    for (const Draw::SResult& result : draw->GetResults()) won[result.generalId] += result.count;
    const int count = Bank().GetLuckCount();
    WaitForResults(*draw);
    // The old game has to be gone before the new one opens the same folder. What is read
    // afterwards comes from the saved profile.
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>();
    for (const auto& [id, fragments] : won) EXPECT_EQ(Items(id), before[id] + fragments) << id;
    EXPECT_EQ(Items(Draw::kTicketItem), 0);
    EXPECT_EQ(Bank().GetLuckCount(), count);
}

// ---- The description ----

class LuckyDrawDescTest : public CGeneralsTest {
protected:
    // The zone to restore; empty means that TZ was unset, or empty, and is to be unset.
    std::string m_zone;
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // Copied into a string, since setenv may invalidate the pointer that getenv returned.
        m_zone = zone != nullptr ? zone : "";
        // Nine hours east of UTC, with no summer time.
        setenv("TZ", "JST-9", 1);
        // Makes the C library take up the new zone before the base SetUp runs. In POSIX notation
        // the sign is reversed, so -9 lies east.
        tzset();
        CGeneralsTest::SetUp();
    }
    void TearDown() override {
        // The base is torn down while the fixed zone still holds, then the old one is restored for
        // the tests that follow.
        CGeneralsTest::TearDown();
        if (m_zone.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", m_zone.c_str(), 1);
        }
        tzset();
    }
    Desc* OpenDesc(const std::vector<int>& values) {
        // The first number picks the mode: 1 with a pool id, 2 for pool activities, 3 for arena
        // activities.
        CVarSet arguments;
        for (int value : values) CVarSet::AddInt(arguments, value);
        return OpenScreen<Desc>(Desc::kName, arguments);
    }
    CEntityActivity& Activities() { return *Game().Entity<CEntityActivity>("Activity"); }
};

TEST_F(LuckyDrawDescTest, PoolActivitiesFillTheirElevenPlaceholdersInLocalTime) {
    // 2026-12-31 15:30 UTC is 2027-01-01 00:30 here; the end, 2027-01-02 18:05 UTC, is 03:05 on the 3rd.
    Activities().SetServerActivity(801, 1798731000, 1798913100, "");
    // Same window as pool activity 801, so that only the id can keep the arena's 1001 out of the
    // text.
    Activities().SetServerActivity(1001, 1798731000, 1798913100, "");
    ASSERT_NE(OpenDesc({2}), nullptr);
    // Eleven values: the name, then year, month, day, hour and minute of the start and again of
    // the end, months to minutes padded to two digits.
    const std::vector<std::string> values =
        Desc::WindowValues(Game().Local("pool_limit_801"), 1798731000, 1798913100);
    EXPECT_EQ(values, (std::vector<std::string>{Game().Local("pool_limit_801"), "2027", "01", "01", "00",
                                                "30", "2027", "01", "03", "03", "05"}));
    const std::string text = Game().TextOf("lbl_active_info");
    EXPECT_EQ(text, Game().Local("pool_activity_desc") +
                        PublicMethod::FillLocal(Kernel(), "pool_activity_tip", values));
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_EQ(text.find("1001"), std::string::npos) << "the arena is not a pool activity";
}

TEST_F(LuckyDrawDescTest, ArenaActivitiesAreListedByTheirStart) {
    // Entered out of order: 1005 starts before 1001 and must come first. 802 starts earliest of
    // the three, but is a pool activity and must be left out.
    Activities().SetServerActivity(1001, 1798900000, 1799000000, "");
    Activities().SetServerActivity(1005, 1798800000, 1798850000, "");
    Activities().SetServerActivity(802, 1798700000, 1798750000, "");
    ASSERT_NE(OpenDesc({3}), nullptr);
    const std::string expected = PublicMethod::FillLocal(Kernel(), "arena_activity_tip",
                                                         Desc::WindowValues("1005", 1798800000, 1798850000)) +
                                 PublicMethod::FillLocal(Kernel(), "arena_activity_tip",
                                                         Desc::WindowValues("1001", 1798900000, 1799000000));
    EXPECT_EQ(Game().TextOf("lbl_active_info"), expected);
}

TEST_F(LuckyDrawDescTest, TheModesShowTheirFormsAndNoArgumentsShowNone) {
    Desc* empty = OpenDesc({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetForm(), nullptr);
    Game()->GetManager()->RemoveScene(Desc::kName);
    Game()->Wait(0.2f);
    // Mode 1 lists the pool's rare generals, then the closing line.
    ASSERT_NE(OpenDesc({1, 1}), nullptr);
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_generals"));
    ASSERT_NE(rows, nullptr);
    // Pool 1 has one rare general, 3001, so there are two rows: the general and the closing line,
    // whose button is hidden.
    ASSERT_EQ(rows->GetItemCount(), 2);
    EXPECT_EQ(rows->GetItem(0)->FindElement("btn_general")->GetTag(), 3001);
    EXPECT_EQ(rows->GetItem(1)->FindElement("lbl_general_name")->GetText(),
              Game().Local("luck_draw_pool_desc_4"));
    EXPECT_FALSE(rows->GetItem(1)->FindElement("btn_general")->IsVisible());
    // A touch on the first row's button.
    const SGuiRect bounds = rows->GetItem(0)->FindElement("btn_general")->GetScreenBounds();
    Game()->Touch(1, kTouchBegan, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
    Game()->Touch(1, kTouchEnded, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
    Game()->Wait(0.3f);
    EXPECT_EQ(TopName(), "SceneGeneralBattleInfo");
    Game()->GetManager()->RemoveScene("SceneGeneralBattleInfo");
    Game()->GetManager()->RemoveScene(Desc::kName);
    Game()->Wait(0.2f);
    // With no pool activity, mode 2 says only its opening text.
    ASSERT_NE(OpenDesc({2}), nullptr);
    EXPECT_EQ(Game().TextOf("lbl_active_info"), Game().Local("pool_activity_desc"));
}

}  // namespace
