/*
 * Switches what an area's display shows between an old and a new value, for its status or its
 * faction, and builds a text key for each change.
 */
#include "displays/IGradualChanger.h"

#include "displays/CBattleAreaDisplay.h"
#include "model/area/CBattleAreaInfo.h"
#include "util/StringUtils.h"

namespace {

// Null when the area has no display or one of another type; applying a value then does nothing.
CBattleAreaDisplay* DisplayOf(CBattleAreaInfo* area) {
    return dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay());
}

}  // namespace

void CBattleAreaStatusGradualChanger::ApplyOld() {
    if (CBattleAreaDisplay* display = DisplayOf(m_area)) display->SetShownStatus(m_oldStatus);
}

void CBattleAreaStatusGradualChanger::ApplyNew() {
    if (CBattleAreaDisplay* display = DisplayOf(m_area)) display->SetShownStatus(m_newStatus);
}

std::string CBattleAreaStatusGradualChanger::GetKey() const {
    // Area 12 going from status 0 to 1 gives "BattleAreaStatus-12,0,1".
    return StrFormat("BattleAreaStatus-%d,%d,%d", m_area->GetId(), m_oldStatus, m_newStatus);
}

void CBattleAreaFactionGradualChanger::ApplyOld() {
    if (CBattleAreaDisplay* display = DisplayOf(m_area)) display->SetShownFaction(m_oldFactionId);
}

void CBattleAreaFactionGradualChanger::ApplyNew() {
    if (CBattleAreaDisplay* display = DisplayOf(m_area)) display->SetShownFaction(m_newFactionId);
}

std::string CBattleAreaFactionGradualChanger::GetKey() const {
    // The prefix keeps this apart from a status key with the same three numbers.
    return StrFormat("BattleAreaFaction-%d,%d,%d", m_area->GetId(), m_oldFactionId, m_newFactionId);
}
