/*
 * Ranks the children by utility once per choice, then runs them from the best down until one does
 * not fail. The ranking and the position in it survive between ticks, so a running child is
 * resumed. Build must come before the first Tick, since it fills the child table that the scoring
 * walks.
 */
#include "utility/BTUtilitySelector.h"

#include "utility/BTUtilityNode.h"

std::unique_ptr<BTTask> BTUtilitySelector::CreateTask() {
    return std::make_unique<BTUtilitySelectorTask>(this);
}

void BTUtilitySelectorTask::Build() {
    BTUtilityCompositeTask::Build();
    m_utilityChildren.clear();
    for (std::size_t i = 0; i < GetChildCount(); ++i) {
        // Null entries are kept so that an index here is also the child's index in GetChild.
        m_utilityChildren.push_back(dynamic_cast<BTUtilityTask*>(GetChild(i)));
    }
    m_ranking.clear();
    m_ranking.reserve(GetChildCount());
    m_evaluating = false;
    m_position = 0;
}

float BTUtilitySelectorTask::GetUtility(BTContext& context, float threshold) {
    float best = 0.0f;
    for (BTUtilityTask* child : m_utilityChildren) {
        const float utility = child != nullptr ? child->GetUtility(context, threshold) : 1.0f;
        if (utility > best) best = utility;
    }
    return best;
}

void BTUtilitySelectorTask::OnEnter(BTContext& context) {
    BTUtilityCompositeTask::OnEnter(context);
    m_evaluating = false;
    m_position = 0;
}

EBTStatus BTUtilitySelectorTask::Tick(BTContext& context) {
    if (!m_evaluating) {
        m_ranking.clear();
        for (std::size_t i = 0; i < m_utilityChildren.size(); ++i) {
            BTUtilityTask* child = m_utilityChildren[i];
            // A child that is no utility behaviour ranks with 0, so it runs only under a negative
            // threshold.
            const float score = child != nullptr ? child->GetUtility(context, m_threshold) : 0.0f;
            // Insertion keeps equal scores in child order and needs no memory
            // beyond the reserved ranking.
            std::size_t at = m_ranking.size();
            while (at > 0 && score > m_ranking[at - 1].score) --at;
            m_ranking.insert(m_ranking.begin() + static_cast<std::ptrdiff_t>(at), SRankEntry{i, score});
        }
        m_position = 0;
        m_evaluating = true;
    }
    for (; m_position < m_ranking.size(); ++m_position) {
        const SRankEntry& entry = m_ranking[m_position];
        SetCurrent(entry.child);
        if (!(entry.score > m_threshold)) continue;
        const EBTStatus status = Run(GetChild(entry.child), context);
        if (status == EBTStatus::Failure) continue;
        // Running leaves m_evaluating and m_position alone, so the next Tick returns to this
        // child; Success makes the next Tick score afresh.
        if (status == EBTStatus::Success) m_evaluating = false;
        return status;
    }
    m_evaluating = false;
    return EBTStatus::Failure;
}
