// The faction budgets: the strategy tree's ratios split a resource down the
// nodes, spending climbs to the root, and the profile picks the strategies.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "PackedBundle.h"
#include "allocation/AIAllocations.h"
#include "allocation/AIFactionAllocation.h"
#include "battle/BattleTestSupport.h"
#include "data/CDataSystem.h"
#include "defs/CStrategyDefinitions.h"
#include "domain/BTPrefSet.h"

namespace {

using namespace battletest;

// A tree with a leaf name that occurs twice (first under "gold" in pre-order).
constexpr const char* kStrategies = R"(<root>
  <hierarchy>
    <node type="root">
      <node type="gold">
        <node type="gold_upgrade_town"/>
        <node type="recruit_unit_infantry"/>
      </node>
      <node type="recruit">
        <node type="recruit_unit_infantry"/>
      </node>
    </node>
  </hierarchy>
  <strategies>
    <strategy id="1" group="1" name="balanced" type="root" value="0.8,1,0.5"/>
    <strategy id="2" group="1" name="balanced" type="gold" value="0.5,0.25"/>
    <strategy id="3" group="1" name="balanced" type="recruit" value="0.5,0.75,0.5"/>
    <strategy id="4" group="2" name="war" type="recruit" value="0.9,0.9,0.9"/>
    <strategy id="5" group="0" name="lone" type="recruit_unit_infantry" value="0.5,0.5,0.5"/>
  </strategies>
</root>)";

// These index the budget and spent arrays and match the positions in a strategy's "value" list, so
// "0.8,1,0.5" means 0.8 for coin, 1 for food and 0.5 for tech. The tests pass 3 as an index past
// the last resource.
constexpr int kCoin = 0;
constexpr int kFood = 1;
constexpr int kTech = 2;

// A profile naming a strategy group (key 1) and one strategy (key 2); 0 leaves either out.
BTPrefSet Profile(int group, int strategy) {
    // A group or strategy of 0 sets no entry at all, which is not the same as an entry with the
    // value 0. Ids are stored as floats because that is what a preference holds.
    BTPrefSet profile(7, "test");
    if (group > 0) profile.Set(1, "group", 1, static_cast<float>(group));
    if (strategy > 0) profile.Set(2, "strategy", 2, static_cast<float>(strategy));
    return profile;
}

class AllocationTest : public ::testing::Test {
protected:
    // A member of the fixture, so that it outlives the allocations the tests build on the stack
    // from it.
    CStrategyDefinitions m_definitions;

    void SetUp() override { m_definitions.LoadText(kStrategies); }

};

// Each budget is the parent's budget times the node's ratio. For coin the root gets 100 * 0.8 = 80
// and "gold" 80 * 0.5 = 40; for food the root keeps 100 and "gold" gets 25; for tech the root gets
// 50.
TEST_F(AllocationTest, RatiosSplitEachResourceDownTheTree) {
    // A null profile gives the same strategies as group 1, as the ratios below show.
    AIFactionAllocation allocation(m_definitions, nullptr, nullptr);
    allocation.Distribute(100.0f, kCoin);
    allocation.Distribute(100.0f, kFood);
    allocation.Distribute(100.0f, kTech);
    ASSERT_NE(allocation.GetRootNode(), nullptr);
    EXPECT_FLOAT_EQ(allocation.GetRootNode()->budget[kCoin], 80.0f);
    struct SCase {
        const char* node;
        int resource;
        float ratio;
        float budget;
    };
    // The infantry row tells which of the two leaves a name lookup finds: 25 is the food budget of
    // "gold", while the leaf under "recruit" would show 75.
    const SCase cases[] = {
        {"gold", kCoin, 0.5f, 40.0f},
        {"gold", kFood, 0.25f, 25.0f},
        {"gold", kTech, 1.0f, 50.0f},  // a short "value" list leaves 1
        {"recruit", kFood, 0.75f, 75.0f},
        {"recruit", kTech, 0.5f, 25.0f},
        // No strategy: the parent's budget passes on whole.
        {"gold_upgrade_town", kCoin, 1.0f, 40.0f},
        {"recruit_unit_infantry", kFood, 1.0f, 25.0f},
    };
    // Ratio and budget are checked apart, so a wrong number can be traced either to the bound
    // strategy or to the product down the tree.
    for (const SCase& c : cases) {
        EXPECT_FLOAT_EQ(allocation.GetValue(c.node, AIFactionAllocation::kRatio, c.resource), c.ratio)
            << c.node << " " << c.resource;
        EXPECT_FLOAT_EQ(allocation.GetValue(c.node, AIFactionAllocation::kBudget, c.resource), c.budget)
            << c.node << " " << c.resource;
    }
}

