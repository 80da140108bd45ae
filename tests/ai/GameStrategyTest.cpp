// Strategy plans: orders and their queued follow-ups, validity each frame,
// members reporting their tasks done, group bookkeeping, save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "CGameStrategy.h"
#include "battle/BattleTestSupport.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Keeps only two plan events, in the order they arrive, so a test can compare the whole list. Any
// other event the controller sends leaves the log as it was.
class CEventLog : public IObserver {
public:
    std::vector<int> events;
    void OnNotify(int eventId, void* /*data*/) override {
        if (eventId == BattleEvent::kPlanOrderEnded || eventId == BattleEvent::kPlansChanged)
            events.push_back(eventId);
    }
};

// Each test gets a battle that was written to a file and started through the controller, with the
// plans attached by hand. The tests then call the plans directly and read the outcome in three
// places: the plan itself, the group fields copied onto each legion, and the events in the log. An
// order's AIStrategy reads 1 for defeating a legion, 2 for occupying an area and 3 for defending
// one.
class GameStrategyTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    std::unique_ptr<CBattleGameController> m_controller;
    CGameStrategy m_strategy;
    CEventLog m_log;
    // Borrowed from the controller, so it is valid only between StartBattle and the reset in
    // TearDown.
    CBattleInfo* m_battle = nullptr;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        // Every legion here is of this one troop, so the tests differ only in ownership, position
        // and orders.
        m_bundle.Load("Troop", R"([{"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 9,
                                    "MinRange": 1, "MaxRange": 1, "Strength": 1000}])");
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, nullptr, nullptr);
        // Areas 1..8 in a row: the player (1) holds 1..4 with legions 1..3 on
        // 1..3, the computer (2) holds 5..8 with legion 9 on 7.
        SField field;
        field.w = 8;
        field.h = 1;
        field.bw = 1;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        // Area ids start at 1 but the repeated field counts from 0: area 4 is entry 3 and the last
        // of the player's, area 5 is entry 4 and the first of the computer's.
        for (int area = 1; area <= 8; ++area) args.mutable_areas(area - 1)->set_factionid(area <= 4 ? 1 : 2);
        // Legion and area share the id, so legion 2 stands on area 2. Area 4 is left as the
        // player's own but empty area, which the go-to and defend tests use as a target.
        for (int id = 1; id <= 3; ++id) AddLegion(args, id, id, 1)->set_strength(1000);
        AddLegion(args, 9, 7, 2)->set_strength(1000);
        const std::filesystem::path dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "battle1.btlx").string();
        // A failed assertion in SetUp makes the framework skip the test body, so no test runs on a
        // battle that was not started.
        ASSERT_TRUE(CBattleFile::SaveBattle(path, args));
        ASSERT_TRUE(m_controller->StartBattle(path, 0, 0));
        m_battle = m_controller->GetBattle();
        m_strategy.Attach(m_controller.get(), m_battle);
        // Added last, so nothing sent while the battle starts reaches the log.
        m_controller->AddObserver(&m_log);
    }
    // The order matters: the plans let go of the battle and the log is taken off while the
    // controller still exists, and only then is the controller destroyed, and the battle with it.
    void TearDown() override {
        m_strategy.Attach(nullptr, nullptr);
        m_controller->RemoveObserver(&m_log);
        m_controller.reset();
    }
    CBattleLegionInfo& Legion(int id) {
        CBattleLegionInfo* legion = m_battle->GetLegion(id);
        if (legion == nullptr) ADD_FAILURE() << "no legion " << id;
        return *legion;
    }
    CBattleAreaInfo* Area(int id) { return m_battle->GetArea(id); }
    // A plan's key is a pair: {group id, 0} names a group, {-1, legion id} the single plan of one
    // legion. The result is dereferenced, so the group must exist; tests that expect it gone
    // compare FindOrder with nullptr instead.
    const CGameStrategyBase& Group(int id) { return *m_strategy.FindOrder({id, 0}); }
    // Takes the same path as a finished lasso: the group gets the lowest id without members, and
    // legions that are not the player's are left out.
    void MakeGroup(std::vector<int> ids) {
        std::vector<CBattleLegionInfo*> legions;
        for (int id : ids) legions.push_back(&Legion(id));
        ASSERT_TRUE(m_strategy.CreateGroupFromLegions(legions));
    }
    // Delivers the report as an event with the legion as its data, the way an observer receives
    // it. CompleteTask is the direct call, used where a test needs its result.
    void Report(int legionId) { m_strategy.OnNotify(BattleEvent::kPlanTaskDone, &Legion(legionId)); }
};

