/*
 * Keeps a copy of the profile's empire message and counts its invaded cities.
 */
#include "CEntityEmpire.h"

namespace pb = Game::ProtoBuf;

void CEntityEmpire::Load(const pb::ProgressArgs& progress) { m_empire = progress.empire(); }

void CEntityEmpire::Save(pb::ProgressArgs* progress) const { *progress->mutable_empire() = m_empire; }

int CEntityEmpire::Refresh() {
    int invaded = 0;
    for (const pb::EmpireCityArgs& city : m_empire.cities()) {
        // Country id 0 counts as no invasion.
        if (city.invasioncountryid() != 0) ++invaded;
    }
    return invaded;
}
