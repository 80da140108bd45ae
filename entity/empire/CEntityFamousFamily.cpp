#include "empire/CEntityFamousFamily.h"

namespace pb = Game::ProtoBuf;

void CEntityFamousFamily::Load(const pb::ProgressArgs& progress) {
    m_passNodes.assign(progress.famouspassnodes().begin(), progress.famouspassnodes().end());
    m_chapterRewards.assign(progress.famouschapterrewards().begin(), progress.famouschapterrewards().end());
}

void CEntityFamousFamily::Save(pb::ProgressArgs* progress) const {
    for (int node : m_passNodes) progress->add_famouspassnodes(node);
    for (int chapter : m_chapterRewards) progress->add_famouschapterrewards(chapter);
}
