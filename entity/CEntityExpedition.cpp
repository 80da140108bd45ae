/*
 * Copies the expedition records and the last line-up between the profile message and memory.
 */
#include "CEntityExpedition.h"

namespace pb = Game::ProtoBuf;

void CEntityExpedition::Load(const pb::ProgressArgs& progress) {
    m_expeditions = progress.expeditions();
    m_embattled.assign(progress.treasurehuntembattlerec().begin(), progress.treasurehuntembattlerec().end());
}

void CEntityExpedition::Save(pb::ProgressArgs* progress) const {
    *progress->mutable_expeditions() = m_expeditions;
    // Appends in order, so the message must arrive with this list empty.
    for (int general : m_embattled) progress->add_treasurehuntembattlerec(general);
}
