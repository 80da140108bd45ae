#pragma once

#include <array>

// The string keys a general's speech bubble can be asked to show. Every key
// the code speaks comes from here, so kAllKeys can hold each of them to a text.
namespace BattleSpeech {

inline constexpr const char* kLessStrength = "speak_less_stength";
inline constexpr const char* kLessMorale = "speak_less_morale";
inline constexpr const char* kTroopMismatched = "speak_troop_mismatched";
inline constexpr const char* kUpgradeLevel = "speak_upgrade_level";
inline constexpr const char* kUpgradeEquipments = "speak_upgrade_equipments";
// One of each pair is picked at random (RandRange(1, 2) - 1).
inline constexpr std::array<const char*, 2> kOccupyArea = {"speak_occupyarea_1", "speak_occupyarea_2"};
inline constexpr std::array<const char*, 2> kDefeatLegion = {"speak_defeatlegion_1", "speak_defeatlegion_2"};

inline constexpr std::array<const char*, 9> kAllKeys = {
    kLessStrength,  kLessMorale,    kTroopMismatched, kUpgradeLevel,    kUpgradeEquipments,
    kOccupyArea[0], kOccupyArea[1], kDefeatLegion[0], kDefeatLegion[1],
};

}  // namespace BattleSpeech