TEST_F(GameStrategyTest, ADefendOrderOnAnEnemyAreaOccupiesFirstThenDefendsWithoutAMessage) {
    MakeGroup({1, 2});
    EXPECT_EQ(Legion(1).GetGroupId(), 0);
    EXPECT_TRUE(Legion(1).IsGroupMode());
    // Area 6 belongs to the computer, so it can't be defended yet: the order starts as 2 and 3
    // waits as the follow-up.
    m_strategy.OrderDefendArea({0, 0}, Area(6));
    EXPECT_EQ(Group(0).AIStrategy, 2);
    EXPECT_TRUE(Group(0).HasNextAIAttitude);
    EXPECT_EQ(Group(0).NextAIStrategy, 3);
    for (int id : {1, 2}) {
        EXPECT_EQ(Legion(id).GetGroupAIStrategy(), 2);
        EXPECT_EQ(Legion(id).GetGroupAIAttitude(), 2);
        EXPECT_EQ(Legion(id).GetGroupTargetArea(), Area(6));
    }
    // Taken: the reporting member defends it, the group's order moves on.
    Area(6)->SetFactionId(1);
    m_log.events.clear();
    const int movies = m_controller->GetMoviesPlayed();
    // One report of two members is enough here, because an occupy order is complete as soon as any
    // member has taken the area.
    Report(1);
    EXPECT_EQ(m_controller->GetMoviesPlayed(), movies) << "no message while an order was queued";
    EXPECT_EQ(Group(0).AIStrategy, 3);
    EXPECT_TRUE(Group(0).HasAIAttitude) << "a queued order keeps the plan going";
    EXPECT_FALSE(Group(0).HasNextAIAttitude);
    EXPECT_EQ(Legion(1).GetGroupAIStrategy(), 3);
    // The exact list also shows that moving on to the queued order sends no kPlansChanged.
    EXPECT_EQ(m_log.events, std::vector<int>{BattleEvent::kPlanOrderEnded});
    // A second report of the same member is ignored.
    EXPECT_FALSE(m_strategy.CompleteTask(Legion(1)));
}

TEST_F(GameStrategyTest, APlainOccupyEndsTheOrderAndDefendsTheArea) {
    MakeGroup({1});
    m_strategy.OrderOccupyArea({0, 0}, Area(5));
    EXPECT_FALSE(Group(0).HasNextAIAttitude);
    const int movies = m_controller->GetMoviesPlayed();
    EXPECT_TRUE(m_strategy.CompleteTask(Legion(1)));
    EXPECT_EQ(m_controller->GetMoviesPlayed(), movies + 1) << "the leader tells of the taken area";
    // The strategy stays at 3 while HasAIAttitude is cleared: the members go on defending what
    // they took, yet the group counts as having no order, which is why the search below finds one.
    EXPECT_EQ(Group(0).AIStrategy, 3);
    EXPECT_FALSE(Group(0).HasAIAttitude);
    std::vector<int> idle;
    EXPECT_EQ(m_strategy.GetGroupsWithoutOrder(idle), 1);
}

