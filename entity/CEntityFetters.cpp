/*
 * Copies the fetter records whole from the profile message and back again.
 */
#include "CEntityFetters.h"

namespace pb = Game::ProtoBuf;

void CEntityFetters::Load(const pb::ProgressArgs& progress) { m_fetters = progress.fetterargs(); }

void CEntityFetters::Save(pb::ProgressArgs* progress) const { *progress->mutable_fetterargs() = m_fetters; }
