/*
 * Checks how a query node picks the best areas from a generator's list and reports the outcome as
 * a tree status. The fixture owns one node and its fake areas; a test fills the areas, adds
 * evaluators, builds a task from the node and ticks it, then reads the results back from the node
 * itself. Areas can be refilled between ticks without a rebuild, since the generator factory is
 * given the address of the shared source list. The tests also cover the working memory key, which
 * limits the query to one run until the memory is unset.
 */
#include <gtest/gtest.h>

#include "agent/AIBTContext.h"
#include "agent/AIBlackboard.h"
#include "ai/AITestFakes.h"
#include "bt/BTBehaviorTree.h"
#include "pqs/PQSFactories.h"
#include "pqs/PQSFunctionLiteral.h"
#include "query/BTQueryNode.h"

namespace {

using aitest::AreaRef;
using aitest::FakeArea;
using S = EBTStatus;

const PQSFunctionFactory<PQSFunctionLiteral<int32_t>> kIntLiterals;
const PQSEvaluatorFactory<aitest::FakeEvaluator> kEvaluators;

// A query over fake areas whose raw value 0 is their score.
class BTQueryNodeTest : public ::testing::Test {
protected:
    aitest::FakeGeneratorFactory m_generators;
    std::vector<FakeArea> m_areas;
    std::vector<AreaRef> m_source;
    std::unique_ptr<BTQueryNode> m_query = std::make_unique<BTQueryNode>();
    AIWorkingMemory m_memory;
    AIBTContext m_context;
    std::unique_ptr<BTTask> m_task;

    void SetUp() override {
        m_context.workingMemory = &m_memory;
        m_generators.source = &m_source;
    }

    // Ids follow the order of the scores from 0, so in {0.3, 0.9, 0.5} the area scoring 0.9 is id
    // 1.
    void Areas(std::initializer_list<float> scores) {
        m_areas.clear();
        for (float score : scores)
            m_areas.push_back(FakeArea{static_cast<int>(m_areas.size()), {{0, score}}});
        // Pointers are taken only after m_areas is full, because a push_back that reallocates
        // would leave them dangling.
        m_source.clear();
        for (const FakeArea& area : m_areas) m_source.push_back(&area);
    }

    // The type goes in as the evaluator's literal input and picks the raw value to score; fake
    // areas hold only raw value 0.
    void AddEvaluator(int32_t type, bool hard = false, float min = 0, float max = 1) {
        auto evaluator = kEvaluators.Create();
        SUtilityCurve curve;
        curve.clamped = false;
        evaluator->SetCurve(curve);
        evaluator->SetHard(hard);
        evaluator->SetMin(min);
        evaluator->SetMax(max);
        auto literal = kIntLiterals.Create();
        static_cast<PQSFunctionLiteral<int32_t>*>(literal->GetObject())->SetValue(type);
        evaluator->AddInput(std::move(literal));
        m_query->AddEvaluator(std::move(evaluator));
    }

    // Needed before the first Tick and again whenever m_query is replaced, since the task works on
    // the node it was built from.
    void Build(int32_t maxSize, int32_t wmKey = 0) {
        m_query->SetGenerator(m_generators.Create());
        m_query->SetMaxSize(maxSize);
        m_query->SetWmKey(wmKey);
        m_task = BTBehaviorTree::Instantiate(m_query.get());
    }

    S Tick() { return BTTask::Run(m_task.get(), m_context); }

    std::vector<int> Selected() const {
        std::vector<int> ids;
        const IPQSItemList& selected = *m_query->GetResult().selected;
        for (std::size_t i = 0; i < selected.GetCount(); ++i) {
            // Items are addresses of list entries that are themselves pointers, hence the two
            // dereferences.
            ids.push_back((*static_cast<const AreaRef*>(selected.GetItem(i)))->id);
        }
        return ids;
    }

