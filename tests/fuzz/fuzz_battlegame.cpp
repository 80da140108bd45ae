// A battle file of arbitrary bytes taken the way the game takes one: the
// kernel's game controller loads it, the battle map builds its ground layer
// and overview over it and draws both views, and the AI plays a few turns on
// every side. A file the loader refuses leaves the battle before it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "CBattleFile.h"
#include "CBattleGameMap.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "RegisterMapCreators.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "controller/CBattleGameController.h"
#include "file/knAtomicFile.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "model/CBattleInfo.h"

namespace {

// Frames of play after a load, and the rounds that end them sooner.
constexpr int kFrames = 240;
constexpr int kRounds = 2;
constexpr float kFrame = 0.1f;

struct SGame {
    knRecordingGraphics device;
    std::unique_ptr<CSceneHarness> harness;
    CKernel* kernel = nullptr;
    CBattleGameController* controller = nullptr;
    std::string path;
};

SGame* g_game = nullptr;

// libFuzzer ends a run with exit(), which destroys the statics the game made
// during the run before those made at start-up, while the kernel still uses
// both. The game is left to go with the process instead, status kept.
void EndWithTheProcess(int status, void*) { std::_Exit(status); }

void Draw(SGame& game, bool strategic) {
    CBattleGameMap::SetStrategicView(strategic);
    game.device.BeginFrame(true);
    game.kernel->RenderWorld();
    game.device.EndFrame();
    CBattleGameMap::SetStrategicView(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    // A writable folder of the run's own: the game's saves and settings go there.
    char folder[] = "/tmp/mf_fuzz_battlegame_XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    knFileUtilsLinux::SetWritableRoot(folder);
    g_game = new SGame();
    SGame& game = *g_game;
    knGraphics::SetInstance(&game.device);
    game.device.Init(CSceneHarness::kWidth, CSceneHarness::kHeight, 0, CSceneHarness::kWidth,
                     CSceneHarness::kHeight);
    game.device.SetLogging(false);
    // The program's creators: the game controller with its own AI, and the maps.
    game.harness =
        std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
    game.kernel = game.harness->GetKernel();
    game.controller = dynamic_cast<CBattleGameController*>(game.kernel->GetBattleGameController());
    if (game.controller == nullptr) __builtin_trap();
    auto map = std::make_unique<CBattleGameMap>(game.controller);
    CBattleGameMap* made = map.get();
    game.kernel->AddEntity(made->GetName(), std::move(map));
    made->BuildLayers();
    game.path = knFileUtils::GetInstance()->GetWritablePath("fuzz.btlx");
    if (game.path.empty()) __builtin_trap();
    ::on_exit(&EndWithTheProcess, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SGame& game = *g_game;
    Game::ProtoBuf::BattleArgs args;
    if (size > CBattleFile::kMaxFileSize || !CBattleFile::ParseBattle(data, size, &args)) return 0;
    if (!kn::WriteFileAtomic(game.path, data, size)) __builtin_trap();
    const CBattleInfo* before = game.controller->GetBattle();
    if (!game.controller->StartBattle(game.path, 0, 0)) {
        // A refused file leaves the battle that was there.
        if (game.controller->GetBattle() != before) __builtin_trap();
        return 0;
    }
    game.harness->Step(kFrame);
    Draw(game, false);
    Draw(game, true);
    game.controller->BeginPlay();
    game.controller->SetAutoMode(true);
    const CBattleInfo* battle = game.controller->GetBattle();
    const int lastRound = battle->GetCurrentRound() + kRounds;
    for (int frame = 0; frame < kFrames; ++frame) {
        battle = game.controller->GetBattle();
        if (battle == nullptr || battle->GetStatus() != CBattleGameController::kStatusPlaying ||
            battle->GetCurrentRound() >= lastRound)
            break;
        game.harness->Step(kFrame);
    }
    Draw(game, false);
    Draw(game, true);
    game.controller->SetAutoMode(false);
    return 0;
}
