#include "save/BattleSaveNames.h"

namespace BattleSaves {

namespace {

constexpr int kUnsavedStage = 6000001;

}  // namespace

bool IsUnsavedStage(int stageId) { return (stageId >= 1 && stageId <= 10) || stageId == kUnsavedStage; }

std::string SaveFileName(int gameMode, int stageId) {
    if (IsUnsavedStage(stageId)) return std::string();
    switch (gameMode) {
        case kCampaignMode:
            return "campaign.sav";
        case kConquestMode:
            return "conquest" + std::to_string(stageId) + ".sav";
        case kChallengeMode:
            return "challenge.sav";
        case kRogueMode:
            return "rogue.sav";
        default:
            return std::string();
    }
}

std::string ProcessFileName(int gameMode, int stageId) {
    if (IsUnsavedStage(stageId)) return std::string();
    switch (gameMode) {
        case kCampaignMode:
            return "campaign.proc";
        case kConquestMode:
            return "conquest" + std::to_string(stageId) + ".proc";
        case kChallengeMode:
            return "challenge.proc";
        default:
            return std::string();
    }
}

}  // namespace BattleSaves
