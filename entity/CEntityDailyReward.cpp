/*
 * Copies the daily gift message between saved progress and entity, unchanged.
 */
#include "CEntityDailyReward.h"

namespace pb = Game::ProtoBuf;

void CEntityDailyReward::Load(const pb::ProgressArgs& progress) { m_gift = progress.dailygift(); }

void CEntityDailyReward::Save(pb::ProgressArgs* progress) const { *progress->mutable_dailygift() = m_gift; }
