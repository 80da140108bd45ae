// The drawing device: quads through the batch (recording device, no GL) and
// a frame of 2,000 sprites on the headless OpenGL ES context.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knTexture.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "SourceTree.h"

namespace {

// Measures sprite drawing twice, once on a recording device that isolates the cost of batching and
// once on a headless OpenGL ES context that really renders. MakeQuad fills four vertices for both,
// and each frame runs from BeginFrame through shader, texture and AddQuad calls to EndFrame.
// Switching between two textures breaks the batch, so the switch interval sets the number of
// draws.
void MakeQuad(knVertex q[4], float x, float y, float w, float h) {
    // The corners go round the rectangle: (x, y), (x + w, y), (x + w, y + h), (x, y + h). The
    // texture coordinates below follow the same order, so the whole texture covers the quad once.
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        q[i] = knVertex{xs[i], ys[i], 0.0f, kColourWhite, us[i], vs[i]};
    }
}

// Quads through the batch; a texture change every `run` quads closes a run.
void BM_BatchQuadsRecording(benchmark::State& state) {
    const int run = static_cast<int>(state.range(0));
    auto device = std::make_unique<knRecordingGraphics>();
    device->SetLogging(false);
    device->Init(1334, 750, 0, 1334, 750);
    device->CreateDefaultShaders();
    // A 4 x 4 image of four bytes a pixel, 64 bytes in all, which is the size passed below.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    knRefPtr<knTexture> textures[2] = {device->CreateTextureFromPixels(pixels.data(), 64, 1, 4, 4),
                                       device->CreateTextureFromPixels(pixels.data(), 64, 1, 4, 4)};
    constexpr int kQuads = 10000;
    knVertex q[4];
    for (auto _ : state) {
        device->BeginFrame(false);
        device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
        for (int i = 0; i < kQuads; ++i) {
            // With a run of 8, quads 0 to 7 use the first texture and 8 to 15 the second, 1,250
            // runs a frame. A run of 1,000,000 exceeds the 10,000 quads, so the texture never
            // changes within a frame.
            device->SetTexture(textures[(i / run) & 1].Get());
            MakeQuad(q, static_cast<float>(i % 1300), static_cast<float>(i % 700), 32.0f, 32.0f);
            device->AddQuad(q);
        }
        device->EndFrame();
        benchmark::DoNotOptimize(device->GetDrawCalls());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    // The loop does not reset the statistics, so the count is divided by the number of frames.
    state.counters["draws/frame"] = benchmark::Counter(static_cast<double>(device->GetDrawCalls()) /
                                                       static_cast<double>(state.iterations()));
    textures[0] = textures[1] = nullptr;
}
BENCHMARK(BM_BatchQuadsRecording)->Arg(1000000)->Arg(8)->Arg(1);

// One frame of 2,000 64 x 64 sprites from two textures on the headless
// context at 1334 x 750, waited for by reading a pixel back.
void BM_SpriteFrameGL(benchmark::State& state) {
    knEglContext context;
    // The context comes before the device because OpenGL calls need a current context.
    if (!context.CreateHeadless(1334, 750)) {
        state.SkipWithError(("no headless EGL context: " + context.GetError()).c_str());
        return;
    }
    knFileUtilsLinux::SetBundleRoot(SourceContentDir());
    auto device = std::make_unique<knGL2Graphics>();
    // There is no window, so the frame goes to the framebuffer that the context provides.
    device->SetScreenFramebuffer(context.GetFramebuffer());
    knGraphics::SetInstance(device.get());
    device->Init(1334, 750, 0, 1334, 750);

    std::vector<uint32_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Red repeats every 256 pixels, which is four rows, and green is the row number from 0 to
        // 63.
        pixels[i] = knPackColour(uint8_t(i), uint8_t(i >> 6), 128, 200);
    }
    knRefPtr<knTexture> textures[2] = {
        device->CreateTextureFromPixels(pixels.data(), static_cast<uint32_t>(pixels.size() * 4), 1, 64, 64),
        device->CreateTextureFromPixels(pixels.data(), static_cast<uint32_t>(pixels.size() * 4), 1, 64, 64)};
    if (textures[0] == nullptr || textures[1] == nullptr) {
        state.SkipWithError("texture creation failed");
        return;
    }

    // Changing texture every 50 sprites makes 40 runs in a frame.
    constexpr int kSprites = 2000;
    knVertex q[4];
    for (auto _ : state) {
        device->ResetFrameStats();
        device->BeginFrame(true);
        device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
        for (int i = 0; i < kSprites; ++i) {
            // Groups of 50 sprites share a texture, as a map's layers do.
            device->SetTexture(textures[(i / 50) & 1].Get());
            // The multipliers scatter the sprites, and the remainders keep them on the screen: the
            // largest x is 1269 + 64 = 1333 of 1334 and the largest y 685 + 64 = 749 of 750.
            MakeQuad(q, static_cast<float>((i * 37) % 1270), static_cast<float>((i * 53) % 686), 64.0f,
                     64.0f);
            device->AddQuad(q);
        }
        device->EndFrame();
        // Reading a pixel makes the CPU wait until the frame is drawn; without it the loop would
        // time little more than the queueing of commands.
        benchmark::DoNotOptimize(context.ReadPixel(0, 0));
    }
    // The time column is the frame time in ms.
    state.counters["draws/frame"] = device->GetDrawCalls();

    // Textures and shaders are released while the context still exists, then the shared pointer is
    // cleared before the device goes, and the context is destroyed last.
    textures[0] = textures[1] = nullptr;
    device->DestroyShaders();
    device->Shutdown();
    knGraphics::SetInstance(nullptr);
    device.reset();
    context.Destroy();
}
// Wall time is used because waiting for the GPU need not show up as CPU time.
BENCHMARK(BM_SpriteFrameGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
