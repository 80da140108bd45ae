// The strategy plans a conquest battle keeps, read and written through the
// host as the battle's build and save hand them over.
#include <gtest/gtest.h>
#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/faction/CGameStrategyPlans.h"

namespace {

using namespace battletest;

// Passes the strategy calls on to a real CGameStrategyPlans, so the tests exercise its own loading
// and saving instead of a recording.
class CStrategyHost : public CTestHost {
public:
    CGameStrategyPlans plans;
    int clears = 0;
    // Not owned. LoadStrategy dereferences it, so it must point at the current battle before
    // BuildFromArgs runs.
    const CBattleInfo* battle = nullptr;

    void ClearStrategy() override {
        ++clears;
        plans.Clear();
    }
    void LoadStrategy(const pb::BattleArgs& args) override { plans.Load(args, *battle); }
    void SaveStrategy(pb::BattleArgs* args) const override { plans.Save(args); }
};

class BattleStrategyTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CStrategyHost m_host;
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;

    // The default field is 6 x 4 cells in 2 x 2 blocks, which gives areas 1 to 6; a plan that
    // targets 77 or 99 names no area of this battle. Legion 3 differs from the other two in its
    // troop, which the group test relies on.
    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_host.data = &m_bundle.data;
        m_args = FieldBattle(7, SField{});
        m_args.set_gamemode(1);
        AddFaction(m_args, 1, 1, true);
        AddLegion(m_args, 1, 1, 1);
        AddLegion(m_args, 2, 2, 1);
        AddLegion(m_args, 3, 3, 1, 31101);
    }
    void TearDown() override { m_battle.reset(); }

    // MergeFrom appends repeated records, so the plans join the battle from SetUp without
    // replacing its factions and legions. A parse failure is fatal only to this helper: the
    // calling test goes on.
    void AddPlans(const std::string& text) {
        pb::BattleArgs extra;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &extra)) << text;
        m_args.MergeFrom(extra);
    }
    // Destroys the previous battle, then points the host at the new one before building, because
    // plans are loaded during BuildFromArgs. The host and its plans outlive each battle. The
    // returned reference holds until the next Build.
    CBattleInfo& Build() {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host);
        m_host.battle = m_battle.get();
        m_battle->BuildFromArgs(m_args);
        return *m_battle;
    }
    pb::BattleArgs Save() const {
        pb::BattleArgs saved;
        m_battle->SaveToArgs(&saved);
        return saved;
    }
};

// Legion 9 is not in the battle, and legion 3 is but has troop 31101; neither may appear in group
// 4.
TEST_F(BattleStrategyTest, GroupsTakeOnlyFieldLegionsOfTheBattle) {
    AddPlans(R"(
        GameStrategyGroup { group: 4 isTemp: true
          Dest { AIAttitude: 2 AIStrategy: 3 TargetAreaId: 5 NextTargetAreaId: 77 HasAIAttitude: true }
          legions { id: 1 isTaskComplete: true } legions { id: 3 } legions { id: 9 } }
        GameStrategyGroup { group: 4 legions { id: 2 } }
        GameStrategyGroup { group: 1 })");
    Build();
    const auto& groups = m_host.plans.GetGroups();
    ASSERT_EQ(groups.size(), 2u);
    const CGameStrategyGroup& group = groups.at(4);
    // The second entry loads into the same group: its values overwrite, its legions join.
    EXPECT_FALSE(group.IsTemp);
    // The second record has no Dest, so the strategy 3 of the first falls back to 0, while legion
    // 1 keeps its completed flag.
    EXPECT_EQ(group.Dest.AIStrategy, 0);
    EXPECT_EQ(group.Legions, (std::map<int, bool>{{1, true}, {2, false}}));
    // A group without an order: all zero.
    EXPECT_EQ(groups.at(1).Dest.AIAttitude, 0);
    EXPECT_FALSE(groups.at(1).Dest.HasAIAttitude);
}

