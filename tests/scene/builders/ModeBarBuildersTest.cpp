/*
 * Drives the side column and bottom bar of the mode screens on a demo form: layout, pop-in, dots,
 * the ad button, tips, and what clicks open, post or send. The input is mostly a fake entity that
 * a test adds with AddDotEntities and then changes field by field; a refresh call or a scene event
 * carries the change to the screen. Click tests bind or initialise the buttons first. The order in
 * set-up matters: creators before the base set-up, tables before the form.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "PayCenter.pb.h"
#include "ProfileDotFakes.h"
#include "RecordingUserActions.h"
#include "SceneEvent.h"
#include "anim/CGUIActionManager.h"
#include "builders/BuilderTools.h"
#include "builders/ModeBarBuilders.h"
#include "dialogs/CSceneTip.h"
#include "widgets/CVGroup.h"

using namespace PublicMethod;

namespace {

// Ranking rewards: class-2 achievement rows with thresholds 100, 200, 300.
const char* const kRankRows = R"([
  {"Id": 1, "Class": 2, "Type": 1, "Level": 1, "X": 100},
  {"Id": 2, "Class": 2, "Type": 2, "Level": 1, "X": 200},
  {"Id": 3, "Class": 2, "Type": 3, "Level": 2, "X": 300}
])";

// Opens the bar's form for each test, with the ranking rows loaded beforehand. The dot entities
// are left out, so a test can also see how the bar behaves without them.
class ModeBarTest : public ProfileDotTest {
protected:
    CSceneBase* screen = nullptr;

    void SetUp() override {
        ProfileDotTest::SetUp();
        LoadTables({{"Achievement", kRankRows}});
        screen = OpenForm("form_mode_bar_demo");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use screen
        // without a check.
        ASSERT_NE(screen, nullptr);
    }

    // The name must be that of an element the open screens hold, since the result of Find is used
    // directly.
    bool Shown(const char* name) const { return harness->Find(name)->IsVisible(); }
};

// The same bar in a kernel whose statistics keep their posts.
class ModeBarStatisticsTest : public ModeBarTest {
protected:
    void SetUp() override {
        // The posts are static and outlive a single test, so they are emptied before and after
        // each one.
        CRecordingUserActions::Posts().clear();
        // Has to be set before the base set-up, which builds the kernel that the creators are
        // meant for.
        creators = [](CEntityFactory& factory) {
            factory.Register<CRecordingUserActions>("UserActionSystem");
        };
        ModeBarTest::SetUp();
    }
    void TearDown() override { CRecordingUserActions::Posts().clear(); }
};

// The delay of the pop-in running on each element (its sequence's first step).
std::map<const CElement*, float> PopInDelays() {
    // Keyed by target, so an element without a running pop-in has no entry, and the tests read a
    // count of 0 as "not animated". Actions that are not sequences are passed over. The first step
    // is the wait, so its duration is the delay.
    std::map<const CElement*, float> delays;
    for (const auto& action : CGUIActionManager::GetCurrent()->GetRunning()) {
        const auto* sequence = dynamic_cast<const CUISequence*>(action.get());
        if (sequence != nullptr && sequence->first != nullptr)
            delays[sequence->target] = sequence->first->duration;
    }
    return delays;
}

}  // namespace

TEST_F(ModeBarTest, SideColumnGapsAndButtonsFollowTheMode) {
    CElement* root = screen->GetForm();
    const auto* column = dynamic_cast<CVGroup*>(harness->Find("gbox_btns"));
    ASSERT_NE(column, nullptr);
    // A wide screen gives 25 in every mode here, a narrow one 15 for the campaign and 20 for the
    // conquest. The cases run on the same column one after another, so each layout must also hide
    // what the one before it showed.
    const struct {
        int mode;
        bool wide;
        float gap;
        bool achievement, tutorial, guide;
    } cases[] = {
        {kSideColumnCampaign, false, 15.0f, true, false, false},
        {kSideColumnConquest, false, 20.0f, false, true, false},
        {kSideColumnCampaign, true, 25.0f, true, false, false},
        {kSideColumnConquest, true, 25.0f, false, true, false},
        {kSideColumnEmpire, true, 25.0f, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.wide ? " wide" : ""));
        LayoutModeSideButtons(root, c.mode, c.wide);
        EXPECT_FLOAT_EQ(column->GetGap(), c.gap);
        EXPECT_EQ(Shown("btn_achievement"), c.achievement);
        EXPECT_EQ(Shown("btn_conquest_tutorial"), c.tutorial);
        EXPECT_EQ(Shown("btn_battle_report"), c.tutorial);
        EXPECT_EQ(Shown("btn_empire_guide"), c.guide);
        // Hidden even in the conquest: the layout does not show the ranking button, a screen that
        // wants it does so itself.
        EXPECT_FALSE(Shown("btn_conquest_rank"));
    }

    // The empire column on a narrow screen drops to the bottom, 76 from the top, gap unchanged.
    CElement* border = harness->Find("gbox_btns_border_left");
    const SGuiEdges before = border->GetMarginRect();
    // The last case left the gap at 25. The campaign sets it to 15 first, so the 15 found after
    // the empire layout shows that the latter did not touch it.
    LayoutModeSideButtons(root, kSideColumnCampaign, false);
    LayoutModeSideButtons(root, kSideColumnEmpire, false);
    EXPECT_FLOAT_EQ(column->GetGap(), 15.0f);
    EXPECT_FLOAT_EQ(border->GetMarginRect().top, 76.0f);
    // Just the top margin is replaced; the left one keeps its value.
    EXPECT_FLOAT_EQ(border->GetMarginRect().left, before.left);
    EXPECT_EQ(border->GetVAlign(), CElement::kAlignBottom);
}

TEST_F(ModeBarTest, VisibleGroupsPopInInTurnAndHiddenOnesStayWhole) {
    std::vector<CElement*> groups;
    for (const char* name : {"gbox_left_btn_fetters", "gbox_left_btn_conquest_tutorial",
                             "gbox_left_btn_battle_report", "gbox_left_btn_conquest_rank"})
        groups.push_back(harness->Find(name));
    // The conquest's groups as its screen shows them, one of them hidden again.
    for (CElement* group : groups) group->SetVisible(true);
    groups[1]->SetVisible(false);
    // An odd scale on the hidden group shows that the entrance resets it to 1 and does not merely
    // skip it.
    groups[1]->SetScale(0.5f);
    PlayButtonsEntrance(groups);

    const auto delays = PopInDelays();
    // -1 stands for no pop-in. The hidden group takes no turn, so the third group starts at 0.2
    // and not at 0.3.
    const float expected[] = {0.1f, -1.0f, 0.2f, 0.3f};
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        if (expected[i] < 0.0f) {
            EXPECT_EQ(delays.count(groups[i]), 0u);
            EXPECT_FLOAT_EQ(groups[i]->GetScale().x, 1.0f);
            continue;
        }
        ASSERT_EQ(delays.count(groups[i]), 1u);
        EXPECT_FLOAT_EQ(delays.at(groups[i]), expected[i]);
        // Shrunk at once, before its delay has run, so a waiting group does not show at full size.
        EXPECT_FLOAT_EQ(groups[i]->GetScale().x, kPopInStartScale);
    }
    // After the last pop-in every group is whole.
    harness->Wait(0.6f);
    for (CElement* group : groups) EXPECT_FLOAT_EQ(group->GetScale().x, 1.0f);
}

TEST_F(ModeBarTest, CollapsedDotCountsAdsStageRewardsAndAShownRankingOnly) {
    AddDotEntities();
    struct Case {
        const char* what;
        int adLimit, adViews;
        bool stageReward;
        int ranking;
        int64_t mask;
        bool rankShown;
        bool dot;
    };
    // Bit n of the mask marks reward n as claimed, and bit 0 is not used. A value of 250 reaches
    // the thresholds 100 and 200 but not 300: with 0b010 reward 2 is still open and the dot shows,
    // with 0b110 both are claimed and it does not. 99 reaches none.
    const Case cases[] = {
        {"nothing", 0, 0, false, 0, 0, true, false},
        {"ad views left", 3, 2, false, 0, 0, true, true},
        {"ad views used", 3, 3, false, 0, 0, true, false},
        {"stage reward", 0, 0, true, 0, 0, true, true},
        {"ranking below every threshold", 0, 0, false, 99, 0, true, false},
        {"ranking reward 2 unclaimed", 0, 0, false, 250, 0b010, true, true},
        {"ranking rewards 1 and 2 claimed", 0, 0, false, 250, 0b110, true, false},
        {"ranking button hidden", 0, 0, false, 250, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dots->adLimit = c.adLimit;
        dots->adViews = c.adViews;
        // The entity lives through all cases, so the set is emptied or the stage reward would
        // carry over to the next case.
        dots->stageRewardTypes.clear();
        if (c.stageReward) dots->stageRewardTypes.insert(2);
        dots->rankingValue = c.ranking;
        dots->rankingMask = c.mask;
        // The button's visibility is an input here: hidden, its open rewards do not count for the
        // dot.
        harness->Find("btn_conquest_rank")->SetVisible(c.rankShown);
        RefreshCollapsedBarDot(kernel, screen);
        EXPECT_EQ(Shown("img_down_dot"), c.dot);
        // The same refresh also sets the ad button: with 3 allowed and 2 seen it shows, with 0 and
        // 0 it does not.
        EXPECT_EQ(Shown("btn_ad"), c.adLimit > c.adViews);
    }
}

// The side column preloads its three ad units; "btn_ad" opens the video
// screen while the column's ad is ready, else preloads it and says so.
TEST_F(ModeBarTest, TheAdButtonOpensTheVideoWhenReadyAndElsePreloadsIt) {
    std::vector<std::string> preloads;
    bool ready = false;
    // Both callbacks hold references to the locals above, so changing ready later changes the
    // service's answer.
    SetRewardedVideoService({[&ready](const char* /*unit*/) { return ready; },
                             [&preloads](const char* unit) { preloads.emplace_back(unit); }, nullptr,
                             nullptr});
    // Views left today: the button shows.
    AddDotEntities();
    dots->adLimit = 3;
    InitModeSideButtons(kernel, screen);
    ASSERT_TRUE(Shown("btn_ad"));
    // Units and order are both compared. The first is the column's own, and the click below
    // preloads that one alone.
    EXPECT_EQ(preloads, (std::vector<std::string>{"korvanix", "mission", "victory"}));
    // Emptied so that the next check sees just the preload caused by the click.
    preloads.clear();
    harness->Wait(1.0f);
    ASSERT_TRUE(harness->Click("btn_ad"));
    EXPECT_TRUE(harness->StepUntil([&] { return harness->Stack().back() == "SceneTip"; }, 5));
    EXPECT_EQ(preloads, std::vector<std::string>{"korvanix"});
    // The tip must go first: the button lies under it, and the next check looks at the top of the
    // stack.
    harness->GetManager()->CloseScene("SceneTip");
    harness->Wait(1.0f);
    ready = true;
    ASSERT_TRUE(harness->Click("btn_ad"));
    EXPECT_TRUE(harness->StepUntil([&] { return harness->Stack().back() == "SceneRewardedVideo"; }, 5));
    // An empty service drops the callbacks before the locals they refer to go out of scope.
    SetRewardedVideoService({});
}

