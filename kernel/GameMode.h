#pragma once

#include <algorithm>
#include <initializer_list>

// The kind of battle being played. Battle files, saves, protobuf records and
// screen arguments keep the number; convert at that boundary and compare the
// enum everywhere else. A number with no name here (a damaged or newer file)
// stays as it is and matches no mode.
enum class EGameMode : int {
    kCampaign = 0,
    kConquest = 1,
    kChallenge = 2,
    kRogue = 4,
    kExpedition = 5,
    kArena = 6,
    kFamily = 7,
};

constexpr EGameMode GameModeFromInt(int stored) { return static_cast<EGameMode>(stored); }
constexpr int GameModeToInt(EGameMode mode) { return static_cast<int>(mode); }

constexpr bool IsGameModeIn(EGameMode mode, std::initializer_list<EGameMode> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The modes whose battles open with the embattle phase, in which the player
// places legions before the first turn.
constexpr bool HasEmbattlePhase(EGameMode mode) {
    return IsGameModeIn(
        mode, {EGameMode::kChallenge, EGameMode::kRogue, EGameMode::kExpedition, EGameMode::kArena});
}
