/*
 * Converts between movie hosts and battle objects with dynamic_cast, which gives null for a null
 * pointer as well as for another kind, so callers test the result. The casts need the complete
 * classes, hence the model includes here.
 */
#include "movie/MovieHosts.h"

#include "defs/CMovieNode.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

CBattleLegionInfo* AsLegion(IMovieHost* host) { return dynamic_cast<CBattleLegionInfo*>(host); }
CBattleAreaInfo* AsArea(IMovieHost* host) { return dynamic_cast<CBattleAreaInfo*>(host); }
CBattleTroopInfo* AsTroop(IMovieHost* host) { return dynamic_cast<CBattleTroopInfo*>(host); }
CBattleBuildingInfo* AsBuilding(IMovieHost* host) { return dynamic_cast<CBattleBuildingInfo*>(host); }
IMovieHost* AsHost(CBattleLegionInfo* legion) { return dynamic_cast<IMovieHost*>(legion); }
IMovieHost* AsHost(CBattleAreaInfo* area) { return dynamic_cast<IMovieHost*>(area); }
