#pragma once

#include <memory>
#include <vector>

#include "bt/BTTask.h"
#include "pqs/IPQSEvaluator.h"
#include "pqs/IPQSGenerator.h"
#include "pqs/SPQSQueryResult.h"

// "query": runs a position query and keeps the best candidates for the
// actions that follow it. The lists live in the node, so every agent running
// the tree shares them: a result is valid until the node runs again.
class BTQueryNode : public BTNode {
    std::unique_ptr<IPQSGenerator> m_generator;
    std::vector<std::unique_ptr<IPQSEvaluator>> m_evaluators;
    SPQSQueryResult m_result;
    int32_t m_wmKey = 0;
    // Negative: no limit.
    int32_t m_maxSize = 1;
    // Indices of the candidates that were not discarded; reused per run.
    std::vector<std::size_t> m_keptIndex;

public:
    std::unique_ptr<BTTask> CreateTask() override;

    // Generates, evaluates and selects. Success when at least one candidate
    // was selected (or maxsize is 0); Failure without a generator, without
    // candidates, when all were discarded, and when the query already ran in
    // this tick under the same working-memory key.
    EBTStatus Run(BTContext& context);

    // Takes the generator and makes the generated and selected lists of its
    // item type.
    void SetGenerator(std::unique_ptr<IPQSGenerator> generator);
    IPQSGenerator* GetGenerator() const { return m_generator.get(); }
    void AddEvaluator(std::unique_ptr<IPQSEvaluator> evaluator);
    const std::vector<std::unique_ptr<IPQSEvaluator>>& GetEvaluators() const { return m_evaluators; }
    // Drops the evaluators whose item type differs from the generator's.
    // Answers how many were dropped.
    std::size_t DropMismatchedEvaluators();

    const SPQSQueryResult& GetResult() const { return m_result; }
    int32_t GetWmKey() const { return m_wmKey; }
    void SetWmKey(int32_t key) { m_wmKey = key; }
    int32_t GetMaxSize() const { return m_maxSize; }
    void SetMaxSize(int32_t maxSize) { m_maxSize = maxSize; }
};

class BTQueryTask : public BTLeafTask {
protected:
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTQueryTask(BTQueryNode* node) : BTLeafTask(node) {}
};
