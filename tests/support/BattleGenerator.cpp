#include "BattleGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "CBattleFile.h"
#include "PackedBundle.h"
#include "SourceTree.h"

namespace battletest {

namespace pb = Game::ProtoBuf;

namespace {

// Map ids of generated battles: this plus the area count.
constexpr int kMapIdBase = 100000;
// City ids: this plus the city's index.
constexpr int kCityIdBase = 100000;
constexpr int kAreaCells = 2;
constexpr int kGround = 10000;
constexpr int kForest = 1020000;
constexpr int kHills = 1030000;
constexpr int kTown = 1050100;
constexpr int kCity = 1050200;
constexpr int kVillage = 1050400;
constexpr int kColors[8] = {-13408564, -3394765, -13391275, -26317, -6736948, -16724788, -39322, -10066330};
constexpr int kLandTroops[4] = {11101, 11201, 11301, 11401};
constexpr int kShip = 41101;

// A small generator of our own, so that every library gives the same battle.
class CSequence {
    uint64_t m_state;

public:
    explicit CSequence(uint32_t seed) : m_state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    int Next(int n) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((m_state >> 33) % static_cast<uint64_t>(n));
    }
};

// Rows of areas: the divisor of the count nearest to a field twice as wide as high.
int FieldRows(int areas) {
    int rows = std::max(1, static_cast<int>(std::lround(std::sqrt(areas / 2.0))));
    while (areas % rows != 0) --rows;
    return rows;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The JSON array text with the rows added at its end.
std::string AppendRows(const std::string& array, const std::string& rows) {
    const std::size_t close = array.rfind(']');
    if (close == std::string::npos) return "[" + rows + "]";
    const std::size_t last = array.find_last_not_of(" \t\r\n", close - 1);
    const bool empty = last == std::string::npos || array[last] == '[';
    return array.substr(0, close) + (empty ? "" : ",") + rows + array.substr(close);
}

}  // namespace

pb::BattleArgs GenerateBattle(int areas, int factions, uint32_t seed) {
    areas = std::max(areas, 2);
    factions = std::clamp(factions, 1, 8);
    CSequence random(seed);
    const int rows = FieldRows(areas);
    const int columns = areas / rows;
    const int cellCols = columns * kAreaCells;
    const int cellRows = rows * kAreaCells;
    const auto areaId = [](int index) { return index + 1; };

    pb::BattleArgs args;
    args.set_version(11);
    args.set_mapid(kMapIdBase + areas);
    pb::RectangleArgs* rect = args.mutable_rect();
    rect->set_width(cellCols);
    rect->set_height(cellRows);
    args.set_documentpath("battle/generated.btlx");
    args.set_gameseed(static_cast<int>(seed % 1000000007u));
    args.set_maxround(20);
    args.set_difficulty(2);

    // Capitals spread over the field: faction f starts in the f-th of a grid of sectors.
    const int sectorColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(factions * 2.0))));
    const int sectorRows = (factions + sectorColumns - 1) / sectorColumns;
    std::vector<std::pair<int, int>> capitals;
    for (int f = 0; f < factions; ++f) {
        const int sx = f % sectorColumns;
        const int sy = f / sectorColumns;
        int column = (2 * sx + 1) * columns / (2 * sectorColumns);
        int row = (2 * sy + 1) * rows / (2 * sectorRows);
        column -= column % 2;  // the seat of a city is its even column
        std::pair<int, int> capital(std::clamp(column, 0, columns - 1), std::clamp(row, 0, rows - 1));
        // On a small field two sectors may meet: the next free seat then.
        for (int step = 0; std::find(capitals.begin(), capitals.end(), capital) != capitals.end() && step < areas;
             ++step) {
            const int seat = (capital.second * columns + capital.first + 2) % areas;
            capital = {seat % columns - (seat % columns) % 2, seat / columns};
        }
        capitals.push_back(capital);
    }

    // Every area belongs to the nearest capital; one in ten is nobody's.
    std::vector<int> owner(static_cast<std::size_t>(areas), 0);
    for (int index = 0; index < areas; ++index) {
        const int column = index % columns;
        const int row = index / columns;
        int best = 0;
        int bestDistance = 1 << 30;
        for (int f = 0; f < factions; ++f) {
            const int dx = column - capitals[static_cast<std::size_t>(f)].first;
            const int dy = row - capitals[static_cast<std::size_t>(f)].second;
            const int distance = dx * dx + 2 * dy * dy;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = f + 1;
            }
        }
        owner[static_cast<std::size_t>(index)] = random.Next(10) == 0 ? 0 : best;
    }
    std::set<int> capitalAreas;
    for (int f = 0; f < factions; ++f) {
        const auto [column, row] = capitals[static_cast<std::size_t>(f)];
        const int index = row * columns + column;
        owner[static_cast<std::size_t>(index)] = f + 1;
        if (column + 1 < columns) owner[static_cast<std::size_t>(index + 1)] = f + 1;
        capitalAreas.insert(areaId(index));
    }

    for (int f = 1; f <= factions; ++f) {
        pb::BattleFactionArgs* faction = args.add_factions();
        faction->set_id(f);
        faction->set_color(kColors[f - 1]);
        const auto [column, row] = capitals[static_cast<std::size_t>(f - 1)];
        faction->set_capitalid(areaId(row * columns + column));
        faction->set_countryid((f - 1) % 3 + 1);
        faction->set_groupid(f);
        if (f == 1) faction->set_isplayer(true);
        faction->set_coin(800 + 100 * random.Next(5));
        faction->set_tech(400);
        faction->set_food(400);
        faction->set_baseincomecoin(20);
        faction->set_baseincometech(10);
        faction->set_baseincomefood(20);
        faction->set_dominancegrade(1);
        // The conquest profiles, whose demand scale lets a side keep several goals.
        faction->set_aiprofileid(f == 1 ? 6 : 4 + f % 2);
    }

    // Cells row by row; an area is a block of 2 x 2 cells.
    for (int y = 0; y < cellRows; ++y) {
        for (int x = 0; x < cellCols; ++x) {
            pb::BattleGridArgs* cell = args.add_grids();
            const int id = x + y * cellCols;
            if (id != 0) cell->set_id(id);
            cell->set_areaid(areaId((y / kAreaCells) * columns + x / kAreaCells));
            // Forest or hills on an area's first cell only: a step onto them
            // costs more than a legion of mobility 3 has, so most land stays open.
            const int roll = random.Next(12);
            const bool first = x % kAreaCells == 0 && y % kAreaCells == 0;
            cell->add_terrainids(kGround);
            cell->add_terrainids(!first ? 0 : (roll == 0 ? kForest : (roll == 1 ? kHills : 0)));
            cell->add_terrainids(0);
            cell->add_terrainids(0);
        }
    }

    // Areas in id order; a city is two areas side by side, its seat the even column.
    for (int index = 0; index < areas; ++index) {
        const int column = index % columns;
        const int row = index / columns;
        pb::BattleAreaArgs* area = args.add_areas();
        area->set_id(areaId(index));
        area->set_cityid(kCityIdBase + row * ((columns + 1) / 2) + column / 2);
        if (const int faction = owner[static_cast<std::size_t>(index)]; faction != 0) area->set_factionid(faction);
        // The middle of the block: two cells across at 55 px, two rows at 48 px.
        pb::PointArgs* center = area->mutable_centerpos();
        center->set_x(column * kAreaCells * 55 + 14);
        center->set_y(row * kAreaCells * 48 + 24);
        if (column % 2 == 0) area->set_primary(true);
        if (capitalAreas.contains(areaId(index))) {
            area->set_iskey(true);
            area->set_embattleprivilege(0);
        }
    }

    // An unwalled village on the first cell of every seat, a town (walls of
    // 300) on every fourth and a city (500) at each capital: a capital's walls
    // of 800 outlast twenty rounds of the few legions that can reach them.
    for (int index = 0; index < areas; ++index) {
        const int column = index % columns;
        const int row = index / columns;
        if (column % 2 != 0) continue;
        pb::BattleBuildingArgs* building = args.add_buildings();
        const int cell = column * kAreaCells + row * kAreaCells * cellCols;
        if (cell != 0) building->set_gridid(cell);
        if (capitalAreas.contains(areaId(index))) {
            building->set_terrainid(kCity);
            for (int facility : {601, 602}) building->add_facilityids(facility);
        } else if (index % 4 == 0) {
            building->set_terrainid(kTown);
            building->add_facilityids(601);
        } else {
            building->set_terrainid(kVillage);
            building->add_facilityids(601);
        }
    }

    // About one legion for every three areas, each on an own area, with a ship.
    int legionId = 0;
    const int legions = std::max(factions, areas / 3);
    std::vector<int> free;
    for (int index = 0; index < areas; ++index) {
        if (owner[static_cast<std::size_t>(index)] != 0) free.push_back(index);
    }
    // The capitals first, so that every side has a legion.
    std::stable_partition(free.begin(), free.end(),
                          [&](int index) { return capitalAreas.contains(areaId(index)); });
    for (std::size_t i = static_cast<std::size_t>(factions); i + 1 < free.size(); ++i) {
        const std::size_t j = i + static_cast<std::size_t>(random.Next(static_cast<int>(free.size() - i)));
        std::swap(free[i], free[j]);
    }
    for (int n = 0; n < legions && n < static_cast<int>(free.size()); ++n) {
        const int index = free[static_cast<std::size_t>(n)];
        pb::BattleLegionArgs* legion = args.add_legions();
        legion->set_id(++legionId);
        legion->set_areaid(areaId(index));
        legion->set_factionid(owner[static_cast<std::size_t>(index)]);
        pb::BattleTroopArgs* land = legion->add_troops();
        land->set_id(kLandTroops[random.Next(4)]);
        land->set_level(1 + random.Next(2));
        legion->add_troops()->set_id(kShip);
    }
    args.set_lastlegionid(legionId);

    // The demo's goals: hold every key area to win; holding none loses.
    pb::BattleGoalArgs* master = args.add_goals();
    master->set_id(1);
    master->set_condition(10);
    pb::BattleGoalArgs* failure = args.add_goals();
    failure->set_id(2);
    failure->set_category(2);
    failure->set_condition(110);
    failure->set_parameterx(1);
    return args;
}

