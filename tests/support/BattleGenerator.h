#pragma once

// Large battles on the demo tables: a field of areas of 2 x 2 cells, cities of
// two areas with a town on the seat, factions spread over the field from their
// capitals, legions of the demo troops, the demo's master and failure goals.
// The map row and the cities are the battle's own; a bundle of the demo
// content with those rows added serves the battle to the controller by path.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game.pb.h"
#include "SealedBundle.h"

namespace battletest {

// A battle of `areas` areas (at least 2) and `factions` factions (1..8;
// faction 1 the player's); the same arguments give the same battle.
Game::ProtoBuf::BattleArgs GenerateBattle(int areas, int factions, uint32_t seed);

// The rows the battle needs beyond the demo tables: its map and its cities,
// as (table, JSON objects without the brackets).
std::vector<std::pair<std::string, std::string>> GeneratedBattleRows(const Game::ProtoBuf::BattleArgs& battle);

// The packed demo bundle with the generated battles' rows added to its
// tables and the battles written as "battle/<name>.btlx". The file utilities
// point at the bundle for its lifetime.
class CGeneratedBattleBundle {
    CSealedBundle m_bundle;
    std::vector<std::string> m_paths;

public:
    // (name, battle) pairs; the names are plain file names.
    explicit CGeneratedBattleBundle(const std::vector<std::pair<std::string, Game::ProtoBuf::BattleArgs>>& battles);

    const std::filesystem::path& GetRoot() const { return m_bundle.GetRoot(); }
    // The bundle path of the i-th battle ("battle/<name>.btlx").
    const std::string& GetPath(std::size_t index) const { return m_paths.at(index); }
};

}  // namespace battletest
