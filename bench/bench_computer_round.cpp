// The computer round of the demo battle as the player waits for it on the
// game's own battle screen: the player ends its first turn with the end-turn
// button and its question (so the legions it left idle act first, as in the
// game) and the frames (at 60 a second) run until its next turn opens, with
// the movies, the camera and the legions' animations as the screen plays them. Once at each game
// speed of the settings (1 to 3) and once fast-forwarded (the skip button's
// path); the counters are the seconds a player waits ("wait_s"), the part of
// them in which a movie plays ("movie_s") and the wall time the frames took
// here ("wall_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "CBattleGameMap.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "RegisterAiCreators.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "battle/hud/CSceneBattleGame.h"
#include "controller/CBattleGameController.h"
#include "displays/DisplayStates.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "runtime/CEntityMovie.h"
#include "util/CVarSet.h"

namespace {

using Clock = std::chrono::steady_clock;

// The most frames a computer round may take here: two minutes at 60 a second.
constexpr int kMaxFrames = 7200;

class CDemoBattle {
public:
    std::unique_ptr<CSceneHarness> harness;
    CSceneBattleGame* hud = nullptr;
    CBattleGameController* controller = nullptr;

    CDemoBattle() {
        kn::SetLogLevel(kn::LogLevel::Error);
        SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        });
        // The game's own AI and movie player, the movies timed by the game speed.
        harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) {
                RegisterMapCreators(factory);
                RegisterAiCreators(factory);
                factory.Register("Movie", [] {
                    auto movie = std::make_unique<CEntityMovie>();
                    movie->SetSpeedFactor(GetGameSpeedFactor);
                    return std::unique_ptr<IEntity>(std::move(movie));
                });
            },
            true);
        hud = dynamic_cast<CSceneBattleGame*>(harness->Open(CSceneBattleGame::kName, CVarSet()));
        controller = dynamic_cast<CBattleGameController*>(harness->GetKernel()->PeekBattleGameController());
        if (hud == nullptr || controller == nullptr) return;
        harness->StepUntil([this] { return controller->IsStarted(); }, 600);
        WaitPlayerTurn(kMaxFrames);
    }
    bool Ready() const {
        return hud != nullptr && controller != nullptr && controller->GetBattle() != nullptr &&
               controller->GetBattle()->GetStatus() < 20 && IsPlayerTurnOpen();
    }
    bool IsPlayerTurnOpen() const {
        const CBattleInfo* battle = controller->GetBattle();
        return battle != nullptr && battle->GetCurrentFaction() == battle->GetPlayerFaction() &&
               !controller->IsAutoFinish() && !controller->IsInputBlocked() &&
               controller->GetPendingCount() == 0 && controller->GetCurrentCommand() == nullptr &&
               harness->Top() == hud;
    }
    // The end-turn button, until its question is open and past its opening.
    bool AskEndTurn() {
        CSceneManager* scenes = harness->GetManager();
        if (!harness->StepUntil(
                [&] {
                    harness->Click("btn_end");
                    return scenes->FindScene("SceneConfirm") != nullptr;
                },
                600)) {
            return false;
        }
        harness->Wait(1.0f);
        return harness->Find("btn_apply") != nullptr;
    }
    // The frames until the player may act again (round notices closed by back), or -1.
    int WaitPlayerTurn(int most, int* movieFrames = nullptr) {
        int frames = 0;
        const auto* movies = dynamic_cast<const CEntityMovie*>(harness->GetKernel()->GetEntity("Movie"));
        const bool open = harness->StepUntil(
            [this, &frames, movies, movieFrames] {
                ++frames;
                if (movieFrames != nullptr && movies != nullptr && movies->IsPlaying()) ++*movieFrames;
                if (auto* notice = dynamic_cast<CScenePlaceholder*>(harness->Top())) {
                    notice->OnBack(harness->GetKernel());
                    return false;
                }
                const CBattleInfo* battle = controller->GetBattle();
                return battle == nullptr || battle->GetStatus() >= 20 || IsPlayerTurnOpen();
            },
            most);
        return open ? frames : -1;
    }
};

// Argument: the game speed 1 to 3, or 0 for speed 3 fast-forwarded.
void BM_ComputerRound(benchmark::State& state) {
    const int speed = static_cast<int>(state.range(0));
    double waitSeconds = 0.0;
    double movieSeconds = 0.0;
    double wallMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        CDemoBattle demo;
        if (!demo.Ready()) {
            state.SkipWithError("the demo battle did not reach the player's turn");
            return;
        }
        demo.harness->GetKernel()->GetSettings().SetInt("GameSpeed", speed == 0 ? 3 : speed);
        if (!demo.AskEndTurn()) {
            state.SkipWithError("the end-turn button did not ask its question");
            return;
        }
        state.ResumeTiming();
        const Clock::time_point from = Clock::now();
        demo.harness->Click("btn_apply");
        if (speed == 0) demo.controller->SetFastForward(true);
        int movieFrames = 0;
        const int frames = demo.WaitPlayerTurn(kMaxFrames, &movieFrames);
        wallMs = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        if (frames < 0) {
            state.SkipWithError("the computer round did not end within two minutes of frames");
            return;
        }
        waitSeconds = frames * CSceneHarness::kFrame;
        movieSeconds = movieFrames * CSceneHarness::kFrame;
    }
    state.counters["wait_s"] = waitSeconds;
    state.counters["movie_s"] = movieSeconds;
    state.counters["wall_ms"] = wallMs;
}
BENCHMARK(BM_ComputerRound)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(0)
    ->ArgName("speed")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
