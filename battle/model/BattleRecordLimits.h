#pragma once

#include <string>

namespace Game::ProtoBuf {
class BattleArgs;
}

struct SMapSetting;

// What a battle record may hold before the model is built from it: the region
// inside the map's grid, lists no longer than a real battle reaches, rounds
// within reach and at most one player faction. A record past any of these is
// refused whole, so no size taken from a file reaches an allocation unbounded.
namespace BattleRecordLimits {

// Rounds of a battle, the last one and the one being played.
constexpr int kMaxRounds = 9999;
// Cells of the largest map a battle may be played on.
constexpr int kMaxCells = 1 << 18;
// Sides of a battle.
constexpr int kMaxFactions = 128;
// Factions a battle may have with IsPlayer set.
constexpr int kMaxPlayerFactions = 1;

// True when the record may be built on the map; else false with the reason.
bool Check(const Game::ProtoBuf::BattleArgs& args, const SMapSetting& map, std::string& reason);

}  // namespace BattleRecordLimits