// The button's own dot shows while videos of today remain; the video event
// refreshes it, and at the limit the dot goes with the button.
TEST_F(ModeBarTest, TheAdDotShowsWhileVideosRemainAndGoesAtTheLimit) {
    AddDotEntities();
    dots->adLimit = 3;
    dots->adViews = 1;
    InitModeSideButtons(kernel, screen);
    harness->Step();
    ASSERT_TRUE(Shown("btn_ad"));
    EXPECT_TRUE(Shown("img_ad_dot"));
    dots->adViews = 3;
    // No refresh is called directly here; InitModeSideButtons has tied the column to this event.
    // Three views of three leave none, so button and dot both go.
    RaiseSceneEvent("SceneEvent_AD", nullptr);
    harness->Step();
    EXPECT_FALSE(Shown("img_ad_dot"));
    EXPECT_FALSE(Shown("btn_ad"));
    // The button's refresh alone keeps the button and hides only its dot.
    RefreshAdButton(kernel, screen);
    EXPECT_TRUE(Shown("btn_ad"));
    EXPECT_FALSE(Shown("img_ad_dot"));
    // One video is left again, and the same event brings both back.
    dots->adViews = 2;
    RaiseSceneEvent("SceneEvent_AD", nullptr);
    harness->Step();
    EXPECT_TRUE(Shown("btn_ad"));
    EXPECT_TRUE(Shown("img_ad_dot"));
}