std::vector<std::pair<std::string, std::string>> GeneratedBattleRows(const pb::BattleArgs& battle) {
    const std::string map = "{\"Id\": " + std::to_string(battle.mapid()) +
                            ", \"GridRows\": " + std::to_string(battle.rect().height()) +
                            ", \"GridCols\": " + std::to_string(battle.rect().width()) +
                            ", \"GroundId\": 1, \"GroundScale\": 1.0, \"PixelWidth\": " +
                            std::to_string(battle.rect().width() * 55 + 55) + ".0, \"PixelHeight\": " +
                            std::to_string(battle.rect().height() * 48 + 48) + ".0, \"SeaWaveVisible\": false}";
    std::set<int> cities;
    for (const pb::BattleAreaArgs& area : battle.areas()) {
        if (area.cityid() >= kCityIdBase) cities.insert(area.cityid());
    }
    std::string rows;
    for (int city : cities) {
        rows += (rows.empty() ? "" : ",") + std::string("{\"Id\": ") + std::to_string(city) +
                ", \"Nation\": " + std::to_string(city % 3 + 1) + "}";
    }
    return {{"Map", map}, {"City", rows}};
}

CGeneratedBattleBundle::CGeneratedBattleBundle(const std::vector<std::pair<std::string, pb::BattleArgs>>& battles)
    : m_bundle("mf_generated") {
    namespace fs = std::filesystem;
    const fs::path packed = CPackedBundle::GetRoot();
    const fs::path& root = m_bundle.GetRoot();
    // Every tables' rows, gathered per table.
    std::vector<std::pair<std::string, std::string>> added;
    for (const auto& [name, battle] : battles) {
        for (const auto& table : GeneratedBattleRows(battle)) {
            if (table.second.empty()) continue;
            auto found = std::find_if(added.begin(), added.end(),
                                      [&table](const auto& row) { return row.first == table.first; });
            if (found == added.end()) {
                added.push_back(table);
            } else {
                found->second += "," + table.second;
            }
        }
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(packed, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "data" || name == "battle") continue;
        fs::create_symlink(entry.path(), root / name, error);
    }
    std::set<std::string> written;
    for (const auto& [table, rows] : added) {
        const std::string file = CSealedBundle::FileOf(table);
        m_bundle.WriteTable(table, AppendRows(ReadText(fs::path(SourceContentDir()) / "json" / file), rows));
        written.insert(file);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(packed / "data", error)) {
        if (!written.contains(entry.path().filename().string())) {
            fs::create_symlink(entry.path(), root / "data" / entry.path().filename(), error);
        }
    }
    fs::create_directories(root / "battle");
    for (const fs::directory_entry& entry : fs::directory_iterator(packed / "battle", error)) {
        fs::create_symlink(entry.path(), root / "battle" / entry.path().filename(), error);
    }
    for (const auto& [name, battle] : battles) {
        pb::BattleArgs args = battle;
        const std::string path = "battle/" + name + ".btlx";
        args.set_documentpath(path);
        CBattleFile::SaveBattle((root / path).string(), args);
        m_paths.push_back(path);
    }
}

}  // namespace battletest
