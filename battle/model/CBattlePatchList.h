#pragma once

#include <memory>
#include <vector>

#include "model/IBattlePatch.h"

// The fixed list of version patches, shared by the whole program: built on
// first use, destroyed by Destroy (at the kernel's shutdown).
class CBattlePatchList {
public:
    using TPatches = std::vector<std::unique_ptr<IBattlePatch>>;

    // The patches in order: river (8), ocean (9), ship (10), camp (11).
    static const TPatches& Get();
    static void Destroy();
    // Whether the list has been built and not destroyed since.
    static bool IsBuilt();

    // Each applies its hook of every patch whose version is above the battle's
    // Version, in list order.
    static int ApplyTypeId(const CBattleInfo& battle, int id);
    static void ApplyBattle(CBattleInfo& battle);
    static void ApplyFaction(const CBattleInfo& battle, CBattleFactionInfo& faction);
    static void ApplyArea(const CBattleInfo& battle, CBattleAreaInfo& area);
    static void ApplyBuilding(const CBattleInfo& battle, CBattleBuildingInfo& building);
    static void ApplyLegion(const CBattleInfo& battle, CBattleLegionInfo& legion);
    static void ApplyTroop(const CBattleInfo& battle, CBattleTroopInfo& troop);
};

// The short form the loaders use for terrain and building ids.
inline int ApplyTypeIdPatches(const CBattleInfo& battle, int id) {
    return CBattlePatchList::ApplyTypeId(battle, id);
}
