/*
 * Checks a battle record against fixed bounds before anything is built from it. The tests run in
 * order: the map's grid, the record's region, the length of each list in the table, the rounds and
 * the number of player factions. The first failure ends the check with a readable reason, and on
 * success the reason is empty. Nothing in the record is changed or trimmed.
 */
#include "model/BattleRecordLimits.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "Game.pb.h"
#include "data/MapTables.h"

namespace pb = Game::ProtoBuf;

namespace BattleRecordLimits {
namespace {

// One list of the record, its name in the record and the longest it may be.
struct SListLimit {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing, so they convert to it
    // and the table can be constexpr.
    int (*count)(const pb::BattleArgs&);
    int limit;
};

constexpr int kMaxAreas = 1 << 14;
constexpr int kMaxLegions = 1 << 14;
constexpr int kMaxAidLegions = 1 << 12;
constexpr int kMaxEvents = 1 << 13;
constexpr int kMaxGoals = 1 << 10;
// Room for one relation for each ordered pair of factions: 128 x 128 = 16384.
constexpr int kMaxRelations = kMaxFactions * kMaxFactions;
constexpr int kMaxRivers = 1 << 13;
constexpr int kMaxPassages = 1 << 14;
constexpr int kMaxCacheEntries = 1 << 16;
constexpr int kMaxPackEntries = 1 << 13;
constexpr int kMaxRelics = 1 << 10;
constexpr int kMaxChallengeOptions = 1 << 10;
constexpr int kMaxStrategyGroups = 1 << 10;
constexpr int kMaxStrategySingles = 1 << 14;

// A new repeated field of the record is bounded only once it has a row here. Buildings and
// annotations take the cell limit because each of them sits on one cell.
constexpr SListLimit kLists[] = {
    {"Factions", [](const pb::BattleArgs& a) { return a.factions_size(); }, kMaxFactions},
    {"Grids", [](const pb::BattleArgs& a) { return a.grids_size(); }, kMaxCells},
    {"Areas", [](const pb::BattleArgs& a) { return a.areas_size(); }, kMaxAreas},
    {"Legions", [](const pb::BattleArgs& a) { return a.legions_size(); }, kMaxLegions},
    {"AidLegions", [](const pb::BattleArgs& a) { return a.aidlegions_size(); }, kMaxAidLegions},
    {"Events", [](const pb::BattleArgs& a) { return a.events_size(); }, kMaxEvents},
    {"Buildings", [](const pb::BattleArgs& a) { return a.buildings_size(); }, kMaxCells},
    {"Goals", [](const pb::BattleArgs& a) { return a.goals_size(); }, kMaxGoals},
    {"Relations", [](const pb::BattleArgs& a) { return a.relations_size(); }, kMaxRelations},
    {"Annotations", [](const pb::BattleArgs& a) { return a.annotations_size(); }, kMaxCells},
    {"Rivers", [](const pb::BattleArgs& a) { return a.rivers_size(); }, kMaxRivers},
    {"Passages", [](const pb::BattleArgs& a) { return a.passages_size(); }, kMaxPassages},
    {"BattleRiverNodes", [](const pb::BattleArgs& a) { return a.battlerivernodes_size(); }, kMaxRivers},
    {"CityFactionCaches", [](const pb::BattleArgs& a) { return a.cityfactioncaches_size(); },
     kMaxCacheEntries},
    {"CityFactionGroupCaches", [](const pb::BattleArgs& a) { return a.cityfactiongroupcaches_size(); },
     kMaxCacheEntries},
    {"CityBorderDistanceCaches", [](const pb::BattleArgs& a) { return a.cityborderdistancecaches_size(); },
     kMaxCacheEntries},
    {"CityCenterDistanceCaches", [](const pb::BattleArgs& a) { return a.citycenterdistancecaches_size(); },
     kMaxCacheEntries},
    {"PackItems", [](const pb::BattleArgs& a) { return a.packitems_size(); }, kMaxPackEntries},
    {"PackEquips", [](const pb::BattleArgs& a) { return a.packequips_size(); }, kMaxPackEntries},
    {"RogueRelics", [](const pb::BattleArgs& a) { return a.roguerelics_size(); }, kMaxRelics},
    {"ChallengeOptionIds", [](const pb::BattleArgs& a) { return a.challengeoptionids_size(); },
     kMaxChallengeOptions},
    {"GameStrategyGroup", [](const pb::BattleArgs& a) { return a.gamestrategygroup_size(); },
     kMaxStrategyGroups},
    {"GameStrategySingle", [](const pb::BattleArgs& a) { return a.gamestrategysingle_size(); },
     kMaxStrategySingles},
};

bool CheckRect(const pb::RectangleArgs& rect, const SMapSetting& map, std::string& reason) {
    // Widened before adding: an x of 2147483647 with a width of 1 would overflow an int and could
    // slip past the comparison below.
    const int64_t right = static_cast<int64_t>(rect.x()) + rect.width();
    const int64_t bottom = static_cast<int64_t>(rect.y()) + rect.height();
    // The right and bottom ends are exclusive, so touching the edge is allowed. On 100 columns, x
    // 90 with width 10 ends at 100 and passes; width 11 is refused. An empty region fails as well.
    if (rect.x() >= 0 && rect.y() >= 0 && rect.width() > 0 && rect.height() > 0 && right <= map.GridCols &&
        bottom <= map.GridRows)
        return true;
    reason = "Rect (" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " +
             std::to_string(rect.width()) + " x " + std::to_string(rect.height()) +
             ") is not inside the map's " + std::to_string(map.GridCols) + " x " +
             std::to_string(map.GridRows) + " cells";
    return false;
}

}  // namespace

bool Check(const pb::BattleArgs& args, const SMapSetting& map, std::string& reason) {
    reason.clear();
    // Comes first because the region is measured against these sizes. The product is taken in 64
    // bits, since 65536 x 65536 does not fit an int. A grid of 512 x 512 is exactly 262144 cells
    // and still passes.
    if (map.GridCols <= 0 || map.GridRows <= 0 ||
        static_cast<int64_t>(map.GridCols) * map.GridRows > kMaxCells) {
        reason = "the map's " + std::to_string(map.GridCols) + " x " + std::to_string(map.GridRows) +
                 " cells are not a playable grid";
        return false;
    }
    if (!CheckRect(args.rect(), map, reason)) return false;
    for (const SListLimit& list : kLists) {
        // A list exactly at its limit passes. Only the first list past its limit is reported, in
        // table order.
        if (list.count(args) > list.limit) {
            reason = std::string(list.name) + " holds " + std::to_string(list.count(args)) +
                     " entries, more than " + std::to_string(list.limit);
            return false;
        }
    }
    // Both ends count as within reach: 0 and 9999 pass, -1 and 10000 do not.
    const auto inReach = [](int round) { return round >= 0 && round <= kMaxRounds; };
    if (!inReach(args.maxround()) || !inReach(args.currentround())) {
        reason = "rounds " + std::to_string(args.currentround()) + " of " + std::to_string(args.maxround()) +
                 " are beyond " + std::to_string(kMaxRounds);
        return false;
    }
    // A faction listed twice is loaded from each entry in turn: its last one counts.
    std::map<int, bool> player;
    // Keyed by id so that repeats are not counted twice: faction 3 marked as the player's in two
    // entries is one player, and marked in the first but not in the last it is none.
    for (const pb::BattleFactionArgs& faction : args.factions()) player[faction.id()] = faction.isplayer();
    const auto players =
        std::count_if(player.begin(), player.end(), [](const auto& entry) { return entry.second; });
    // Only too many are refused; a record without a player faction passes.
    if (players > kMaxPlayerFactions) {
        reason = std::to_string(players) + " factions are marked as the player's";
        return false;
    }
    return true;
}

}  // namespace BattleRecordLimits
