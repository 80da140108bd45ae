// Skeleton figures: one frame of 100 skeletons of 30 bones each, animated
// and drawn into the recording device's batch (time per frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file/knFileUtilsLinux.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "texture/knTextureData.h"
#include "SourceTree.h"

namespace {

// Builds a skeleton as JSON text, puts it beside a copied atlas and image in a temporary folder,
// and times a frame that updates and renders all the figures. The skeleton cache loads the files
// by paths relative to the bundle root, so the setup order matters: files, bundle root, device,
// buffers, then figures. The teardown releases the figures before the cache, the buffers and the
// device.
constexpr int kBones = 30;
constexpr int kFigures = 100;

// A tree of 30 bones (each hangs off the one two before it), one region per
// bone, and an animation turning and moving every bone.
std::string MakeSkeleton() {
    std::string bones = R"({"name": "b0"})";
    std::string slots;
    std::string attachments;
    std::string timelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string name = "b" + std::to_string(i);
        if (i > 0) {
            // Bones 1 and 2 hang off b0, and from there the parent is i - 2, so b5 hangs off b3. A
            // parent is thus listed before its child, which the skeleton reader needs to find it
            // by name.
            bones += R"(, {"name": ")" + name + R"(", "parent": "b)" + std::to_string(i < 2 ? 0 : i - 2) +
                     R"(", "x": 6, "y": 4, "rotation": )" + std::to_string(i * 7 % 40) + "}";
        }
        const char* regions[] = {"torso_red", "leg", "arm", "head"};
        slots += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" +
                 name + R"(", "attachment": "r"})";
        attachments += std::string(i ? ", " : "") + R"("s)" + std::to_string(i) + R"(": {"r": {"path": ")" +
                       regions[i % 4] + R"(", "width": 10, "height": 16}})";
        // A value left out of a key counts as zero, so the bone turns to 15 degrees at half a
        // second and back by one second, while x slides to 3.
        timelines +=
            std::string(i ? ", " : "") + "\"" + name +
            R"(": {"rotate": [{}, {"time": 0.5, "value": 15}, {"time": 1}], "translate": [{}, {"time": 1, "x": 3}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": {)" + attachments +
           R"(}}], "animations": {"Move": {"bones": {)" + timelines + "}}}}";
}

void Write(const std::filesystem::path& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void BM_SkeletonFrame(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "mf_bench_spine";
    std::filesystem::create_directories(root / "spine");
    std::filesystem::copy_file(SourceContentDir() + "/animation/soldier.png", root / "spine/soldier.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(SourceContentDir() + "/animation/soldier.atlas", root / "spine/bench.atlas",
                               std::filesystem::copy_options::overwrite_existing);
    Write(root / "spine/bench.json", MakeSkeleton());
    knFileUtilsLinux::SetBundleRoot(root.string());

    auto device = std::make_unique<knRecordingGraphics>();
    device->SetLogging(false);
    knGraphics::SetInstance(device.get());
    device->Init(1334, 750, 0, 1334, 750);
    device->CreateDefaultShaders();
    knTextureData::RebuildExtensionList();
    // The benchmark library may call this function several times to settle the iteration count.
    // Each call destroys the cache at its end, so a later one has to be able to create it again.
    spine::SkeletonCache::AllowRecreateForTests();
    spine::SkeletonDrawable::PrepareBuffers();

    std::vector<std::unique_ptr<spine::SkeletonDrawable>> figures;
    for (int i = 0; i < kFigures; ++i) {
        figures.emplace_back(spine::SkeletonCache::instance()->CreateDrawable(
            "spine/bench.json", "spine/bench.atlas", false, {}, "", false, 1.0f));
        figures.back()->setAnimation("Move", true);
        // Starts the figures 0.01 s apart, up to 0.99 s into the one-second animation, so they do
        // not all share one pose.
        figures.back()->update(0.01f * static_cast<float>(i));
    }
    for (auto _ : state) {
        device->BeginFrame(false);
        for (int i = 0; i < kFigures; ++i) {
            figures[static_cast<size_t>(i)]->update(1.0f / 60.0f);
            // Ten figures to a row: figure 37 lands at x 840, y 210, and the last one at 1080,
            // 630, within the 1334 by 750 screen.
            figures[static_cast<size_t>(i)]->render(static_cast<float>(i % 10 * 120),
                                                    static_cast<float>(i / 10 * 70), 0.0f, 1.0f, 0.0f);
        }
        device->EndFrame();
        benchmark::DoNotOptimize(device->GetPrimitives());
    }
    state.counters["draws/frame"] = benchmark::Counter(static_cast<double>(device->GetDrawCalls()) /
                                                       static_cast<double>(state.iterations()));
    // The figures came from the cache, so they go before it, and the device stays installed until
    // the buffers are freed.
    figures.clear();
    spine::SkeletonCache::destroy();
    spine::SkeletonDrawable::FreeBuffers();
    knGraphics::SetInstance(nullptr);
    knFileUtilsLinux::SetBundleRoot("");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
