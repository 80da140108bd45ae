/*
 * Builds the short movies that go with some battle commands and hands them to the command's
 * controller. Each function creates a CMovieInfo, fills its clips through a CClipWriter and then
 * moves the movie away, so the writing must be finished by then. The command supplies the
 * controller and the fast flag.
 */
#include "command/BattleCommandMovies.h"

#include <memory>

#include "command/BattleClipWriter.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "defs/CMovieInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

constexpr float kDropHeight = 50.0f;
constexpr float kDropSpeed = 200.0f;
constexpr const char* kTeleportEffect = "effect_skill19";

}  // namespace

void PlayAreaEffectMovie(IBattleCommand& command, const CBattleAreaInfo& area, const std::string& effect,
                         const std::string& sound) {
    auto movie = std::make_unique<CMovieInfo>();
    const CClipWriter clip(*movie->NewClip(false, 0.0f));
    clip.AreaEffect(effect, area.GetId(), 0.0f);
    clip.Sound(sound, 0.0f);
    command.GetController().PlayCommandMovie(std::move(movie), command.IsFast());
}

void PlayEnlistMovie(IBattleCommand& command, const CBattleLegionInfo& legion, const CBattleAreaInfo& area) {
    auto movie = std::make_unique<CMovieInfo>();
    const SBattlePoint centre = area.GetCenterPos();
    const CClipWriter above(*movie->NewClip(false, 0.0f));
    // The start point is the area centre with 50 taken off Y: a centre at Y 300 gives 250. Speed 0
    // puts the legion there at once, and area 0 makes the coordinates count.
    above.MoveTo(legion.GetId(), 0, static_cast<float>(centre.X), static_cast<float>(centre.Y) - kDropHeight,
                 0.0f, true, true, 0.0f);
    const CClipWriter down(*movie->NewClip(false, 0.0f));
    // Here the area is the destination, so the coordinates stay 0.
    down.MoveTo(legion.GetId(), area.GetId(), 0.0f, 0.0f, kDropSpeed, true, false, 0.0f);
    down.Sound("sfx_draft.wav", 0.0f);
    command.GetController().PlayCommandMovie(std::move(movie), command.IsFast());
}

void PlayTeleportMovie(IBattleCommand& command, const std::vector<const CBattleLegionInfo*>& moved) {
    auto movie = std::make_unique<CMovieInfo>();
    const CClipWriter clip(*movie->NewClip(false, 0.0f));
    clip.Sound("sfx_smoke.wav", 0.0f);
    for (const CBattleLegionInfo* legion : moved) {
        // Read when the movie is built, so the legions must already stand on their new areas. One
        // without an area is left out.
        const CBattleAreaInfo* area = legion->GetAreaLink();
        if (area == nullptr) continue;
        clip.AreaEffect(kTeleportEffect, area->GetId(), 0.0f);
        clip.Animate(legion->GetId(), CClipWriter::kAnimCast, 0.0f);
    }
    command.GetController().PlayCommandMovie(std::move(movie), command.IsFast());
}
