/*
 * Runs a position query as a behaviour tree leaf: the generator fills a list, the evaluators score
 * or discard its entries, and the best ones are copied to the selected list. The task holds no
 * query state and calls Run on its node, which keeps the lists between runs. The generator has to
 * be set first, because it decides the item type of both lists and the check on the evaluators.
 */
#include "query/BTQueryNode.h"

#include <algorithm>
#include <cmath>

#include "agent/AIBTContext.h"
#include "agent/AIBlackboard.h"

namespace {

// Highest first; a total that is no number (only sums of opposite infinities
// give one) ranks last, which keeps the order a strict weak one.
bool Better(float a, float b) {
    // With b not a number, a wins only if it is one; with only a not a number, a > b is already
    // false. So 2 beats NaN, NaN never beats 2, and two NaN tie.
    if (std::isnan(b)) return !std::isnan(a);
    return a > b;
}

}  // namespace

std::unique_ptr<BTTask> BTQueryNode::CreateTask() { return std::make_unique<BTQueryTask>(this); }

void BTQueryNode::SetGenerator(std::unique_ptr<IPQSGenerator> generator) {
    m_generator = std::move(generator);
    m_result.generated = m_generator != nullptr ? m_generator->CreateItemList() : nullptr;
    m_result.selected = m_generator != nullptr ? m_generator->CreateItemList() : nullptr;
}

void BTQueryNode::AddEvaluator(std::unique_ptr<IPQSEvaluator> evaluator) {
    if (evaluator != nullptr) m_evaluators.push_back(std::move(evaluator));
}

// Compares with the list made by SetGenerator, so without a generator nothing is dropped.
std::size_t BTQueryNode::DropMismatchedEvaluators() {
    if (m_result.generated == nullptr) return 0;
    const PQSType itemType = m_result.generated->GetItemType();
    const std::size_t before = m_evaluators.size();
    std::erase_if(m_evaluators, [itemType](const std::unique_ptr<IPQSEvaluator>& evaluator) {
        return evaluator->GetItemType() != itemType;
    });
    return before - m_evaluators.size();
}

EBTStatus BTQueryNode::Run(BTContext& context) {
    IPQSItemList* generated = m_result.generated.get();
    IPQSItemList* selected = m_result.selected.get();
    if (generated != nullptr) generated->Clear();
    m_result.results.Clear();
    if (selected != nullptr) selected->Clear();
    if (m_generator == nullptr || generated == nullptr || selected == nullptr) return EBTStatus::Failure;
    // A size of 0 succeeds with empty lists, before the key is claimed or the generator runs.
    if (m_maxSize == 0) return EBTStatus::Success;

    auto* aiContext = dynamic_cast<AIBTContext*>(&context);
    if (m_wmKey != 0 && aiContext != nullptr && aiContext->workingMemory != nullptr) {
        SAIValue& entry = aiContext->workingMemory->Get(m_wmKey);
        // Already run in this tick: selected was emptied above.
        if (entry.type != SAIValue::kUnset) {
            return selected->GetCount() > 0 ? EBTStatus::Success : EBTStatus::Failure;
        }
        // The key is claimed before generating, so a query that finds nothing also counts as run.
        // The entry points into this node and shows whatever its latest run left there.
        aiContext->workingMemory->SetPointer(m_wmKey, &m_result, SAIValue::kQueryResult);
    }

    SPQSContext generating{nullptr, false, aiContext};
    m_generator->Generate(generating, *generated);
    const std::size_t count = generated->GetCount();
    if (count == 0) return EBTStatus::Failure;

    // Result i belongs to candidate i; the evaluators and the selection below rely on this
    // pairing.
    m_result.results.GetItems().assign(count, SEvaluateResult{});
    for (const std::unique_ptr<IPQSEvaluator>& evaluator : m_evaluators) {
        // Each part binds its inputs afresh; one that failed adds nothing.
        SPQSContext evaluating{&m_result.results, false, aiContext};
        evaluator->Evaluate(evaluating, *generated);
    }

    m_keptIndex.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_result.results[i].discarded) m_keptIndex.push_back(i);
    }
    const PQSItemList<SEvaluateResult>& totals = m_result.results;
    // Only the indices are sorted, which leaves candidates and results paired. Equal scores come
    // out in no fixed order.
    std::sort(m_keptIndex.begin(), m_keptIndex.end(),
              [&totals](std::size_t a, std::size_t b) { return Better(totals[a].score, totals[b].score); });
    std::size_t limit = m_keptIndex.size();
    if (m_maxSize > 0) limit = std::min(limit, static_cast<std::size_t>(m_maxSize));
    for (std::size_t i = 0; i < limit; ++i) selected->Add(generated->GetItem(m_keptIndex[i]));
    return selected->GetCount() > 0 ? EBTStatus::Success : EBTStatus::Failure;
}

EBTStatus BTQueryTask::Tick(BTContext& context) { return static_cast<BTQueryNode*>(GetNode())->Run(context); }
