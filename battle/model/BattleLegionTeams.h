#pragma once

#include "model/CBattleLegionInfo.h"

// The team and key flag of a legion as the battle's collectors and the
// scripted events read them, in one place until the legion keeps its own.
inline int GetLegionTeamId(const CBattleLegionInfo& legion) { return legion.GetArgs().teamid(); }
inline bool IsLegionKey(const CBattleLegionInfo& legion) { return legion.GetArgs().iskey(); }