// Spending is booked on a leaf and added to its ancestors, and a later Distribute counts it back
// into the total. A stock that shrank through spending therefore leaves the budgets as they were.
TEST_F(AllocationTest, SpendingClimbsToTheRootAndFeedsTheNextTotal) {
    AIFactionAllocation allocation(m_definitions, nullptr, nullptr);
    // Nothing distributed yet: no budget anywhere.
    EXPECT_FLOAT_EQ(allocation.GetValue("gold", AIFactionAllocation::kSpentShare, kCoin), 1.0f);
    // With a budget of 0 a share can't be a quotient, so fixed answers are expected: all of it
    // spent and nothing left.
    EXPECT_FLOAT_EQ(allocation.GetValue("gold", AIFactionAllocation::kLeftShare, kCoin), 0.0f);

    // The budgets come first: root 80, "gold" 40, and 40 again for "gold_upgrade_town", which has
    // no strategy.
    allocation.Distribute(100.0f, kCoin);
    // Books 30 on the leaf, on "gold" and on the root. The sibling branch "recruit" must stay at
    // 0.
    allocation.Spend("gold_upgrade_town", kCoin, 30.0f);
    // This call and the next two must change nothing: an unknown name, the root's own name and a
    // resource out of range. Had one of them been booked, the root's spent value below would be
    // 530 instead of 30.
    allocation.Spend("no_such_node", kCoin, 500.0f);
    allocation.Spend("root", kCoin, 500.0f);  // the root is never found by name
    allocation.Spend("gold", 3, 500.0f);
    EXPECT_FLOAT_EQ(allocation.GetRootNode()->spent[kCoin], 30.0f);
    EXPECT_FLOAT_EQ(allocation.GetValue("gold", AIFactionAllocation::kSpent, kCoin), 30.0f);
    EXPECT_FLOAT_EQ(allocation.GetValue("recruit", AIFactionAllocation::kSpent, kCoin), 0.0f);

    // 70 coin left in stock: the total is 30 spent + 70, the root's budget 80 again.
    allocation.Distribute(70.0f, kCoin);
    struct SCase {
        const char* node;
        int kind;
        int resource;
        float value;
    };
    // The leaf has 40 to spend and 30 spent, which gives 30 / 40 = 0.75 spent, 0.25 left and 10 in
    // coin. An unknown kind, resource or node answers -1, which can't be mistaken for the 0 of a
    // node that has spent nothing.
    const SCase cases[] = {
        {"gold_upgrade_town", AIFactionAllocation::kSpentShare, kCoin, 0.75f},
        {"gold_upgrade_town", AIFactionAllocation::kRatio, kCoin, 1.0f},
        {"gold_upgrade_town", AIFactionAllocation::kLeftShare, kCoin, 0.25f},
        {"gold_upgrade_town", AIFactionAllocation::kSpent, kCoin, 30.0f},
        {"gold_upgrade_town", AIFactionAllocation::kBudget, kCoin, 40.0f},
        {"gold_upgrade_town", AIFactionAllocation::kLeft, kCoin, 10.0f},
        {"gold_upgrade_town", 6, kCoin, -1.0f},
        {"gold_upgrade_town", AIFactionAllocation::kBudget, 3, -1.0f},
        {"root", AIFactionAllocation::kBudget, kCoin, -1.0f},
        {"no_such_node", AIFactionAllocation::kSpent, kCoin, -1.0f},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(allocation.GetValue(c.node, c.kind, c.resource), c.value) << c.node << " kind " << c.kind;
}

// A profile picks one group for the whole tree and may add a single strategy by id on top. Nodes
// the group has no strategy for keep the ratio 1.
TEST_F(AllocationTest, ProfileChoosesGroupAndOverrides) {
    struct SCase {
        int group;     // preference key 1 (0: none, so group 1)
        int strategy;  // preference key 2 (0: none)
        float root;
        float recruit;
        float goldInfantry;
        float recruitInfantry;
    };
    // Group 2 holds a strategy for "recruit" alone, so the root and "gold" pass on 100 and
    // "recruit" gets 100 * 0.9 = 90. Strategy 5 then halves the infantry leaf under "gold" to 50,
    // although it belongs to group 0.
    const SCase cases[] = {
        {0, 0, 80.0f, 40.0f, 40.0f, 40.0f},
        {1, 0, 80.0f, 40.0f, 40.0f, 40.0f},
        {2, 0, 100.0f, 90.0f, 100.0f, 90.0f},
        // The override binds the first "recruit_unit_infantry" in pre-order only.
        {2, 5, 100.0f, 90.0f, 50.0f, 90.0f},
        {9, 0, 100.0f, 100.0f, 100.0f, 100.0f},  // no such group: nothing bound
    };
    for (const SCase& c : cases) {
        const BTPrefSet profile = Profile(c.group, c.strategy);
        // A new allocation for each case, because strategies bound by one profile would stay bound
        // under the next, as the test after this one shows.
        AIFactionAllocation allocation(m_definitions, nullptr, &profile);
        allocation.Distribute(100.0f, kCoin);
        const std::string label = "group " + std::to_string(c.group) + " strategy " + std::to_string(c.strategy);
        EXPECT_FLOAT_EQ(allocation.GetRootNode()->budget[kCoin], c.root) << label;
        EXPECT_FLOAT_EQ(allocation.GetValue("recruit", AIFactionAllocation::kBudget, kCoin), c.recruit) << label;
        // A lookup by name stops at the first match in pre-order; the parent's type below proves
        // which of the two leaves it is.
        const RANode* first = allocation.FindNode("recruit_unit_infantry");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->node->Parent->Type, "gold");
        EXPECT_FLOAT_EQ(first->budget[kCoin], c.goldInfantry) << label;
        // The second infantry leaf can't be reached by name, so it is taken by its place in the
        // definitions: "recruit" is the root's second child. GetNode then maps the definition node
        // to its budget record.
        const SStrategyNode* second = m_definitions.GetRoots().front()->Children[1]->Children[0].get();
        ASSERT_NE(allocation.GetNode(second), nullptr);
        EXPECT_FLOAT_EQ(allocation.GetNode(second)->budget[kCoin], c.recruitInfantry) << label;
    }
}

