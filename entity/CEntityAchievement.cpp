#include "CEntityAchievement.h"

namespace pb = Game::ProtoBuf;

void CEntityAchievement::Load(const pb::ProgressArgs& progress) { m_chains = progress.achievementlist(); }

void CEntityAchievement::Save(pb::ProgressArgs* progress) const {
    *progress->mutable_achievementlist() = m_chains;
}

void CEntityAchievement::UpdateProgress(int achievementClass, int value) {
    // Without the chains' table a chain's id stands for its class.
    for (pb::AchievementArgs& chain : m_chains) {
        if (chain.id() == achievementClass && !chain.finished() && chain.step() < value)
            chain.set_step(value);
    }
}
