/*
 * Turns a battle map into a random rogue battle. RogueRandomize gathers the primary areas and both
 * factions into one context on its stack, and the steps run over it in a fixed order, reading what
 * earlier ones left there or on the map. The capital comes first, then city terrains, nations with
 * their pools, guards and ambushes, and then owners, troops and orders area by area. Ambushes are
 * hidden last, because that takes their legions off the map. The steps share the battle's random
 * generator, so a draw that is added, dropped or moved changes the results after it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "model/rogue/BattleRogueRules.h"

namespace {

constexpr int kKeyCityTerrain = 1100503;
constexpr int kRogueCityTerrain = 1110102;
constexpr int kPlainCityTerrain = 1110101;
constexpr int kSeaType = 10100;
constexpr std::array<int, 2> kAmbushGroundTypes = {10400, 10500};
// Inclusive: an area exactly five areas away still counts as near, both when legions are cleared
// and when guards are placed.
constexpr int kNearCapital = 5;
constexpr int kGuardTroop = 40101;
constexpr int kTreasureCategory = 6;
constexpr int kEliteBuff = 400100;
constexpr int kAmbushBuff = 400120;
// Added to the area id to form the event id, so area 37 gets event 200037 and each ambush area has
// an id of its own.
constexpr int kAmbushEventBase = 200000;
// The goal whose X gives half the number of key cities.
constexpr int kKeyCityGoalCondition = 11;
// Troops and generals join a pool when their nation equals one of these values; they are compared
// as whole numbers, not tested as bit masks.
constexpr std::array<int, 6> kNations = {1, 2, 4, 8, 16, 32};
// Repeats act as weights, since one of the 20 entries is drawn evenly: 1110101 fills six of them
// (30 in a hundred), 1110201 five, 1110301 four, and each of the last five ids only one.
constexpr std::array<int, 20> kFarCityTerrains = {
    1110101, 1110101, 1110101, 1110101, 1110101, 1110101, 1110201, 1110201, 1110201, 1110201,
    1110201, 1110301, 1110301, 1110301, 1110301, 1100401, 1100402, 1100403, 1100501, 1100502};
// The embattle privilege of the capital's neighbours, by direction from it.
constexpr std::array<int, CBattleGridInfo::kDirectionCount> kCapitalNeighbourPrivileges = {0, 1, 0, 0, 2, 0};

// Treasure rolls: a building rolls half its level times on 1..20; an area
// rolls each item on 1..100.
constexpr int kBuildingTreasureRoll = 20;
constexpr int kAreaTreasureRoll = 100;

// Chances in a hundred.
struct SRogueChances {
    int guardBesideSeat = 30;
    int guardBesideField = 10;
    int ambush = 50;
    int elite = 10;
    int treasureBase = 1;
    int treasurePerAmbush = 10;
    int generalBase = 20;
    int generalPerLevel = 10;
};
constexpr SRogueChances kChances;

// Ships are troops of this type, in one pool per quality 1 to 3; a general's
// third advantage over two picks the pool.
constexpr int kShipTypeA = 3;
constexpr int kShipQualities = 3;
constexpr int kShipAdvantage = 2;

struct SRogueRole {
    int attitude;
    int strategy;
    int size;
};
// Seats, the primary areas, take the first role and all other areas the second. LeadLegion reads
// the size and SetLegionOrders the attitude and strategy, so both must choose the role by the same
// test.
constexpr SRogueRole kSeatRole = {2, 3, 3};
constexpr SRogueRole kFieldRole = {1, 5, 2};

struct SRogueDefence {
    int strengthPercent;
    int damagePercent;
};
// Chosen in this order of precedence: a legion of a key city gets the key values even when it lies
// in ambush.
constexpr SRogueDefence kKeyDefence = {250, 150};
constexpr SRogueDefence kAmbushDefence = {160, 120};
constexpr SRogueDefence kPlainDefence = {100, 100};

// A legion's level is five per city level, 1 to 30; its score doubles every
// five levels. A field legion warns its troop type plus a quarter of the
// city level plus two areas away.
constexpr int kLevelPerCityLevel = 5;
constexpr int kMaxLegionLevel = 30;
constexpr int kLevelsPerScoreDoubling = 5;
constexpr int kScoreLevelOffset = 5;
constexpr int kWarningRangeBase = 2;
constexpr int kCityLevelsPerWarningArea = 4;

// The ambush event: when the ambush area holds no legion and a player's
// legion stands beside it, the held legion comes out with the ambush buff.
constexpr int kFieldLegionId = 230;
constexpr int kFieldLegionFaction = 210;
constexpr int kResultEnterHeldLegion = 221;
constexpr int kResultMergeBuff = 200;

// Kept per city under its primary area. A rogue city counts as level 0 in DressArea, and
// placedGenerals stops one general from leading two legions of the same city, while another city
// may still draw him.
struct SRogueMarks {
    bool rogue = false;
    int nation = 0;
    std::set<int> placedGenerals;
};

// Filled once by DrawNations. Troops and generals are keyed by nation; ships are indexed by
// quality minus one, which ShipFor relies on.
struct SRoguePools {
    std::map<int, std::vector<const STroopSetting*>> troops;
    std::map<int, std::vector<const SGeneralSetting*>> generals;
    std::array<std::vector<const STroopSetting*>, kShipQualities> ships;
};

// What the steps of one randomisation share.
struct SRogueContext {
    CBattleInfo& battle;
    CDataSystem& data;
    CRandom& random;
    CBattleFactionInfo& player;
    CBattleFactionInfo& enemy;
    // PlaceCapital sorts this list in place and takes the first entry as capital, so the loops
    // over the other cities start at index 1. It must not be reordered afterwards.
    std::vector<CBattleAreaInfo*> primaries;
    CBattleAreaInfo* capital = nullptr;
    std::map<const CBattleAreaInfo*, SRogueMarks> marks;
    SRoguePools pools;
};

CBattleBuildingInfo* FirstBuilding(const CBattleAreaInfo& area) {
    const auto& cells = area.GetCells();
    return cells.empty() ? nullptr : cells.front()->GetBuilding();
}

// Both ends count: a range of 5 and 12 accepts rolls from 5 to 12. A range with fewer than two
// numbers accepts nothing.
bool InRange(const std::vector<int>& range, int roll) {
    return range.size() >= 2 && range[0] <= roll && roll <= range[1];
}

bool HasSea(const CBattleAreaInfo& area) { return area.HasTerrainType(kSeaType); }

// The list must not be empty, so callers check that first. An entry that occurs several times is
// that much likelier to be picked.
template <typename T>
const T* PickOne(const std::vector<const T*>& list, CRandom& random) {
    return list[static_cast<std::size_t>(random.Next(static_cast<int>(list.size())))];
}

// A terrain the tables lack would leave a building without type, lost at the
// next save; the building keeps its own instead.
void SetRogueTerrain(CBattleInfo& battle, CBattleBuildingInfo& building, int terrainId) {
    if (!GetDataTable<STerrainTable>(battle.GetData()).Map.contains(terrainId)) {
        if (battle.TraceOnce("rogue terrain " + std::to_string(terrainId))) {
            KN_LOG_WARNING("Battle: rogue terrain %d missing", terrainId);
        }
        return;
    }
    building.SetTerrain(terrainId);
}

void PlaceCapital(SRogueContext& context) {
    // The order must be settled before the front is read: it decides the capital here, and later
    // which far cities become key cities and which neighbours become rogue.
    OrderRogueCandidates(context.primaries, context.random);
    CBattleAreaInfo* capital = context.primaries.front();
    context.capital = capital;
    context.player.SetCapitalId(capital->GetId());
    CBattleBuildingInfo* building = FirstBuilding(*capital);
    if (building == nullptr) return;
    SetRogueTerrain(context.battle, *building, kKeyCityTerrain);
    const CBattleGridInfo* cell = capital->GetCells().front();
    for (int direction = 0; direction < CBattleGridInfo::kDirectionCount; ++direction) {
        const CBattleGridInfo* next = cell->GetNeighbor(direction);
        if (next == nullptr || next->GetArea() == nullptr) continue;
        // Direction 1 gets privilege 1, direction 4 gets 2 and the other directions 0. Even 0
        // matters, because RollAreaTreasures passes over every area whose privilege is not
        // negative.
        next->GetArea()->SetEmbattlePrivilege(
            kCapitalNeighbourPrivileges[static_cast<std::size_t>(direction)]);
    }
}

void RollBuildingTreasures(SRogueContext& context, CBattleAreaInfo& area, const STerrainTypeSetting& type) {
    // Integer division sets the number of rolls: level 5 gives two, levels 2 and 3 give one, and
    // level 1 gives none.
    for (int roll = 0; type.Level > 1 && roll < type.Level / 2; ++roll) {
        // One roll is shared by all items of this round, so items with overlapping ranges qualify
        // together and one of them is then picked evenly.
        const int r = context.random.NextRange(1, kBuildingTreasureRoll);
        std::vector<const SItemSetting*> items;
        GetItemSettings(context.data, items, [r](const SItemSetting* item) {
            return item->Category == kTreasureCategory && InRange(item->DropRngs, r);
        });
        if (!items.empty()) area.AddTreasureItem(PickOne(items, context.random));
    }
}

// Key cities far off, alternating rogue and plain cities next door.
void DressCities(SRogueContext& context) {
    CBattleInfo& battle = context.battle;
    const CBattleGoalInfo* keyGoal = battle.FindGoalByCondition(kKeyCityGoalCondition);
    // A goal with X of 3 asks for six key cities; without such a goal there are none. This is an
    // upper limit, as only cities more than one border away can become one.
    const int keyCities = keyGoal != nullptr ? keyGoal->GetParameterX() * 2 : 0;
    int keyMade = 0;
    bool nextNeighbourRogue = true;
    for (std::size_t i = 1; i < context.primaries.size(); ++i) {
        CBattleAreaInfo* area = context.primaries[i];
        CBattleBuildingInfo* building = FirstBuilding(*area);
        // A city without a building is passed over before any counting, so it uses up neither a
        // key city nor a turn in the rogue and plain alternation.
        if (building == nullptr) continue;
        if (battle.GetCityBorderDistance(area->GetCityId(), context.capital->GetCityId()) > 1) {
            if (keyMade < keyCities) {
                SetRogueTerrain(battle, *building, kKeyCityTerrain);
                area->SetKey(true);
                ++keyMade;
            } else {
                const int pick = context.random.Next(static_cast<int>(kFarCityTerrains.size()));
                SetRogueTerrain(battle, *building, kFarCityTerrains[static_cast<std::size_t>(pick)]);
            }
        } else {
            SetRogueTerrain(battle, *building, nextNeighbourRogue ? kRogueCityTerrain : kPlainCityTerrain);
            if (nextNeighbourRogue) context.marks[area].rogue = true;
            nextNeighbourRogue = !nextNeighbourRogue;
        }
        // Read after the terrain was set, so that the treasure rolls and the maximum level follow
        // the building's new type rather than the one it had on the map.
        if (const STerrainTypeSetting* type = building->GetSetting()) {
            RollBuildingTreasures(context, *area, *type);
            building->SetMaxLevel(type->Level);
        }
    }
}

// Pools by nation, then a nation for every city but the capital.
void DrawNations(SRogueContext& context) {
    std::vector<const STroopSetting*> allTroops;
    const auto& troops = GetDataTable<STroopTable>(context.data).List;
    const auto& generals = GetDataTable<SGeneralTable>(context.data).List;
    for (const int nation : kNations) {
        for (const STroopSetting* troop : troops) {
            if (troop->Quality > 0 && troop->Nation == nation) context.pools.troops[nation].push_back(troop);
        }
        for (const SGeneralSetting* general : generals) {
            if (general->CanRogue && general->Nation == nation)
                context.pools.generals[nation].push_back(general);
        }
        // Once per nation, so each troop's weight is the number of nations.
        for (const STroopSetting* troop : troops) {
            if (troop->Quality > 0 && troop->Nation > 0) allTroops.push_back(troop);
        }
    }
    for (const STroopSetting* troop : troops) {
        if (troop->TypeA == kShipTypeA && troop->Quality >= 1 && troop->Quality <= kShipQualities) {
            context.pools.ships[static_cast<std::size_t>(troop->Quality - 1)].push_back(troop);
        }
    }
    // A troop is drawn and only its nation kept, so nations with more troops come up more often:
    // 30 troops against 10 make a nation three times as likely. The capital is left out and keeps
    // nation 0.
    for (std::size_t i = 1; i < context.primaries.size() && !allTroops.empty(); ++i) {
        context.marks[context.primaries[i]].nation = PickOne(allTroops, context.random)->Nation;
    }
}

// Guards on the free land areas of the legion's city beside it; true when any came.
bool CallGuards(SRogueContext& context, CBattleAreaInfo& home) {
    bool created = false;
    const std::vector<CBattleAreaInfo*> neighbours = home.GetNeighborAreas();
    for (CBattleAreaInfo* other : neighbours) {
        // The cheap exclusions come before the chance, so only areas that could really take a
        // guard use up a draw. Areas near the capital, occupied areas, sea areas and areas of
        // another city are refused.
        if (CBattleAreaInfo::GetAreaDistance(*other, *context.capital) <= kNearCapital ||
            other->GetLegion() != nullptr || other->HasTerrainType(kSeaType) ||
            other->GetCityId() != home.GetCityId()) {
            continue;
        }
        if (!context.random.Chance(home.IsPrimary() ? kChances.guardBesideSeat : kChances.guardBesideField)) {
            continue;
        }
        CBattleLegionInfo* guard =
            CBattleLegionInfo::Create(context.battle, context.battle.TakeNewLegionId(), false);
        guard->SetArea(other);
        guard->AddTroop(kGuardTroop);
        created = true;
    }
    return created;
}

// A field legion without guards lies in ambush on rough ground away from
// its seat, or leaves.
void AmbushOrLeave(SRogueContext& context, CBattleLegionInfo& legion, const CBattleAreaInfo& home) {
    const CBattleGridInfo* cell = home.GetCells().empty() ? nullptr : home.GetCells().front();
    const CBattleAreaInfo* cityArea = home.GetCityArea();
    const bool ambushGround =
        cell != nullptr && std::any_of(kAmbushGroundTypes.begin(), kAmbushGroundTypes.end(),
                                       [cell](int type) { return cell->HasTerrainType(type); });
    // The chance stands last in the condition, so a legion on unsuitable ground, or one only a
    // single area from its seat, is removed without a draw.
    if (ambushGround && cityArea != nullptr && CBattleAreaInfo::GetAreaDistance(home, *cityArea) > 1 &&
        context.random.Chance(kChances.ambush)) {
        legion.SetAmbush(true);
    } else {
        context.battle.RemoveLegion(legion.GetId());
    }
}

// Clears the capital's surroundings, guards cities, lays ambushes.
void SortLegions(SRogueContext& context) {
    CBattleInfo& battle = context.battle;
    std::vector<CBattleLegionInfo*> legions;
    battle.GetAllLegions(&legions);
    // The ids are copied because the loop removes legions and CallGuards creates new ones. Looking
    // each id up again avoids stale pointers, and guards created on the way are not processed
    // themselves.
    std::vector<int> legionIds;
    legionIds.reserve(legions.size());
    for (const CBattleLegionInfo* legion : legions) legionIds.push_back(legion->GetId());
    for (const int legionId : legionIds) {
        CBattleLegionInfo* legion = battle.GetLegion(legionId);
        if (legion == nullptr || legion->GetAreaLink() == nullptr) continue;
        CBattleAreaInfo* home = legion->GetAreaLink();
        // Seats are exempt, so a city near the capital keeps the legion on its primary area while
        // the field legions around it go.
        if (!home->IsPrimary() && CBattleAreaInfo::GetAreaDistance(*home, *context.capital) <= kNearCapital) {
            battle.RemoveLegion(legionId);
            continue;
        }
        // Past this point the capital's own city is out of play: its remaining legions get no
        // guards, ambushes or elite buff.
        if (home->GetCityId() == context.capital->GetCityId()) continue;
        const bool guarded = CallGuards(context, *home);
        if (home->IsPrimary()) continue;
        if (!guarded) AmbushOrLeave(context, *legion, *home);
        if (context.random.Chance(kChances.elite)) {
            // AmbushOrLeave may just have removed the legion, so it is fetched again instead of
            // using the older pointer. The draw above happens either way.
            if (CBattleLegionInfo* kept = battle.GetLegion(legionId)) kept->SetExtraBuffId(kEliteBuff);
        }
    }
}

// A quiet land area rolls for treasures, the likelier the more ambushes lie beside it.
void RollAreaTreasures(SRogueContext& context, CBattleAreaInfo& area, int level) {
    // A privilege of 0 or more or a treasure already present ends the matter here. That keeps what
    // RollBuildingTreasures gave the area from being added to.
    if (HasSea(area) || area.GetEmbattlePrivilege() >= 0 || !area.GetTreasureItems().empty()) return;
    int ambushes = 0;
    for (const CBattleAreaInfo* other : area.GetNeighborAreas()) {
        if (other->GetLegion() != nullptr && other->GetLegion()->IsAmbush()) ++ambushes;
    }
    CRandom& random = context.random;
    // With the set chances, no ambush next door gives 1 in a hundred and two ambushes give 21.
    // SortLegions must have set the ambush flags by now, and HideAmbushes must not yet have taken
    // those legions away.
    if (!random.Chance(ambushes * kChances.treasurePerAmbush + kChances.treasureBase)) return;
    std::vector<const SItemSetting*> items;
    GetItemSettings(context.data, items, [&random](const SItemSetting* item) {
        // Unlike the building treasures, each item gets its own roll, and it is drawn before the
        // category is looked at. Testing the category first would use fewer draws and change
        // everything that follows.
        const int roll = random.NextRange(1, kAreaTreasureRoll);
        return item->Category == kTreasureCategory && InRange(item->DropRngs, roll);
    });
    if (items.empty()) return;
    const int count = std::min(random.NextRange(1, level), static_cast<int>(items.size()));
    // Picks do not leave the list, so the same item can be added more than once; the list size
    // only caps the number of picks.
    for (int n = 0; n < count; ++n) area.AddTreasureItem(PickOne(items, random));
}

// The ship follows the general's third advantage; a value outside the
// three pools leaves the ship as it is.
void ShipFor(SRogueContext& context, CBattleLegionInfo& legion, const SGeneralSetting& general) {
    // Integer division pairs the values: 0 and 1 lead to the pool of quality 1, 2 and 3 to quality
    // 2, 4 and 5 to quality 3. A general with fewer than three advantages gets -1 and so no ship.
    const int shipIndex = general.Advantages.size() >= 3 ? general.Advantages[kShipAdvantage] / 2 : -1;
    if (shipIndex < 0 || shipIndex >= kShipQualities ||
        context.pools.ships[static_cast<std::size_t>(shipIndex)].empty()) {
        KN_LOG_WARNING("Battle: rogue general %d has no ship pool", general.Id);
        return;
    }
    const int shipId = PickOne(context.pools.ships[static_cast<std::size_t>(shipIndex)], context.random)->Id;
    // The ship belongs in the second slot: a legion with fewer than two troops gets it appended, a
    // larger one has its second troop replaced.
    if (legion.GetTroopCount() < 2) {
        legion.AddTroop(shipId);
    } else if (CBattleTroopInfo* ship = legion.GetTroop(1)) {
        ship->SetTroopId(shipId);
    }
}

void LeadLegion(SRogueContext& context, CBattleLegionInfo& legion, const CBattleAreaInfo& area,
                SRogueMarks& cityMarks) {
    const SGeneralSetting* picked =
        PickRogueGeneral(context.pools.generals[cityMarks.nation], cityMarks.placedGenerals, context.random);
    if (picked != nullptr) {
        if (CBattleGeneralInfo* general = legion.CreateGeneral(picked->Id)) {
            general->EnsureInited();
            general->SetInited(true);
        }
        ShipFor(context, legion, *picked);
    }
    const SRogueRole& role = area.IsPrimary() ? kSeatRole : kFieldRole;
    // The size is set even when no general was left to pick. RateLegion squares it for the score,
    // so leading has to come before rating.
    legion.SetSize(std::clamp(role.size, 1, 3));
}

void SetLegionOrders(CBattleLegionInfo& legion, CBattleAreaInfo& area, const CBattleAreaInfo& city,
                     int level) {
    const SRogueRole& role = area.IsPrimary() ? kSeatRole : kFieldRole;
    legion.SetAIAttitude(role.attitude);
    legion.SetAIStrategy(role.strategy, false);
    if (!area.IsPrimary()) {
        const CBattleTroopInfo* first = legion.GetTroop(0);
        const int typeA = first != nullptr && first->GetSetting() != nullptr ? first->GetSetting()->TypeA : 0;
        // For example, troop type 2 and city level 5 give 2 + 1 + 2 = 5 areas. A legion without a
        // first troop or its setting counts as type 0.
        legion.SetWarningRange(typeA + level / kCityLevelsPerWarningArea + kWarningRangeBase);
    }
    legion.SetTargetArea(&area);
    // The legion takes over the area's owner, so DressArea has to set the area's faction first.
    // HideAmbushes later skips legions whose faction differs from their area's.
    legion.SetFactionId(area.GetFactionId());
    const SRogueDefence& defence = city.IsKey()        ? kKeyDefence
                                   : legion.IsAmbush() ? kAmbushDefence
                                                       : kPlainDefence;
    legion.SetDefStrengthPercent(defence.strengthPercent);
    legion.SetDefDamagePercent(defence.damagePercent);
}

void RateLegion(CBattleLegionInfo& legion, const CBattleAreaInfo& area, const CBattleAreaInfo& city,
                int level) {
    const int legionLevel = std::clamp(level * kLevelPerCityLevel, 1, kMaxLegionLevel);
    legion.SetLevel(legionLevel);
    const int size = legion.GetSize();
    // City level 3 gives legion level 15, so a legion of size 2 scores 8 x 20 x 4 = 640. City
    // level 0 is raised to legion level 1 and scores 1 x 6 x 4 = 24 at the same size. The exponent
    // is a whole number, so the doubling comes in steps.
    legion.SetScore(static_cast<int>(std::pow(2.0, legionLevel / kLevelsPerScoreDoubling) *
                                     (legionLevel + kScoreLevelOffset) * size * size));
    if (!area.IsPrimary()) {
        // Facing the seat: 2 when the seat lies above, plus 1 when it lies to the right.
        legion.SetDir((city.GetCenterPos().Y < area.GetCenterPos().Y ? 2 : 0) +
                      (area.GetCenterPos().X < city.GetCenterPos().X ? 1 : 0));
    }
}

void DressArea(SRogueContext& context, CBattleAreaInfo& area) {
    if (area.GetCityId() == 0) return;
    CBattleAreaInfo* city = context.battle.GetPrimaryArea(area.GetCityId());
    if (city == nullptr) return;
    SRogueMarks& cityMarks = context.marks[city];
    // A key city counts one level higher than it is, so level 2 acts as 3. This adjusted level
    // feeds the treasure count, the chance of a general, the warning range and the legion's level.
    const int level = cityMarks.rogue ? 0 : city->GetCityLevel() + (city->IsKey() ? 1 : 0);
    // Areas of the capital's city only change owner; they get no treasures here, and their legions
    // keep their troops and orders.
    if (city == context.capital) {
        area.SetFactionId(context.player.GetId());
        return;
    }
    area.SetFactionId(context.enemy.GetId());
    RollAreaTreasures(context, area, level);
    CBattleLegionInfo* legion = area.GetLegion();
    const std::vector<const STroopSetting*>& pool = context.pools.troops[cityMarks.nation];
    if (legion == nullptr || pool.empty()) return;
    if (CBattleTroopInfo* first = legion->GetTroop(0)) first->SetTroopId(PickOne(pool, context.random)->Id);
    // Seats and ambushes are led without a draw. Any other legion depends on the level: level 3
    // gives 3 x 10 + 20 = 50 in a hundred, and from level 8 on it is certain.
    if (area.IsPrimary() || legion->IsAmbush() ||
        context.random.Chance(level * kChances.generalPerLevel + kChances.generalBase)) {
        LeadLegion(context, *legion, area, cityMarks);
    }
    SetLegionOrders(*legion, area, *city, level);
    RateLegion(*legion, area, *city, level);
}

// City by city, the primary area first.
void DressAreas(SRogueContext& context) {
    std::vector<CBattleAreaInfo*> ordered = context.battle.GetAreaList();
    // With the seat first, its legion chooses from the city's generals before the field legions
    // do. The sort is stable, so areas that compare equal keep their list order and with it their
    // share of the random draws.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
        if (a->GetCityId() != b->GetCityId()) return a->GetCityId() < b->GetCityId();
        return a->IsPrimary() && !b->IsPrimary();
    });
    for (CBattleAreaInfo* area : ordered) DressArea(context, *area);
}

// Ambushes wait out of sight until the player comes near.
void HideAmbushes(SRogueContext& context) {
    CBattleInfo& battle = context.battle;
    const std::vector<CBattleAreaInfo*> areas = battle.GetAreaList();
    for (CBattleAreaInfo* area : areas) {
        CBattleLegionInfo* legion = area->GetLegion();
        if (legion == nullptr || !legion->IsAmbush() || legion->IsAidLegion() ||
            legion->GetFactionId() != area->GetFactionId()) {
            continue;
        }
        // The id is read before the withdrawal because the event refers to the held legion by
        // number, not by pointer.
        const int legionId = legion->GetId();
        // If the host does not withdraw the legion, it stays in its area as it is, and neither
        // team ids nor an event are set up for it.
        if (!battle.GetHost().WithdrawToWaiting(*legion, *area)) continue;
        // The neighbours share the negated area id as team id, and the second condition names that
        // same number. For area 37 they carry team -37, so one condition covers the whole ring
        // around the ambush.
        for (CBattleAreaInfo* other : area->GetNeighborAreas()) other->SetTeamId(-area->GetId());
        constexpr int kArea = IBuffableObject::kObjArea;
        auto event = std::make_unique<CBattleEventInfo>(battle, area->GetId() + kAmbushEventBase);
        event->NewCondition(kArea, area->GetId(), kFieldLegionId, 0, 0);
        event->NewCondition(kArea, -area->GetId(), kFieldLegionFaction, 0, context.player.GetId());
        event->NewResult(kArea, area->GetId(), kResultEnterHeldLegion, legionId, 0);
        event->NewResult(kArea, area->GetId(), kResultMergeBuff, kAmbushBuff, 0);
        battle.AddEvent(std::move(event));
    }
}

}  // namespace

void CBattleInfo::RogueRandomize() {
    CBattleFactionInfo* player = GetFaction(1);
    CBattleFactionInfo* enemy = GetFaction(2);
    std::vector<CBattleAreaInfo*> primaries;
    GetPrimaryAreas(&primaries);
    // All checks come before the first change, so a battle lacking a faction or primary areas is
    // left untouched. PlaceCapital also relies on the list not being empty.
    if (player == nullptr || enemy == nullptr || primaries.empty()) return;
    SRogueContext context{*this, GetData(), m_random, *player, *enemy, std::move(primaries), nullptr, {}, {}};
    PlaceCapital(context);
    DressCities(context);
    DrawNations(context);
    SortLegions(context);
    DressAreas(context);
    HideAmbushes(context);
    player->SetPlayer(true);
    m_playerFaction = player;
}
