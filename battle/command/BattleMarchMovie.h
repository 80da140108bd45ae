#pragma once

#include <memory>
#include <vector>

#include "model/SBattlePoint.h"

class CBattleAreaInfo;
class CBattleLegionInfo;
class CMovieInfo;

// A morale change of a capture, shown as a prompt over the legion.
struct SMarchMoraleChange {
    int legionId = 0;
    // Positive for a gain.
    int amount = 0;
};

// The distance from P to the segment AB as the march's step search takes it.
float DistanceToSegment(SBattlePointF p, SBattlePointF a, SBattlePointF b);

// Where step `index` of the path ends: the destination's position for the
// last area, else the centre of the step area's cell nearest the line from
// the step's previous area to the destination.
SBattlePointF GetMarchStepPoint(const CBattleAreaInfo& source, const std::vector<CBattleAreaInfo*>& path,
                                size_t index);

// One continuous clip per step (move, and a trail mark on like ground), the
// legion's wait animation, then the capture's morale prompts.
std::unique_ptr<CMovieInfo> BuildMarchMovie(const CBattleLegionInfo& legion, const CBattleAreaInfo& source,
                                            const std::vector<CBattleAreaInfo*>& path, float speedFactor,
                                            const std::vector<SMarchMoraleChange>& changes);
