/*
 * Checks utility scoring from the bottom up: a curve turns one number into a score, a
 * consideration feeds a normalised input through a curve, a math node combines several
 * considerations, and a selector tries behaviours by their scores. Scripted input and output take
 * the place of the game, so a test sets what is read and finds the actions that ran, in order, in
 * m_output.executed. Selector tests add their behaviours, call Build for the task, and then Tick
 * it. The pointers kept in m_considerations let them change a score between ticks or count its
 * evaluations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/AITestFakes.h"
#include "bt/BTAction.h"
#include "bt/BTBehaviorTree.h"
#include "utility/BTUtilityConsideration.h"
#include "utility/BTUtilityMath.h"
#include "utility/BTUtilityNode.h"
#include "utility/BTUtilitySelector.h"

namespace {

using aitest::FixedConsideration;
using S = EBTStatus;

// Arguments are positional, so a case that needs c has to spell out m, k and b before it:
// (kLinear, 1, 1, 0, 0.8f) sets only c apart from the defaults.
SUtilityCurve Curve(int32_t kind, float m = 1, float k = 1, float b = 0, float c = 0, bool clamped = true) {
    SUtilityCurve curve;
    curve.kind = kind;
    curve.m = m;
    curve.k = k;
    curve.b = b;
    curve.c = c;
    curve.clamped = clamped;
    return curve;
}

TEST(UtilityCurveTest, ValuesMatchTheirFormulas) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase {
        const char* name;
        SUtilityCurve curve;
        float x;
        float expected;
    };
    // Linear and polynomial cases follow m * (x - b)^k + c: with m 2, k 2, b 0.5, c 0.1 and x 0.2
    // that is 2 * 0.09 + 0.1 = 0.28. With k 0.5 and x below b the power is the root of a negative
    // number, not a number, and the answer is 0. Infinity of either sign becomes 1, on the way in
    // and on the way out, even unclamped: 3e38 * (1 + 1) overflows a float and reads as 1.
    const SCase cases[] = {
        {"linear defaults", Curve(SUtilityCurve::kLinear), 0.25f, 0.25f},
        {"linear m 2", Curve(SUtilityCurve::kLinear, 2), 0.25f, 0.5f},
        {"linear c 0.8 clamped", Curve(SUtilityCurve::kLinear, 1, 1, 0, 0.8f), 0.5f, 1.0f},
        {"linear c 0.8 unclamped", Curve(SUtilityCurve::kLinear, 1, 1, 0, 0.8f, false), 0.5f, 1.3f},
        {"linear below 0 clamps", Curve(SUtilityCurve::kLinear, 1, 1, 0.5f), 0.25f, 0.0f},
        {"linear below 0 unclamped", Curve(SUtilityCurve::kLinear, 1, 1, 0.5f, 0, false), 0.25f, -0.25f},
        {"logistic at 0.5", Curve(SUtilityCurve::kLogistic), 0.5f, 0.5f},
        {"logistic at 1", Curve(SUtilityCurve::kLogistic), 1.0f, 0.9933071f},
        {"logistic k 2 b 0.1", Curve(SUtilityCurve::kLogistic, 1, 2, 0.1f), 0.5f, 0.1192029f},
        {"logit at 0.5", Curve(SUtilityCurve::kLogit), 0.5f, 0.5f},
        {"logit at 0.75", Curve(SUtilityCurve::kLogit), 0.75f, 0.7197225f},
        {"logit at 1 is infinite", Curve(SUtilityCurve::kLogit), 1.0f, 1.0f},
        {"normal at 0.5", Curve(SUtilityCurve::kNormal), 0.5f, 1.0f},
        {"normal at 0", Curve(SUtilityCurve::kNormal), 0.0f, 0.00055308437f},
        {"sine at 0.25", Curve(SUtilityCurve::kSine), 0.25f, 1.0f},
        {"sine at 0.75", Curve(SUtilityCurve::kSine), 0.75f, 0.0f},
        {"sine m 0.5 at 0.25", Curve(SUtilityCurve::kSine, 0.5f), 0.25f, 0.75f},
        {"polynomial k 2", Curve(SUtilityCurve::kPolynomial, 1, 2), 0.5f, 0.25f},
        {"polynomial k 2 below b", Curve(SUtilityCurve::kPolynomial, 2, 2, 0.5f, 0.1f), 0.2f, 0.28f},
        {"polynomial k 0.5 below b", Curve(SUtilityCurve::kPolynomial, 1, 0.5f, 0.5f), 0.2f, 0.0f},
        {"polynomial k 3 unclamped", Curve(SUtilityCurve::kPolynomial, 1, 3, 0, 0, false), 2.0f, 8.0f},
        {"a non-number input is 0", Curve(SUtilityCurve::kLinear, 1, 1, 0, 0.3f), nan, 0.3f},
        {"an infinite input is 1", Curve(SUtilityCurve::kLinear, 0.5f), inf, 0.5f},
        {"a negative infinite input is 1", Curve(SUtilityCurve::kLinear, 0.5f), -inf, 0.5f},
        {"an infinite result is 1", Curve(SUtilityCurve::kLinear, 3e38f, 1, -1, 0, false), 1.0f, 1.0f},
        {"a negative infinite result is 1", Curve(SUtilityCurve::kLinear, -3e38f, 1, -1, 0, false), 1.0f,
         1.0f},
        {"an unknown kind answers 0", Curve(9, 1, 1, 0, 0.5f), 0.5f, 0.0f},
    };
    // The tolerance has to stay well below the smallest expected value, 0.00055 for the normal
    // curve at 0, or that case would also accept 0.
    for (const SCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.x), c.expected, 1e-5) << c.name;
}

class UtilityTest : public ::testing::Test {
protected:
    aitest::ScriptedInput m_input;
    aitest::ScriptedOutput m_output;
    BTContext m_context;

    void SetUp() override {
        // The context holds plain pointers to the fixture's own members, so both fakes last as
        // long as the context that uses them.
        m_context.inputHandler = &m_input;
        m_context.outputHandler = &m_output;
    }
};

// The input is placed within [min, max] and held to 0..1 before the curve sees it: 15 in [10, 20]
// gives 0.5, and 2 gives 0, which c lifts to 0.25. An empty range counts as 0 on either side of
// it. A negative or undefined input skips all this and answers -1, a value the clamped curves here
// cannot produce.
TEST_F(UtilityTest, ConsiderationsNormaliseTheirInput) {
    struct SCase {
        const char* name;
        float min, max, input;
        SUtilityCurve curve;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SCase cases[] = {
        {"middle of the range", 10, 20, 15, Curve(SUtilityCurve::kLinear), 0.5f},
        {"above the range", 10, 20, 30, Curve(SUtilityCurve::kLinear), 1.0f},
        {"below the range", 10, 20, 2, Curve(SUtilityCurve::kLinear, 1, 1, 0, 0.25f), 0.25f},
        {"min equal to max", 4, 4, 0, Curve(SUtilityCurve::kLinear, 1, 1, 0, 0.3f), 0.3f},
        {"min equal to max above", 4, 4, 9, Curve(SUtilityCurve::kLinear, 1, 1, 0, 0.3f), 0.3f},
        {"a negative input is -1", 0, 1, -0.5f, Curve(SUtilityCurve::kLinear), -1.0f},
        {"an undefined input is -1", 0, 1, nan, Curve(SUtilityCurve::kLinear), -1.0f},
        {"through the curve", 0, 2, 1, Curve(SUtilityCurve::kNormal), 1.0f},
    };
    for (const SCase& c : cases) {
        BTUtilityConsideration consideration;
        consideration.SetCategory(3);
        consideration.SetInput(40);
        consideration.SetMin(c.min);
        consideration.SetMax(c.max);
        consideration.SetCurve(c.curve);
        // The fake looks values up by category and input id, so the key must match the two setters
        // above; each case overwrites the last one's value.
        m_input.values[{3, 40}] = c.input;
        EXPECT_NEAR(consideration.Evaluate(m_context), c.expected, 1e-6) << c.name;
    }
    // No category or input is set here, and the fake holds no value for the defaults, which also
    // reads as -1.
    BTUtilityConsideration unanswered;
    EXPECT_EQ(unanswered.Evaluate(m_context), -1.0f);
}

// Builds a math node over fixed values, kept in the order given. Order matters to subtract and
// divide, which start from the first value: {0.9, 0.2, 0.3} gives 0.9 - 0.2 - 0.3 = 0.4.
template <class T>
std::unique_ptr<T> Math(std::initializer_list<float> values, float min = 0, float max = 1) {
    auto math = std::make_unique<T>();
    math->SetMin(min);
    math->SetMax(max);
    for (float v : values) math->AddConsideration(std::make_unique<FixedConsideration>(v));
    return math;
}

TEST_F(UtilityTest, MathNodesCombineThenNormalise) {
    struct SCase {
        const char* name;
        std::unique_ptr<BTUtilityMath> math;
        float expected;
    };
    SCase cases[] = {
        {"add", Math<BTUtilityMathAdd>({0.2f, 0.3f}), 0.5f},
        {"add over [0, 2]", Math<BTUtilityMathAdd>({0.5f, 0.5f, 0.5f}, 0, 2), 0.75f},
        {"add without considerations", Math<BTUtilityMathAdd>({}), 0.0f},
        {"subtract", Math<BTUtilityMathSubtract>({0.9f, 0.2f, 0.3f}), 0.4f},
        {"subtract without considerations", Math<BTUtilityMathSubtract>({}, -1, 1), 0.5f},
        {"multiply", Math<BTUtilityMathMultiply>({0.5f, 0.5f}), 0.25f},
        {"multiply with a -1 consideration", Math<BTUtilityMathMultiply>({0.5f, -1.0f}), 0.0f},
        {"divide", Math<BTUtilityMathDivide>({0.5f, 0.25f}, 0, 4), 0.5f},
        {"divide by zero clamps to max", Math<BTUtilityMathDivide>({0.5f, 0.0f}), 1.0f},
        {"divide 0 by 0 reads as 0", Math<BTUtilityMathDivide>({0.0f, 0.0f}, 0, 1), 0.0f},
    };
    for (SCase& c : cases) EXPECT_NEAR(c.math->Evaluate(m_context), c.expected, 1e-6) << c.name;

    // The curve of a math node is always clamped.
    auto math = Math<BTUtilityMathAdd>({0.5f});
    // Asks for an unclamped curve with slope 4, so 0.5 would come out as 2 if the flag were
    // honoured.
    math->SetCurve(Curve(SUtilityCurve::kLinear, 4, 1, 0, 0, false));
    EXPECT_EQ(math->Evaluate(m_context), 1.0f);
}

// Both products reach infinity at their second value, 1 / 0 or 3e38 * 10, so nothing after it can
// matter. The third consideration must stay unasked, and the infinite result reads as 1.
TEST_F(UtilityTest, ProductsStopOnceNotFinite) {
    for (bool divide : {false, true}) {
        std::unique_ptr<BTUtilityMath> math;
        if (divide) {
            math = Math<BTUtilityMathDivide>({1.0f, 0.0f});
        } else {
            math = Math<BTUtilityMathMultiply>({3e38f, 10.0f});
        }
        auto last = std::make_unique<FixedConsideration>(0.5f);
        // Taken before the move, since the node owns the consideration from then on; the pointer
        // stays good while math lives.
        FixedConsideration* counted = last.get();
        math->AddConsideration(std::move(last));
        EXPECT_EQ(math->Evaluate(m_context), 1.0f) << divide;
        EXPECT_EQ(counted->calls, 0) << divide;
    }
}

// A utility selector over behaviours whose considerations the test holds;
// behaviour i runs action 100 + i.
class UtilitySelectorTest : public UtilityTest {
protected:
    BTUtilitySelector m_selector;
    std::vector<std::vector<FixedConsideration*>> m_considerations;
    // Declared after m_selector so that it is destroyed first: the task is made from that node and
    // should not outlive it.
    std::unique_ptr<BTTask> m_task;

    void AddBehaviour(std::initializer_list<float> scores) {
        auto behaviour = std::make_unique<BTUtilityNode>();
        m_considerations.emplace_back();
        for (float score : scores) {
            auto consideration = std::make_unique<FixedConsideration>(score);
            m_considerations.back().push_back(consideration.get());
            behaviour->AddConsideration(std::move(consideration));
        }
        auto action = std::make_unique<BTAction>();
        // The child count is read before AddChild below, so the first behaviour gets 100. A child
        // added directly to m_selector uses up a number too.
        action->SetMethod(100 + static_cast<int32_t>(m_selector.GetChildren().size()));
        behaviour->SetChild(std::move(action));
        m_selector.AddChild(std::move(behaviour));
    }

    // Call this after the behaviours are added. Each call replaces m_task, so a reference from an
    // earlier call is dead afterwards, and a threshold set on that task is gone with it. The id is
    // what FindTask looks the selector up by.
    BTUtilitySelectorTask& Build() {
        m_selector.SetId(2);
        m_task = BTBehaviorTree::Instantiate(&m_selector);
        return *static_cast<BTUtilitySelectorTask*>(m_task->FindTask(2));
    }

    S Tick() { return BTTask::Run(m_task.get(), m_context); }
};

TEST_F(UtilitySelectorTest, TriesTheBestFirstAndEqualsInChildOrder) {
    AddBehaviour({0.2f});
    AddBehaviour({0.7f});
    AddBehaviour({0.7f});
    Build();
    EXPECT_EQ(Tick(), S::Failure);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{101, 102, 100}));

    // The first success ends the choice; the next tick scores again.
    m_output.Script(102, {S::Success});
    m_output.executed.clear();
    // Lifts behaviour 2 above its equal, so 102 goes first and its success leaves the other two
    // untried.
    m_considerations[2][0]->value = 0.9f;
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{102}));
}

TEST_F(UtilitySelectorTest, OrderStaysStableForManyEqualScores) {
    // Many children are needed because common std::sort implementations use insertion sort on
    // short ranges, which keeps equal items in order by luck. Even children score 0.5 and odd ones
    // 0.25, so 100, 102 up to 122 must come before 101 up to 121.
    for (int i = 0; i < 23; ++i) AddBehaviour({i % 2 == 0 ? 0.5f : 0.25f});
    Build();
    Tick();
    std::vector<int32_t> expected;
    for (int i = 0; i < 23; i += 2) expected.push_back(100 + i);
    for (int i = 1; i < 23; i += 2) expected.push_back(100 + i);
    EXPECT_EQ(m_output.executed, expected);
}

TEST_F(UtilitySelectorTest, ARunningChoiceIsResumedWithoutRescoring) {
    AddBehaviour({0.3f});
    AddBehaviour({0.8f});
    Build();
    m_output.Script(101, {S::Running, S::Running, S::Success});
    EXPECT_EQ(Tick(), S::Running);
    m_considerations[0][0]->value = 1.0f;  // would now win
    EXPECT_EQ(Tick(), S::Running);
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{101, 101, 101}));
    // One evaluation over three ticks shows that the resumed ticks did not score again.
    EXPECT_EQ(m_considerations[1][0]->calls, 1);
    // Finished: scores afresh, now behaviour 0 first.
    m_output.executed.clear();
    Tick();
    EXPECT_EQ(m_output.executed.front(), 100);
}

// A behaviour's score is the product of its considerations, and further factors of at most 1
// cannot raise it, so scoring may stop once it is too low.
TEST_F(UtilitySelectorTest, TheThresholdStopsScoringAndSkipsBehaviours) {
    AddBehaviour({0.4f, 1.0f});
    AddBehaviour({0.6f});
    AddBehaviour({0.5f});
    BTUtilitySelectorTask& task = Build();
    task.SetThreshold(0.5f);
    EXPECT_EQ(Tick(), S::Failure);
    EXPECT_EQ(m_considerations[0][1]->calls, 0);  // 0.4 already fails the threshold
    // Only scores above the threshold run: 0.5 does not.
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{101}));
}

TEST_F(UtilitySelectorTest, NegativeConsiderationsExcludeTheirBehaviour) {
    AddBehaviour({-1.0f, 0.9f});
    // A score of exactly 0 is not excluded as a negative one is, but it is not above the default
    // threshold either, so only 102 runs.
    AddBehaviour({0.0f});
    AddBehaviour({0.01f});
    Build();
    EXPECT_EQ(Tick(), S::Failure);
    EXPECT_EQ(m_considerations[0][1]->calls, 0);
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{102}));
}

TEST_F(UtilitySelectorTest, OtherChildrenScoreZero) {
    AddBehaviour({0.5f});
    auto plain = std::make_unique<BTAction>();
    plain->SetMethod(200);
    m_selector.AddChild(std::move(plain));
    BTUtilitySelectorTask& task = Build();
    Tick();
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{100}));
    // The plain action counts 1 toward the selector's own utility.
    EXPECT_FLOAT_EQ(task.GetUtility(m_context, 0.0f), 1.0f);

    m_output.executed.clear();
    // Below 0, so the plain action's score of 0 now passes; it still comes after the 0.5.
    task.SetThreshold(-1.0f);
    Tick();
    EXPECT_EQ(m_output.executed, (std::vector<int32_t>{100, 200}));
}

TEST_F(UtilitySelectorTest, SelectorUtilityIsTheBestChild) {
    AddBehaviour({0.3f});
    // 0.6 * 0.5 equals the other behaviour's 0.3, so a sum, an average or the larger factor would
    // show up as a different answer.
    AddBehaviour({0.6f, 0.5f});
    BTUtilitySelectorTask& task = Build();
    EXPECT_FLOAT_EQ(task.GetUtility(m_context, 0.0f), 0.3f);
    AddBehaviour({-1.0f});
    BTUtilitySelectorTask& negative = Build();
    // With the first consideration of every behaviour negative there is no best child left, and
    // the answer is 0, not a negative number.
    m_considerations[0][0]->value = -0.5f;
    m_considerations[1][0]->value = -0.5f;
    EXPECT_FLOAT_EQ(negative.GetUtility(m_context, 0.0f), 0.0f);
}

TEST_F(UtilitySelectorTest, BehaviourWithoutChildFails) {
    // This node has neither considerations nor a child, so no action can supply the Failure.
    m_selector.AddChild(std::make_unique<BTUtilityNode>());
    Build();
    EXPECT_EQ(Tick(), S::Failure);
}

}  // namespace