TEST_F(ModeBarTest, AchievementDotInAConquestBattleLooksAtItsStageOnly) {
    AddDotEntities();
    dots->claimable.insert({2, 3});  // type 3 sits at level 2
    // Level 1 holds types 1 and 2, neither claimable, so the result is false; level 2 holds type 3
    // and gives true.
    EXPECT_FALSE(RefreshAchievementDot(kernel, screen, 1, 1));
    EXPECT_TRUE(RefreshAchievementDot(kernel, screen, 1, 2));
    EXPECT_TRUE(Shown("img_achievement_dot"));
    // Without a stage the claimable type is not enough; the answer follows anyAchievement.
    EXPECT_FALSE(RefreshAchievementDot(kernel, screen));
    dots->anyAchievement = true;
    EXPECT_TRUE(RefreshAchievementDot(kernel, screen));
}

TEST_F(ModeBarTest, BottomBarDotsAndTheShopButton) {
    AddDotEntities();
    corps->bag.AddItem(kernel->GetDataSystem()->GetItemSetting(5001), 1);
    // The bag hands out const items, and the test has to change the new mark on the stored one.
    auto* stack = const_cast<CItemInfo*>(corps->bag.GetItem(5001));
    ASSERT_NE(stack, nullptr);
    // With the mark off the bar starts without an item dot, so the later one comes from
    // SetNew(true) alone.
    stack->SetNew(false);
    RefreshBottomBarDots(kernel, screen);
    EXPECT_FALSE(Shown("img_item_red_point"));
    EXPECT_FALSE(Shown("btn_bottom_shop"));

    stack->SetNew(true);
    dots->facilityTypes = {3, 6};
    RefreshBottomBarDots(kernel, screen);
    EXPECT_TRUE(Shown("img_item_red_point"));
    EXPECT_TRUE(Shown("btn_bottom_shop"));
    EXPECT_FALSE(Shown("img_barracks_red_point"));

    // Souls of a general not yet owned, counted against the first title's cost.
    LoadTables({{"GeneralTitle", R"([{"Id": 1, "Level": 1, "UpCostSoul": 20}])"}});
    // 19 souls are one short of the cost of 20; the single one added below reaches it and lights
    // the dot.
    corps->bag.AddItem(kernel->GetDataSystem()->GetItemSetting(1012), 19);
    RefreshBottomBarDots(kernel, screen);
    EXPECT_FALSE(Shown("img_barracks_red_point"));
    corps->bag.AddItem(kernel->GetDataSystem()->GetItemSetting(1012), 1);
    RefreshBottomBarDots(kernel, screen);
    EXPECT_TRUE(Shown("img_barracks_red_point"));
    // The 20 souls are still in the bag, but once the general is owned they no longer count here.
    Own(1012);
    RefreshBottomBarDots(kernel, screen);
    EXPECT_FALSE(Shown("img_barracks_red_point"));
}

