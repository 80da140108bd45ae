#pragma once

#include <vector>

#include "bt/BTSelector.h"
#include "utility/IBTUtility.h"

class BTUtilityTask;

// "utl-selector": tries its utility behaviours from the best score down,
// skipping those that do not score above the threshold. Its own
// considerations take no part in the choice.
class BTUtilitySelector : public BTSelector, public IBTUtilityNode {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTUtilityCompositeTask : public BTCompositeTask, public IBTUtilityTask {
public:
    using BTCompositeTask::BTCompositeTask;
};

class BTUtilitySelectorTask : public BTUtilityCompositeTask {
public:
    struct SRankEntry {
        std::size_t child = 0;
        float score = 0.0f;
    };

private:
    float m_threshold = 0.0f;
    // Set while a choice is in progress: the ranking stands until the chosen
    // child finishes, so a running child is resumed without re-scoring.
    bool m_evaluating = false;
    std::vector<SRankEntry> m_ranking;
    std::size_t m_position = 0;
    // The child tasks that are utility behaviours, by child position (null
    // for other children); found once at Build.
    std::vector<BTUtilityTask*> m_utilityChildren;

protected:
    void OnEnter(BTContext& context) override;
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTUtilitySelectorTask(BTUtilitySelector* node) : BTUtilityCompositeTask(node) {}

    void Build() override;
    // The best of 0 and the children's utilities (1 for a child that is no
    // utility behaviour).
    float GetUtility(BTContext& context, float threshold) override;

    float GetThreshold() const { return m_threshold; }
    void SetThreshold(float threshold) { m_threshold = threshold; }
    // The current ranking, best first; meaningful while a child runs.
    const std::vector<SRankEntry>& GetRanking() const { return m_ranking; }
};
