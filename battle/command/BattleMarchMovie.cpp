/*
 * Turns a legion's march over a list of areas into a movie. BuildMarchMovie walks the path once
 * and asks GetMarchStepPoint where each step ends, which uses DistanceToSegment to keep the steps
 * near the straight line to the destination. Clips are added in order: the steps, the wait
 * animation, then the morale prompts. The legion and the areas are only read.
 */
#include "command/BattleMarchMovie.h"

#include <cmath>

#include "defs/CMovieInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsMap.h"

namespace {

constexpr float kMarchSpeed = 200.0f;
constexpr uint32_t kPromptColor = 0xFFFFFF00u;
constexpr float kPromptDistance = 20.0f;
constexpr int kWaitState = 10;

SBattlePointF PositionOf(const CBattleAreaInfo& area) {
    const SBattlePoint centre = area.GetCenterPos();
    return {static_cast<float>(centre.X), static_cast<float>(centre.Y)};
}

float Length(SBattlePointF a, SBattlePointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool IsWater(const CBattleAreaInfo& area) { return area.HasTerrainType(CBattleAreaInfo::kSeaType); }

}  // namespace

float DistanceToSegment(SBattlePointF p, SBattlePointF a, SBattlePointF b) {
    constexpr float kEpsilon = 0.00001f;
    const float pb = Length(p, b);
    const float pa = Length(p, a);
    const float ab = Length(a, b);
    // With P on an end the distance is 0, and with A and B in one spot it is just PB. The second
    // test also keeps ab from being a zero divisor below.
    if (pb <= kEpsilon || pa <= kEpsilon) return 0.0f;
    if (ab <= kEpsilon) return pb;
    // A right or obtuse angle at A puts P before the segment's start, so A is the nearest point.
    if (ab * ab + pa * pa <= pb * pb) return pa;
    // The angle at B is acute too, so the distance is the triangle's height, taken from Heron's
    // area. With A (0,0), B (10,0) and P (5,3) the area is 15 and the result 2 * 15 / 10 = 3.
    if (pa * pa < ab * ab + pb * pb) {
        const float s = (pa + pb + ab) / 2.0f;
        // Rounding can push the product just below zero when P is almost on the line; fmax keeps
        // sqrt from giving NaN.
        const float area = std::sqrt(std::fmax(0.0f, s * (s - pa) * (s - pb) * (s - ab)));
        return 2.0f * area / ab;
    }
    return pb;
}

// Needs a path with at least one area and an index inside it.
SBattlePointF GetMarchStepPoint(const CBattleAreaInfo& source, const std::vector<CBattleAreaInfo*>& path,
                                size_t index) {
    const CBattleAreaInfo& step = *path[index];
    const CBattleAreaInfo& dest = *path.back();
    if (&step == &dest) return PositionOf(dest);
    const CBattleAreaInfo& previous = index == 0 ? source : *path[index - 1];
    const SBattlePointF from = PositionOf(previous);
    const SBattlePointF to = PositionOf(dest);
    // Remains the answer when the step area has no cells. Of equally near cells the first one
    // wins.
    SBattlePointF best = PositionOf(step);
    double bestDistance = 2147483648.0;
    for (const CBattleGridInfo* cell : step.GetCells()) {
        const SBattlePointF centre = cell->GetCenter();
        const double distance = DistanceToSegment(centre, from, to);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = centre;
        }
    }
    return best;
}

std::unique_ptr<CMovieInfo> BuildMarchMovie(const CBattleLegionInfo& legion, const CBattleAreaInfo& source,
                                            const std::vector<CBattleAreaInfo*>& path, float speedFactor,
                                            const std::vector<SMarchMoraleChange>& changes) {
    auto movie = std::make_unique<CMovieInfo>(0);
    for (size_t i = 0; i < path.size(); ++i) {
        CMovieClip* clip = movie->NewClip(true, 0.0f);
        auto move = std::make_unique<CMovieActionLegionMoveto>();
        move->SetLegionId(legion.GetId());
        SMovieMove& values = move->GetMove();
        values.speed = speedFactor * kMarchSpeed;
        values.point = GetMarchStepPoint(source, path, i);
        values.animatedBegin = i == 0;
        values.animatedEnd = false;
        values.autoTurn = true;
        values.cameraFollow = false;
        clip->AddAction(std::move(move), 0.0f);
        const CBattleAreaInfo& previous = i == 0 ? source : *path[i - 1];
        // A step that crosses between land and water gets no mark; 2 is for a step on water, 1 for
        // one on land.
        if (IsWater(previous) == IsWater(*path[i])) {
            auto mark = std::make_unique<CMovieActionLegionMark>();
            mark->SetLegionId(legion.GetId());
            mark->SetMark(IsWater(previous) ? 2 : 1);
            clip->AddAction(std::move(mark), 0.0f);
        }
    }
    auto wait = std::make_unique<CMovieActionLegionAnimate>();
    wait->SetLegionId(legion.GetId());
    wait->SetAnimation(kWaitState);
    movie->NewClip(false, 0.0f)->AddAction(std::move(wait), 0.0f);
    if (!changes.empty()) {
        CMovieClip* prompts = movie->NewClip(false, 0.0f);
        for (const SMarchMoraleChange& change : changes) {
            auto prompt = std::make_unique<CMovieActionLegionPrompt>();
            prompt->SetLegionId(change.legionId);
            SMoviePrompt& values = prompt->GetPrompt();
            values.color = kPromptColor;
            // Gains and losses get opposite distances: +5 gets -20, -5 gets 20.
            values.distance = change.amount > 0 ? -kPromptDistance : kPromptDistance;
            values.number = change.amount;
            prompts->AddAction(std::move(prompt), 0.0f);
        }
    }
    return movie;
}