// Applying a profile to an existing allocation rebinds the nodes the new group names and clears
// none of the others. The result therefore differs from an allocation built with that profile from
// the start.
TEST_F(AllocationTest, ReappliedProfileKeepsStrategiesItDoesNotName) {
    AIFactionAllocation allocation(m_definitions, nullptr, nullptr);
    const BTPrefSet war = Profile(2, 0);
    // The constructor has already bound group 1, so this lays group 2 over it.
    allocation.ApplyProfile(&war);
    allocation.Distribute(100.0f, kCoin);
    // The root and "gold" keep group 1's strategies; "recruit" takes group 2's.
    EXPECT_FLOAT_EQ(allocation.GetRootNode()->budget[kCoin], 80.0f);
    // "recruit" then gets 80 * 0.9 = 72. Built with group 2 alone it would get 90, because the
    // root would have no strategy to cut the stock first.
    EXPECT_FLOAT_EQ(allocation.GetValue("gold", AIFactionAllocation::kRatio, kCoin), 0.5f);
    EXPECT_FLOAT_EQ(allocation.GetValue("recruit", AIFactionAllocation::kBudget, kCoin), 72.0f);
}

// Values of a profile or a stock past int's range: every total is held
// inside it before the cast, and a value that names nothing binds nothing.
TEST_F(AllocationTest, ValuesPastIntsRangeAreHeldInsideIt) {
    // Far outside the range of a 32-bit int. Casting such a float, or a NaN, to int is undefined
    // behaviour in C++, so the range has to be dealt with before the cast.
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        const char* name;
        float group;
        float stock;
        float root;
    };
    // INT32_MAX becomes 2147483648 as a float, since a float can't hold 2147483647 exactly. The
    // comparison allows for such rounding. A NaN stock counts as 0.
    const SCase cases[] = {
        // No such group: nothing bound, the ratio stays 1.
        {"huge group", huge, 100.0f, 100.0f},
        {"negative huge group", -huge, 100.0f, 100.0f},
        {"group NaN", nan, 100.0f, 100.0f},
        // The total is the largest int: the root's budget is 0.8 of it.
        {"huge stock", 1.0f, huge, 0.8f * static_cast<float>(INT32_MAX)},
        {"negative huge stock", 1.0f, -huge, 0.8f * static_cast<float>(INT32_MIN)},
        {"stock NaN", 1.0f, nan, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        BTPrefSet profile(7, "test");
        // The same value serves as group and as strategy id, so both lookups meet it. In the stock
        // cases it is 1, and strategy 1 is the root's own in group 1, so the override changes
        // nothing there.
        profile.Set(1, "group", 1, c.group);
        profile.Set(2, "strategy", 2, c.group);
        AIFactionAllocation allocation(m_definitions, nullptr, &profile);
        // Nothing has been spent on this new allocation, so the total is the stock alone.
        allocation.Distribute(c.stock, kCoin);
        EXPECT_FLOAT_EQ(allocation.GetRootNode()->budget[kCoin], c.root);
    }
}

