/*
 * Passes sounds, speeches and movies from the battle to the kernel and, while a process movie is
 * being recorded, copies the same action into it. Playback ends in PlayMovie, which takes
 * ownership of the movie. The two record methods get their target from GetProcessMovie and do
 * nothing when it returns null.
 */
#include "controller/CBattleGameController.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsMap.h"
#include "movie/CMovieActionsShow.h"

void CBattleGameController::SetPaused(bool paused) {
    CBattleController::SetPaused(paused);
    if (m_kernel != nullptr) m_kernel->SetMoviePaused(paused);
}

void CBattleGameController::PlayBattleSound(const std::string& name, bool force, float delay) {
    if (m_kernel == nullptr || name.empty()) return;
    // Without force, a sound is dropped during fast forward, and in conquest while the computer
    // moves or auto mode is on.
    if (!force) {
        if (m_fastForward) return;
        const CBattleInfo* battle = GetBattle();
        if (battle != nullptr && battle->GetMode() == EGameMode::kConquest &&
            (m_autoMode || IsComputerTurn()))
            return;
    }
    // The delay shrinks with game speed: 1.0 at factor 2 becomes 0.5. A factor of zero or less
    // means no delay, which also avoids the division.
    const float factor = m_kernel->GetGameSpeedFactor();
    m_kernel->PlaySound(name, delay > 0.0f && factor > 0.0f ? delay / factor : 0.0f);
}

void CBattleGameController::ShowGeneralSpeech(CBattleLegionInfo& legion, const std::string& key) {
    if (m_kernel != nullptr) m_kernel->ShowGeneralSpeech(legion.GetId(), key, kSpeechVisibility, kSpeechTime);
}

void CBattleGameController::PlayMovie(std::unique_ptr<CMovieInfo> movie) {
    if (movie == nullptr) return;
    // Counted even when there is no kernel to show the movie.
    ++m_moviesPlayed;
    if (m_kernel != nullptr) m_kernel->PlayMovie(std::move(movie));
}

void CBattleGameController::PlayCommandMovie(std::unique_ptr<CMovieInfo> movie, bool fast) {
    if (movie == nullptr) return;
    if (fast) movie->SetFast(true);
    PlayMovie(std::move(movie));
}

void CBattleGameController::RecordProcessClips(const CMovieInfo& movie, SBattlePointF focus,
                                               const CBattleLegionInfo& legion, bool march) {
    CMovieInfo* recorded = GetProcessMovie();
    if (recorded == nullptr) return;
    CMovieInfo& process = *recorded;
    process.NewClip(false, 0.0f)->AddAction(std::make_unique<CMovieActionCameraMoveto>(focus), 0.0f);
    process.GetClips().back()->SetRecorded(march);
    for (const std::unique_ptr<CMovieClip>& clip : movie.GetClips()) {
        process.AddClip(clip->Clone())->SetRecorded(march);
    }
    // This clip must come last: it stores strength, morale and area as they stand after the
    // action, with area 0 for a legion that has no area link.
    CMovieClip* state = process.NewClip(false, 0.0f);
    state->SetRecorded(march);
    auto update = std::make_unique<CMovieActionLegionUpdate>();
    update->SetLegionId(legion.GetId());
    const CBattleAreaInfo* area = legion.GetAreaLink();
    update->SetValues(area != nullptr ? area->GetId() : 0, legion.GetStrength(), legion.GetMorale());
    state->AddAction(std::move(update), 0.0f);
    auto refresh = std::make_unique<CMovieActionRefresh>();
    refresh->SetLevel(1);
    state->AddAction(std::move(refresh), 0.0f);
}

void CBattleGameController::RecordLegionHidden(const CBattleLegionInfo& legion) {
    CMovieInfo* process = GetProcessMovie();
    if (process == nullptr) return;
    auto hide = std::make_unique<CMovieActionLegionHide>();
    hide->SetLegionId(legion.GetId());
    process->NewClip(false, 0.0f)->AddAction(std::move(hide), 0.0f);
}
