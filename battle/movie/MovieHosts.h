#pragma once

class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleLegionInfo;
class CBattleTroopInfo;
class IMovieHost;

// The battle object behind a host, or null when the host is another kind.
CBattleLegionInfo* AsLegion(IMovieHost* host);
CBattleAreaInfo* AsArea(IMovieHost* host);
CBattleTroopInfo* AsTroop(IMovieHost* host);
CBattleBuildingInfo* AsBuilding(IMovieHost* host);
// The object as a host, or null when it serves as none.
IMovieHost* AsHost(CBattleLegionInfo* legion);
IMovieHost* AsHost(CBattleAreaInfo* area);
