/*
 * Copies the daily tasks, refresh day and sweep counters between the profile message and memory.
 */
#include "CEntityDailyTask.h"

namespace pb = Game::ProtoBuf;

void CEntityDailyTask::Load(const pb::ProgressArgs& progress) {
    m_tasks = progress.dailytask();
    m_refreshDay = progress.dailytaskrefresh();
    m_sweeps.clear();
    // Keyed by chapter, so of two entries for one chapter the last wins.
    for (const pb::DailySweepArgs& sweep : progress.dailysweep()) m_sweeps[sweep.chapterid()] = sweep;
}

void CEntityDailyTask::Save(pb::ProgressArgs* progress) const {
    *progress->mutable_dailytask() = m_tasks;
    progress->set_dailytaskrefresh(m_refreshDay);
    for (const auto& [chapter, sweep] : m_sweeps) *progress->add_dailysweep() = sweep;
}
