// The kernel's frame with every system and entity registered, and the
// resource loader's request-to-callback round trip.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "IEntity.h"
#include "resource/ResourceSystemMT.h"

namespace {

// Stands in for the classes of the libraries above the kernel.
class CEmptyEntity : public IEntity {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
};

const char* const kHigherNames[] = {"Camera",    "Multiplayer", "GUISystem",    "SceneManager",
                                    "Network",   "UserSystem",  "GuideSystem",  "UserActionSystem",
                                    "WebClient", "IAPSystem",   "GameStrategy", "Script",
                                    "Scheduler", "Movie",       "Progress",     "Headquarters"};

void BM_EmptyKernelFrame(benchmark::State& state) {
    CEntityFactory& factory = CEntityFactory::GetInstance();
    for (const char* name : kHigherNames) factory.Register<CEmptyEntity>(name);
    CKernel* kernel = CKernel::GetInstance();
    kernel->Start(1334, 750, 0, 0, nullptr, "bench");
    for (auto _ : state) {
        kernel->Update(1.0f / 60.0f);
        kernel->Draw();
    }
    kernel->Shutdown();
    factory.Clear();
}
BENCHMARK(BM_EmptyKernelFrame)->Unit(benchmark::kMicrosecond);

void NullLoad(vResourceInfo* request, ResourceRing* ring) {
    ring->Push<vMTLoadOK>(vMTLoadOK::kLoaded, request);
}

// Request, load and delivery on one thread: the cost of the loader itself.
void BM_ResourceRoundTrip(benchmark::State& state) {
    ResourceSystemMT system;
    int delivered = 0;
    char owner;
    const ResourceCallback callback = [&delivered](void*, const int&, const std::string&, void*,
                                                   const bool&) { ++delivered; };
    const std::string name = "texture.png";
    for (auto _ : state) {
        system.AddRequest(name, &owner, callback, nullptr, &NullLoad, nullptr, [](vMTLoadOK*) {});
        system.UpdateMT(0.0f);
        system.Update(0.0f);
    }
    state.SetItemsProcessed(delivered);
}
BENCHMARK(BM_ResourceRoundTrip);

// Batches of requests served by a worker thread polling its step, as the
// kernel's worker does but without the 50 ms pause.
void BM_ResourceRoundTripThreaded(benchmark::State& state) {
    ResourceSystemMT system;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            system.UpdateMT(0.0f);
            std::this_thread::yield();
        }
    });
    constexpr int kBatch = 1000;
    int delivered = 0;
    char owner;
    const ResourceCallback callback = [&delivered](void*, const int&, const std::string&, void*,
                                                   const bool&) { ++delivered; };
    std::vector<std::string> names;
    for (int i = 0; i < kBatch; ++i) names.push_back("texture_" + std::to_string(i) + ".png");
    for (auto _ : state) {
        const int target = delivered + kBatch;
        for (const std::string& name : names) {
            system.AddRequest(name, &owner, callback, nullptr, &NullLoad, nullptr, [](vMTLoadOK*) {});
        }
        while (delivered < target) system.Update(0.0f);
    }
    stop = true;
    worker.join();
    state.SetItemsProcessed(delivered);
}
BENCHMARK(BM_ResourceRoundTripThreaded)->Unit(benchmark::kMillisecond);

}  // namespace