// On a device with two pixels per design unit the locked button's tip still
// stands centred on the button, its lower edge at the button's top.
TEST_F(ModeBarTest, TheLockedButtonsTipStandsAboveItOnAnyScreenScale) {
    AddDotEntities();
    // SetUp opened this screen at the ordinary scale, so it is removed and opened anew under the
    // scale below.
    harness->GetManager()->RemoveScene(CSceneTestHost::kName);
    harness->Step();
    const CScreenScale scale(0.5f);
    screen = OpenForm("form_mode_bar_demo");
    ASSERT_NE(screen, nullptr);
    BindModeBottomButtons(screen);
    harness->Step();
    const CElement* button = harness->Find("btn_bottom_soldier");
    ASSERT_NE(button, nullptr);
    // Taken before the click, while the button's screen is the one in front.
    const knVec2 top = button->GetWorldPosition();
    ASSERT_TRUE(harness->Click("btn_bottom_soldier"));
    auto* tip = dynamic_cast<CSceneTip*>(harness->GetManager()->FindScene(CSceneTip::kName));
    ASSERT_NE(tip, nullptr);
    const CElement* form = tip->GetForm();
    const knVec2 at = form->GetWorldPosition();
    // Positions are upper left corners, so half the width is added on both sides to compare the
    // centres: a tip 260 wide over a button 100 wide starts 80 to its left.
    EXPECT_NEAR(at.x + form->GetWidth() / 2.0f, top.x + button->GetWidth() / 2.0f, 1.0f);
    EXPECT_NEAR(at.y + form->GetHeight(), top.y, 1.0f);
}

