#pragma once

#include <string>

// The names, in the writable folder, of a battle's save and of its recorded
// process, by game mode and stage. Stages 1 to 10 and 6000001 keep neither.
namespace BattleSaves {

inline constexpr int kCampaignMode = 0;
inline constexpr int kConquestMode = 1;
inline constexpr int kChallengeMode = 2;
inline constexpr int kRogueMode = 4;

bool IsUnsavedStage(int stageId);
// "campaign.sav", "conquest<stage>.sav", "challenge.sav", "rogue.sav"; "" for other modes.
std::string SaveFileName(int gameMode, int stageId);
// "campaign.proc", "conquest<stage>.proc", "challenge.proc"; "" for other modes.
std::string ProcessFileName(int gameMode, int stageId);

}  // namespace BattleSaves
