// The kernel's frame with every system and entity registered, its start and
// exit, the resource loader's request-to-callback round trip and the main
// queue's drain of an idle frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "IEntity.h"
#include "SourceTree.h"
#include "base/knLog.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "platform/knMainQueue.h"
#include "resource/ResourceSystemMT.h"

// Every allocation of the program is counted. GCC takes the free() of the
// replaced delete, once inlined, for a mismatch with the new expression.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

// Start and shutdown of the kernel with every system on the headless GL
// context: the start builds the systems (the screen effects among them), the
// shutdown stops the worker thread and releases them.
void BM_KernelStartAndExitGL(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    knEglContext context;
    if (!context.CreateHeadless(1334, 750)) {
        state.SkipWithError(("no headless EGL context: " + context.GetError()).c_str());
        return;
    }
    knFileUtilsLinux::SetBundleRoot(SourceContentDir());
    auto device = std::make_unique<knGL2Graphics>();
    device->SetScreenFramebuffer(context.GetFramebuffer());
    knGraphics::SetInstance(device.get());
    device->Init(1334, 750, 0, 1334, 750);
    CEntityFactory& factory = CEntityFactory::GetInstance();
    using Clock = std::chrono::steady_clock;
    Clock::duration start{};
    std::vector<double> exits;
    for (auto _ : state) {
        for (const char* name : kHigherNames) factory.Register<CEmptyEntity>(name);
        const auto begin = Clock::now();
        CKernel::GetInstance()->Start(1334, 750, 0, 0, nullptr, "bench");
        const auto started = Clock::now();
        CKernel::GetInstance()->Shutdown();
        const auto end = Clock::now();
        start += started - begin;
        exits.push_back(std::chrono::duration<double, std::milli>(end - started).count());
        factory.Clear();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["start_ms"] = std::chrono::duration<double, std::milli>(start).count() / iterations;
    // The first exit writes the settings file (and waits for the disk's
    // flush); the later ones find it as they left it. The median of those.
    if (!exits.empty()) {
        state.counters["first_exit_ms"] = exits.front();
        std::vector<double> later(exits.begin() + 1, exits.end());
        if (!later.empty()) {
            std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
            state.counters["exit_ms"] = later[later.size() / 2];
        }
    }
    device->DestroyShaders();
    device->Shutdown();
    knGraphics::SetInstance(nullptr);
    device.reset();
    context.Destroy();
}
BENCHMARK(BM_KernelStartAndExitGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Allocations of the main queue in an idle frame (the drain alone), beside a
// frame with one task posted and drained.
void BM_MainQueueDrain(benchmark::State& state) {
    knMainQueue queue;
    const bool idle = state.range(0) == 0;
    int ran = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        if (!idle) queue.Post([&ran] { ++ran; });
        benchmark::DoNotOptimize(queue.Drain());
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(idle ? "idle frame" : "one task");
}
BENCHMARK(BM_MainQueueDrain)->Arg(0)->Arg(1);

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
