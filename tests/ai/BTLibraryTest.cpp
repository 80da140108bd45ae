/*
 * Builds small behavior trees in memory, ticks them and checks the statuses that come back along
 * with how often children were ticked, entered and left. A test assembles nodes, which hold the
 * configuration, and has BTBehaviorTree::Instantiate make a tree of tasks from them, which holds
 * the running state. BTTask::Run then advances that task tree one tick at a time with the
 * fixture's context. Scripted probes serve as leaves in many tests and are looked up again by id
 * through FindProbe. A task can reach back to its node, so the nodes are declared before the tasks
 * and outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ai/AITestFakes.h"
#include "bt/BTAction.h"
#include "bt/BTAlwaysDecorators.h"
#include "bt/BTBehaviorTree.h"
#include "bt/BTCondition.h"
#include "bt/BTLoop.h"
#include "bt/BTSelector.h"
#include "bt/BTSequence.h"
#include "utility/BTUtilityConsideration.h"
#include "utility/BTUtilitySelector.h"

namespace {

using aitest::FindProbe;
using aitest::Probe;
using aitest::ProbeTask;
using S = EBTStatus;

constexpr S kOk = S::Success;
constexpr S kFail = S::Failure;
constexpr S kRun = S::Running;

class BTLibraryTest : public ::testing::Test {
protected:
    aitest::ScriptedInput m_input;
    aitest::ScriptedOutput m_output;
    BTContext m_context;

    // The context holds plain addresses of the two fixture members. GoogleTest makes a new fixture
    // for each test, so scripts, input values and recorded calls do not carry over from one test
    // to the next.
    void SetUp() override {
        m_context.inputHandler = &m_input;
        m_context.outputHandler = &m_output;
    }

    // Gives one status per tick, oldest first. All ticks share m_context, and nothing in it is
    // reset between them.
    std::vector<S> RunTimes(BTTask& task, int times) {
        std::vector<S> statuses;
        for (int i = 0; i < times; ++i) statuses.push_back(BTTask::Run(&task, m_context));
        return statuses;
    }
};

// Children are added in vector order, which the tests rely on as tick order. The result keeps its
// concrete type, so a caller can still set its id before moving it into a parent.
template <class T>
std::unique_ptr<T> WithChildren(std::vector<std::unique_ptr<BTNode>> children) {
    auto node = std::make_unique<T>();
    for (auto& child : children) node->AddChild(std::move(child));
    return node;
}

// An initializer list hands out const elements, which a unique_ptr cannot be moved from, so the
// list is built with push_back. Only a null third node is dropped; the first two are added
// unchecked.
std::vector<std::unique_ptr<BTNode>> Nodes(std::unique_ptr<BTNode> a, std::unique_ptr<BTNode> b,
                                           std::unique_ptr<BTNode> c = nullptr) {
    std::vector<std::unique_ptr<BTNode>> nodes;
    nodes.push_back(std::move(a));
    nodes.push_back(std::move(b));
    if (c != nullptr) nodes.push_back(std::move(c));
    return nodes;
}

TEST_F(BTLibraryTest, RunEntersOnlyAfterAFinishAndExitsOnlyOnAFinish) {
    auto node = Probe(1, {kRun, kRun, kOk, kFail});
    auto task = BTBehaviorTree::Instantiate(node.get());
    // The cast is unchecked and holds because the root node itself is a probe.
    auto* probe = static_cast<ProbeTask*>(task.get());
    EXPECT_EQ(task->GetStatus(), S::None);

    EXPECT_EQ(RunTimes(*task, 4), (std::vector<S>{kRun, kRun, kOk, kFail}));
    EXPECT_EQ(probe->enters, 2);  // at the start, and after the success
    EXPECT_EQ(probe->exits, 2);
    EXPECT_EQ(probe->lastExit, kFail);
    EXPECT_EQ(task->GetStatus(), kFail);
}

TEST_F(BTLibraryTest, SelectorResumesAtTheRunningChild) {
    // A probe repeats the last status of its script once the script runs out. The third Run needs
    // this: the first probe fails again and the second answers success a second time.
    auto selector = WithChildren<BTSelector>(Nodes(Probe(1, {kFail}), Probe(2, {kRun, kOk})));
    auto task = BTBehaviorTree::Instantiate(selector.get());
    ProbeTask* first = FindProbe(*task, 1);
    ProbeTask* second = FindProbe(*task, 2);

    EXPECT_EQ(BTTask::Run(task.get(), m_context), kRun);
    EXPECT_EQ(BTTask::Run(task.get(), m_context), kOk);
    EXPECT_EQ(first->ticks, 1);  // not asked again while the second ran
    EXPECT_EQ(second->ticks, 2);
    EXPECT_EQ(second->enters, 1);  // resumed without entering again

    // A finished selector starts over from its first child.
    EXPECT_EQ(BTTask::Run(task.get(), m_context), kOk);
    EXPECT_EQ(first->ticks, 2);
}

TEST_F(BTLibraryTest, SequenceRestartsAfterAFailure) {
    // The first Run reaches the third probe and fails there. The second starts again at the first
    // probe, which is why that one is entered twice, and succeeds on the third probe's next
    // status.
    auto sequence = WithChildren<BTSequence>(Nodes(Probe(1, {kOk}), Probe(2, {kOk}), Probe(3, {kFail, kOk})));
    auto task = BTBehaviorTree::Instantiate(sequence.get());

    EXPECT_EQ(BTTask::Run(task.get(), m_context), kFail);
    EXPECT_EQ(BTTask::Run(task.get(), m_context), kOk);
    EXPECT_EQ(FindProbe(*task, 1)->enters, 2);
    EXPECT_EQ(FindProbe(*task, 3)->ticks, 2);
}

TEST_F(BTLibraryTest, SequenceResumesAtTheRunningChild) {
    auto sequence = WithChildren<BTSequence>(Nodes(Probe(1, {kOk}), Probe(2, {kRun, kRun, kOk})));
    auto task = BTBehaviorTree::Instantiate(sequence.get());
    EXPECT_EQ(RunTimes(*task, 3), (std::vector<S>{kRun, kRun, kOk}));
    EXPECT_EQ(FindProbe(*task, 1)->ticks, 1);
    EXPECT_EQ(FindProbe(*task, 2)->enters, 1);
}

// Past its yield time a sequence stops after each child that succeeded and
// goes on from the next one; the last child's success is the sequence's own.
TEST_F(BTLibraryTest, SequencePastItsYieldTimeStopsBetweenChildrenAndGoesOn) {
    auto sequence = WithChildren<BTSequence>(Nodes(Probe(1, {kOk}), Probe(2, {kOk}), Probe(3, {kOk})));
    auto task = BTBehaviorTree::Instantiate(sequence.get());
    m_context.yieldAfter = 1;  // long past
    std::vector<bool> yielded;
    std::vector<S> statuses;
    for (int i = 0; i < 3; ++i) {
        // Cleared by hand before each tick, so a true in the list was set during that very tick
        // and the final false is not hidden by an earlier true.
        m_context.yielded = false;
        statuses.push_back(BTTask::Run(task.get(), m_context));
        yielded.push_back(m_context.yielded);
    }
    // None of the probes answers Running, so both Running results come from the yielding alone.
    EXPECT_EQ(statuses, (std::vector<S>{kRun, kRun, kOk}));
    EXPECT_EQ(yielded, (std::vector<bool>{true, true, false}));
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(FindProbe(*task, id)->ticks, 1) << id;
    // Without a yield time it runs whole.
    m_context.yieldAfter = 0;
    EXPECT_EQ(BTTask::Run(task.get(), m_context), kOk);
    EXPECT_EQ(FindProbe(*task, 3)->ticks, 2);
}

struct SDecoratorCase {
    const char* name;
    // Called once per row. std::function converts the derived pointers returned by the lambdas to
    // the base type.
    std::function<std::unique_ptr<BTDecorator>()> make;
    std::vector<S> childScript;  // empty: no child
    // Its length also sets how many times the task is ticked.
    std::vector<S> expected;
    int childTicks;
};

std::unique_ptr<BTDecorator> MakeLoop(int32_t count) {
    auto loop = std::make_unique<BTLoop>();
    loop->SetCount(count);
    return loop;
}

TEST_F(BTLibraryTest, DecoratorsAnswerTheirStatusTable) {
    const auto success = [] { return std::make_unique<BTAlwaysSuccess>(); };
    const auto failure = [] { return std::make_unique<BTAlwaysFailure>(); };
    const auto running = [] { return std::make_unique<BTAlwaysRunning>(); };
    // In "loop 3" the count goes 3, 2, 1, 0 and the third pass answers success; with the count
    // used up, each further tick is a single pass, giving 5 child ticks. The child's failure does
    // not turn the loop's result into a failure. A count of -1 keeps answering Running, while 0
    // and -2 finish after one pass. In "loop 2 over a running child" the first completion comes on
    // tick 3 and the second on tick 4. A missing child still uses up a pass.
    const SDecoratorCase cases[] = {
        {"always-failure over running", failure, {kRun, kOk}, {kRun, kFail}, 2},
        {"always-failure over success", failure, {kOk}, {kFail}, 1},
        {"always-success over failure", success, {kFail}, {kOk}, 1},
        {"always-success over running", success, {kRun, kFail}, {kRun, kOk}, 2},
        {"always-running over success", running, {kOk}, {kRun, kRun}, 2},
        {"always-success without child", success, {}, {kOk}, 0},
        {"always-failure without child", failure, {}, {kFail}, 0},
        {"always-running without child", running, {}, {kRun}, 0},
        // Three passes, then each later entry is one pass.
        {"loop 3", [] { return MakeLoop(3); }, {kOk}, {kRun, kRun, kOk, kOk, kOk}, 5},
        {"loop 3 over failures", [] { return MakeLoop(3); }, {kFail}, {kRun, kRun, kOk}, 3},
        {"loop -1", [] { return MakeLoop(-1); }, {kOk}, {kRun, kRun, kRun, kRun}, 4},
        {"loop -2", [] { return MakeLoop(-2); }, {kOk}, {kOk, kOk}, 2},
        {"loop 0", [] { return MakeLoop(0); }, {kOk}, {kOk}, 1},
        // One completion per tick at most: a running child holds the count.
        {"loop 2 over a running child",
         [] { return MakeLoop(2); },
         {kRun, kRun, kOk},
         {kRun, kRun, kRun, kOk},
         4},
        {"loop 2 without child", [] { return MakeLoop(2); }, {}, {kRun, kOk, kOk}, 0},
    };
    for (const SDecoratorCase& c : cases) {
        std::unique_ptr<BTDecorator> decorator = c.make();
        if (!c.childScript.empty()) decorator->SetChild(Probe(7, c.childScript));
        auto task = BTBehaviorTree::Instantiate(decorator.get());
        EXPECT_EQ(RunTimes(*task, static_cast<int>(c.expected.size())), c.expected) << c.name;
        ProbeTask* child = FindProbe(*task, 7);
        // Without a child no probe is found, and the row then counts 0 ticks.
        EXPECT_EQ(child != nullptr ? child->ticks : 0, c.childTicks) << c.name;
    }
}

TEST_F(BTLibraryTest, LoopCountIsLoadedByBuildNotByEntering) {
    auto loop = MakeLoop(2);
    loop->SetChild(Probe(7, {kOk}));
    auto task = BTBehaviorTree::Instantiate(loop.get());
    auto* loopTask = static_cast<BTLoopTask*>(task.get());
    // The count is already there before the first Run.
    EXPECT_EQ(loopTask->GetRemaining(), 2);
    EXPECT_EQ(RunTimes(*task, 3), (std::vector<S>{kRun, kOk, kOk}));
    // Two passes bring the count from 2 to 0. The third Run enters again, makes one pass and
    // leaves it at 0 instead of reloading 2.
    EXPECT_EQ(loopTask->GetRemaining(), 0);
    // Another agent's tasks of the same node start with the full count.
    auto other = BTBehaviorTree::Instantiate(loop.get());
    EXPECT_EQ(RunTimes(*other, 2), (std::vector<S>{kRun, kOk}));
}

struct SConditionCase {
    const char* name;
    BTConditionOperand left;
    EBTCompareOp op;
    BTConditionOperand right;
    float input;  // the value of input (1, 5)
    bool expected;
};

TEST_F(BTLibraryTest, ConditionsCompareTruncatedIntegers) {
    // The members are the kind, the category and a number whose meaning follows the kind: which
    // input to ask for, which action to perform, or the literal value itself.
    const BTConditionOperand in{EBTOperandKind::Input, 1, 5};
    const auto lit = [](int32_t v) { return BTConditionOperand{EBTOperandKind::Literal, 0, v}; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Inputs become 32-bit integers before comparing: 4.5 counts as 4, so it is <= 4, and 4.99
    // also counts as 4, so it is not >= 5. Rounding down would turn -1.5 into -2 and fail its row.
    // Converting a NaN or 1e20 straight to int is undefined in C++, so those two need handling
    // before the cast.
    const SConditionCase cases[] = {
        {"0.9 truncates to 0", in, EBTCompareOp::Greater, lit(0), 0.9f, false},
        {"-1.0 of an unknown input", in, EBTCompareOp::Equal, lit(-1), -1.0f, true},
        {"-1.5 truncates toward zero", in, EBTCompareOp::Equal, lit(-1), -1.5f, true},
        {"2.7 truncates to 2", in, EBTCompareOp::Equal, lit(2), 2.7f, true},
        {"not equal", in, EBTCompareOp::NotEqual, lit(3), 3.0f, false},
        {"less", lit(-5), EBTCompareOp::Less, in, 0.0f, true},
        {"less or equal", in, EBTCompareOp::LessEqual, lit(4), 4.5f, true},
        {"greater or equal", in, EBTCompareOp::GreaterEqual, lit(5), 4.99f, false},
        {"signed comparison", lit(-1), EBTCompareOp::Greater, lit(1), 0.0f, false},
        {"op outside the table", lit(1), static_cast<EBTCompareOp>(6), lit(1), 0.0f, false},
        {"a non-number reads as 0", in, EBTCompareOp::Equal, lit(0), nan, true},
        {"huge inputs saturate", in, EBTCompareOp::Equal, lit(INT32_MAX), 1e20f, true},
        {"unknown operand kinds are literals", BTConditionOperand{static_cast<EBTOperandKind>(9), 1, 4},
         EBTCompareOp::Equal, lit(4), 0.0f, true},
    };
    for (const SConditionCase& c : cases) {
        // Written for every row, including those whose operands never read it, so no row sees the
        // value of the one before.
        m_input.values[{1, 5}] = c.input;
        BTCondition condition;
        condition.SetLeft(c.left);
        condition.SetOp(c.op);
        condition.SetRight(c.right);
        EXPECT_EQ(condition.Evaluate(m_context), c.expected) << c.name;
        // The node lives on the stack, so the task tree must not take ownership of it. The task
        // has to agree with Evaluate, with true as Success and false as Failure.
        auto task = BTBehaviorTree::Instantiate(&condition);
        EXPECT_EQ(BTTask::Run(task.get(), m_context), c.expected ? kOk : kFail) << c.name;
    }
}

TEST_F(BTLibraryTest, OutputOperandsPerformTheirActionLeftFirst) {
    m_output.Script(7, {kRun});
    m_output.Script(8, {kOk});
    BTCondition condition;
    condition.SetLeft({EBTOperandKind::Output, 0, 7});
    condition.SetRight({EBTOperandKind::Output, 0, 8});
    condition.SetOp(EBTCompareOp::Greater);
    EXPECT_TRUE(condition.Evaluate(m_context));  // 3 > 1
    // Evaluating performs the actions, so both the order and the number of calls matter: each one
    // runs exactly once.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{7, 8}));
}

TEST_F(BTLibraryTest, UnknownCategoriesReachTheHandlerAsNone) {
    BTCondition condition;
    condition.SetLeft({EBTOperandKind::Input, 42, 5});
    condition.Evaluate(m_context);
    // Stops the test before asked[0] is read from an empty list. The right operand is left at its
    // default and asks for no input.
    ASSERT_EQ(m_input.asked.size(), 1u);
    // Category 42 arrives as 0, while the input number 5 is passed on unchanged.
    EXPECT_EQ(m_input.asked[0], std::make_pair(0, 5));
}

TEST_F(BTLibraryTest, ActionsAnswerTheHandlerOrFailure) {
    BTAction action;
    action.SetMethod(12);
    auto task = BTBehaviorTree::Instantiate(&action);
    // The last two values come out as Failure instead of being passed up the tree as they are.
    m_output.Script(12, {kRun, kOk, static_cast<S>(0), static_cast<S>(7)});
    EXPECT_EQ(RunTimes(*task, 4), (std::vector<S>{kRun, kOk, kFail, kFail}));
    // The parentheses matter: this is four elements of 12, whereas braces would make the two
    // elements 4 and 12.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>(4, 12)));

    BTContext bare;  // no handlers at all
    EXPECT_EQ(BTTask::Run(task.get(), bare), kFail);
    BTCondition condition;
    condition.SetLeft({EBTOperandKind::Input, 1, 1});
    condition.SetRight({EBTOperandKind::Literal, 0, -1});
    // With no input handler the operand still compares as -1, under the condition's default
    // operator.
    EXPECT_TRUE(condition.Evaluate(bare));
}

TEST_F(BTLibraryTest, FindTaskReachesEveryTaskById) {
    auto inner = WithChildren<BTSequence>(Nodes(Probe(4, {kOk}), Probe(5, {kOk})));
    inner->SetId(3);
    auto decorator = std::make_unique<BTAlwaysSuccess>();
    decorator->SetId(6);
    decorator->SetChild(Probe(7, {kOk}));
    // The resulting tree is 1 > 2 > (3 > (4, 5), 6 > 7, 5), so id 5 occurs at two depths.
    auto selector = WithChildren<BTSelector>(Nodes(std::move(inner), std::move(decorator), Probe(5, {kOk})));
    selector->SetId(2);
    BTBehaviorTree tree;
    tree.SetId(1);
    tree.SetRoot(std::move(selector));
    auto task = BTBehaviorTree::Instantiate(&tree);

    // The search includes the task it is called on.
    EXPECT_EQ(task->FindTask(1), task.get());
    // Id 5 is left out because it is ambiguous; it is checked separately below.
    for (int32_t id : {2, 3, 4, 6, 7}) {
        ASSERT_NE(task->FindTask(id), nullptr) << id;
        EXPECT_EQ(task->FindTask(id)->GetNode()->GetId(), id);
    }
    // Two tasks with id 5: the first in child order.
    auto* sequence = static_cast<BTCompositeTask*>(task->FindTask(3));
    // The search goes depth first: it finds the 5 inside the sequence before the selector's own
    // third child, which a level-by-level search would meet first.
    EXPECT_EQ(task->FindTask(5), sequence->GetChild(1));
    EXPECT_EQ(task->FindTask(99), nullptr);
}

// Trees the file is not expected to hold must still tick.
TEST_F(BTLibraryTest, EmptyCompositesAndTreesTickToAFixedStatus) {
    struct SCase {
        const char* name;
        std::unique_ptr<BTNode> node;
        S expected;
    };
    SCase cases[] = {
        {"selector", std::make_unique<BTSelector>(), kFail},
        {"sequence", std::make_unique<BTSequence>(), kOk},
        {"bt", std::make_unique<BTBehaviorTree>(), kFail},
        {"utl-selector", std::make_unique<BTUtilitySelector>(), kFail},
    };
    for (SCase& c : cases) {
        auto task = BTBehaviorTree::Instantiate(c.node.get());
        ASSERT_NE(task, nullptr) << c.name;
        // Three ticks show that the status stays the same when an empty node is entered again. An
        // empty selector has no child that succeeded, and an empty sequence has none that failed.
        EXPECT_EQ(RunTimes(*task, 3), std::vector<S>(3, c.expected)) << c.name;
    }
    // A tree whose root makes no task has nothing to run either.
    BTBehaviorTree tree;
    tree.SetRoot(std::make_unique<BTUtilityConsideration>());
    auto task = BTBehaviorTree::Instantiate(&tree);
    EXPECT_EQ(BTTask::Run(task.get(), m_context), kFail);
    // Run accepts a null task and answers Failure, so a caller may pass on the null that
    // Instantiate gives for a null node.
    EXPECT_EQ(BTTask::Run(nullptr, m_context), kFail);
    EXPECT_EQ(BTBehaviorTree::Instantiate(nullptr), nullptr);
}

TEST_F(BTLibraryTest, ChildrenThatMakeNoTaskTakeNoPlace) {
    auto sequence =
        WithChildren<BTSequence>(Nodes(std::make_unique<BTUtilityConsideration>(), Probe(2, {kOk}),
                                       std::make_unique<BTUtilityConsideration>()));
    auto task = BTBehaviorTree::Instantiate(sequence.get());
    // Task positions can differ from node positions: the probe is the second child node but the
    // only child task. Code that pairs the two by index would go wrong here.
    EXPECT_EQ(static_cast<BTCompositeTask*>(task.get())->GetChildCount(), 1u);
    EXPECT_EQ(BTTask::Run(task.get(), m_context), kOk);
}

TEST_F(BTLibraryTest, TaskTreesOfOneNodeRunIndependently) {
    auto sequence = WithChildren<BTSequence>(Nodes(Probe(1, {kOk}), Probe(2, {kRun})));
    auto first = BTBehaviorTree::Instantiate(sequence.get());
    auto second = BTBehaviorTree::Instantiate(sequence.get());
    EXPECT_EQ(BTTask::Run(first.get(), m_context), kRun);
    EXPECT_EQ(second->GetStatus(), S::None);
    // Ticking the first tree leaves the second untouched, since progress is kept in the tasks and
    // not in the nodes they share.
    EXPECT_EQ(FindProbe(*second, 1)->ticks, 0);
}

}  // namespace
