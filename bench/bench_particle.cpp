// Particle effects: one frame of 50 effects of 4 full emitters (100
// particles each), updated and drawn into the recording device.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/knTexture.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knImage.h"
#include "particle/knParticleDef.h"
#include "particle/knParticleEffect.h"
#include "particle/knParticleEmitter.h"
#include "particle/knParticleManager.h"

namespace {

constexpr int kEffects = 50;

// Long-lived particles at a high rate, so every emitter stays full; every
// lifetrack value is given so each particle does all the work there is.
void MakeDefinition(knParticleDef& def, knTexture* texture) {
    // Fills every emitter slot, so the loop below leaves none at its defaults.
    def.emitterCount = knParticleDef::kMaxEmitters;
    for (knParticleEmitterDef& e : def.emitters) {
        // Each emitter owns its own image, but all of them share the one texture, which the caller
        // has to keep alive.
        e.image = std::make_unique<knImage>(texture, 1.0f, 0.0f, 0.0f, 16.0f, 16.0f, 8.0f, 8.0f);
        e.imageW = e.imageH = 12.0f;
        e.shape = knParticleEmitterDef::kArea;
        e.shapeW = 40.0f;
        e.shapeH = 20.0f;
        e.lifeMin = 50.0f;
        e.lifeMax = 60.0f;
        e.angleMax = 6.28f;
        e.speedMin = 5.0f;
        e.speedMax = 20.0f;
        e.gravityMin = e.gravityMax = 3.0f;
        e.scaleMin = 0.5f;
        e.scaleMax = 1.5f;
        e.rotSpeedMax = 2.0f;
        for (int c = 0; c < 4; ++c) {
            e.colourMin[c] = 100;
            e.colourMax[c] = 255;
        }
        e.timetrackCount = 1;
        // One frame of 1/60 asks for about 33 new particles per emitter, far more than expire in
        // it at these lifetimes.
        e.quantities[0] = 2000;
        e.lifetrackCount = 2;
        e.lives[1] = 1.0f;
        for (int k = 0; k < 2; ++k) {
            e.flags[k] = 0x3F;
            // The first key gets 1.0 and the second 0.5, so the values change along the track
            // instead of staying constant.
            e.speeds[k] = e.gravities[k] = e.scales[k] = e.rotSpeeds[k] = 1.0f - 0.5f * k;
            e.r[k] = e.g[k] = e.b[k] = e.a[k] = 1.0f - 0.5f * k;
        }
    }
}

void BM_ParticleFrame(benchmark::State& state) {
    // Declared first, so the device outlives the texture, the images and the effects made with it.
    knRecordingGraphics device;
    device.SetLogging(false);
    knGraphics::SetInstance(&device);
    device.Init(1334, 750, 0, 1334, 750);
    device.CreateDefaultShaders();
    const std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    // 16 x 16 pixels of 4 bytes make the 1024 bytes passed as the size.
    knRefPtr<knTexture> texture = device.CreateTextureFromPixels(pixels.data(), 1024, 1, 16, 16);
    {
        // The effects get pointers to the definition and the manager, so both are declared before
        // them and destroyed after them.
        knParticleDef def;
        MakeDefinition(def, texture.Get());
        knParticleManager manager;
        std::vector<std::unique_ptr<knParticleEffect>> effects;
        for (int i = 0; i < kEffects; ++i) {
            auto effect = std::make_unique<knParticleEffect>();
            effect->Init(&def, &manager);
            // The effects start 20 apart, from x = 100 to x = 1080, inside the device's width of
            // 1334.
            effect->Start(static_cast<float>(100 + 20 * i), 300.0f, 1.0f, 0.0f);
            effect->Update(0.1f);  // 200 asked: every emitter full
            effects.push_back(std::move(effect));
        }
        for (auto _ : state) {
            device.BeginFrame(false);
            for (auto& effect : effects) {
                effect->Update(1.0f / 60.0f);
                effect->Render();
            }
            device.EndFrame();
        }
        // Counted once after the timed loop; 50 effects of 4 full emitters come to 20,000. The
        // item rate below takes this count for every frame, which holds as long as the emitters
        // stay full.
        int particles = 0;
        for (auto& effect : effects) {
            for (int i = 0; i < effect->GetEmitterCount(); ++i)
                particles += effect->GetEmitter(i)->particleCount;
        }
        state.counters["particles"] = particles;
        state.SetItemsProcessed(state.iterations() * particles);
    }
    // Released while the device is still the current instance. The instance is then cleared,
    // because the device is a local that ends with this function.
    texture = nullptr;
    knGraphics::SetInstance(nullptr);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
