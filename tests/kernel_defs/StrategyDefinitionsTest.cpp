/*
 * Checks the strategy, guidance and behaviour tree holders on small texts written in the tests.
 * Strategy texts go through Load, which adds the root element, and the holder then answers by id,
 * by group or by tree. Repeated loads add to what is already held, while a later entry with the
 * same id takes over the lookup. The behaviour tree holder reads no text here: it gets its domain
 * from a loader callback, and a live counter shows when that domain is deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "defs/CBehaviorTreeDefinitions.h"
#include "defs/CGuidanceDefinitions.h"
#include "defs/CStrategyDefinitions.h"

// Stands in for the AI's domain: the holder only keeps and deletes it.
class AIBTDomain {
public:
    // Counts the objects that exist now: the constructor raises it and the destructor lowers it,
    // so a leak or a missing delete shows as a wrong number.
    static int live;
    std::string path;
    explicit AIBTDomain(const char* fileName) : path(fileName) { ++live; }
    ~AIBTDomain() { --live; }
};
int AIBTDomain::live = 0;

namespace {

class StrategyDefinitionsTest : public ::testing::Test {
protected:
    CStrategyDefinitions strategies;

    void Load(const std::string& body) { strategies.LoadText(("<root>" + body + "</root>").c_str()); }
};

TEST_F(StrategyDefinitionsTest, ValueListsFillUpToThreeRatios) {
    struct Row {
        const char* value;
        std::array<float, 3> expected;
    };
    // Three slots start at 1 and are filled from the left. Numbers after the third are ignored,
    // and a piece that is no number takes up no slot, so "x,2" puts 2 in the first.
    const Row rows[] = {
        {nullptr, {1, 1, 1}},     {"2", {2, 1, 1}}, {"2,3", {2, 3, 1}}, {"0.5,0.25,4", {0.5f, 0.25f, 4}},
        {"1,2,3,4,5", {1, 2, 3}}, {"", {1, 1, 1}},  {"x,2", {2, 1, 1}},
    };
    for (const Row& row : rows) {
        strategies.Clear();
        std::string element = "<s id=\"1\"";
        // A null value leaves the attribute out altogether, which is a different case from the
        // empty string in the table.
        if (row.value != nullptr) element += std::string(" value=\"") + row.value + "\"";
        Load("<strategies>" + element + "/></strategies>");
        const SStrategySetting* setting = strategies.Find(1);
        ASSERT_NE(setting, nullptr);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(setting->Values[i], row.expected[i]) << (row.value ? row.value : "(none)") << i;
        }
    }
}

TEST_F(StrategyDefinitionsTest, GroupsMapTypesToTheLaterStrategy) {
    Load(R"(<strategies>
              <strategy id="1" group="4" name="a" type="gold"/>
              <other id="2" group="4" name="b" type="gold"/>
              <strategy id="3" group="4" type="food"/>
              <strategy id="4" group="0" type="gold"/>
              <strategy id="5" group="-1" type="gold"/>
              <strategy id="6" group="2" type="gold"/>
              <strategy id="1" group="9" name="again"/>
            </strategies>)");
    // Seven elements are listed, but id 1 appears twice, so the id map holds six. The list keeps
    // the first version, "a", while Find gives the later one, "again".
    ASSERT_EQ(strategies.GetSettingList().size(), 7u);
    EXPECT_EQ(strategies.GetSettings().size(), 6u);
    EXPECT_EQ(strategies.Find(1)->Name, "again");
    EXPECT_EQ(strategies.GetSettingList()[0]->Name, "a");
    const SStrategyGroup* group = strategies.FindGroup(4);
    ASSERT_NE(group, nullptr);
    // Group 4 has three members but only two types: the second gold strategy replaces the first,
    // and food stands beside it.
    EXPECT_EQ(group->Strategies.size(), 2u);
    EXPECT_EQ(group->Strategies.at("gold")->Name, "b");
    EXPECT_EQ(group->Strategies.at("food")->Id, 3);
    // The strategies with group 0 and -1 are still listed and found by id, but no group is made
    // for them.
    EXPECT_EQ(strategies.FindGroup(0), nullptr);
    EXPECT_EQ(strategies.FindGroup(-1), nullptr);
    // Groups in order of creation.
    std::vector<int> order;
    for (const auto& each : strategies.GetGroupList()) order.push_back(each->Id);
    // Group 9 comes from the repeated id 1, which has no type, so a strategy without a type still
    // creates its group.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 9}));
    EXPECT_EQ(strategies.GetGroups().size(), 3u);
}

TEST_F(StrategyDefinitionsTest, OnlyTheFirstHierarchyNodeIsATree) {
    Load(R"(<hierarchy><node type="root"><node type="a"><node type="a1"/></node><node type="b"/></node>
            <node type="ignored"/></hierarchy>)");
    ASSERT_EQ(strategies.GetRoots().size(), 1u);
    const SStrategyNode& root = *strategies.GetRoots()[0];
    EXPECT_EQ(root.Type, "root");
    EXPECT_EQ(root.Parent, nullptr);
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0]->Type, "a");
    // Parent must be the address of the very node held in the tree, so children point back at the
    // stored object and not at a copy.
    EXPECT_EQ(root.Children[0]->Parent, &root);
    EXPECT_EQ(root.Children[1]->Type, "b");
    ASSERT_EQ(root.Children[0]->Children.size(), 1u);
    EXPECT_EQ(root.Children[0]->Children[0]->Type, "a1");
    EXPECT_EQ(root.Children[0]->Children[0]->Parent, root.Children[0].get());
    EXPECT_TRUE(strategies.GetSettingList().empty());
    // Each reading of a file adds its tree.
    Load(R"(<hierarchy><node type="second"/></hierarchy>)");
    EXPECT_EQ(strategies.GetRoots().size(), 2u);
}

TEST_F(StrategyDefinitionsTest, HierarchyAndStrategiesAreIndependent) {
    Load(R"(<strategies><s id="1"/></strategies>)");
    EXPECT_TRUE(strategies.GetRoots().empty());
    EXPECT_EQ(strategies.GetSettingList().size(), 1u);
    strategies.Clear();
    EXPECT_TRUE(strategies.GetSettingList().empty());
    EXPECT_TRUE(strategies.GetSettings().empty());
    // The node is never closed, so the text is malformed and must not leave even a partial tree.
    strategies.LoadText(R"(<root><hierarchy><node type="a"></hierarchy></root>)");
    EXPECT_TRUE(strategies.GetRoots().empty());
}

TEST(GuidanceDefinitionsTest, BatchLookupGathersTheWholeBatch) {
    CGuidanceDefinitions guidances;
    guidances.LoadText(R"(<guidances><guidance id="1" batch="5" next="2"/><guidance id="2" batch="5"/>
                          <other id="3" batch="6"/><guidance id="4" batch="5"/><guidance id="6"/></guidances>)");
    // A guidance with no next attribute reports 0.
    EXPECT_EQ(guidances.Find(1)->Next, 2);
    EXPECT_EQ(guidances.Find(2)->Next, 0);
    std::vector<int> batch = guidances.GetGuidanceBatch(2);
    // Sorted first because the order inside a batch is not part of what is checked.
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(guidances.GetGuidanceBatch(3), (std::vector<int>{3}));
    // Guidance 6 has no batch and forms one by itself. It does not join guidance 3, whose batch
    // number happens to be 6, since the argument is a guidance id.
    EXPECT_EQ(guidances.GetGuidanceBatch(6), (std::vector<int>{6}));
    EXPECT_TRUE(guidances.GetGuidanceBatch(99).empty());
    // A later guidance of the same id takes its place in the batches.
    guidances.LoadText(R"(<guidances><guidance id="4" batch="6"/></guidances>)");
    // Guidance 4 has moved from batch 5 to batch 6, so guidance 1 now shares its batch with 2
    // alone.
    batch = guidances.GetGuidanceBatch(1);
    std::sort(batch.begin(), batch.end());
    EXPECT_EQ(batch, (std::vector<int>{1, 2}));
}

TEST(BehaviorTreeDefinitionsTest, TheLoaderMakesTheDomainAndClearDeletesIt) {
    CBehaviorTreeDefinitions trees;
    // With no loader set, Load must leave the domain null.
    trees.Load();
    EXPECT_EQ(trees.GetDomain(), nullptr);
    trees.SetDomainLoader([](const char* fileName) {
        // The handle carries its own deleter, which pairs the delete with the new made here.
        return CBehaviorTreeDefinitions::DomainHandle(new AIBTDomain(fileName),
                                                      [](AIBTDomain* domain) { delete domain; });
    });
    trees.Load();
    ASSERT_NE(trees.GetDomain(), nullptr);
    EXPECT_EQ(trees.GetDomain()->path, "config/def_bt.xml");
    trees.Load();
    // The second Load made a new domain, so a count of 1 means that the first was deleted on being
    // replaced.
    EXPECT_EQ(AIBTDomain::live, 1);
    trees.Clear();
    EXPECT_EQ(trees.GetDomain(), nullptr);
    EXPECT_EQ(AIBTDomain::live, 0);
}

}  // namespace