// Gives these tests a suite name of their own while taking the battle builders from the base
// fixture.
class AllocationTableTest : public BattleModelTest {};

// The table keeps one allocation per faction id and forwards calls to it. The test covers a
// faction with a record, one without, a tree that is missing and the state after Clear.
TEST_F(AllocationTableTest, RecordsPerFaction) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 1, 1);
    AddFaction(args, 2, 2);
    CBattleInfo& battle = Build(args);
    CStrategyDefinitions definitions;
    definitions.LoadText(kStrategies);

    AIAllocations table;
    // The table hands out a plain pointer to the record it keeps; the test goes on using it across
    // the second Create.
    AIFactionAllocation* first = table.Create(definitions, *battle.GetFaction(1), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFaction(), battle.GetFaction(1));
    first->Distribute(100.0f, kCoin);
    // The amount comes before the resource here, while AIFactionAllocation::Spend takes the
    // resource first. Both orders compile because int and float convert to each other, so check
    // the order when moving a call from one to the other.
    table.Spend(1, "gold", 12.0f, kCoin);
    // A second Create keeps the record and what it spent.
    EXPECT_EQ(table.Create(definitions, *battle.GetFaction(1), nullptr), first);
    EXPECT_FLOAT_EQ(table.GetValue(1, "gold", AIFactionAllocation::kSpent, kCoin), 12.0f);
    // A faction without a record reads 0 and records nothing.
    table.Spend(2, "gold", 12.0f, kCoin);
    // A missing record reads 0, unlike the -1 an existing allocation gives for an unknown node.
    EXPECT_FLOAT_EQ(table.GetValue(2, "gold", AIFactionAllocation::kSpent, kCoin), 0.0f);
    // Neither the Spend nor the GetValue above may create a record on the way.
    EXPECT_EQ(table.Find(2), nullptr);

    const BTPrefSet war = Profile(2, 0);
    // Faction 1 takes the strategy for "recruit" from group 2; the call for faction 2 finds no
    // record and has to be harmless.
    table.ApplyProfile(1, &war);
    table.ApplyProfile(2, &war);
    // 88 in stock plus the 12 already spent make 100 again, so the root gets 80 and "recruit" 80 *
    // 0.9 = 72.
    first->Distribute(88.0f, kCoin);
    EXPECT_FLOAT_EQ(table.GetValue(1, "recruit", AIFactionAllocation::kBudget, kCoin), 72.0f);

    // Without a tree no record is made.
    CStrategyDefinitions empty;
    // A file with strategies but no hierarchy has no root node, so there is nothing to build an
    // allocation on.
    empty.LoadText("<root><strategies/></root>");
    EXPECT_EQ(table.Create(empty, *battle.GetFaction(2), nullptr), nullptr);
    EXPECT_EQ(table.Find(2), nullptr);

    // After this the faction reads like one that never had a record. The pointer in first is not
    // used again.
    table.Clear();
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_FLOAT_EQ(table.GetValue(1, "gold", AIFactionAllocation::kSpent, kCoin), 0.0f);
}

