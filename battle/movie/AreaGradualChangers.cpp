/*
 * Shows either the old or the new value of an area on its display, leaving the area's own data
 * alone. An area without a display is passed over silently.
 */
#include "movie/AreaGradualChangers.h"

#include "model/IBattleDisplay.h"
#include "model/area/CBattleAreaInfo.h"
#include "util/StringUtils.h"

void CBattleAreaStatusGradualChanger::ApplyOld() {
    if (IBattleDisplay* display = m_area->GetDisplay()) display->ShowStatus(m_oldStatus);
}

void CBattleAreaStatusGradualChanger::ApplyNew() {
    if (IBattleDisplay* display = m_area->GetDisplay()) display->ShowStatus(m_newStatus);
}

std::string CBattleAreaStatusGradualChanger::GetKey() {
    // The key joins the area id and both values: area 12 going from 0 to 2 gives
    // BattleAreaStatus-12,0,2.
    return StrFormat("BattleAreaStatus-%d,%d,%d", m_area->GetId(), m_oldStatus, m_newStatus);
}

void CBattleAreaFactionGradualChanger::ApplyOld() {
    if (IBattleDisplay* display = m_area->GetDisplay()) display->ShowFaction(m_oldFactionId);
}

void CBattleAreaFactionGradualChanger::ApplyNew() {
    if (IBattleDisplay* display = m_area->GetDisplay()) display->ShowFaction(m_newFactionId);
}

std::string CBattleAreaFactionGradualChanger::GetKey() {
    return StrFormat("BattleAreaFaction-%d,%d,%d", m_area->GetId(), m_oldFactionId, m_newFactionId);
}
