/*
 * Loads behaviour forests, preference sets and queries from XML into a domain, checks the nodes
 * that come out, and then plays the demo file's three trees tick by tick. Generators, functions
 * and evaluators are registered by name before loading, because a query looks its parts up while
 * it is read. The first tests use small texts, with unknown elements and odd attribute values
 * among them; a file fixture covers unreadable files. The demo tests run task trees made from the
 * loaded nodes, with scripted inputs and actions, and compare the order in which action codes were
 * executed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "PackedBundle.h"
#include "agent/AIBTContext.h"
#include "agent/AIBlackboard.h"
#include "ai/AITestFakes.h"
#include "bt/BTAction.h"
#include "bt/BTAlwaysDecorators.h"
#include "bt/BTBehaviorTree.h"
#include "bt/BTCondition.h"
#include "bt/BTLoop.h"
#include "bt/BTSelector.h"
#include "bt/BTSequence.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "file/knFileUtilsLinux.h"
#include "pqs/PQSFactories.h"
#include "query/BTQueryNode.h"
#include "utility/BTUtilityConsideration.h"
#include "utility/BTUtilityMath.h"
#include "utility/BTUtilityNode.h"
#include "utility/BTUtilitySelector.h"

namespace {

using aitest::AreaRef;
using aitest::FakeArea;
using S = EBTStatus;

// Gives null both for a node of another type and for a null node, so a failed lookup can be passed
// straight in and caught by one check.
template <class T>
T* As(BTNode* node) {
    return dynamic_cast<T*>(node);
}

// A domain with the literal functions and fake query types registered.
class BTDomainTest : public ::testing::Test {
protected:
    BTNodeFactory m_factory;
    AIBTDomain m_domain;
    // Not owned: this and the next pointer refer to the factories of the latest Register call and
    // are good for as long as the domain that took them.
    aitest::FakeGeneratorFactory* m_generators = nullptr;
    aitest::FakeLocationFactory* m_locations = nullptr;

    // Names have to be known before Load, since parts with unknown names are dropped while the
    // query is read.
    void SetUp() override {
        RegisterPQSFactories(m_domain);
        Register(m_domain, "FakeGenerator", "FakeLocation", "FakeEvaluator");
        m_domain.RegisterEvaluator("FakeLegionEvaluator",
                                   std::make_unique<PQSEvaluatorFactory<aitest::FakeLegionEvaluator>>());
    }

    // The raw pointers are taken before the unique_ptrs are moved away, as those are null
    // afterwards. The factories themselves stay where they are on the heap.
    void Register(AIBTDomain& domain, const char* generator, const char* location, const char* evaluator) {
        auto generators = std::make_unique<aitest::FakeGeneratorFactory>();
        m_generators = generators.get();
        domain.RegisterGenerator(generator, std::move(generators));
        auto locations = std::make_unique<aitest::FakeLocationFactory>();
        m_locations = locations.get();
        domain.RegisterFunction(location, std::move(locations));
        domain.RegisterEvaluator(evaluator, std::make_unique<PQSEvaluatorFactory<aitest::FakeEvaluator>>());
    }

    // Puts both halves inside one domain element, so a test writes just the part it is about. The
    // result says whether the text could be loaded.
    bool Load(const std::string& forest, const std::string& prefsets = "") {
        const std::string text =
            "<domain><forest>" + forest + "</forest><prefsets>" + prefsets + "</prefsets></domain>";
        return m_domain.LoadBuffer(m_factory, aitest::NewText(text), "test");
    }

    // The root of the only tree.
    BTNode* Root() {
        // A wrong number of trees is reported but does not stop the helper, which is why the empty
        // case is still handled before the first tree is taken.
        EXPECT_EQ(m_domain.GetTrees().size(), 1u);
        auto* tree = m_domain.GetTrees().empty() ? nullptr : As<BTBehaviorTree>(m_domain.GetTrees()[0].get());
        return tree != nullptr ? tree->GetRoot() : nullptr;
    }
};

// A tree and a loop hold one child each. The loop keeps method 1 and drops method 2, and the tree
// keeps the loop and drops method 3.
TEST_F(BTDomainTest, SingleChildElementsKeepTheirFirstChild) {
    ASSERT_TRUE(Load(R"(<bt id="5" name="two">
        <loop count="3"><action method="1"/><action method="2"/></loop>
        <action method="3"/>
      </bt>)"));
    auto* tree = As<BTBehaviorTree>(m_domain.FindTree(5));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), "two");
    auto* loop = As<BTLoop>(tree->GetRoot());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetCount(), 3);
    auto* action = As<BTAction>(loop->GetChild());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetMethod(), 1);
}

// Of the five elements in the sequence three become children. The positions close up, so the
// selector is at index 1 although it is the fourth element in the text.
TEST_F(BTDomainTest, CompositesKeepEveryKnownChildInOrder) {
    ASSERT_TRUE(Load(R"(<bt><sequence>
        <action method="1"/><mystery/><utl-math-add/>
        <selector id="4"><always-failure/><always-running/><always-success/></selector>
        <action method="2"/>
      </sequence></bt>)"));
    auto* sequence = As<BTSequence>(Root());
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->GetChildren().size(), 3u);  // the unknown and the stray math element take no place
    auto* selector = As<BTSelector>(sequence->GetChildren()[1].get());
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->GetChildren().size(), 3u);
    EXPECT_NE(As<BTAlwaysFailure>(selector->GetChildren()[0].get()), nullptr);
    EXPECT_NE(As<BTAlwaysRunning>(selector->GetChildren()[1].get()), nullptr);
    EXPECT_NE(As<BTAlwaysSuccess>(selector->GetChildren()[2].get()), nullptr);
    EXPECT_EQ(As<BTAction>(sequence->GetChildren()[2].get())->GetMethod(), 2);
}

// Five elements give three trees, and a bare action may stand as a tree. With two trees of id 1
// the lookup returns the one that comes first in the text.
TEST_F(BTDomainTest, ForestKeepsOnlyNodesInFileOrder) {
    ASSERT_TRUE(Load(R"(<mystery id="1"/><bt id="1" name="first"/><utl-math-mul id="1"/>
                        <action id="2" method="7"/><bt id="1" name="second"/>)"));
    ASSERT_EQ(m_domain.GetTrees().size(), 3u);
    EXPECT_EQ(m_domain.FindTree(1)->GetName(), "first");
    EXPECT_NE(As<BTAction>(m_domain.FindTree(2)), nullptr);
    EXPECT_EQ(m_domain.FindTree(3), nullptr);
}

// A utility behaviour collects considerations and takes the first other element as its one child,
// here the selector; the action with method 8 is dropped. The utility selector keeps all its other
// elements as children, plain actions too.
TEST_F(BTDomainTest, UtilityBehaviourTakesConsiderationsAndOneChild) {
    ASSERT_TRUE(Load(R"(<bt><utl-selector id="3">
        <utl-behavior id="4">
          <consideration cat="bb" input="7"/>
          <selector id="5"><action method="9"/></selector>
          <action method="8"/>
        </utl-behavior>
        <consideration input="1"/>
        <action method="6"/>
        <utl-behavior><mystery/><action method="10"/></utl-behavior>
      </utl-selector></bt>)"));
    auto* selector = As<BTUtilitySelector>(Root());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetConsiderations().size(), 1u);
    ASSERT_EQ(selector->GetChildren().size(), 3u);
    auto* behaviour = As<BTUtilityNode>(selector->GetChildren()[0].get());
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetConsiderations().size(), 1u);
    ASSERT_NE(As<BTSelector>(behaviour->GetChild()), nullptr);
    // The id tells that the child is the inner selector and not some other node of that type.
    EXPECT_EQ(behaviour->GetChild()->GetId(), 5);
    // The first other element is the child even when it makes no node.
    EXPECT_EQ(As<BTUtilityNode>(selector->GetChildren()[2].get())->GetChild(), nullptr);
}

// Math elements are entries of a consideration list and have such a list of their own, so they can
// be nested. The action inside the product and the selector inside the sum belong to no such list
// and are skipped.
TEST_F(BTDomainTest, MathElementsNestInsideConsiderationLists) {
    ASSERT_TRUE(Load(R"(<bt><utl-behavior>
        <utl-math-add min="0" max="2" clamped="false" curve="sine" m="2">
          <utl-math-mul><consideration/><consideration/><action/></utl-math-mul>
          <consideration/>
          <selector/>
        </utl-math-add>
        <action method="1"/>
      </utl-behavior></bt>)"));
    auto* behaviour = As<BTUtilityNode>(Root());
    ASSERT_NE(behaviour, nullptr);
    ASSERT_EQ(behaviour->GetConsiderations().size(), 1u);
    auto* add = dynamic_cast<BTUtilityMathAdd*>(behaviour->GetConsiderations()[0].get());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GetMax(), 2.0f);
    // The text says clamped="false", yet the curve of a math element is expected to stay clamped,
    // while its kind and m are taken from the text.
    EXPECT_TRUE(add->GetCurve().clamped);
    EXPECT_EQ(add->GetCurve().kind, SUtilityCurve::kSine);
    EXPECT_EQ(add->GetCurve().m, 2.0f);
    // The product and the single consideration, in the order of the text.
    ASSERT_EQ(add->GetConsiderations().size(), 2u);
    auto* multiply = dynamic_cast<BTUtilityMathMultiply*>(add->GetConsiderations()[0].get());
    ASSERT_NE(multiply, nullptr);
    EXPECT_EQ(multiply->GetConsiderations().size(), 2u);
    EXPECT_NE(As<BTAction>(behaviour->GetChild()), nullptr);
}

// Operand types, categories and operators are matched by exact spelling. Text that matches nothing
// is no error: it falls back to a literal, to category 0 or to Equal.
TEST_F(BTDomainTest, ConditionTextFallsBackToLiteralNoneAndEqual) {
    struct SCase {
        const char* attributes;
        BTConditionOperand left, right;
        EBTCompareOp op;
    };
    // The categories are rm 1, wm 2 and bb 3. In the second case "input", "RM" and "ge" differ
    // just in letter case from known words and all fall back, while the values 4 and -2 are still
    // read.
    const SCase cases[] = {
        {R"(ltype="INPUT" lcat="bb" lvalue="207" op="GE" rtype="OUTPUT" rcat="rm" rvalue="5")",
         {EBTOperandKind::Input, 3, 207},
         {EBTOperandKind::Output, 1, 5},
         EBTCompareOp::GreaterEqual},
        {R"(ltype="input" lcat="RM" lvalue="4" op="ge" rvalue="-2")",
         {EBTOperandKind::Literal, 0, 4},
         {EBTOperandKind::Literal, 0, -2},
         EBTCompareOp::Equal},
        {R"(lcat="wm" op="NE")", {EBTOperandKind::Literal, 2, 0}, {}, EBTCompareOp::NotEqual},
        {R"(op="LT" rtype="INPUT")", {}, {EBTOperandKind::Input, 0, 0}, EBTCompareOp::Less},
        {R"(op="GT")", {}, {}, EBTCompareOp::Greater},
        {R"(op="LE")", {}, {}, EBTCompareOp::LessEqual},
        {"", {}, {}, EBTCompareOp::Equal},
    };
    for (const SCase& c : cases) {
        AIBTDomain domain;
        // The condition stands in the forest by itself and has no id, so it is found under 0.
        ASSERT_TRUE(domain.LoadBuffer(m_factory,
                                      aitest::NewText(std::string("<domain><forest><condition ") +
                                                      c.attributes + "/></forest></domain>"),
                                      "test"));
        auto* condition = As<BTCondition>(domain.FindTree(0));
        ASSERT_NE(condition, nullptr) << c.attributes;
        // Runs the same three checks on the left operand and then on the right one.
        for (const auto& [read, expected] :
             {std::pair(condition->GetLeft(), c.left), std::pair(condition->GetRight(), c.right)}) {
            EXPECT_EQ(read.kind, expected.kind) << c.attributes;
            EXPECT_EQ(read.category, expected.category) << c.attributes;
            EXPECT_EQ(read.value, expected.value) << c.attributes;
        }
        EXPECT_EQ(condition->GetOp(), c.op) << c.attributes;
    }
}

// Reads a lone consideration and compares it with what the attributes should give. Missing ones
// leave a clamped linear curve with m and k at 1, b and c at 0, and a range from 0 to 1.
TEST_F(BTDomainTest, ConsiderationsReadTheirCurve) {
    struct SCase {
        const char* attributes;
        int32_t category, input;
        float min, max;
        SUtilityCurve curve;
    };
    // The curve's fields are clamped, kind, m, k, b and c. For clamped, "FALSE", "0" and "yes" all
    // read as false and "7" as true. "BB" and "Sine" match no known word and give category 0 and a
    // linear curve.
    const SCase cases[] = {
        {"", 0, 0, 0, 1, {true, SUtilityCurve::kLinear, 1, 1, 0, 0}},
        {R"(cat="rm" input="33" min="-1" max="5" curve="polynomial" clamped="FALSE" m="2" k="3" b="0.5" c="0.25")",
         1,
         33,
         -1,
         5,
         {false, SUtilityCurve::kPolynomial, 2, 3, 0.5f, 0.25f}},
        {R"(cat="wm" curve="logistic" clamped="0")",
         2,
         0,
         0,
         1,
         {false, SUtilityCurve::kLogistic, 1, 1, 0, 0}},
        {R"(cat="bb" curve="logit" clamped="yes")", 3, 0, 0, 1, {false, SUtilityCurve::kLogit, 1, 1, 0, 0}},
        {R"(cat="BB" curve="normal" clamped="7")", 0, 0, 0, 1, {true, SUtilityCurve::kNormal, 1, 1, 0, 0}},
        {R"(curve="sine")", 0, 0, 0, 1, {true, SUtilityCurve::kSine, 1, 1, 0, 0}},
        {R"(curve="Sine")", 0, 0, 0, 1, {true, SUtilityCurve::kLinear, 1, 1, 0, 0}},
    };
    for (const SCase& c : cases) {
        AIBTDomain domain;
        ASSERT_TRUE(domain.LoadBuffer(m_factory,
                                      aitest::NewText(std::string("<domain><forest><consideration ") +
                                                      c.attributes + "/></forest></domain>"),
                                      "test"));
        auto* consideration = As<BTUtilityConsideration>(domain.FindTree(0));
        ASSERT_NE(consideration, nullptr) << c.attributes;
        EXPECT_EQ(consideration->GetCategory(), c.category) << c.attributes;
        EXPECT_EQ(consideration->GetInput(), c.input) << c.attributes;
        // Exact comparison works here because the numbers in the table, such as 0.5 and 0.25, have
        // exact float values.
        EXPECT_EQ(consideration->GetMin(), c.min) << c.attributes;
        EXPECT_EQ(consideration->GetMax(), c.max) << c.attributes;
        const SUtilityCurve& curve = consideration->GetCurve();
        EXPECT_EQ(curve.clamped, c.curve.clamped) << c.attributes;
        EXPECT_EQ(curve.kind, c.curve.kind) << c.attributes;
        EXPECT_EQ(curve.m, c.curve.m) << c.attributes;
        EXPECT_EQ(curve.k, c.curve.k) << c.attributes;
        EXPECT_EQ(curve.b, c.curve.b) << c.attributes;
        EXPECT_EQ(curve.c, c.curve.c) << c.attributes;
    }
}

// The second set with id 20 takes the place of the whole first one, including its entry 1 with the
// value 0.1. The names of the elements don't matter: "profile" and "anything" are read like the
// others.
TEST_F(BTDomainTest, PrefsetsReplaceBySameId) {
    ASSERT_TRUE(Load("", R"(
        <prefset id="20" name="first"><pref id="1" key="13" value="0.1"/></prefset>
        <profile id="20" name="second">
          <pref id="3" name="late" key="13" value="0.75"/>
          <anything id="1" name="early" key="13" value="0.5"/>
          <pref id="2" key="7" value="2.5"/>
          <pref id="2" name="again" key="9" value="-1"/>
        </profile>
        <prefset id="4"/>)"));
    // Sets 20 and 4; one without entries counts too.
    EXPECT_EQ(m_domain.GetPrefSetCount(), 2u);
    const BTPrefSet* prefSet = m_domain.FindPrefSet(20);
    ASSERT_NE(prefSet, nullptr);
    EXPECT_EQ(prefSet->GetName(), "second");
    // Four elements give three entries, because the two with id 2 share a place and the later one
    // wins.
    EXPECT_EQ(prefSet->GetEntries().size(), 3u);
    const SBTPref* again = prefSet->Find(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, "again");
    EXPECT_EQ(again->key, 9);
    EXPECT_EQ(again->value, -1.0f);
    // Of several entries with one key, the lowest id.
    ASSERT_NE(prefSet->FindByKey(13), nullptr);
    EXPECT_EQ(prefSet->FindByKey(13)->name, "early");
    // Key 7 belonged to the entry that was replaced, so it must be gone together with it.
    EXPECT_EQ(prefSet->FindByKey(7), nullptr);
    EXPECT_EQ(m_domain.FindPrefSet(5), nullptr);
}

// A missing half, or a root element of another name, still counts as a successful load that adds
// nothing. Broken XML and a null buffer fail, and they too leave the domain without trees or sets.
TEST_F(BTDomainTest, MissingHalvesAndBadFilesLeaveTheDomainEmpty) {
    EXPECT_TRUE(m_domain.LoadBuffer(
        m_factory, aitest::NewText("<domain><prefsets><p id=\"3\"/></prefsets></domain>"), "test"));
    EXPECT_TRUE(m_domain.GetTrees().empty());
    EXPECT_NE(m_domain.FindPrefSet(3), nullptr);

    AIBTDomain other;
    EXPECT_TRUE(other.LoadBuffer(m_factory, aitest::NewText("<forest><bt/></forest>"), "test"));
    EXPECT_FALSE(other.LoadBuffer(m_factory, aitest::NewText("<domain><forest><bt></forest>"), "test"));
    EXPECT_FALSE(other.LoadBuffer(m_factory, nullptr, "test"));
    EXPECT_TRUE(other.GetTrees().empty());
    EXPECT_EQ(other.GetPrefSetCount(), 0u);
}

// One evaluator sets all its attributes and another sets none, which shows both what is read and
// what the defaults are. The parts may stand in any order: the generator comes after the first
// evaluator here.
TEST_F(BTDomainTest, QueryPartsAreReadWithTheirSettings) {
    ASSERT_TRUE(Load(R"(<bt><query id="9" wmkey="205" maxsize="-1">
        <query-param/>
        <query-evaluator name="FakeEvaluator" curve="normal" m="2" k="3" b="0.1" c="0.2" hard="TRUE" min="-1" max="4">
          <query-literal type="int" value="3"/>
        </query-evaluator>
        <query-generator name="FakeGenerator"><query-function name="FakeLocation"/></query-generator>
        <query-evaluator name="NoSuchEvaluator"/>
        <query-evaluator name="FakeEvaluator"/>
        <query-evaluator name="FakeLegionEvaluator"/>
      </query></bt>)"));
    auto* query = As<BTQueryNode>(Root());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetWmKey(), 205);
    EXPECT_EQ(query->GetMaxSize(), -1);
    ASSERT_NE(query->GetGenerator(), nullptr);
    // The result lists exist right after loading, before the query has run once.
    ASSERT_NE(query->GetResult().generated, nullptr);
    ASSERT_NE(query->GetResult().selected, nullptr);
    // The unknown one and the one of another item type are gone.
    ASSERT_EQ(query->GetEvaluators().size(), 2u);
    const IPQSEvaluator& set = *query->GetEvaluators()[0];
    EXPECT_FALSE(set.GetCurve().clamped);
    EXPECT_EQ(set.GetCurve().kind, SUtilityCurve::kNormal);
    EXPECT_EQ(set.GetCurve().m, 2.0f);
    EXPECT_EQ(set.GetCurve().k, 3.0f);
    EXPECT_FLOAT_EQ(set.GetCurve().b, 0.1f);
    EXPECT_FLOAT_EQ(set.GetCurve().c, 0.2f);
    EXPECT_TRUE(set.IsHard());
    EXPECT_EQ(set.GetMin(), -1.0f);
    EXPECT_EQ(set.GetMax(), 4.0f);
    const IPQSEvaluator& plain = *query->GetEvaluators()[1];
    // Evaluators start unclamped, the opposite of considerations.
    EXPECT_FALSE(plain.GetCurve().clamped);
    EXPECT_EQ(plain.GetCurve().kind, SUtilityCurve::kLinear);
    EXPECT_EQ(plain.GetCurve().k, 1.0f);
    EXPECT_FALSE(plain.IsHard());
    EXPECT_EQ(plain.GetMin(), 0.0f);
    EXPECT_EQ(plain.GetMax(), 1.0f);
}

// The inputs read into an evaluator, seen through the score it gives one
// area with raw values 0.1 (type 0) and 0.3 (type 3).
TEST_F(BTDomainTest, QueryInputsKeepTheirPlaces) {
    struct SCase {
        const char* inputs;
        float score;
    };
    // Inputs go by place: the type to read, an amount to add, and a flag that turns the sign. With
    // 3 and 0.25 the score is 0.3 + 0.25 = 0.55. An unknown or unusable input still takes up its
    // place and leaves the default, so a lone 0.5 in second place gives 0.1 + 0.5 = 0.6.
    const SCase cases[] = {
        {R"(<query-literal type="int" value="3"/><query-literal type="float" value="0.25"/>)", 0.55f},
        {R"(<query-param/><query-literal type="float" value="0.5"/>)", 0.6f},
        {R"(<query-literal type="double" value="3"/><query-literal type="float" value="0.5"/>)", 0.6f},
        {R"(<mystery/><query-function name="Nothing"/><query-literal type="bool" value="true"/>)", -0.1f},
        // A float where the int type is wanted is left empty.
        {R"(<query-literal type="float" value="3"/>)", 0.1f},
        {R"(<query-literal type="int" value="3"/><query-param/><query-literal type="bool" value="1"/>)",
         -0.3f},
        {R"(<query-literal type="int" value="3"/><query-param/><query-literal type="bool" value="FALSE"/>)",
         0.3f},
        {R"(<query-literal type="int" value="3"/><query-literal type="int" value="1"/>)", 0.3f},
    };
    const FakeArea area{1, {{0, 0.1f}, {3, 0.3f}}};
    // The generator is given a pointer to this list, so the list stands outside the loop and
    // outlives each domain.
    const std::vector<AreaRef> source{&area};
    for (const SCase& c : cases) {
        AIBTDomain domain;
        RegisterPQSFactories(domain);
        // Also points m_generators at the factory of this case's domain; the next line needs that
        // one and not the fixture's.
        Register(domain, "G", "L", "E");
        m_generators->source = &source;
        const std::string text =
            std::string(R"(<domain><forest><query maxsize="1"><query-generator name="G"/>)") +
            R"(<query-evaluator name="E" min="-1">)" + c.inputs +
            "</query-evaluator></query></forest></domain>";
        ASSERT_TRUE(domain.LoadBuffer(m_factory, aitest::NewText(text), "test"));
        auto* query = As<BTQueryNode>(domain.FindTree(0));
        ASSERT_NE(query, nullptr) << c.inputs;
        // A plain context will do, as the query has no wmkey and calls no handlers.
        BTContext context;
        EXPECT_EQ(query->Run(context), S::Success) << c.inputs;
        EXPECT_NEAR(query->GetResult().results[0].score, c.score, 1e-6) << c.inputs;
    }
}

// A query whose generator is unknown is still loaded, so the fault shows when it runs: it fails
// instead of giving an empty result.
TEST_F(BTDomainTest, AQueryWithoutAKnownGeneratorFails) {
    ASSERT_TRUE(Load(
        R"(<bt><query><query-generator name="Nope"/><query-evaluator name="FakeEvaluator"/></query></bt>)"));
    auto* query = As<BTQueryNode>(Root());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetGenerator(), nullptr);
    // Nodes are the shared description; Instantiate makes the task tree that is actually run.
    auto task = BTBehaviorTree::Instantiate(m_domain.FindTree(0));
    BTContext context;
    EXPECT_EQ(BTTask::Run(task.get(), context), S::Failure);
}

// A bundle of the test's own, for files that are missing or damaged.
class BTDomainFileTest : public ::testing::Test {
protected:
    std::filesystem::path m_root;

    void SetUp() override {
        // A writable array and not a string literal, because mkdtemp replaces the X characters in
        // place.
        char pattern[] = "/tmp/mf_btdomain_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The file utility is a single shared instance, so the old one is dropped before the root
        // changes. TearDown does the same in the same order.
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_root.string());
    }

    void TearDown() override {
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot("");
        // Comes last, when the file layer no longer points at the directory.
        std::filesystem::remove_all(m_root);
    }
};

TEST_F(BTDomainFileTest, UnreadableFilesLeaveTheDomainEmpty) {
    std::filesystem::create_directories(m_root / "res/data");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before load looks for it.
    std::ofstream(m_root / "res/data/def_bt.xml") << "<domain><forest><bt id=\"0\"/></forest></domain>";
    BTNodeFactory factory;
    AIBTDomain domain;
    // Four ways to fail: content in the wrong form, a missing file, a path that climbs out of the
    // bundle and a null path. Each has to return false.
    EXPECT_FALSE(domain.load(factory, "config/def_bt.xml"));  // plain text is no sealed container
    EXPECT_FALSE(domain.load(factory, "config/missing.xml"));
    EXPECT_FALSE(domain.load(factory, "../escape.xml"));
    EXPECT_FALSE(domain.load(factory, nullptr));
    EXPECT_TRUE(domain.GetTrees().empty());
}

// The demo file sealed into the build's bundle, played through with handlers
// that answer like the game would and query types over fake areas.
class DemoDomainTest : public BTDomainTest {
protected:
    aitest::ScriptedInput m_input;
    aitest::ScriptedOutput m_output;
    AIWorkingMemory m_memory;
    AIBlackboard m_blackboard;
    AIBTContext m_context;
    // The two lists below hold pointers into this vector, so it must not grow or be assigned again
    // once they are filled.
    std::vector<FakeArea> m_areas;
    std::vector<AreaRef> m_attackable, m_reachable;

    // The order matters: first the base registrations, then the demo's own names, then the areas,
    // and the load after all names are known.
    void SetUp() override {
        BTDomainTest::SetUp();
        for (const char* name : {"CGenerator_TargetsCanUseSkill", "CGenerator_TargetsCanAttack"}) {
            auto generators = std::make_unique<aitest::FakeGeneratorFactory>();
            // The factory keeps a pointer to the list itself, so the areas put in further down are
            // seen even though the list is still empty here.
            generators->source = &m_attackable;
            m_domain.RegisterGenerator(name, std::move(generators));
        }
        auto reach = std::make_unique<aitest::FakeGeneratorFactory>();
        reach->source = &m_reachable;
        m_domain.RegisterGenerator("CGenerator_TargetsCanReach", std::move(reach));
        m_domain.RegisterFunction("CFunction_GetUnitAgentLocation",
                                  std::make_unique<aitest::FakeLocationFactory>());
        for (const char* name :
             {"CEvaluator_SkillTargetArea", "CEvaluator_AttackableTargetArea", "CEvaluator_ReachableArea"}) {
            // Three evaluator names share one fake; they differ in the inputs that the demo file
            // gives them.
            m_domain.RegisterEvaluator(name, std::make_unique<PQSEvaluatorFactory<aitest::FakeEvaluator>>());
        }
        // The fake areas: A-C to attack, D-F to march to.
        m_areas = {{0, {{3, 1.0f}, {6, 0.2f}}},  {1, {{3, 0.0f}, {6, 1.0f}}},  {2, {{3, 1.0f}, {6, 1.0f}}},
                   {3, {{10, 0.8f}, {7, 1.0f}}}, {4, {{10, 0.2f}, {7, 1.0f}}}, {5, {{10, 0.1f}, {7, 0.0f}}}};
        m_attackable = {&m_areas[0], &m_areas[1], &m_areas[2]};
        m_reachable = {&m_areas[3], &m_areas[4], &m_areas[5]};

        // Chooses the build's bundle before the load that reads from it.
        CPackedBundle::Use(CPackedBundle::GetRoot());
        ASSERT_TRUE(m_domain.load(m_factory, "config/def_bt.xml"));

        // The context holds plain pointers to members of the fixture, which live as long as the
        // test does.
        m_context.inputHandler = &m_input;
        m_context.outputHandler = &m_output;
        m_context.workingMemory = &m_memory;
        m_context.blackboard = &m_blackboard;
    }

    void TearDown() override { CPackedBundle::Use(""); }

    // One agent tick: the memories live for one tick.
    S Tick(BTTask& tree) {
        // What a running action must remember between ticks has to be in its task, because both
        // memories are emptied first.
        m_memory.UnsetAll();
        m_blackboard.UnsetAll();
        return BTTask::Run(&tree, m_context);
    }

    // Keeps each tick's status, so a test can check that a tree was still running before it ended.
    std::vector<S> Ticks(BTTask& tree, int times) {
        std::vector<S> statuses;
        for (int i = 0; i < times; ++i) statuses.push_back(Tick(tree));
        return statuses;
    }

    // The first selected area of the query result under a working-memory key.
    static int BestOf(BTContext& context, int32_t key) {
        // The cast is unchecked. It holds because Tick runs the trees with m_context, which is an
        // AIBTContext.
        auto& ai = static_cast<AIBTContext&>(context);
        const SAIValue& entry = ai.workingMemory->Get(key);
        // Without a stored query result the answer is -1, which is no area's id.
        if (entry.type != SAIValue::kPointer) return -1;
        const auto* result = static_cast<const SPQSQueryResult*>(entry.payload.pointer);
        // GetItem gives the address of an item, and the items are pointers to areas, hence the
        // double step to reach the id. An empty selection gives null and so -1 as well.
        const void* first = result->selected->GetItem(0);
        return first != nullptr ? (*static_cast<const AreaRef*>(first))->id : -1;
    }
};

// Plays three turns on one task tree with changing inputs. The executed codes are cleared between
// turns, so each list stands for one turn.
TEST_F(DemoDomainTest, FactionTreeTicksThroughATurn) {
    ASSERT_NE(m_domain.FindPrefSet(1), nullptr);
    ASSERT_NE(m_domain.FindPrefSet(2), nullptr);
    auto tree = BTBehaviorTree::Instantiate(m_domain.FindTree(0));
    ASSERT_NE(tree, nullptr);
    // The threshold belongs to the running task and not to the loaded node, so it is set on the
    // task found by its id.
    auto* spend = dynamic_cast<BTUtilitySelectorTask*>(tree->FindTask(2));
    ASSERT_NE(spend, nullptr);
    // Taken from the value under key 13 of preference set 2; the second turn switches to set 1.
    spend->SetThreshold(m_domain.FindPrefSet(2)->FindByKey(13)->value);

    // Inputs are keyed by category and number; category 3 is the one written "bb" in the file.
    m_input.values = {{{3, 0}, 1.0f},  {{3, 32}, 1.6f}, {{3, 41}, 0.5f},
                      {{3, 33}, 0.8f}, {{3, 62}, 0.9f}, {{3, 35}, 0.5f}};
    for (int32_t code : {0, 1, 3, 4, 5, 55, 63}) m_output.Script(code, {S::Success});
    m_output.Script(38, {S::Failure});
    // Two running answers stretch the first turn over three ticks.
    m_output.Script(2, {S::Running, S::Running, S::Success});

    // Infantry (0.9 + 0.5, clamped to 1) outranks food (0.95) and markets
    // (0.4); with no city to build in or to upgrade and no free general the
    // province and the tactic are still tried; the groups run for three
    // ticks before the turn ends.
    EXPECT_EQ(Ticks(*tree, 3), (std::vector<S>{S::Running, S::Running, S::Success}));
    // Code 2 appears three times and the codes before it once: a tree that is still running goes
    // on at the running action and does not start over.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{3, 4, 0, 1, 55, 63, 61, 62, 2, 2, 2, 5}));

    // Next turn, same round, the steady profile and no city to recruit in:
    // infantry scores the reserve weight alone (0.5), not above the
    // threshold; nothing passes 0.5 but food.
    m_output.executed.clear();
    // With this input at 0 the codes 4 and 0 drop out of the list below.
    m_input.values[{3, 0}] = 0.0f;
    m_input.values[{3, 62}] = 0.0f;
    spend->SetThreshold(m_domain.FindPrefSet(1)->FindByKey(13)->value);
    // The script for code 2 has reached its success, so the whole turn now fits in one tick.
    EXPECT_EQ(Tick(*tree), S::Success);
    // Code 38 is scripted to fail, yet 61, 62, 2 and 5 still follow: a failed purchase doesn't end
    // the turn.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{3, 1, 38, 61, 62, 2, 5}));

    // A city with room for infantry barracks and one to upgrade: one
    // building, then one upgrade. A free general is placed only through the
    // query of legions, which finds none without the game's queries (the
    // whole-battle tests place generals).
    m_output.executed.clear();
    // These inputs open the two branches that were shut in the turn before.
    m_input.values[{2, 12}] = 1.0f;
    m_input.values[{2, 1}] = 2.0f;
    m_input.values[{3, 37}] = 1.0f;
    m_input.values[{3, 38}] = 1.0f;
    m_input.values[{2, 30}] = 1001.0f;
    m_input.values[{2, 31}] = 1.0f;
    for (int32_t code : {41, 30, 61, 62}) m_output.Script(code, {S::Success});
    EXPECT_EQ(Tick(*tree), S::Success);
    // Compared with the turn before, 41 and 30 are new, each run once and in that order, ahead of
    // 61 and 62.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{3, 1, 38, 41, 30, 61, 62, 2, 5}));
}

// Shows how the group's state picks between planning (101) and checking the goal (103) before the
// members run (100) and the turn is closed (104).
TEST_F(DemoDomainTest, GroupTreePlansThenRunsItsMembers) {
    auto tree = BTBehaviorTree::Instantiate(m_domain.FindTree(1));
    ASSERT_NE(tree, nullptr);
    // A group just acquired (state 0, read from its blackboard) plans once.
    m_input.values[{3, 100}] = 0.0f;
    // No member needs a new task yet, so a plan made now comes from the state alone.
    m_input.values[{3, 101}] = 0.0f;
    for (int32_t code : {101, 103, 104}) m_output.Script(code, {S::Success});
    // The members take three ticks, during which the plan must not be made again.
    m_output.Script(100, {S::Running, S::Running, S::Success});
    EXPECT_EQ(Ticks(*tree, 3), (std::vector<S>{S::Running, S::Running, S::Success}));
    // One plan, three calls for the members and one close.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{101, 100, 100, 100, 104}));

    // Under way (state 3) it checks its goal instead of planning again, and
    // the old reading of the state from the budget category changes nothing.
    m_output.executed.clear();
    m_input.values[{3, 100}] = 3.0f;
    // A decoy: if the state were read from category 1, this 0 would look like a new group and
    // bring 101 back.
    m_input.values[{1, 100}] = 0.0f;
    EXPECT_EQ(Tick(*tree), S::Success);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{103, 100, 104}));

    // A member that finished or gave up its task: one plan more and the
    // members run again, once a turn.
    m_output.executed.clear();
    // With this input set the members run, the plan follows, and the members run a second time
    // before the close.
    m_input.values[{3, 101}] = 1.0f;
    EXPECT_EQ(Tick(*tree), S::Success);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{103, 100, 101, 100, 104}));
}

// A unit does one main action per turn, between the fixed codes 200 and 201 at the start and 212
// at the end. Which one it was is read from the third code.
TEST_F(DemoDomainTest, UnitTreeActsOnItsQueries) {
    auto tree = BTBehaviorTree::Instantiate(m_domain.FindTree(2));
    ASSERT_NE(tree, nullptr);
    for (int32_t code : {200, 201, 204, 205, 212, 213}) m_output.Script(code, {S::Success});
    // The actions succeed only on the area the queries should rank first.
    m_output.hooks[208] = [](BTContext& c) { return BestOf(c, 206) == 2 ? S::Success : S::Failure; };
    // The same for marching, where area 4 is E.
    m_output.hooks[203] = [](BTContext& c) { return BestOf(c, 205) == 4 ? S::Success : S::Failure; };

    // An open target within reach is marched to; an attackable one is struck
    // before anything else in range; neither when the legion cannot attack.
    struct SCase {
        float open, inReach, canAttack, attackable;
        std::vector<int32_t> executed;
    };
    // Open and in reach gives 205. If one of the two is missing, an attackable target gives 204.
    // Without the ability to attack the unit marches with 203, even though the target could be
    // attacked.
    for (const SCase& c :
         {SCase{1, 1, 1, 1, {200, 201, 205, 212}}, SCase{1, 0, 1, 1, {200, 201, 204, 212}},
          SCase{0, 1, 1, 1, {200, 201, 204, 212}}, SCase{0, 0, 0, 1, {200, 201, 203, 212}}}) {
        m_output.executed.clear();
        // The whole map is replaced, so nothing is left over from the case before. Input numbers
        // and action codes are separate: input 208 has nothing to do with action 208.
        m_input.values = {{{3, 213}, 0.0f},        {{3, 206}, c.open},       {{3, 204}, c.inReach},
                          {{3, 207}, c.canAttack}, {{3, 210}, c.attackable}, {{3, 208}, 1.0f}};
        EXPECT_EQ(Tick(*tree), S::Failure);
        EXPECT_EQ(m_output.executed, c.executed);
    }

    // No skill, no target of its own; able to attack: C scores 1 + 0.5 against A's 1.1 and B's 0.5.
    // A turn answers failure whatever it did, so that its group goes on with the next member.
    m_output.executed.clear();
    // The value of type 6 counts half: A has 1.0 + 0.1, B has 0 + 0.5 and C has 1.0 + 0.5. C
    // therefore comes first, and action 208 accepts it.
    m_input.values = {
        {{3, 213}, 0.0f}, {{3, 206}, 0.0f}, {{3, 210}, 0.0f}, {{3, 207}, 1.0f}, {{3, 208}, 1.0f}};
    EXPECT_EQ(Tick(*tree), S::Failure);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{200, 201, 208, 212}));

    // Unable to attack: marches to E, the nearest place it can stand on.
    m_output.executed.clear();
    // E wins over D with 0.2 against 0.8 for type 10. F is lower still at 0.1, but its value for
    // type 7 is 0, so it must not be chosen.
    m_input.values[{3, 207}] = 0.0f;
    EXPECT_EQ(Tick(*tree), S::Failure);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{200, 201, 203, 212}));

    // Unable to move either: stands by.
    m_output.executed.clear();
    // With both abilities at 0 neither 208 nor 203 may run, and 213 takes their place before the
    // usual close.
    m_input.values[{3, 208}] = 0.0f;
    EXPECT_EQ(Tick(*tree), S::Failure);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{200, 201, 213, 212}));
}

}  // namespace