    int GeneratorRuns() const {
        return static_cast<aitest::FakeGenerator*>(m_query->GetGenerator()->GetObject())->runs;
    }
};

TEST_F(BTQueryNodeTest, MaxSizeLimitsTheBestCandidates) {
    struct SCase {
        int32_t maxSize;
        std::vector<int> selected;
    };
    // The scores rank the ids 1, 2, 0. A limit of 5 exceeds the three candidates and -1 sets no
    // limit, so both give the full ranking.
    const SCase cases[] = {{1, {1}}, {2, {1, 2}}, {5, {1, 2, 0}}, {-1, {1, 2, 0}}};
    for (const SCase& c : cases) {
        Areas({0.3f, 0.9f, 0.5f});
        AddEvaluator(0);
        Build(c.maxSize);
        EXPECT_EQ(Tick(), S::Success) << c.maxSize;
        EXPECT_EQ(Selected(), c.selected) << c.maxSize;
        EXPECT_EQ(m_query->GetResult().generated->GetCount(), 3u);
        // Results keep the generated order, not the ranking: index 1 is the area with id 1.
        EXPECT_FLOAT_EQ(m_query->GetResult().results[1].score, 0.9f);
        // A fresh node keeps the evaluators of one case from piling up in the next.
        m_query = std::make_unique<BTQueryNode>();
    }
}

TEST_F(BTQueryNodeTest, MaxSizeZeroSucceedsWithoutRunning) {
    Areas({0.3f});
    Build(0, 7);
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(Selected(), std::vector<int>{});
    EXPECT_EQ(m_memory.GetKeyCount(), 0u);
    EXPECT_EQ(GeneratorRuns(), 0);
}

TEST_F(BTQueryNodeTest, DiscardedCandidatesAreNeverSelected) {
    Areas({0.3f, 1.5f, 0.5f, 0.9f});
    // With the range 0.4 to 1.0, 0.3 falls below and 1.5 above, which leaves id 3 (0.9) ahead of
    // id 2 (0.5).
    AddEvaluator(0, true, 0.4f, 1.0f);
    Build(-1);
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(Selected(), (std::vector<int>{3, 2}));
    EXPECT_TRUE(m_query->GetResult().results[0].discarded);

    // Both scores now lie outside the range, so the same task fails and the earlier selection is
    // emptied.
    Areas({0.1f, 2.0f});
    EXPECT_EQ(Tick(), S::Failure);
    EXPECT_EQ(Selected(), std::vector<int>{});
}

TEST_F(BTQueryNodeTest, NothingToChooseFromFails) {
    Areas({});
    Build(3);
    EXPECT_EQ(Tick(), S::Failure);

    BTQueryNode noGenerator;
    auto task = BTBehaviorTree::Instantiate(&noGenerator);
    EXPECT_EQ(BTTask::Run(task.get(), m_context), S::Failure);
}

TEST_F(BTQueryNodeTest, AWorkingMemoryKeyRunsTheQueryOncePerTick) {
    Areas({0.3f, 0.9f});
    AddEvaluator(0);
    Build(1, 7);
    EXPECT_EQ(Tick(), S::Success);
    const SAIValue& entry = m_memory.Get(7);
    EXPECT_EQ(entry.type, SAIValue::kPointer);
    // The memory holds the address of the node's own result, so the entry is usable only while the
    // node lives.
    EXPECT_EQ(entry.payload.pointer, &m_query->GetResult());
    EXPECT_EQ(Selected(), std::vector<int>{1});

    // The key is still set from the first tick, so the query fails without running its generator
    // and clears its selection.
    EXPECT_EQ(Tick(), S::Failure);
    EXPECT_EQ(Selected(), std::vector<int>{});
    EXPECT_EQ(GeneratorRuns(), 1);

    // The agent unsets its memory before its next tick.
    m_memory.UnsetAll();
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(GeneratorRuns(), 2);
}

TEST_F(BTQueryNodeTest, KeyZeroNeverTouchesTheWorkingMemory) {
    Areas({0.3f});
    Build(1);
    EXPECT_EQ(Tick(), S::Success);
    // With a key set, this second tick would fail as the memory was not unset.
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(m_memory.GetKeyCount(), 0u);

    // Outside the battle AI there is no memory to look at.
    m_query->SetWmKey(4);
    BTContext plain;
    EXPECT_EQ(BTTask::Run(m_task.get(), plain), S::Success);
}

TEST_F(BTQueryNodeTest, AFailedEvaluatorDoesNotStopTheNext) {
    Areas({0.3f, 0.9f});
    auto failing = kEvaluators.Create();
    Internal::PQSInputParameterRegistry none;
    failing->AddInput(std::make_unique<aitest::FailingFunction<>>(none));
    failing->SetHard(true);
    // Both scores lie below 5, so success here shows that the range of a failed evaluator is not
    // applied.
    failing->SetMin(5.0f);  // would discard everything
    m_query->AddEvaluator(std::move(failing));
    AddEvaluator(0);
    Build(1);
    EXPECT_EQ(Tick(), S::Success);
    EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(BTQueryNodeTest, EvaluatorsOfAnotherItemTypeAreDropped) {
    const PQSEvaluatorFactory<aitest::FakeLegionEvaluator> legions;
    m_query->AddEvaluator(legions.Create());
    AddEvaluator(0);
    EXPECT_EQ(m_query->DropMismatchedEvaluators(), 0u);  // no generator yet to compare with
    Build(1);
    EXPECT_EQ(m_query->DropMismatchedEvaluators(), 1u);
    EXPECT_EQ(m_query->GetEvaluators().size(), 1u);
}

}  // namespace
