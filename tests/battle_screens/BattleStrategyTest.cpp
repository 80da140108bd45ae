/*
 * Drives a running conquest through touches, raised events and direct calls, then reads the
 * outcome back from the HUD's elements, the strategy plans, the conquest log and the recorded
 * sounds. The strategy touch tests share one path: ArmStrategy puts up the view, PointOf finds a
 * screen point, Down, Move and Up send the finger, and Wait or Step lets frame time pass before
 * the checks. That time decides whether two taps pair up and whether a slide has ended, so the
 * waits are part of each test's meaning. Plans, selection and menu live on between the rows of a
 * table, so rows undo what they leave behind. The day button runs on the campaign instead, and the
 * area tip's width formula is tested without a battle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CGuiManager.h"
#include "Game.pb.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle/hud/CBattleHudGroupBar.h"
#include "battle/hud/CBattleHudMapTouches.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudTaskMenu.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle_screens/BattleStrategyFixture.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "builders/TipBuilders.h"
#include "command/BattleDiplomacyCommands.h"
#include "controller/EBattleEvent.h"
#include "controls/CGroupRepeater.h"
#include "dialogs/CSceneTip.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/SBattleRelation.h"
#include "profile/CEntityConquest.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CScrollViewer.h"

namespace {

// Starts a new conquest for each test and adds the lookups the tests share. The lookups hand out
// bare pointers into the live element tree, so a result is good only while the form it came from
// stays open.
class BattleStrategy : public BattleStrategyFixture {
protected:
    // A fatal failure inside StartConquest counts for the whole test, and gtest then skips the
    // test body. That is why the bodies use m_hud, Battle() and Controller() without checking them
    // first.
    void SetUp() override { StartConquest(); }

    // Gives -1 when the root or the list is absent, or when the element is no group repeater, so a
    // missing list cannot pass for an empty one, which gives 0.
    int RowCount(const CElement* root, const char* list) const {
        const auto* rows =
            root != nullptr ? dynamic_cast<const CVGroupRepeater*>(root->FindElement(list)) : nullptr;
        return rows != nullptr ? static_cast<int>(rows->GetItems().size()) : -1;
    }
    // The pointer is the repeater itself, not a copy of its rows. After a refill of the same panel
    // it shows the new rows, but after a tip is closed and opened again it has to be looked up
    // again.
    const CVGroupRepeater* Rows(const CElement* root, const char* list) const {
        return root != nullptr ? dynamic_cast<const CVGroupRepeater*>(root->FindElement(list)) : nullptr;
    }
    // Builds the button's id from the task's short name: "defend" asks for
    // btn_strategy_legion_task_select_defend. An id the form does not have also answers false.
    bool EntryShown(const char* task) const {
        return Visible((std::string("btn_strategy_legion_task_select_") + task).c_str());
    }
    // Uses EXPECT because gtest's fatal asserts need a function that returns void. A null tip is
    // therefore still handed back, and the caller has to stop on it.
    CSceneTip* OpenTip() {
        CSceneTip* tip = PublicMethod::OpenTipScene(Kernel());
        EXPECT_NE(tip, nullptr);
        return tip;
    }
    // Counts how often the file was played since the last ClearSounds; the recorded names carry
    // the "audio/" folder. The cast makes the signed result of std::count comparable with the
    // unsigned literals in the checks.
    size_t Sounds(const std::string& name) const {
        const auto& sounds = m_harness->GetSounds();
        return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), "audio/" + name));
    }
};

// ---- Strategy touches ----

TEST_F(BattleStrategy, ADoubleTapStartsALassoOnlyWithin300MsAnd20Pixels) {
    // Armed before PointOf on purpose: PointOf may scroll the map and step a frame, and it puts
    // the strategic view back afterwards only when m_armed is already set.
    ArmStrategy();
    ASSERT_NE(Strategy(), nullptr);
    float x = 0.0f;
    float y = 0.0f;
    // The point is a screen position, so it holds only as long as the camera stays where it is;
    // the rows below all reuse it.
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    struct SCase {
        int wait;
        float distance;
        bool lasso;
    };
    // The first row is just inside both limits, and each of the others moves one value onto its
    // limit. So both limits are exclusive: 300 ms is already too late and 20 pixels is already too
    // far.
    const SCase cases[] = {{299, 19.0f, true}, {300, 19.0f, false}, {299, 20.0f, false}};
    for (const SCase& c : cases) {
        // The first tap lands beside the legion, the second on it; the menu
        // the first one opens is closed in between.
        Tap(x - c.distance, y);
        m_hud->FindElement("gbox_strategy_legion_task_select")->SetVisible(false);
        m_hud->GetMapTouches().ClearStrategySelection();
        // For 299 this runs 29 frames of 10.4 ms and one of 9.4 ms. The tap clock takes the whole
        // milliseconds of each, 29 * 10 + 9 = 299, and the extra 0.4 keeps float rounding from
        // losing one.
        Wait(c.wait);
        Down(x, y);
        EXPECT_EQ(m_hud->GetMapTouches().IsLassoActive(), c.lasso)
            << c.wait << " ms, " << c.distance << " px";
        // A press that starts no lasso is an ordinary press and selects the legion under it, so
        // exactly one of the two outcomes is expected in each row.
        EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion() == PlayerLegion(), !c.lasso)
            << c.wait << " ms, " << c.distance << " px";
        Up(x, y);
        m_hud->FindElement("gbox_strategy_legion_task_select")->SetVisible(false);
        m_hud->GetMapTouches().ClearStrategySelection();
        // Longer than the 300 ms window, so this row's last touch cannot pair with the next row's
        // first tap.
        Wait(400);
    }
}

TEST_F(BattleStrategy, APinchDropsTheSelectionZoomsTheMapAndLiftingOneOfTwoFingersOpensNoMenu) {
    ArmStrategy();
    float x = 0.0f;
    float y = 0.0f;
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    // The selection has to exist before the second finger comes down, otherwise its loss below
    // would prove nothing.
    Down(x, y);
    ASSERT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), PlayerLegion());
    // The second finger spreads the pinch, or closes it when the camera is
    // already as near as it goes: the map's tool zooms either way.
    const float before = Camera()->GetZoom();
    // Seen from the first finger, the second one starts at (200, 40), about 204 pixels away. With
    // +40 it ends at (240, 80), about 253 away, which is a spread; with -40 it ends at (160, 0),
    // 160 away, which is a pinch inward. The 0.01 margin treats a zoom that is almost at the
    // maximum as being there.
    const float spread = before < Camera()->GetMaxZoom() - 0.01f ? 40.0f : -40.0f;
    Down(x + 200.0f, y + 40.0f);
    Move(x + 200.0f + spread, y + 40.0f + spread);
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), nullptr);
    EXPECT_NE(Camera()->GetZoom(), before);
    // Ties the direction of the zoom to the direction of the fingers, whichever branch was taken:
    // spreading must zoom in and closing must zoom out.
    EXPECT_EQ(Camera()->GetZoom() > before, spread > 0.0f);
    // One finger up while the other stays: no menu, nothing selected.
    Up(x + 200.0f + spread, y + 40.0f + spread);
    EXPECT_FALSE(Visible("gbox_strategy_legion_task_select"));
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), nullptr);
    // The selection is already gone, so the release of the last finger must not bring up the menu
    // either.
    Up(x, y);
    EXPECT_FALSE(Visible("gbox_strategy_legion_task_select"));
}

TEST_F(BattleStrategy, ADragEndingOnTheLegionsOwnAreaOffersDefendPatrolAndClearWhenOrdered) {
    ArmStrategy();
    float x = 0.0f;
    float y = 0.0f;
    CBattleAreaInfo* own = PlayerLegion()->GetArea();
    PointOf(own->GetId(), x, y);
    // Drops whatever was played up to here, so the count of one below belongs to this gesture.
    m_harness->ClearSounds();
    Down(x, y);
    // A move of a few pixels makes this a drag while the finger stays over the legion's own area.
    Move(x + 3.0f, y + 2.0f);
    Up(x + 3.0f, y + 2.0f);
    ASSERT_TRUE(Visible("gbox_strategy_legion_task_select"));
    EXPECT_TRUE(EntryShown("defend"));
    EXPECT_TRUE(EntryShown("patrol"));
    // Neither a target elsewhere, an order nor a group exists at this point, and the entries from
    // here on must stay hidden.
    EXPECT_FALSE(EntryShown("goto"));
    EXPECT_FALSE(EntryShown("clear"));
    EXPECT_FALSE(EntryShown("dismiss"));
    EXPECT_FALSE(EntryShown("leave"));
    EXPECT_FALSE(EntryShown("defeat"));
    // The menu acts on the selection, which stays.
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), PlayerLegion());
    EXPECT_EQ(Sounds("sfx_pop2.wav"), 1u);

    // An order on the plan brings the clear entry.
    Strategy()->OrderDefendArea({-1, PlayerLegion()->GetId()}, own);
    // No entry was tapped, so menu and selection are still up and are put away by hand. The wait
    // after that keeps the next press from counting as the second half of a double tap.
    m_hud->FindElement("gbox_strategy_legion_task_select")->SetVisible(false);
    m_hud->GetMapTouches().ClearStrategySelection();
    Wait(400);
    // A press and release on the same point, without any move, opens the same menu as the short
    // drag did.
    Down(x, y);
    Up(x, y);
    ASSERT_TRUE(Visible("gbox_strategy_legion_task_select"));
    EXPECT_TRUE(EntryShown("clear"));
    EXPECT_FALSE(EntryShown("goto"));
}

// The entries of the task menu, tapped: each gives the plan its order and
// closes the menu with the selection.
TEST_F(BattleStrategy, ATappedTaskEntryGivesItsOrderAndClosesTheMenu) {
    ArmStrategy();
    CBattleAreaInfo* own = PlayerLegion()->GetArea();
    const CGameStrategy::SPlan plan{-1, PlayerLegion()->GetId()};
    struct SCase {
        const char* entry;
        int strategy;  // 0: no order left
    };
    // The rows build on each other: patrol (5) replaces the order that defend (3) left, and clear
    // is offered only while there is an order, so it has to come last.
    const SCase cases[] = {{"defend", 3}, {"patrol", 5}, {"clear", 0}};
    for (const SCase& c : cases) {
        float x = 0.0f;
        float y = 0.0f;
        PointOf(own->GetId(), x, y);
        Down(x, y);
        Move(x + 3.0f, y + 2.0f);
        Up(x + 3.0f, y + 2.0f);
        // A hidden entry ends the test here, because a click on it would say nothing about the
        // order it gives.
        ASSERT_TRUE(EntryShown(c.entry)) << c.entry;
        m_harness->ClearSounds();
        ASSERT_TRUE(Click((std::string("btn_strategy_legion_task_select_") + c.entry).c_str()));
        EXPECT_FALSE(Visible("gbox_strategy_legion_task_select")) << c.entry;
        EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), nullptr) << c.entry;
        EXPECT_EQ(Sounds("sfx_occupy.wav"), 1u) << c.entry;
        const CGameStrategyBase* order = Strategy()->FindOrder(plan);
        // A missing order is read as 0, which lets the clear row share this check with the rows
        // that expect an order.
        EXPECT_EQ(order != nullptr ? order->AIStrategy : 0, c.strategy) << c.entry;
        Wait(400);
    }
}

// Draws two loops in one battle. The first must leave the plans empty, so that the single group
// counted after the second can only come from the second.
TEST_F(BattleStrategy, ALassoFormsAGroupOnlyAroundAnEligibleLegion) {
    ArmStrategy();
    float x = 0.0f;
    float y = 0.0f;
    // A double tap at the start, then a loop through it around the centre.
    const auto drawLoop = [this](float sx, float sy, float cx, float cy) {
        // Tap, 100 ms and a press on the same spot meet both double tap limits, 100 being under
        // 300 ms and 0 under 20 pixels, so the press begins a lasso.
        Tap(sx, sy);
        Wait(100);
        Down(sx, sy);
        ASSERT_TRUE(m_hud->GetMapTouches().IsLassoActive());
        // The circle's radius and starting angle come from the start point, so the finger leaves
        // from where it was pressed. A start 12 pixels to the right of the centre gives radius 12
        // and angle 0, and step 6 of 24, a quarter turn, lies at (cx, cy + 12).
        const float radius = std::hypot(sx - cx, sy - cy);
        const float start = std::atan2(sy - cy, sx - cx);
        // 24 steps of 15 degrees make the full turn of 360, so the last move lands on the start
        // again and closes the loop.
        for (int step = 1; step <= 24; ++step) {
            const float angle = start + static_cast<float>(step) * 6.2831853f / 24.0f;
            Move(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        Up(sx, sy);
        EXPECT_FALSE(m_hud->GetMapTouches().IsLassoActive());
        Wait(400);
    };
    float emptyX = 0.0f;
    float emptyY = 0.0f;
    float enemyX = 0.0f;
    float enemyY = 0.0f;
    // The three points are used together, so they have to be on screen at one and the same camera
    // position: a scroll made for a later point would shift the earlier ones.
    PointOf(102, emptyX, emptyY);
    PointOf(202, enemyX, enemyY);
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    // Around the enemy's seat only: nothing enclosed, no group.
    drawLoop(enemyX + 12.0f, enemyY, enemyX, enemyY);
    // The loop was drawn and ended like a valid one, yet no empty group may be left in the plans,
    // and the legion keeps a negative group id, meaning no group.
    EXPECT_TRUE(Strategy()->GetPlans().GetGroups().empty());
    EXPECT_LT(PlayerLegion()->GetGroupId(), 0);
    // Around the legion, starting on the free area beside it: a group of the one legion.
    drawLoop(emptyX, emptyY, (x + emptyX) / 2.0f, (y + emptyY) / 2.0f);
    // This loop's centre lies midway between the two points, so it runs from the free area over
    // the legion's point at step 12 and back again.
    ASSERT_EQ(Strategy()->GetPlans().GetGroups().size(), 1u);
    EXPECT_GE(PlayerLegion()->GetGroupId(), 0);
}

TEST_F(BattleStrategy, ABadgeDraggedOntoAPlayerLegionMovesItIntoTheGroup) {
    ArmStrategy();
    float x = 0.0f;
    float y = 0.0f;
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    // The press on the group bar's add button, then the drag onto the legion.
    float barX = 0.0f;
    float barY = 0.0f;
    // The drag is begun by a direct call below, so the press needs nothing but a finger that is
    // down somewhere off the legion; the point of area 202 will do.
    PointOf(202, barX, barY);
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    Down(barX, barY);
    // Called while the finger is down, because the move and the release that follow are what carry
    // the badge to the legion.
    m_hud->GetMapTouches().BeginGroupAddDrag(3);
    ASSERT_EQ(m_hud->GetMapTouches().GetAddMovingGroupId(), 3);
    ASSERT_TRUE(Visible("gbox_strategy_legion_add_moving"));
    Move(x, y);
    Up(x, y);
    EXPECT_EQ(PlayerLegion()->GetGroupId(), 3);
    // -1 means that no badge is being dragged; the release has to reset it, or a later touch would
    // still count as part of this drag.
    EXPECT_EQ(m_hud->GetMapTouches().GetAddMovingGroupId(), -1);
    EXPECT_FALSE(Visible("gbox_strategy_legion_add_moving"));
    const auto* groups = dynamic_cast<const CLabel*>(m_hud->FindElement("lbl_idle_group_count"));
    ASSERT_NE(groups, nullptr);
    // The label shows the number of groups, not an id: the legion went into group 3, and that is
    // one group.
    EXPECT_EQ(groups->GetStringValue(), "1");
}

TEST_F(BattleStrategy, ABadgeDragWithoutItsBadgeInTheFormIsSkipped) {
    ArmStrategy();
    CElement* badge = m_hud->FindElement("gbox_strategy_legion_add_moving");
    ASSERT_NE(badge, nullptr);
    // Takes the badge out of the form, so a lookup by its name finds nothing from here on. The
    // local pointer must not be used after this call.
    badge->GetParent()->DeleteChild(badge);
    float x = 0.0f;
    float y = 0.0f;
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    float barX = 0.0f;
    float barY = 0.0f;
    PointOf(202, barX, barY);
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    Down(barX, barY);
    m_hud->GetMapTouches().BeginGroupAddDrag(2);
    // The drag refuses to start without its badge, so the move and the release below belong to no
    // drag and the legion stays out of group 2.
    EXPECT_EQ(m_hud->GetMapTouches().GetAddMovingGroupId(), -1);
    Move(x, y);
    Up(x, y);
    EXPECT_LT(PlayerLegion()->GetGroupId(), 0);
}

TEST_F(BattleStrategy, TouchesOutsideTheFactionPageOnlyReachTheMap) {
    // Page 2 is open instead of the faction page, which is page 1; everything else matches the
    // setup of the other touch tests.
    ArmStrategy(2);
    float x = 0.0f;
    float y = 0.0f;
    PointOf(PlayerLegion()->GetArea()->GetId(), x, y);
    // Tap and press follow each other at once on the same spot, which on the faction page would
    // start a lasso. Here they must start none and select nothing.
    Tap(x, y);
    Down(x, y);
    EXPECT_FALSE(m_hud->GetMapTouches().IsLassoActive());
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), nullptr);
    Up(x, y);
    EXPECT_FALSE(Visible("gbox_strategy_legion_task_select"));
}

TEST_F(BattleStrategy, SelectingAGroupMarksItsBadgeAndTheGroupTaskMenuOffersDismissAlone) {
    ArmStrategy();
    CElement* badge = m_hud->FindElement("btn_idle_group");
    ASSERT_NE(badge, nullptr);
    // The bar has to know which element stands for group 0 before the group is selected, since the
    // selection is shown on that element. Any element of the form can play the badge, here the
    // idle group button.
    m_hud->GetGroupBar().SetGroupBadge(0, badge);
    m_hud->GetMapTouches().SelectStrategyGroup(0);
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedGroupId(), 0);
    EXPECT_TRUE(Visible("img_strategy_legion_group_sel"));
    // The selected badge is dimmed to 0.7; clearing the selection below has to bring it back to 1.
    EXPECT_FLOAT_EQ(badge->GetAlpha(), 0.7f);
    // The menu is opened for the group that is selected at this moment, so the selection has to
    // come first.
    m_hud->GetTaskMenu().OpenForGroup();
    EXPECT_TRUE(Visible("gbox_strategy_legion_task_select"));
    EXPECT_TRUE(EntryShown("dismiss"));
    // Covers the other seven entries by name, so that an entry left visible from a legion's menu
    // would be noticed.
    for (const char* task : {"defeat", "occupy", "defend", "patrol", "goto", "clear", "leave"})
        EXPECT_FALSE(EntryShown(task)) << task;
    m_hud->GetMapTouches().ClearStrategySelection();
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedGroupId(), -1);
    EXPECT_FLOAT_EQ(badge->GetAlpha(), 1.0f);
    EXPECT_FALSE(Visible("img_strategy_legion_group_sel"));
}

// ---- Tips ----

TEST_F(BattleStrategy, AMissionTipIsItsTextHeightPlus40And45AReward) {
    struct SCase {
        int coin;
        int food;
        float extra;
    };
    // An amount of 0 brings no reward row. The text alone adds 40, one reward makes 40 + 45 = 85,
    // and two make 40 + 2 * 45 = 130.
    for (const SCase& c : {SCase{0, 0, 40.0f}, SCase{30, 0, 85.0f}, SCase{30, 20, 130.0f}}) {
        Game::ProtoBuf::BattleGoalArgs args;
        // Gives every row its own id: 90, 120 and 140.
        args.set_id(90 + c.coin + c.food);
        args.set_category(CBattleGoalInfo::kCategoryMission);
        args.set_condition(110);
        args.set_parameterx(1);
        args.set_rewardcoin(c.coin);
        args.set_rewardfood(c.food);
        // The mission belongs to this loop pass, and the tip gets a bare pointer to it. The tip is
        // closed before the pass ends, so the mission outlives it.
        auto mission = std::make_unique<CBattleGoalInfo>(*Battle(), static_cast<int>(args.id()));
        mission->LoadFromArgs(args);
        CSceneTip* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        CBattleHudTips::ShowMissionTip(tip, mission.get(), m_hud->FindElement("btn_pause"));
        ASSERT_NE(tip->GetForm(), nullptr);
        const auto* rows = Rows(tip->GetForm(), "rpt_mission");
        ASSERT_NE(rows, nullptr);
        ASSERT_FALSE(rows->GetItems().empty());
        const auto* text =
            dynamic_cast<const CLabel*>(rows->GetItems().front()->FindElement("lbl_mission_str"));
        ASSERT_NE(text, nullptr);
        // Without this a text that was never measured, with height 0, could still satisfy the sum
        // below.
        EXPECT_GT(text->GetTextHeight(), 0.0f);
        EXPECT_FLOAT_EQ(tip->GetForm()->GetHeight(), text->GetTextHeight() + c.extra)
            << c.coin << "/" << c.food;
        m_harness->GetManager()->CloseScene(CSceneTip::kName);
        m_harness->Step();
    }
}

TEST_F(BattleStrategy, TheGroupAndGoalTipsAreAsHighAsTheirRows) {
    // Two groups of missions, the second with two rewards.
    std::vector<std::unique_ptr<CBattleGoalInfo>> owned;
    // The tip takes bare pointers, while the vector above owns the missions and keeps them alive
    // until the test ends.
    std::vector<CBattleGoalInfo*> missions;
    for (int i = 0; i < 3; ++i) {
        Game::ProtoBuf::BattleGoalArgs args;
        args.set_id(70 + i);
        args.set_category(CBattleGoalInfo::kCategoryMission);
        // Mission 70 stands alone in group 1; missions 71 and 72 share group 2, and 72 carries
        // both rewards.
        args.set_group(i == 0 ? 1 : 2);
        args.set_condition(110);
        args.set_parameterx(1);
        if (i == 2) {
            args.set_rewardcoin(10);
            args.set_rewardfeat(3);
        }
        owned.push_back(std::make_unique<CBattleGoalInfo>(*Battle(), 70 + i));
        owned.back()->LoadFromArgs(args);
        missions.push_back(owned.back().get());
    }
    CSceneTip* tip = OpenTip();
    ASSERT_NE(tip, nullptr);
    // Eleven rows are expected. Group 1 has title, line and spacer plus one mission, 3 + 1 = 4.
    // Group 2 has the same three plus two missions and two rewards, 3 + 2 + 2 = 7.
    CBattleHudTips::ShowMissionGroupTip(tip, missions, m_hud->FindElement("btn_pause"));
    const auto* rows = Rows(tip->GetForm(), "rpt_mission");
    ASSERT_NE(rows, nullptr);
    // Per group a title, a line, its missions, their rewards and a spacer.
    EXPECT_EQ(rows->GetItems().size(), (3u + 1u) + (3u + 2u + 2u));
    float sum = 0.0f;
    for (const CGroupRepeaterItem* row : rows->GetItems()) sum += row->GetHeight();
    // This form is exactly as high as its rows, without the extra 20 that the area tip adds to its
    // own.
    EXPECT_FLOAT_EQ(tip->GetForm()->GetHeight(), sum);
    m_harness->GetManager()->CloseScene(CSceneTip::kName);
    m_harness->Step();

    tip = OpenTip();
    CBattleHudTips::ShowCampaignGoalTip(tip, Battle(), m_hud->FindElement("btn_pause"));
    CElement* form = tip->GetForm();
    ASSERT_NE(form, nullptr);
    // Fills the lists of the open form once more, because the call returns their total height,
    // which is the part of the form's height that cannot be read from a single element.
    const float lists =
        PublicMethod::FillGoalLists(Kernel(), form, form->FindElement("group_condition_campaign"), Battle());
    // The demo has no branch goal: its line stays hidden; its failure goal shows the
    // other, which the height counts.
    EXPECT_FALSE(form->FindElement("gbox_line_1")->IsVisible());
    EXPECT_TRUE(form->FindElement("gbox_line_2")->IsVisible());
    // The top margin is counted twice in the expected height, once above the lists and once below
    // them.
    const float padding = form->FindElement("group_condition_campaign")->GetMargin().top;
    EXPECT_FLOAT_EQ(form->GetHeight(),
                    lists + form->FindElement("gbox_line_2")->GetHeight() + 2.0f * padding);
}

TEST(BattleHudTips, AnAreaTipTallerThanTheScreenWidensByItsOverflow) {
    // The overflow is the tip's height plus 20 minus the screen's height, here 1000 + 20 - 640 =
    // 380. English widens by 380 * 2.7 / 1000 + 1 = 2.026, while "cn" and "tw" use 2.2 and get
    // 1.836. At a height of 620 the sum is exactly 640, so nothing overflows and the factor is 1.
    EXPECT_FLOAT_EQ(CBattleHudTips::AreaTipWidthFactor(1000.0f, 640.0f, "en"),
                    (1000.0f + 20.0f - 640.0f) * 2.7f / 1000.0f + 1.0f);
    EXPECT_FLOAT_EQ(CBattleHudTips::AreaTipWidthFactor(1000.0f, 640.0f, "cn"),
                    (1000.0f + 20.0f - 640.0f) * 2.2f / 1000.0f + 1.0f);
    EXPECT_FLOAT_EQ(CBattleHudTips::AreaTipWidthFactor(1000.0f, 640.0f, "tw"),
                    (1000.0f + 20.0f - 640.0f) * 2.2f / 1000.0f + 1.0f);
    // Fitting tips keep their width.
    EXPECT_FLOAT_EQ(CBattleHudTips::AreaTipWidthFactor(620.0f, 640.0f, "en"), 1.0f);
}

TEST_F(BattleStrategy, AnAreaTipOfManyRowsWidensAndKeepsItsRowsInsideTheScreen) {
    const CElement* anchor = m_hud->FindElement("btn_pause");
    CSceneTip* tip = OpenTip();
    ASSERT_NE(tip, nullptr);
    // A tip with a title and no other rows gives the width before any widening. It is copied into
    // a float because the form goes away with the scene.
    CBattleHudTips::ShowAreaTip(tip, {"main_goal_title"}, {}, {}, {}, anchor);
    ASSERT_NE(tip->GetForm(), nullptr);
    const float plainWidth = tip->GetForm()->GetWidth();
    m_harness->GetManager()->CloseScene(CSceneTip::kName);
    m_harness->Step();
    // Forty wrapping lines make the tip far taller than the screen, which is what sets off the
    // widening.
    const std::vector<std::string> many(40,
                                        "A buff that is described at some length, so that its line wraps");
    tip = OpenTip();
    CBattleHudTips::ShowAreaTip(tip, {"main_goal_title"}, many, {"fetter one"}, {"state one"}, anchor);
    CElement* form = tip->GetForm();
    // The two checks put 300 between the plain and the widened form, so a tip that did not widen
    // fails the second one.
    EXPECT_LT(plainWidth, 300.0f);
    EXPECT_GT(form->GetWidth(), 300.0f);
    // Title, 40 buffs, two headers and their rows, each laid out at the new width.
    const auto* rows = Rows(form, "rpt_buff_info");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItems().size(), 1u + 40u + 2u + 2u);
    const CElement* title = rows->GetItems().front()->FindElement("lbl_title_info");
    EXPECT_FLOAT_EQ(title->GetWidth(), form->GetWidth() - 40.0f);
    const CElement* buff = rows->GetItems()[1]->FindElement("lbl_buff_info");
    EXPECT_FLOAT_EQ(buff->GetWidth(), form->GetWidth() - 80.0f);
    // Starts at 20, the same margin that the width formula adds to the tip's height.
    float sum = 20.0f;
    for (const CGroupRepeaterItem* row : rows->GetItems()) sum += row->GetHeight();
    EXPECT_FLOAT_EQ(form->GetHeight(), sum);
}

TEST_F(BattleStrategy, TheTimeAndWeatherTipAddsAWeatherRowOnlyForKnownWeathers) {
    struct SCase {
        int time;
        int weather;
        int rows;
    };
    // One row is there in all four cases. Times 0 and 1 add a row and time 5 does not; weathers 0
    // and 1 add one and weather 3 does not. So {1, 3} gives 1 + 1 = 2 and {5, 3} gives just 1.
    for (const SCase& c : {SCase{1, 1, 3}, SCase{0, 0, 3}, SCase{1, 3, 2}, SCase{5, 3, 1}}) {
        CSceneTip* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        // The last argument is the width asked for, which the form has to take over unchanged, as
        // checked below.
        CBattleHudTips::ShowTimeWeatherTip(tip, m_hud->FindElement("btn_day"), c.time, c.weather, 300.0f);
        EXPECT_EQ(RowCount(tip->GetForm(), "rpt_desc"), c.rows) << c.time << "/" << c.weather;
        EXPECT_FLOAT_EQ(tip->GetForm()->GetWidth(), 300.0f);
        m_harness->GetManager()->CloseScene(CSceneTip::kName);
        m_harness->Step();
    }
}

// The day button of the demo campaign: the time and weather tip once either
// is set, else the name tip of both, moved to the top.
class BattleHudDay : public BattleHudFixture {
protected:
    // Uses the HUD fixture's own start instead of StartConquest, so no strategy page is armed in
    // this test.
    void SetUp() override { Start(); }
};

TEST_F(BattleHudDay, TheDayButtonOpensTheWeatherTipOrTheNameTipOfADayWithoutWeather) {
    struct SCase {
        int time;
        int weather;
        const char* form;
    };
    // A nonzero value on either side is enough for the weather tip; only the row with both at 0
    // falls back to the name tip.
    for (const SCase& c : {SCase{0, 2, "form_tip5"}, SCase{1, 0, "form_tip5"}, SCase{0, 0, "form_tip1"}}) {
        Battle()->SetTime(c.time);
        Battle()->SetWeather(c.weather);
        ASSERT_TRUE(m_harness->Click("btn_day"));
        const auto* tip = dynamic_cast<CSceneTip*>(m_harness->Top());
        ASSERT_NE(tip, nullptr) << c.time << "/" << c.weather;
        ASSERT_NE(tip->GetForm(), nullptr);
        EXPECT_EQ(tip->GetForm()->GetId(), c.form) << c.time << "/" << c.weather;
        // Each form has its own mark of being laid out for this button: the weather tip is 260
        // wide, the name tip sits at y = 60.
        if (std::string(c.form) == "form_tip5") {
            EXPECT_FLOAT_EQ(tip->GetForm()->GetWidth(), 260.0f);
        } else {
            EXPECT_FLOAT_EQ(tip->GetForm()->GetY(), 60.0f);
        }
        m_harness->GetManager()->CloseScene(CSceneTip::kName);
        // The harness's click is used directly here, without the pause that the strategy fixture's
        // Click adds. A clicked button holds the touches for a moment, so the next row has to wait
        // for it.
        m_harness->Wait(0.2f);
    }
}

// A war declared by the acting faction writes log item 20 into the current
// conquest log; the controller's event brings it to the banner, which shows
// only for a computer's move.
TEST_F(BattleStrategy, TheLogBannerShowsForAComputersDeclaredWarAndNotForThePlayers) {
    // The kernel takes ownership of the entity; the test keeps the returned pointer to look into
    // the log.
    auto* conquest = dynamic_cast<CEntityConquest*>(
        Kernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
    ASSERT_NE(conquest, nullptr);
    CEntityConquest::TLog log;
    // The log is filed under the battle's own stage and then made the current one by that id. Both
    // calls are needed: without a current log, no item is written.
    log.set_id(Battle()->GetRefStageId());
    conquest->SetLog(log);
    conquest->SetCurrentLogId(log.id());
    CElement* banner = m_hud->FindElement("gbox_log_tip");
    ASSERT_NE(banner, nullptr);
    CBattleFactionInfo* player = Battle()->GetCurrentFaction();
    CBattleFactionInfo* computer = Battle()->GetFaction(2);
    ASSERT_TRUE(player != nullptr && player->IsPlayer());
    const auto declareWar = [this](CBattleFactionInfo* target) {
        SBattleRelation* relation = Battle()->GetRelation(1, 2);
        ASSERT_NE(relation, nullptr);
        // Each declaration sets the agreement back to 0, so it is put to 1 before every run;
        // otherwise the check after the second command would pass without the command doing
        // anything.
        relation->Agreement = 1;
        std::unique_ptr<IBattleCommand> command =
            std::make_unique<CBattleDeclareWarCommand>(*Controller(), target);
        // The command runs to its end inside this call, so relation and log can be read right
        // after it.
        ASSERT_TRUE(Controller()->RunCommandNow(command));
        EXPECT_EQ(relation->Agreement, 0);
    };

    m_harness->ClearSounds();
    declareWar(computer);
    ASSERT_EQ(conquest->GetCurrentLog()->items_size(), 1);
    const auto& item = conquest->GetCurrentLog()->items(0);
    EXPECT_EQ(item.behaviortype(), 20);
    EXPECT_EQ(item.round(), Battle()->GetCurrentRound());
    // The arguments hold the two factions' ids, the one that declares first and its target second.
    EXPECT_EQ(std::vector<int>(item.behaviorargs().begin(), item.behaviorargs().end()),
              (std::vector<int>{1, 2}));
    // Gives the banner a frame to appear in, so that its absence below means something.
    m_harness->Step();
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(Sounds("sfx_pop2.wav"), 0u);
    // The panel closed: the switch gets its dot either way.
    EXPECT_TRUE(Visible("img_switch_report_dot"));

    // The computer's turn, as the turn order hands it over.
    player->SetOnTurn(false);
    computer->SetOnTurn(true);
    Battle()->SetCurrentFaction(computer);
    declareWar(player);
    EXPECT_EQ(conquest->GetCurrentLog()->items_size(), 2);
    m_harness->Step(0.1f);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(Sounds("sfx_pop2.wav"), 1u);
    // 0.1 + 3.0 = 3.1 seconds have passed after this frame, just short of the 3.25 at which the
    // banner goes, so the loop below has about 0.15 seconds left to wait for.
    m_harness->Step(3.0f);
    EXPECT_TRUE(banner->IsVisible());
    // Gone a quarter and three seconds after it came, give or take a frame's step.
    EXPECT_TRUE(m_harness->StepUntil([banner] { return !banner->IsVisible(); }, 20));
    // Hands the turn back in the same three places, so the battle is closed in a consistent state.
    computer->SetOnTurn(false);
    player->SetOnTurn(true);
    Battle()->SetCurrentFaction(player);
}

// Without an unfinished current log nothing is written and no banner comes.
TEST_F(BattleStrategy, ALogItemWithoutACurrentConquestLogRaisesNoBanner) {
    auto* conquest = dynamic_cast<CEntityConquest*>(
        Kernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
    ASSERT_NE(conquest, nullptr);
    CElement* banner = m_hud->FindElement("gbox_log_tip");
    ASSERT_NE(banner, nullptr);
    // The entity is there but holds no log yet, and the call reports that nothing was written.
    EXPECT_FALSE(Controller()->AddConquestLogItem(1, 2));
    CEntityConquest::TLog finished;
    finished.set_id(3);
    // A finished log stays closed even when it is the current one; the item count of 0 below
    // confirms that nothing slipped in.
    finished.set_finished(true);
    conquest->SetLog(finished);
    conquest->SetCurrentLogId(3);
    EXPECT_FALSE(Controller()->AddConquestLogItem(1, 2));
    EXPECT_EQ(conquest->GetCurrentLog()->items_size(), 0);
    m_harness->Step(0.1f);
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_FALSE(Visible("img_switch_report_dot"));
}

// ---- Report panel ----

TEST_F(BattleStrategy, TheReportIgnoresASecondToggleWhileItSlides) {
    ASSERT_TRUE(Visible("gbox_report_border"));
    m_hud->GetReport().SetShown(true);
    EXPECT_TRUE(m_hud->GetReport().IsMoving());
    // This call comes while the panel is moving and is dropped, not queued: after the slide the
    // panel is still open. IsShown already answers true while the slide in is running.
    m_hud->GetReport().SetShown(false);
    EXPECT_TRUE(m_hud->GetReport().IsShown());
    // Ten frames of 0.02 make 0.2 seconds, which is enough for the slide to finish.
    for (int i = 0; i < 10; ++i) m_harness->Step(0.02f);
    EXPECT_FALSE(m_hud->GetReport().IsMoving());
    EXPECT_TRUE(m_hud->GetReport().IsShown());
    CElement* panel = m_hud->FindElement("gbox_report");
    const CElement* border = m_hud->FindElement("gbox_report_border");
    // Open, the panel's right edge meets that of its border. Closed, its x equals the border's
    // width, which puts it just outside on the right.
    EXPECT_FLOAT_EQ(panel->GetX(), border->GetWidth() - panel->GetWidth());
    EXPECT_TRUE(Visible("rpt_report_tab"));
    m_hud->GetReport().SetShown(false);
    for (int i = 0; i < 10; ++i) m_harness->Step(0.02f);
    EXPECT_FALSE(m_hud->GetReport().IsShown());
    EXPECT_FLOAT_EQ(panel->GetX(), border->GetWidth());
}

// The report switch slides the panel in and out and reads its dot; a tab
// shows its own list, and the log's dot goes once the log's tab is open.
TEST_F(BattleStrategy, TheReportSwitchAndTabsAnswerTaps) {
    m_hud->FindElement("img_switch_report_dot")->SetVisible(true);
    // Click waits 200 ms after the tap, so the slide is over by the time IsMoving is checked.
    ASSERT_TRUE(Click("btn_switch_report_visible"));
    EXPECT_TRUE(m_hud->GetReport().IsShown());
    EXPECT_FALSE(m_hud->GetReport().IsMoving());
    EXPECT_FALSE(Visible("img_switch_report_dot"));
    EXPECT_TRUE(Visible("gbox_battle_report"));

    // Lit only after the panel has opened on the log, so it is the later tap on the log's tab that
    // has to put it out, not the opening.
    m_hud->FindElement("img_report_tab_dot_0")->SetVisible(true);
    struct SCase {
        int tab;
        const char* list;
        bool logDot;
    };
    // The log's tab comes last: the dot has to survive the visits to the other two tabs and go at
    // the third.
    for (const SCase& c : {SCase{2, "gbox_diplomacy_report", true}, SCase{1, "gbox_city_report", true},
                           SCase{0, "gbox_battle_report", false}}) {
        ASSERT_TRUE(TapReportTab(c.tab));
        EXPECT_EQ(m_hud->GetReport().GetTab(), c.tab);
        // Checks all three lists after every tap, so exactly one may be visible at a time.
        for (const char* list : {"gbox_diplomacy_report", "gbox_city_report", "gbox_battle_report"})
            EXPECT_EQ(Visible(list), std::string(list) == c.list) << c.tab << " " << list;
        EXPECT_EQ(Visible("img_report_tab_dot_0"), c.logDot) << c.tab;
    }

    ASSERT_TRUE(Click("btn_switch_report_visible"));
    EXPECT_FALSE(m_hud->GetReport().IsShown());
    const CElement* panel = m_hud->FindElement("gbox_report");
    EXPECT_FLOAT_EQ(panel->GetX(), m_hud->FindElement("gbox_report_border")->GetWidth());
}

TEST_F(BattleStrategy, TheComputersCityReportListsEachFactionsCapitalFirst) {
    // The computer holds two cities: its capital and a higher walled key city.
    CBattleAreaInfo* taken = Battle()->GetArea(101);
    taken->SetFactionId(2);
    // Area 101 has the lower id and the higher wall, so a list that starts with 202 shows that
    // being the capital counts before either.
    InstallFacility(101, 612);
    InstallFacility(202, 610);
    // The tab has to be set first, because ShowCityReportFor takes from it whose cities to list:
    // tab 0 the computer's, tab 1 the player's.
    m_hud->GetReport().SetTab(0);
    m_hud->GetReport().ShowCityReportFor(Battle());
    const auto* rows = Rows(m_hud->FindElement("gbox_report"), "rpt_city_infos");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItems().size(), 2u);
    EXPECT_EQ(rows->GetItems()[0]->FindElement("btn_report_city")->GetTag(), 202);
    EXPECT_EQ(rows->GetItems()[1]->FindElement("btn_report_city")->GetTag(), 101);
    // The player's tab holds none of them.
    m_hud->GetReport().SetTab(1);
    m_hud->GetReport().ShowCityReportFor(Battle());
    EXPECT_TRUE(rows->GetItems().empty());
}

// In game mode 4 the report opened by its switch lists the enemies' cities,
// capital first; a row's tap selects its city, the player's tab has none.
TEST_F(BattleStrategy, InModeFourTheOpenedReportListsTheEnemiesCitiesAndARowTapSelectsOne) {
    Battle()->GetArea(101)->SetFactionId(2);
    InstallFacility(101, 612);
    InstallFacility(202, 610);
    // Set before the panel opens, since the mode decides that the city list takes the place of the
    // log on the opened panel.
    Battle()->SetGameMode(4);
    ASSERT_TRUE(Click("btn_switch_report_visible"));
    ASSERT_TRUE(m_hud->GetReport().IsShown());
    EXPECT_TRUE(Visible("gbox_city_report"));
    EXPECT_FALSE(Visible("gbox_battle_report"));
    const auto* rows = Rows(m_hud->FindElement("gbox_report"), "rpt_city_infos");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItems().size(), 2u);
    // Points into a row of the list, so it may be used only until the list is filled again by the
    // tab change further down.
    const CElement* capital = rows->GetItems()[0]->FindElement("btn_report_city");
    EXPECT_EQ(capital->GetTag(), 202);
    EXPECT_EQ(rows->GetItems()[1]->FindElement("btn_report_city")->GetTag(), 101);

    // Zoomed in to the normal view: the strategic view's outer affairs would
    // keep the choice until they close, and a rogue battle drops it there.
    Camera()->SetZoom(Camera()->GetMaxZoom(), true);
    // Two frames let the map notice the new zoom. The view is not armed in this test, so Wait does
    // not put the strategic view back.
    Wait(20);
    ASSERT_NE(m_hud->GetMap()->SetTool(1000), nullptr);
    const SGuiRect& bounds = capital->GetScreenBounds();
    Tap(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
    Wait(200);
    EXPECT_EQ(m_hud->GetMap()->GetSelectedArea(), Battle()->GetArea(202));

    ASSERT_TRUE(TapReportTab(1));
    EXPECT_TRUE(rows->GetItems().empty());
    // Back to the mode the conquest was started in.
    Battle()->SetGameMode(1);
}

TEST_F(BattleStrategy, DiplomacyRowsShowTheDominanceGradeOutsideDomainOne) {
    m_hud->GetReport().SetTab(2);
    for (int domain : {0, 1}) {
        // The rows are built by the refresh, so a new domain shows only after it. In domain 0 the
        // name carries a grade in brackets, in domain 1 the plain name is left.
        Battle()->SetDomain(domain);
        m_hud->GetReport().RefreshDiplomacyReport();
        const auto* rows = Rows(m_hud->FindElement("gbox_report"), "rpt_diplomacy_infos");
        ASSERT_NE(rows, nullptr);
        // There is one row because the player faces a single other faction, and the row's button
        // carries that faction's id, 2. The value stays at -20 in both domains.
        ASSERT_EQ(rows->GetItems().size(), 1u);
        EXPECT_EQ(rows->GetItems()[0]->FindElement("btn_report_diplomacy")->GetTag(), 2);
        const auto* name = dynamic_cast<const CLabel*>(rows->GetItems()[0]->FindElement("lbl_country_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetStringValue().find('(') != std::string::npos, domain != 1)
            << name->GetStringValue();
        const auto* value =
            dynamic_cast<const CLabel*>(rows->GetItems()[0]->FindElement("lbl_report_diplomacy_value"));
        EXPECT_EQ(value->GetStringValue(), "-20");
    }
}

// The log opens on its newest line, and a line that comes while it is open
// brings the list to it again.
TEST_F(BattleStrategy, TheConquestLogShowsItsNewestLineWhenOpenedAndWhenALineComes) {
    ASSERT_NE(Kernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()), nullptr);
    auto* conquest = dynamic_cast<CEntityConquest*>(Kernel()->GetEntity(CEntityConquest::kName));
    ASSERT_NE(conquest, nullptr);
    Game::ProtoBuf::ConquestLogArgs log;
    log.set_id(Battle()->GetRefStageId());
    log.set_conquestid(Battle()->GetRefStageId());
    // Forty lines are meant to be more than the viewer can show at once; the check on hiddenPart
    // below makes sure of it.
    for (int i = 0; i < 40; ++i) {
        auto* item = log.add_items();
        item->set_round(i + 1);
        item->set_behaviortype(0);
    }
    conquest->SetLog(log);
    auto* scroll = dynamic_cast<CScrollViewer*>(m_hud->FindElement("sclv_content_items"));
    ASSERT_NE(scroll, nullptr);
    // The height of all rows minus that of the viewer is the offset at which the last row is fully
    // in view. Rows of 1200 in a viewer of 400 would give 800. It is worked out on each call, so
    // it also fits after more rows have come.
    const auto hiddenPart = [this, scroll] {
        const auto* rows = Rows(m_hud->FindElement("gbox_battle_report"), "rpt_content_items");
        float height = 0.0f;
        for (const CGroupRepeaterItem* row : rows->GetItems()) height += row->GetHeight();
        return height - scroll->GetHeight();
    };
    m_hud->GetReport().SetTab(0);
    m_hud->GetReport().SetShown(true);
    EXPECT_EQ(RowCount(m_hud->FindElement("gbox_battle_report"), "rpt_content_items"), 40);
    // If everything fitted, an offset of 0 would pass for the end of the list.
    ASSERT_GT(hiddenPart(), 0.0f);
    // The offset is compared by its size, so the check does not depend on which sign scrolling
    // down has, and one unit is allowed for rounding.
    EXPECT_NEAR(std::fabs(scroll->GetScrollOffset().y), hiddenPart(), 1.0f);
    for (int i = 0; i < 10; ++i) m_harness->Step(0.02f);

    // Five more lines while the panel is open on the log.
    Game::ProtoBuf::ConquestLogArgs longer = log;
    for (int i = 0; i < 5; ++i) longer.add_items()->set_round(41 + i);
    // The log is replaced before the report is told, because the list is filled from the log. One
    // call for the last item, index 44 of 45, brings in all five new lines.
    conquest->SetLog(longer);
    m_hud->GetReport().OnConquestLogItem(longer.items(44));
    EXPECT_EQ(RowCount(m_hud->FindElement("gbox_battle_report"), "rpt_content_items"), 45);
    EXPECT_NEAR(std::fabs(scroll->GetScrollOffset().y), hiddenPart(), 1.0f);
    // The new lines came while the log was on view, so there is nothing unread to mark.
    EXPECT_FALSE(Visible("img_report_tab_dot_0"));
}

// ---- Faction selection ----

TEST_F(BattleStrategy, TheChosenFactionShowsItsStarsAndItsMastersFlag) {
    CBattleFactionInfo* first = Battle()->GetFaction(1);
    CBattleFactionInfo* second = Battle()->GetFaction(2);
    // One star: one full and two empty; none: no row.
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, first);
    const CElement* info = m_hud->FindElement("gbox_select_faction_info");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsVisible());
    const CVGroupRepeater* stars =
        dynamic_cast<const CVGroupRepeater*>(info->FindElement("rpt_select_faction_stars"));
    ASSERT_NE(stars, nullptr);
    ASSERT_EQ(stars->GetItems().size(), 3u);
    const char* expected[] = {"ui_ico_star_2.png", "ui_ico_star_3.png", "ui_ico_star_3.png"};
    for (size_t i = 0; i < 3; ++i) {
        const auto* star = dynamic_cast<const CImage*>(stars->GetItems()[i]->FindElement("img_star"));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->GetSourceName(), expected[i]) << i;
    }
    const CElement* countries = info->FindElement("gbox_master_or_slave_countrys");
    ASSERT_NE(countries, nullptr);
    // The first faction has neither master nor vassal yet, so there is no relation to name.
    EXPECT_FALSE(countries->FindElement("btn_diplomacy_type")->IsVisible());
    // Without challenge or flags.
    const SGuiEdges plain = info->FindElement("gbox_select_faction_desc")->GetMargin();
    EXPECT_FLOAT_EQ(plain.bottom, 108.0f);

    // The first faction as the second's vassal: one flag, its master's, type 11.
    first->SetGroupId(2);
    // The panel is filled when the event arrives, so the same faction has to be announced again to
    // show its changed relation.
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, first);
    const auto* flags = dynamic_cast<const CVGroupRepeater*>(countries->FindElement("rpt_flags"));
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->GetItems().size(), 1u);
    // A flag's tag is the country's id, which is not the same thing as the faction's id.
    EXPECT_EQ(flags->GetItems()[0]->FindElement("btn_flag")->GetTag(), second->GetCountryId());
    EXPECT_EQ(countries->FindElement("btn_diplomacy_type")->GetTag(), 11);

    // The master: no stars, its vassal's flag, type 12 and the challenge layout.
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, second);
    EXPECT_TRUE(stars->GetItems().empty());
    ASSERT_EQ(flags->GetItems().size(), 1u);
    EXPECT_EQ(countries->FindElement("btn_diplomacy_type")->GetTag(), 12);
    EXPECT_TRUE(info->FindElement("btn_chall_conquest_ok")->IsVisible());
    // The single line of flags pushes the blocks above it up by its own height: the description
    // gets that height plus 170 and the flag block that height plus 130.
    const float line = flags->GetItems()[0]->FindElement("gbox_flag")->GetHeight();
    EXPECT_FLOAT_EQ(info->FindElement("gbox_select_faction_desc")->GetMargin().bottom, line + 170.0f);
    EXPECT_FLOAT_EQ(countries->GetMargin().bottom, line + 130.0f);
    EXPECT_FLOAT_EQ(info->FindElement("btn_select_faction_ok")->GetMargin().bottom, 106.0f);
}

// The vassal's panel: its master's flag and the diplomacy type name their
// country and the relation in a tip.
TEST_F(BattleStrategy, TheFlagAndTheDiplomacyTypeOfTheFactionPanelOpenTheirTips) {
    CBattleFactionInfo* vassal = Battle()->GetFaction(1);
    const CBattleFactionInfo* master = Battle()->GetFaction(2);
    vassal->SetGroupId(2);
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, vassal);
    // The panel slides in after the event, and the tap points below are taken from screen bounds,
    // which are final only when the slide has ended.
    Wait(400);
    const CElement* info = m_hud->FindElement("gbox_select_faction_info");
    ASSERT_TRUE(info != nullptr && info->IsVisible());
    const auto* flags = Rows(info, "rpt_flags");
    ASSERT_TRUE(flags != nullptr && flags->GetItems().size() == 1u);
    struct SCase {
        const CElement* button;
        std::string key;
    };
    const SCase cases[] = {
        {flags->GetItems()[0]->FindElement("btn_flag"), "country_" + std::to_string(master->GetCountryId())},
        {info->FindElement("btn_diplomacy_type"), "master"}};
    for (const SCase& c : cases) {
        ASSERT_NE(c.button, nullptr);
        const SGuiRect& bounds = c.button->GetScreenBounds();
        Tap(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
        Wait(200);
        const auto* tip = dynamic_cast<CSceneTip*>(m_harness->Top());
        ASSERT_NE(tip, nullptr) << c.key;
        const auto* name = dynamic_cast<const CLabel*>(tip->FindElement("lbl_name"));
        ASSERT_NE(name, nullptr) << c.key;
        // Compares with the localised text of the key, not with a fixed word, so the check does
        // not depend on the language in use.
        EXPECT_EQ(name->GetText(), PublicMethod::Localise(Kernel(), c.key));
        m_harness->GetManager()->CloseScene(CSceneTip::kName);
        Wait(200);
    }
}

// The panel's confirm, without a saved conquest of the stage, asks the
// controller at once with its sound; a battle that already has its player
// keeps it (the pick is for battles begun without one).
TEST_F(BattleStrategy, TheFactionPanelsConfirmChoosesAtOnceWithItsSound) {
    const CBattleFactionInfo* player = Battle()->GetPlayerFaction();
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, Battle()->GetFaction(2));
    Wait(400);
    ASSERT_TRUE(Visible("btn_select_faction_ok"));
    m_harness->ClearSounds();
    ASSERT_TRUE(Click("btn_select_faction_ok"));
    EXPECT_EQ(Sounds("sfx_enter2.wav"), 1u);
    // The HUD is still the top scene, so no question was opened in between and the confirm went
    // straight to the controller.
    EXPECT_EQ(m_harness->Top(), m_hud);
    EXPECT_EQ(Battle()->GetPlayerFaction(), player);
}

// The group bar's badges, as the bar raises their events: a press on a
// group's add badge starts its drag, a click puts the selected area's
// legion into the group; a press on a group badge selects the group and its
// release offers the group's menu.
TEST_F(BattleStrategy, TheGroupBarsBadgesDragSelectAndFillTheirGroups) {
    CElement* form = m_hud->GetForm();
    ASSERT_NE(form, nullptr);
    // The tag carries the group's id, which is how an event from the button tells which group it
    // is for. The form owns the new button, and the pointer handed back is only borrowed.
    const auto badge = [form](const char* name, int group) {
        auto button = std::make_unique<GUI::CButton>();
        button->SetId(name);
        button->SetTag(group);
        return form->AddChild(std::move(button), false);
    };
    badge("btn_strategy_legion_add", 0);
    CElement* groupBadge = badge("btn_strategy_legion_group", 0);
    m_hud->GetGroupBar().SetGroupBadge(0, groupBadge);

    // Raises the event by the button's name, without a touch or a position, so the badges need no
    // place on the screen.
    m_harness->Raise(SGuiEventRecord::kEventPressed, "btn_strategy_legion_add");
    EXPECT_EQ(m_hud->GetMapTouches().GetAddMovingGroupId(), 0);
    EXPECT_TRUE(Visible("gbox_strategy_legion_add_moving"));

    // The click takes its legion from the selected area, so the area has to be selected first.
    m_hud->GetMap()->SetSelectedArea(PlayerLegion()->GetArea());
    m_harness->Raise(SGuiEventRecord::kEventClick, "btn_strategy_legion_add");
    EXPECT_EQ(PlayerLegion()->GetGroupId(), 0);
    // Filling a group by its add badge must not select that group as well.
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedGroupId(), -1);

    m_harness->Raise(SGuiEventRecord::kEventPressed, "btn_strategy_legion_group");
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedGroupId(), 0);
    // The badge of the selected group is switched off while it is selected; the release still has
    // to reach it and open the menu.
    EXPECT_FALSE(groupBadge->IsEnabled());
    m_harness->Raise(SGuiEventRecord::kEventReleasedInside, "btn_strategy_legion_group");
    ASSERT_TRUE(Visible("gbox_strategy_legion_task_select"));
    EXPECT_TRUE(EntryShown("dismiss"));
    EXPECT_FALSE(EntryShown("defend"));
    // The bar keeps a bare pointer to the badge, so it is told to drop it before the form and its
    // buttons are torn down.
    m_hud->GetGroupBar().SetGroupBadge(0, nullptr);
}

// The idle group button: the next group without an order, on the faction page.
TEST_F(BattleStrategy, TheIdleGroupButtonOpensTheFactionPageOnTheNextGroupWithoutAnOrder) {
    // The new group has no order, which is what makes it the next one for the button.
    ASSERT_TRUE(Strategy()->CreateGroupFromLegions({PlayerLegion()}));
    // Leaves the faction page, so that finding mode 1 afterwards can only be the button's work.
    Controller()->SetStrategicMode(0);
    const SBattlePoint seat = PlayerLegion()->GetArea()->GetCenterPos();
    const auto distance = [this, seat] {
        return std::hypot(Camera()->GetCenterX() - static_cast<float>(seat.X),
                          Camera()->GetCenterY() - static_cast<float>(seat.Y));
    };
    // Moves the camera away from the legion by hypot(300, 200), about 361 units. The check uses
    // the measured distance, so it still holds if the camera ends up elsewhere.
    Camera()->LookAt(false, static_cast<float>(seat.X) + 300.0f, static_cast<float>(seat.Y) + 200.0f);
    m_harness->Step();
    const float before = distance();
    ASSERT_TRUE(Visible("btn_idle_group"));
    ASSERT_TRUE(Click("btn_idle_group"));
    Wait(600);
    EXPECT_EQ(Controller()->GetStrategicMode(), 1);
    // Asks only that the camera came nearer, not that it stands exactly on the seat.
    EXPECT_LT(distance(), before);
}

TEST_F(BattleStrategy, SevenVassalFlagsInRowsOfFiveTakeTwoLinesOfTheChallengeLayout) {
    for (int i = 0; i < 7; ++i) {
        auto vassal = std::make_unique<CBattleFactionInfo>(*Battle(), 20 + i);
        // The countries run 1, 2, 3, 1 and so on: vassals sharing a country still get a flag each,
        // and seven are expected.
        vassal->SetCountryId(1 + i % 3);
        vassal->SetGroupId(2);
        ASSERT_NE(Battle()->AddFaction(std::move(vassal)), nullptr);
    }
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, Battle()->GetFaction(2));
    const CElement* info = m_hud->FindElement("gbox_select_faction_info");
    const CElement* countries = info->FindElement("gbox_master_or_slave_countrys");
    const auto* flags = dynamic_cast<const CVGroupRepeater*>(countries->FindElement("rpt_flags"));
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(flags->GetItems().size(), 7u);
    EXPECT_EQ(countries->FindElement("btn_diplomacy_type")->GetTag(), 12);
    const CElement* cell = flags->GetItems()[0]->FindElement("gbox_flag");
    // Five whole cells fit into the list's width, so seven flags need a line of five and a line of
    // two. The bottom margins below therefore count the cell's height twice.
    ASSERT_EQ(static_cast<int>(flags->GetWidth() / cell->GetWidth()), 5);
    const float h = cell->GetHeight();
    const SGuiEdges desc = info->FindElement("gbox_select_faction_desc")->GetMargin();
    EXPECT_FLOAT_EQ(desc.left, 0.0f);
    EXPECT_FLOAT_EQ(desc.top, 210.0f);
    EXPECT_FLOAT_EQ(desc.right, 0.0f);
    EXPECT_FLOAT_EQ(desc.bottom, 2.0f * h + 170.0f);
    EXPECT_FLOAT_EQ(countries->GetMargin().bottom, 2.0f * h + 130.0f);
}

TEST_F(BattleStrategy, ClearingThePickHidesTheInfoOnlyAfterTheSlide) {
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, Battle()->GetFaction(1));
    // Twenty frames, 0.4 seconds, let the slide in finish, so IsSelecting is false before the pick
    // is cleared.
    for (int i = 0; i < 20; ++i) m_harness->Step(0.02f);
    EXPECT_FALSE(m_hud->GetFactionChoice().IsSelecting());
    m_harness->ClearSounds();
    // The event without a faction means that the pick was cleared.
    Controller()->NotifyObservers(BattleEvent::kFactionChosen, nullptr);
    EXPECT_TRUE(m_hud->GetFactionChoice().IsSelecting());
    EXPECT_EQ(Sounds("sfx_pop2.wav"), 1u);
    const CElement* info = m_hud->FindElement("gbox_select_faction_info");
    // At 0.2 seconds the panel is still sliding out and has to stay visible; hiding it at once
    // would cut the slide off. Ten frames later, at 0.4 seconds, it has to be gone.
    for (int i = 0; i < 10; ++i) m_harness->Step(0.02f);
    EXPECT_TRUE(info->IsVisible());
    for (int i = 0; i < 10; ++i) m_harness->Step(0.02f);
    EXPECT_FALSE(info->IsVisible());
    EXPECT_FALSE(m_hud->GetFactionChoice().IsSelecting());
}

}  // namespace
