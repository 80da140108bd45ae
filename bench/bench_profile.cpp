// The profile: its load at start (goal: well inside the logo's first-frame
// budget of 100 ms headless) and a save of it, split into the main thread's
// part (the record built, serialised once and handed over) and the writer's
// (sealed and written atomically off the main thread), on a full profile.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "ProfileFixtures.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CEntityHeadquarters.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IDeviceIdentity.h"
#include "save/CSaveContainer.h"
#include "save/CSaveWriter.h"

namespace {

// The game started on a folder that holds a full profile of this device:
// every store's part, a large bag and the demo generals.
struct SFullProfile {
    CWritableFolder folder;
    std::unique_ptr<CSceneHarness> game;

    SFullProfile() {
        Game::ProtoBuf::HeadquarterArgs record;
        record.set_deviceid(GetDeviceIdentity().GetDeviceId());
        auto* corps = record.mutable_corps();
        corps->set_level(30);
        corps->set_gold(999999);
        for (int id : {1001, 1002, 1003, 1004, 2001, 2002, 3001, 3002}) corps->add_generals()->set_id(id);
        for (int id = 1; id <= 400; ++id) {
            auto* item = corps->mutable_itembank()->add_packitems();
            item->set_id(1100 + id);
            item->set_count(id);
        }
        *record.mutable_progress() = MakeFullProgress();
        const std::string bytes = record.SerializeAsString();
        CSaveContainer::WriteFile(folder.File(CEntityHeadquarters::kSaveFile), bytes.data(), bytes.size(),
                                  CSaveContainer::kModeAes);
        game =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    }
    CEntityHeadquarters& Headquarters() const {
        return *dynamic_cast<CEntityHeadquarters*>(game->GetKernel()->GetEntity("Headquarters"));
    }
};

void BM_LoadFullProfile(benchmark::State& state) {
    SFullProfile profile;
    for (auto _ : state) benchmark::DoNotOptimize(profile.Headquarters().LoadGame());
}
BENCHMARK(BM_LoadFullProfile)->Unit(benchmark::kMillisecond);

// The main thread's part: SaveGame hands the batch to the worker.
void BM_SaveGameOnTheMainThread(benchmark::State& state) {
    SFullProfile profile;
    CSaveWriter* writer = profile.game->GetKernel()->GetSaveWriter();
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.Headquarters().SaveGame());
        state.PauseTiming();
        writer->WaitIdle(10000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveGameOnTheMainThread)->Unit(benchmark::kMillisecond);

// The writer's part: sealing and the atomic writes of the save, its twin and
// the purchase records.
void BM_WriteFullProfile(benchmark::State& state) {
    SFullProfile profile;
    profile.Headquarters().SetWriteInline(true);
    for (auto _ : state) benchmark::DoNotOptimize(profile.Headquarters().SaveGame());
}
BENCHMARK(BM_WriteFullProfile)->Unit(benchmark::kMillisecond);

}  // namespace
