#pragma once

#include <string>

#include "GameMode.h"

// The names, in the writable folder, of a battle's save and of its recorded
// process, by game mode and stage. Stages 1 to 10 and 6000001 keep neither.
namespace BattleSaves {

bool IsUnsavedStage(int stageId);
// "campaign.sav", "conquest<stage>.sav", "challenge.sav", "rogue.sav"; "" for other modes.
std::string SaveFileName(EGameMode gameMode, int stageId);
// "campaign.proc", "conquest<stage>.proc", "challenge.proc"; "" for other modes.
std::string ProcessFileName(EGameMode gameMode, int stageId);

}  // namespace BattleSaves
