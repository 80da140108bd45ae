#pragma once

#include <vector>

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleInfo;
struct STerrainTypeSetting;

// The rules a computer faction builds barracks and towers by: which building
// kind, where in a city it may stand, and whether the faction can pay it.
namespace aibt {

// The building kind owning the level-1 facility of the type; null when none.
const STerrainTypeSetting* FindBarracksKind(const CBattleInfo& battle, int facilityType);
// The building kinds of the category (their function code), in table order.
void GetBuildingKindsOfCategory(const CBattleInfo& battle, int category,
                                std::vector<const STerrainTypeSetting*>& out);
// The kind's garrison troop is one the battle's stage bars.
bool IsKindBarred(const CBattleInfo& battle, const STerrainTypeSetting& kind);
// The area's city holds as many camps and towers as its seat allows.
bool IsCityBuildingSlotsFull(const CBattleAreaInfo& area);
// The faction's coin and tech cover the kind's first facility with its cost percent.
bool CanPayKind(const CBattleFactionInfo& faction, const STerrainTypeSetting& kind);
// The area's building hosts the kind's troop at its level (a kind without troop always passes).
bool HasRequiredFacilityLevel(const CBattleAreaInfo& area, const STerrainTypeSetting& kind);
// The areas of the area's city in play, without building or legion, where the
// kind may stand (a kind naming no terrain stands anywhere).
void GetKindStandAreas(const CBattleAreaInfo& area, const STerrainTypeSetting& kind,
                       std::vector<CBattleAreaInfo*>& out);

}  // namespace aibt
