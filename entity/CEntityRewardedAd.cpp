/*
 * Copies the rewarded-video counters whole from the profile message and back into it.
 */
#include "CEntityRewardedAd.h"

namespace pb = Game::ProtoBuf;

void CEntityRewardedAd::Load(const pb::ProgressArgs& progress) { m_counters = progress.rewardedad(); }

void CEntityRewardedAd::Save(pb::ProgressArgs* progress) const {
    *progress->mutable_rewardedad() = m_counters;
}