TEST_F(GameStrategyTest, AGoToCompletesWithItsLastMemberAndATemporaryGroupDropsTheEarlierOnes) {
    MakeGroup({1, 2, 3});
    m_strategy.OrderGotoArea({0, 0}, Area(4));
    // CompleteTask returns true only for the report that completes the order. A go-to needs all
    // three members, so the first two reports return false and the third true.
    EXPECT_FALSE(m_strategy.CompleteTask(Legion(1)));
    EXPECT_FALSE(m_strategy.CompleteTask(Legion(2)));
    EXPECT_EQ(Legion(1).GetGroupId(), 0) << "a lasting group keeps its members";
    EXPECT_TRUE(m_strategy.CompleteTask(Legion(3)));
    EXPECT_FALSE(Group(0).HasAIAttitude);

    // The same with a temporary group (as a saved battle brings one).
    pb::BattleArgs saved;
    m_strategy.SaveToArgs(&saved);
    // The flag is set in the saved form and loaded back, so the second half runs on the same
    // group, now temporary.
    saved.mutable_gamestrategygroup(0)->set_istemp(true);
    // The first half left all three members marked done, and a member already done has its report
    // ignored, so the marks are cleared before loading.
    for (auto& member : *saved.mutable_gamestrategygroup(0)->mutable_legions()) member.set_istaskcomplete(false);
    m_strategy.LoadFromArgs(*m_battle, saved);
    m_strategy.OrderGotoArea({0, 0}, Area(4));
    Report(1);
    EXPECT_EQ(Legion(1).GetGroupId(), -1) << "an early reporter leaves a temporary group";
    EXPECT_FALSE(Legion(1).IsGroupMode());
    Report(2);
    Report(3);
    EXPECT_EQ(m_strategy.FindOrder({0, 0}), nullptr) << "the finished temporary group is deleted";
    EXPECT_EQ(Legion(3).GetGroupId(), -1);
}

TEST_F(GameStrategyTest, EachFrameEndsOrdersThatCanNoLongerBeCarriedOut) {
    MakeGroup({1});
    // Area 4 is the player's own, so the defence begins at once with strategy 3 and no occupy
    // order before it.
    m_strategy.OrderDefendArea({0, 0}, Area(4));
    EXPECT_EQ(Group(0).AIStrategy, 3);
    // An enemy takes the area: the defence turns into taking it back.
    Area(4)->SetFactionId(2);
    // No time passes in this call; the validity check depends on the state of the battle, not on
    // the time elapsed.
    m_strategy.OnUpdate(nullptr, 0.0f);
    EXPECT_EQ(Group(0).AIStrategy, 2);
    EXPECT_EQ(Legion(1).GetGroupAIStrategy(), 2);
    // A group whose target legion is no enemy ends its order with a message.
    const int movies = m_controller->GetMoviesPlayed();
    // Legion 2 is the player's own, so the order is accepted here and only ended by the next
    // update.
    m_strategy.OrderDefeatLegion({0, 0}, 2);
    m_log.events.clear();
    m_strategy.OnUpdate(nullptr, 0.0f);
    // An order that became invalid leaves strategy 0, unlike a completed occupy, which leaves 3.
    EXPECT_EQ(Group(0).AIStrategy, 0);
    EXPECT_EQ(m_controller->GetMoviesPlayed(), movies + 1);
    EXPECT_EQ(m_log.events, std::vector<int>{BattleEvent::kPlanOrderEnded});

    // A single plan to defeat a legion of the player's own faction is invalid.
    ASSERT_TRUE(m_strategy.AddSingle(Legion(2)));
    m_strategy.OrderDefeatLegion({-1, 2}, 3);
    EXPECT_EQ(Legion(2).GetGroupAIStrategy(), 1);
    EXPECT_TRUE(Legion(2).IsGroupMode());
    m_log.events.clear();
    m_strategy.OnUpdate(nullptr, 0.0f);
    // An invalid single plan is removed as a whole and its legion leaves group mode, whereas the
    // group above stayed and only lost its order.
    EXPECT_EQ(m_strategy.FindOrder({-1, 2}), nullptr);
    EXPECT_FALSE(Legion(2).IsGroupMode());
    EXPECT_EQ(Legion(2).GetGroupAIStrategy(), 0);
    EXPECT_TRUE(m_log.events.empty()) << "the valid group plan is untouched";

    // Defeating the enemy's legion stays valid until it is gone.
    ASSERT_TRUE(m_strategy.AddSingle(Legion(2)));
    m_strategy.OrderDefeatLegion({-1, 2}, 9);
    m_strategy.OnUpdate(nullptr, 0.0f);
    EXPECT_NE(m_strategy.FindOrder({-1, 2}), nullptr);
    EXPECT_EQ(Legion(2).GetGroupTargetLegionId(), 9);
}