TEST_F(ModeBarTest, BottomButtonsOpenTheirScreensOnceTheSecondChapterIsOpen) {
    AddDotEntities();
    BindModeBottomButtons(screen);
    // A stack entry may carry a "+" before the scene's name, so both forms count as opened.
    const auto opened = [this](const std::string& name) {
        for (const std::string& entry : harness->Stack()) {
            if (entry == name || entry == "+" + name) return true;
        }
        return false;
    };
    ASSERT_TRUE(harness->Click("btn_bottom_soldier"));
    EXPECT_FALSE(opened("SceneTroopMain"));
    ASSERT_TRUE(opened(CSceneTip::kName));
    auto* tip = dynamic_cast<CSceneTip*>(harness->GetManager()->FindScene(CSceneTip::kName));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->FindElement("lbl_name")->GetText(),
              PublicMethod::Localise(harness->GetKernel(), "need_pass_chapter"));
    EXPECT_FLOAT_EQ(tip->GetForm()->GetWidth(), 260.0f);
    harness->GetManager()->RemoveScene(CSceneTip::kName);
    harness->Step();

    // The buttons are not bound again, so the second click shows that the chapter is checked at
    // the click and not when binding.
    dots->unlockedChapters.insert(2);
    harness->Wait(1.0f);
    ASSERT_TRUE(harness->Click("btn_bottom_soldier"));
    EXPECT_TRUE(opened("SceneTroopMain")) << testing::PrintToString(harness->Stack());
}

TEST_F(ModeBarStatisticsTest, TheBarsButtonsPostTheScreensTheyOpen) {
    AddDotEntities();
    dots->unlockedChapters.insert(2);
    BindModeSideButtons(screen);
    BindModeBottomButtons(screen);
    using SPost = CRecordingUserActions::SPost;
    struct SCase {
        const char* button;
        // Empty: the button opens its screen without a post.
        const char* posted;
    };
    const SCase cases[] = {
        {"btn_bottom_item", "ScenePack"},
        {"btn_bottom_soldier", "SceneTroopMain"},
        {"btn_achievement", "SceneAchievement"},
        {"btn_fetters", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each button, so the comparison below also proves that a click posts exactly
        // once.
        CRecordingUserActions::Posts().clear();
        harness->Wait(1.0f);
        ASSERT_TRUE(harness->Click(c.button));
        if (*c.posted == '\0') {
            EXPECT_TRUE(CRecordingUserActions::Posts().empty());
        } else {
            EXPECT_EQ(CRecordingUserActions::Posts(), (std::vector<SPost>{{"scene", {2, 0}, c.posted}}));
            // The opened screen is removed so that the next button can be clicked. The fetters
            // case has no name to remove by and is last, so its screen is removed after the loop.
            harness->GetManager()->RemoveScene(c.posted);
            harness->Step();
        }
    }
    // Chapter 2 still shut: the tip opens and nothing is posted.
    harness->GetManager()->RemoveScene("SceneFetters");
    harness->Step();
    // The binding from above still stands; with no chapter open the click must stop before the
    // post.
    dots->unlockedChapters.clear();
    CRecordingUserActions::Posts().clear();
    harness->Wait(1.0f);
    ASSERT_TRUE(harness->Click("btn_bottom_barracks"));
    EXPECT_TRUE(CRecordingUserActions::Posts().empty());
}

namespace {

// The ranking button sends the conquest's two ranking values to the server,
// for the screen to hear the reply; nothing is sent without the entity.
TEST_F(ModeBarTest, TheRankingButtonSyncsTheConquestRanking) {
    BindModeSideButtons(screen);
    CElement* rank = harness->Find("btn_conquest_rank");
    ASSERT_NE(rank, nullptr);
    // The button and its group are both made visible for the click.
    rank->SetVisible(true);
    rank->GetParent()->SetVisible(true);
    harness->Wait(1.0f);
    ASSERT_TRUE(harness->Click("btn_conquest_rank"));
    // Without the dot entity there are no ranking values to send, so the click must pass without a
    // request.
    EXPECT_TRUE(harness->GetNetwork().GetSent().empty());

    AddDotEntities();
    dots->rankingOldValue = 120;
    dots->rankingValue = 250;
    harness->Wait(1.0f);
    ASSERT_TRUE(harness->Click("btn_conquest_rank"));
    const auto& sent = harness->GetNetwork().GetSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 31);
    // The reply goes to the receiver, so it has to be the screen itself.
    EXPECT_EQ(sent[0].receiver, screen);
    EXPECT_FALSE(sent[0].silent);
    PayCenter::SyncRankingArgs args;
    // The body is a serialised message; it is parsed back so that its fields can be compared, the
    // old value 120 apart from the new 250.
    ASSERT_TRUE(args.ParseFromString(sent[0].body));
    EXPECT_EQ(args.domain(), "Conquest");
    EXPECT_EQ(args.oldscore(), 120);
    EXPECT_EQ(args.newscore(), 250);
}

}  // namespace
