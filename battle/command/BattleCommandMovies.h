#pragma once

#include <string>
#include <vector>

class CBattleAreaInfo;
class CBattleLegionInfo;
class IBattleCommand;

// One clip: an effect on the area and a sound, played as the command's movie.
void PlayAreaEffectMovie(IBattleCommand& command, const CBattleAreaInfo& area, const std::string& effect,
                         const std::string& sound);

// A new legion drops onto its area: placed 50 above it at once, then moved
// down onto it with the draft sound.
void PlayEnlistMovie(IBattleCommand& command, const CBattleLegionInfo& legion, const CBattleAreaInfo& area);

// The legions a teleport moved: the smoke sound, then per moved legion the
// effect on its new area and its cast animation.
void PlayTeleportMovie(IBattleCommand& command, const std::vector<const CBattleLegionInfo*>& moved);