TEST_F(GameStrategyTest, GroupsTakeOnlyThePlayersLegionsAndFreeIds) {
    EXPECT_FALSE(m_strategy.MoveLegionToGroup(1, Legion(9))) << "not the player's";
    EXPECT_FALSE(m_strategy.AddSingle(Legion(9)));
    // Group 4 doesn't exist yet; moving a legion into it creates it.
    ASSERT_TRUE(m_strategy.MoveLegionToGroup(4, Legion(1)));
    m_strategy.OrderGuardArea({4, 0}, Area(3), 2);
    EXPECT_EQ(Legion(1).GetGroupWarningRange(), 2);
    m_log.events.clear();
    // Moving a legion to the group it is already in succeeds but changes nothing, so no event is
    // sent.
    EXPECT_TRUE(m_strategy.MoveLegionToGroup(4, Legion(1)));
    EXPECT_TRUE(m_log.events.empty());
    // Moving on leaves the old group and takes the new group's order.
    ASSERT_TRUE(m_strategy.MoveLegionToGroup(5, Legion(1)));
    EXPECT_EQ(Legion(1).GetGroupId(), 5);
    // Group 5 is new and has no order, so the guard order and its range of 2 from group 4 must not
    // stay on the legion.
    EXPECT_EQ(Legion(1).GetGroupAIStrategy(), 0);
    EXPECT_EQ(Legion(1).GetGroupWarningRange(), 0);
    // A lasso takes the lowest id without members: 0 is taken, 1 is free.
    ASSERT_TRUE(m_strategy.MoveLegionToGroup(0, Legion(3)));
    MakeGroup({2, 9});
    EXPECT_EQ(Legion(2).GetGroupId(), 1);
    EXPECT_EQ(Legion(9).GetGroupId(), -1);
    // A legion that leaves the battle leaves its group.
    m_strategy.OnNotify(BattleEvent::kLegionRemoving, &Legion(2));
    // Only the event was sent and the battle still holds the legion, so its cleared group id can
    // be read here.
    EXPECT_EQ(Legion(2).GetGroupId(), -1);
    m_strategy.DeleteGroup(5);
    EXPECT_EQ(Legion(1).GetGroupId(), -1);
    EXPECT_FALSE(Legion(1).IsGroupMode());
}

TEST_F(GameStrategyTest, ASavedGroupReturnsWithItsMembersFlagsAndOrder) {
    MakeGroup({1, 2});
    m_strategy.OrderOccupyArea({0, 0}, Area(6));
    m_strategy.CompleteTask(Legion(1));  // occupy: the first report moves the order on
    pb::BattleArgs saved;
    m_strategy.SaveToArgs(&saved);

    // Clearing the plans and then resetting the legions' fields by hand makes sure that whatever
    // is found after loading came from the saved data.
    m_strategy.ClearAll();
    for (int id : {1, 2}) {
        Legion(id).SetGroupId(-1);
        Legion(id).SetGroupMode(false);
        Legion(id).SetGroupAIStrategy(0);
        Legion(id).SetGroupTargetArea(nullptr);
    }
    m_strategy.LoadFromArgs(*m_battle, saved);
    ASSERT_NE(m_strategy.FindOrder({0, 0}), nullptr);
    EXPECT_EQ(Group(0).AIStrategy, 3);
    EXPECT_EQ(Group(0).TargetAreaId, 6);
    const auto& members = m_strategy.GetPlans().GetGroups().at(0).Legions;
    ASSERT_EQ(members.size(), 2u);
    // The value stored for each member is its done mark: legion 1 reported before the save, legion
    // 2 did not.
    EXPECT_TRUE(members.at(1));
    EXPECT_FALSE(members.at(2));
    EXPECT_EQ(Legion(2).GetGroupId(), 0);
    EXPECT_TRUE(Legion(2).IsGroupMode());
    EXPECT_EQ(Legion(2).GetGroupAIStrategy(), 0) << "plan fields wait for the reapply";
    // Loading restores membership and group mode only; this call copies the order's strategy and
    // target area onto the members.
    m_strategy.ReapplyAll();
    EXPECT_EQ(Legion(2).GetGroupAIStrategy(), 3);
    EXPECT_EQ(Legion(2).GetGroupTargetArea(), Area(6));
}

