/*
 * Moves the claimed star rewards between the profile message and a map by id.
 */
#include "CEntityStageReward.h"

namespace pb = Game::ProtoBuf;

void CEntityStageReward::Load(const pb::ProgressArgs& progress) {
    m_claimed.clear();
    // Of two rewards with one id, the later is kept.
    for (const pb::StageRewardArgs& reward : progress.stagerewards()) m_claimed[reward.id()] = reward;
}

void CEntityStageReward::Save(pb::ProgressArgs* progress) const {
    for (const auto& [id, reward] : m_claimed) *progress->add_stagerewards() = reward;
}