TEST_F(BattleStrategyTest, SinglePlansOnePerLegionAndNoneWithoutALegion) {
    AddPlans(R"(
        GameStrategySingle { legion { id: 2 } Dest { AIStrategy: 4 TargetAreaId: 6 } }
        GameStrategySingle { legion { id: 2 } Dest { AIStrategy: 5 } }
        GameStrategySingle { legion { id: 8 } Dest { AIStrategy: 1 } }
        GameStrategySingle { Dest { AIStrategy: 1 } })");
    // Capturing has to start before Build, since the message about legion 8 is written while the
    // plans load.
    testing::internal::CaptureStderr();
    Build();
    const std::string log = testing::internal::GetCapturedStderr();
    const auto& singles = m_host.plans.GetSingles();
    ASSERT_EQ(singles.size(), 1u);
    // Unlike groups, a repeated record changes nothing here: strategy 4 stays and the later 5 is
    // dropped.
    EXPECT_EQ(singles.at(2).Dest.AIStrategy, 4) << "the first plan of a legion";
    EXPECT_EQ(singles.at(2).Dest.TargetAreaId, 6);
    EXPECT_NE(log.find("legion 8"), std::string::npos) << log;
    ASSERT_EQ(Save().gamestrategysingle_size(), 1);
    EXPECT_EQ(Save().gamestrategysingle(0).legion().id(), 2);
}

TEST_F(BattleStrategyTest, SavedRecordsHoldEveryFieldAndReadBackTheSame) {
    AddPlans(R"(
        GameStrategyGroup { group: 3 legions { id: 1 } }
        GameStrategyGroup { group: 0 Dest { AIAttitude: 1 AIStrategy: 5 WarningRange: 2 TargetAreaId: 99 } }
        GameStrategySingle { legion { id: 1 isTaskComplete: true } })");
    Build();
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.gamestrategygroup_size(), 2);
    // The records were given as 3, then 0, so index 1 below is group 3.
    EXPECT_EQ(saved.gamestrategygroup(0).group(), 0) << "ascending group number";
    EXPECT_EQ(saved.gamestrategygroup(0).dest().targetareaid(), 0) << "area 99 is none";
    for (const pb::GameStrategyGroupArgs& group : saved.gamestrategygroup()) {
        std::vector<const google::protobuf::FieldDescriptor*> fields;
        // ListFields returns only fields that are set, so the count of 11 shows that zeros are
        // written explicitly, even for group 3, which was given no Dest.
        group.dest().GetReflection()->ListFields(group.dest(), &fields);
        EXPECT_EQ(fields.size(), 11u);
        EXPECT_TRUE(group.has_group());
        EXPECT_TRUE(group.has_istemp());
    }
    EXPECT_TRUE(saved.gamestrategygroup(1).legions(0).has_istaskcomplete());
    EXPECT_TRUE(saved.gamestrategysingle(0).has_dest());

    // Compares the bytes of the whole battle record, not just its plans, after a second build from
    // the saved one.
    m_args = saved;
    Build();
    EXPECT_EQ(Save().SerializeAsString(), saved.SerializeAsString());
}

TEST_F(BattleStrategyTest, OtherModesLoadAndSaveNoPlan) {
    AddPlans(R"(GameStrategyGroup { group: 3 legions { id: 1 } } GameStrategySingle { legion { id: 1 } })");
    m_args.set_gamemode(0);
    // Left over from before the build, so the empty groups below prove that clearing took place
    // and not merely that nothing was loaded.
    m_host.plans.GetOrAddGroup(8);
    Build();
    EXPECT_EQ(m_host.clears, 1) << "emptied whatever the mode";
    EXPECT_TRUE(m_host.plans.GetGroups().empty());
    EXPECT_TRUE(m_host.plans.GetSingles().empty());
    // Gives the host a plan to save, so a count of 0 shows that the mode holds it back.
    m_host.plans.GetOrAddGroup(2);
    EXPECT_EQ(Save().gamestrategygroup_size(), 0);
}

}  // namespace
