// The game's controls: one frame of a 400-member skeleton crowd (three
// instances) beside 400 plain quads on the same device, on the recording
// device and on the headless GLES2 context; and the dots of a 2,000-pixel
// dotted route.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "CGuiManager.h"
#include "controls/CControlFactory.h"
#include "controls/CLinesBox.h"
#include "controls/CSkeletonAnimationGroup.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "texture/knTextureData.h"
#include "xml/CXmlDocument.h"
#include "SourceTree.h"

namespace {

constexpr int kMembers = 400;

// The demo flag whose "Move" lasts 1 s: three instances.
std::filesystem::path MakeBundle() {
    // A fixed folder in the temporary directory, used by both crowd benchmarks; later runs write
    // over the files of earlier ones.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "mf_bench_controls";
    std::filesystem::create_directories(root / "crowd");
    std::ifstream in(SourceContentDir() + "/animation/flag.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // Keeps the skeleton up to its animations and puts a single "Move" in their place, with its
    // last key at 1.0 s. All that followed the key is dropped, so the last brace of the new text
    // closes the root object.
    json = json.substr(0, json.find("\"animations\"")) +
           R"("animations": {"Move": {"bones": {"cloth": {"rotate": [{}, {"time": 1.0, "value": -3}]}}}}})";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(root / "crowd/crowd.json") << json;
    // The atlas is renamed to go with crowd.json, while the image keeps its name because an atlas
    // refers to its pages by file name.
    for (const char* file : {"flag.atlas", "props.png"}) {
        std::filesystem::copy_file(
            SourceContentDir() + "/animation/" + file,
            root / "crowd" / (std::strcmp(file, "flag.atlas") == 0 ? "crowd.atlas" : file),
            std::filesystem::copy_options::overwrite_existing);
    }
    return root;
}

// The crowd built from its layout node under a form of the GUI manager.
struct SCrowdScene {
    CXmlDocument document;
    // Keeps a drawable of the same skeleton and atlas alive while the group uses them.
    std::unique_ptr<spine::SkeletonDrawable> warm;
    CElement* form = nullptr;
    CSkeletonAnimationGroup* group = nullptr;

    bool Build(int width, int height) {
        // Drops a manager that may be left over, so that each scene initialises a new one.
        CGuiManager::DestroyInstance();
        CGuiManager* manager = CGuiManager::GetInstance();
        manager->Init(width, height, {}, {}, nullptr, "en", CControlFactory::GetInstance(), 1.0f);
        // An earlier scene's destructor has destroyed the cache, so creating it again must be
        // allowed before instance() is called below.
        spine::SkeletonCache::AllowRecreateForTests();
        spine::SkeletonDrawable::PrepareBuffers();
        // The atlas cached first: the group's load completes at once.
        warm.reset(spine::SkeletonCache::instance()->CreateDrawable("crowd/crowd.json", "crowd/crowd.atlas",
                                                                    false, {}, "", false, 1.0f));
        static const char kXml[] =
            "<Form id=\"f\" sound=\"\"><SkeletonAnimationGroup id=\"g\" skeleton=\"crowd/crowd.json\" "
            "atlas=\"crowd/crowd.atlas\" width=\"60\" height=\"90\" halign=\"center\" "
            "valign=\"center\"/></Form>";
        // The document gets a writable heap copy, as the literal itself is constant; sizeof counts
        // the closing zero, so that is copied too.
        char* buffer = new char[sizeof(kXml)];
        std::memcpy(buffer, kXml, sizeof(kXml));
        if (!document.LoadBuffer(buffer, "bench")) return false;
        form = CControlFactory::GetInstance()->Create(document.FindChild(CXmlNode(), nullptr), manager);
        // Finds the group by the id given in kXml. A missing form, a missing element or one of
        // another type all end as null and make Build fail.
        group = form != nullptr ? dynamic_cast<CSkeletonAnimationGroup*>(form->FindElement("g")) : nullptr;
        if (group == nullptr) return false;
        group->SetAnimationSet(3);
        return true;
    }
    void Frame(int width, int height) {
        CGuiManager* manager = CGuiManager::GetInstance();
        // A fixed step of 1/60 s moves the animation on equally in each frame, however long the
        // frame took. Layout comes after the update and before the late update, and rendering is
        // last, so it draws the finished state.
        manager->Update(1.0f / 60.0f);
        manager->LayoutForms(static_cast<float>(width), static_cast<float>(height));
        manager->LateUpdate(1.0f / 60.0f);
        manager->Render();
    }
    // Takes things down from user to used: the GUI with its group, then the warm drawable, then
    // the cache, and the shared buffers last. Freeing the cache earlier would leave drawables
    // pointing at destroyed skeleton data.
    ~SCrowdScene() {
        CGuiManager::DestroyInstance();
        warm.reset();
        spine::SkeletonCache::destroy();
        spine::SkeletonDrawable::FreeBuffers();
    }
};

// The corners run around the rectangle from (x, y) by way of (x + w, y). u is 1 at the two corners
// on the x + w side and v is 1 at the two on the y + h side, so the texture covers the quad once.
void MakeQuad(knVertex q[4], float x, float y, float w, float h) {
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
        q[i].x = xs[i];
        q[i].y = ys[i];
        q[i].u = i == 1 || i == 2 ? 1.0f : 0.0f;
        q[i].v = i >= 2 ? 1.0f : 0.0f;
    }
}

// 400 quads of a crowd member's size from one texture.
void PlainQuads(knGraphics& device, knTexture* texture) {
    // Shader and texture are set once for all the quads, which leaves state changes out of the
    // per-quad cost.
    device.UseShader(device.GetDefaultProgramId(knGraphics::kSpriteNormal));
    device.SetTexture(texture);
    knVertex q[4];
    for (int i = 0; i < kMembers; ++i) {
        // Twenty quads to a row, 15 pixels apart both ways: i = 25 is column 5 of row 1, at (475,
        // 115). At 60 by 90 pixels they overlap heavily, as a crowd does.
        MakeQuad(q, static_cast<float>(400 + i % 20 * 15), static_cast<float>(100 + i / 20 * 15), 60.0f,
                 90.0f);
        device.AddQuad(q);
    }
}

// Arg 0: the crowd; arg 1: the plain quads.
void BM_CrowdFrameRecording(benchmark::State& state) {
    const std::filesystem::path root = MakeBundle();
    // The scene opens its files by paths relative to this root, so it has to be set before Build.
    knFileUtilsLinux::SetBundleRoot(root.string());
    auto device = std::make_unique<knRecordingGraphics>();
    // Keeps the cost of logging the calls out of the frame time.
    device->SetLogging(false);
    knGraphics::SetInstance(device.get());
    device->Init(1334, 750, 0, 1334, 750);
    device->CreateDefaultShaders();
    knTextureData::RebuildExtensionList();
    {
        // The inner scope ends the scene and the texture while the device is still installed,
        // since they may need it to release what they hold.
        SCrowdScene scene;
        if (!scene.Build(1334, 750)) {
            state.SkipWithError("the crowd was not built");
        } else {
            const uint32_t white = 0xFFFFFFFFu;
            knRefPtr<knTexture> texture = device->CreateTextureFromPixels(&white, 4, 1, 1, 1);
            for (auto _ : state) {
                device->BeginFrame(false);
                // Both cases share the same begin and end of frame, so the difference between them
                // comes from the content alone.
                if (state.range(0) == 0) {
                    scene.Frame(1334, 750);
                } else {
                    PlainQuads(*device, texture.Get());
                }
                device->EndFrame();
                benchmark::DoNotOptimize(device->GetPrimitives());
            }
            state.counters["instances"] =
                static_cast<double>(scene.group->GetAnimations().front()->instances.size());
        }
    }
    // The global pointer is cleared before the device is freed at the end of the function. A
    // failed Build also gets here, because it takes the other branch and does not return early.
    knGraphics::SetInstance(nullptr);
    knFileUtilsLinux::SetBundleRoot("");
}
BENCHMARK(BM_CrowdFrameRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same on llvmpipe, waited for by reading a pixel back.
void BM_CrowdFrameGL(benchmark::State& state) {
    // Declared before the device, so it is destroyed after it and GL objects can still be
    // released.
    knEglContext context;
    if (!context.CreateHeadless(1334, 750)) {
        // Returning is fine at this point, as neither the bundle root nor the global device has
        // been set yet.
        state.SkipWithError(("no headless EGL context: " + context.GetError()).c_str());
        return;
    }
    const std::filesystem::path root = MakeBundle();
    // The GL device needs real shader sources, so they are copied into the bundle before the
    // device is initialised.
    std::filesystem::create_directories(root / "shader");
    for (const auto& entry : std::filesystem::directory_iterator(SourceContentDir() + "/shader"))
        std::filesystem::copy_file(entry.path(), root / "shader" / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    knFileUtilsLinux::SetBundleRoot(root.string());
    auto device = std::make_unique<knGL2Graphics>();
    // The headless context draws into a framebuffer of its own, so the device must be told which
    // one counts as the screen.
    device->SetScreenFramebuffer(context.GetFramebuffer());
    knGraphics::SetInstance(device.get());
    device->Init(1334, 750, 0, 1334, 750);
    knTextureData::RebuildExtensionList();
    {
        SCrowdScene scene;
        if (!scene.Build(1334, 750)) {
            state.SkipWithError("the crowd was not built");
        } else {
            const uint32_t white = 0xFFFFFFFFu;
            knRefPtr<knTexture> texture = device->CreateTextureFromPixels(&white, 4, 1, 1, 1);
            for (auto _ : state) {
                device->BindScreenFramebuffer();
                device->BeginFrame(true);
                if (state.range(0) == 0) {
                    scene.Frame(1334, 750);
                } else {
                    PlainQuads(*device, texture.Get());
                }
                device->EndFrame();
                // GL may queue the draw calls and return at once. Reading a pixel has to wait for
                // them, so the iteration includes the drawing and not just its submission.
                benchmark::DoNotOptimize(context.ReadPixel(0, 0));
            }
        }
    }
    // Shaders are GL objects, so they are deleted while the context still exists.
    device->DestroyShaders();
    knGraphics::SetInstance(nullptr);
    knFileUtilsLinux::SetBundleRoot("");
}
BENCHMARK(BM_CrowdFrameGL)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The dots of a bent route 2,000 pixels long, 9 pixels apart.
void BM_DotsAlongPath(benchmark::State& state) {
    for (auto _ : state) {
        // The result is used for nothing else, so DoNotOptimize keeps the compiler from dropping
        // the work.
        benchmark::DoNotOptimize(CLinesBox::DotsAlong({0.0f, 0.0f}, {2000.0f, 0.0f}, 50, 9.0f));
    }
}
BENCHMARK(BM_DotsAlongPath)->Unit(benchmark::kMicrosecond);

}  // namespace