TEST_F(GameStrategyTest, ALassoGroupsTheEnclosedUngroupedLegionsOfThePlayer) {
    ASSERT_TRUE(m_strategy.MoveLegionToGroup(3, Legion(2)));
    // A loop around the centres of areas 1 to 3 and nothing beyond.
    const SBattlePoint first = Area(1)->GetCenterPos();
    const SBattlePoint third = Area(3)->GetCenterPos();
    ASSERT_LT(first.X, third.X);
    // The margin of 10 on each side puts the centres of areas 1 and 3 strictly inside the loop
    // rather than on its edge.
    const float left = static_cast<float>(first.X) - 10.0f;
    const float right = static_cast<float>(third.X) + 10.0f;
    const float top = static_cast<float>(std::min(first.Y, third.Y)) - 10.0f;
    const float bottom = static_cast<float>(std::max(first.Y, third.Y)) + 10.0f;
    m_strategy.SetLassoActive(true);
    // Four corners are enough, since the loop closes itself from the last point to the first.
    for (SPointF p : {SPointF{left, top}, SPointF{right, top}, SPointF{right, bottom}, SPointF{left, bottom}}) {
        m_strategy.GetLasso().AddPoint(p);
    }
    m_strategy.CompleteLasso();
    EXPECT_FALSE(m_strategy.IsLassoActive());
    // Group 3 has a member but 0 has none, so the lasso's group takes id 0.
    EXPECT_EQ(Legion(1).GetGroupId(), 0);
    EXPECT_EQ(Legion(3).GetGroupId(), 0);
    EXPECT_EQ(Legion(2).GetGroupId(), 3) << "already in a group";
    EXPECT_EQ(Legion(9).GetGroupId(), -1);
}

TEST_F(GameStrategyTest, EachDrawKeepsThePlansArrowsAndDropsIdlePlans) {
    // Selecting makes a single plan; leaving it without an order drops it.
    m_strategy.SelectLegion(Legion(1));
    EXPECT_TRUE(m_strategy.IsSelected({-1, 1}));
    ASSERT_NE(m_strategy.FindOrder({-1, 1}), nullptr);
    m_strategy.DeselectAll();
    EXPECT_EQ(m_strategy.FindOrder({-1, 1}), nullptr);

    // A go-to order far away has an arrow; one standing on its target none.
    m_strategy.SelectLegion(Legion(1));
    m_strategy.OrderGotoArea({-1, 1}, Area(6));
    m_strategy.SelectLegion(Legion(2));
    m_strategy.OrderGotoArea({-1, 2}, Area(2));
    m_strategy.DeselectAll();
    // Arrows are built while drawing, so GetArrow is read only after this call.
    m_strategy.Draw(1.0f);
    EXPECT_FALSE(m_strategy.GetArrow({-1, 1}).empty());
    EXPECT_TRUE(m_strategy.GetArrow({-1, 2}).empty());
    EXPECT_NE(m_strategy.FindOrder({-1, 2}), nullptr) << "it keeps its order";

    // A defeat order follows its target to its new area.
    MakeGroup({3});
    m_strategy.OrderDefeatLegion({0, 0}, 9);
    m_strategy.Draw(1.0f);
    // A copy, because the next Draw rebuilds the arrow and the old end point is needed for the
    // comparison.
    const std::vector<knVertex> before = m_strategy.GetArrow({0, 0});
    ASSERT_FALSE(before.empty());
    Legion(9).SetArea(Area(8));
    m_strategy.Draw(1.0f);
    EXPECT_EQ(Group(0).TargetAreaId, 8);
    EXPECT_NE(m_strategy.GetArrow({0, 0}).back().x, before.back().x);

    // Zooming out rebuilds the arrows wider.
    const std::vector<knVertex> narrow = m_strategy.GetArrow({-1, 1});
    m_strategy.Draw(0.5f, 2.0f);
    const std::vector<knVertex> wide = m_strategy.GetArrow({-1, 1});
    ASSERT_FALSE(wide.empty());
    // The first two vertices lie on either side of the arrow's start, so the gap between them
    // grows with its width.
    EXPECT_GT(std::fabs(wide[0].y - wide[1].y), std::fabs(narrow[0].y - narrow[1].y));

    // An empty group nobody edits goes.
    m_strategy.RemoveLegionFromGroup(Legion(3));
    m_log.events.clear();
    // The group outlived its last member until this call: an empty group is dropped while drawing,
    // with a single kPlansChanged.
    m_strategy.Draw(0.5f, 2.0f);
    EXPECT_EQ(m_strategy.FindOrder({0, 0}), nullptr);
    EXPECT_EQ(m_log.events, std::vector<int>{BattleEvent::kPlansChanged});
}