// Removing an entry from the copy must leave the source's entry in place, which shared storage
// would not do. The second Remove finds nothing and says so.
TEST(BTPrefSetCopyTest, CopyIsIndependentAndRemoveSaysWhetherItFound) {
    BTPrefSet profile(3, "player");
    profile.Set(1, "group", 1, 2.0f);
    profile.Set(2, "strategy", 2, 5.0f);
    BTPrefSet copy(profile);
    EXPECT_TRUE(copy.Remove(2));
    EXPECT_FALSE(copy.Remove(2));
    EXPECT_EQ(copy.Find(2), nullptr);
    EXPECT_NE(profile.Find(2), nullptr);
    EXPECT_EQ(copy.GetId(), 3);
    EXPECT_EQ(copy.GetName(), "player");
    ASSERT_NE(copy.Find(1), nullptr);
    EXPECT_FLOAT_EQ(copy.Find(1)->value, 2.0f);
}

// The demo strategy file: every node the economic actions spend under is in
// the tree, and no group hands its children more than a node's own budget.
TEST(DemoStrategyTest, TreeHoldsTheActionNodesAndGroupsNeverOverspend) {
    // Not named again: it is here for what its constructor and destructor do. Declared before
    // data, it is built first and destroyed last.
    CPackedBundle bundle;
    CDataSystem data;
    ASSERT_TRUE(data.Init(nullptr));
    const CStrategyDefinitions& definitions = data.GetStrategyDefinitions();
    ASSERT_FALSE(definitions.GetRoots().empty());
    const char* const names[] = {
        "gold_upgrade_citysize", "gold_upgrade_citymarket", "gold_upgrade_citylumberyard", "gold_upgrade_town",
        "gold_upgrade_mine", "food_upgrade_citysize", "food_upgrade_citybarn", "food_upgrade_town",
        "food_upgrade_farm", "food_upgrade_port", "tech_upgrade_cityschool", "arm_build_infantry",
        "arm_build_cavalry", "arm_build_archer", "arm_build_musketeer", "arm_build_artillery",
        "arm_upgrade_infantry", "arm_upgrade_cavalry", "arm_upgrade_archer", "arm_upgrade_musketeer",
        "arm_upgrade_artillery", "arm_upgrade_cityshipyard", "def_upgrade_citysize", "def_build_tower",
        "def_upgrade_citytemple", "recruit_unit_infantry", "recruit_unit_cavalry", "recruit_unit_navy",
        "recruit_unit_archer", "recruit_unit_musketeer", "recruit_unit_artillery", "policy",
    };
    for (int group : {1, 2, 3}) {
        // A group that doesn't exist would bind nothing and leave every ratio at 1, so its
        // presence is checked before its budgets are.
        ASSERT_NE(definitions.FindGroup(group), nullptr) << group;
        const BTPrefSet profile = Profile(group, 0);
        AIFactionAllocation allocation(definitions, nullptr, &profile);
        for (const char* name : names) EXPECT_NE(allocation.FindNode(name), nullptr) << name;
        for (int resource : {kCoin, kFood, kTech}) allocation.Distribute(1000.0f, resource);
        // A depth-first walk with its own stack. The root goes on it without the check for
        // strategies that the nodes below it must pass.
        std::vector<const SStrategyNode*> open = {definitions.GetRoots().front().get()};
        while (!open.empty()) {
            const SStrategyNode* node = open.back();
            open.pop_back();
            if (node->Children.empty()) continue;
            for (int resource : {kCoin, kFood, kTech}) {
                float children = 0.0f;
                for (const auto& child : node->Children) children += allocation.GetNode(child.get())->budget[resource];
                // Half a unit out of a stock of 1000 leaves room for rounding in the float sums.
                EXPECT_LE(children, allocation.GetNode(node)->budget[resource] + 0.5f)
                    << "group " << group << " node " << node->Type << " resource " << resource;
            }
            // Unbound leaves each take their parent's budget whole, so only
            // nodes whose children carry strategies are summed.
            for (const auto& child : node->Children) {
                // The first child stands for its siblings: if it has a strategy, the node is
                // summed later. Without this check two unbound leaves under a budget of 40 would
                // add up to 80 and count as overspending.
                const bool bound = !child->Children.empty() && allocation.GetNode(child->Children.front().get())->strategy != nullptr;
                if (bound) open.push_back(child.get());
            }
        }
    }
    data.Exit(nullptr);
}

}  // namespace
