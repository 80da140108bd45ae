#pragma once

class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleFactionInfo;
class CBattleInfo;
class CBattleLegionInfo;
class CBattleTroopInfo;

// An upgrade of battle files older than the patch's version. Every hook does
// nothing unless a patch overrides it; the loaders call them as each object
// reads its record, with the record's version still in place.
class IBattlePatch {
public:
    virtual ~IBattlePatch() = default;

    virtual int GetVersion() const = 0;
    // A terrain or building type id, changed in place.
    virtual void PatchTypeId(int& /*id*/) const {}
    // The whole battle, at the end of its build.
    virtual void PatchBattle(CBattleInfo& /*battle*/) const {}
    virtual void PatchFaction(CBattleFactionInfo& /*faction*/) const {}
    virtual void PatchArea(CBattleAreaInfo& /*area*/) const {}
    virtual void PatchBuilding(CBattleBuildingInfo& /*building*/) const {}
    virtual void PatchLegion(CBattleLegionInfo& /*legion*/) const {}
    virtual void PatchTroop(CBattleTroopInfo& /*troop*/) const {}
};