TEST(GameStrategyBattleTest, AConquestBattleCarriesItsPlansThroughTheController) {
    CTableBundle bundle;
    LoadStandardTables(bundle);
    bundle.Load("Troop", R"([{"Id": 11101, "Category": 1, "MaxAttack": 30, "Defence": 20, "Mobility": 9,
                              "MinRange": 1, "MaxRange": 1, "Strength": 1000}])");
    CHeadlessBattleDisplays displays;
    // Declared outside the inner block so that it outlives the controller, which lets the end of
    // the test look at what the plans still hold.
    CGameStrategy strategy;
    SField field;
    field.w = 8;
    field.h = 1;
    field.bw = 1;
    field.bh = 1;
    pb::BattleArgs args = FieldBattle(7, field);
    args.set_gamemode(1);
    AddFaction(args, 1, 1, true);
    AddFaction(args, 2, 2);
    for (int id = 1; id <= 2; ++id) AddLegion(args, id, id, 1)->set_strength(1000);
    pb::GameStrategyGroupArgs* group = args.add_gamestrategygroup();
    // Id 2 is not the one a new group would get, so finding it later shows that the id came from
    // the file.
    group->set_group(2);
    group->mutable_dest()->set_hasaiattitude(true);
    group->mutable_dest()->set_aistrategy(4);
    group->mutable_dest()->set_targetareaid(6);
    group->add_legions()->set_id(1);
    group->add_legions()->set_id(2);
    const std::filesystem::path dir = bundle.GetRoot() / "battle";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "battle1.btlx").string();
    ASSERT_TRUE(CBattleFile::SaveBattle(path, args));
    {
        CBattleGameController controller(&bundle.data, &displays, nullptr, nullptr);
        // Set before StartBattle, so that the groups in the file have plans to be loaded into.
        controller.SetStrategyPlans(&strategy);
        ASSERT_TRUE(controller.StartBattle(path, 0, 0));
        CBattleInfo& battle = *controller.GetBattle();
        ASSERT_NE(strategy.FindOrder({2, 0}), nullptr);
        EXPECT_EQ(battle.GetLegion(1)->GetGroupId(), 2);
        EXPECT_TRUE(battle.GetLegion(2)->IsGroupMode());
        EXPECT_EQ(battle.GetLegion(1)->GetGroupAIStrategy(), 0) << "until play begins";
        // Beginning play copies the loaded orders onto the members, as ReapplyAll does in the save
        // and load test.
        controller.BeginPlay();
        EXPECT_EQ(battle.GetLegion(1)->GetGroupAIStrategy(), 4);
        EXPECT_EQ(battle.GetLegion(2)->GetGroupTargetArea(), battle.GetArea(6));
        pb::BattleArgs saved;
        // The save goes through the battle, not the plans, so this shows that the groups are
        // written along with the rest of it.
        battle.SaveToArgs(&saved);
        ASSERT_EQ(saved.gamestrategygroup_size(), 1);
        EXPECT_EQ(saved.gamestrategygroup(0).legions_size(), 2);
        EXPECT_EQ(saved.gamestrategygroup(0).dest().aistrategy(), 4);
    }
    // The controller went: the plans keep nothing of its battle.
    EXPECT_EQ(strategy.GetBattle(), nullptr);
    EXPECT_TRUE(strategy.GetPlans().GetGroups().empty());
}

}  // namespace
