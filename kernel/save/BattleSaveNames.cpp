/*
 * Maps a game mode and stage to file names, where an empty string means that nothing is kept. Only
 * conquest puts the stage into the name, so its stages have separate files while each other mode
 * shares one.
 */
#include "save/BattleSaveNames.h"

namespace BattleSaves {

namespace {

constexpr int kUnsavedStage = 6000001;

}  // namespace

bool IsUnsavedStage(int stageId) { return (stageId >= 1 && stageId <= 10) || stageId == kUnsavedStage; }

std::string SaveFileName(EGameMode gameMode, int stageId) {
    if (IsUnsavedStage(stageId)) return std::string();
    switch (gameMode) {
        case EGameMode::kCampaign:
            return "campaign.sav";
        case EGameMode::kConquest:
            // Stage 12 gives "conquest12.sav"; stage 10 has already returned empty above.
            return "conquest" + std::to_string(stageId) + ".sav";
        case EGameMode::kChallenge:
            return "challenge.sav";
        case EGameMode::kRogue:
            return "rogue.sav";
        default:
            return std::string();
    }
}

std::string ProcessFileName(EGameMode gameMode, int stageId) {
    if (IsUnsavedStage(stageId)) return std::string();
    switch (gameMode) {
        case EGameMode::kCampaign:
            return "campaign.proc";
        case EGameMode::kConquest:
            return "conquest" + std::to_string(stageId) + ".proc";
        case EGameMode::kChallenge:
            return "challenge.proc";
        // Rogue ends here too: it has a save name but no process name.
        default:
            return std::string();
    }
}

}  // namespace BattleSaves
