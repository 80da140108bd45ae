// The demo effects of the packed bundle, played and drawn on the headless
// OpenGL ES context.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "particle/knParticleEffect.h"
#include "particle/knParticleEmitter.h"
#include "particle/knParticleLibrary.h"
#include "particle/knParticleManager.h"
#include "particle/knParticleRandom.h"
#include "support/SkipOrFail.h"

namespace {

// Side of the square picture in pixels. Effects played at its centre, 48, 48, leave the corner
// pixel free for the black check.
constexpr int kSize = 96;
constexpr float kFrame = 1.0f / 60.0f;

// Plays effects from the packed bundle through the real GL device. The device is created only
// after the bundle and the EGL context are found, so a null m_device tells TearDown that setup
// stopped early.
class knParticleDemoTest : public ::testing::Test {
protected:
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    std::unique_ptr<knParticleManager> m_manager;

    static std::string Bundle() { return testsupport::BinaryDir() + "/res"; }

    void SetUp() override {
        if (!std::filesystem::exists(Bundle() + "/eff.xml")) {
            MF_SKIP_OR_FAIL("the bundle is not packed: build mf_content");
        }
        if (!m_context.CreateHeadless(kSize, kSize)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        knFileUtilsLinux::SetBundleRoot(Bundle());
        m_device = std::make_unique<knGL2Graphics>();
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        knGraphics::SetInstance(m_device.get());
        m_device->Init(kSize, kSize, 0, kSize, kSize);
        m_manager = std::make_unique<knParticleManager>();
        // A fixed random state gives each test the same starting sequence, which keeps the
        // particle positions and pixel counts repeatable.
        knParticleRandom::SetState(0);
        ASSERT_TRUE(knParticleLibrary::GetInstance()->LoadImages());
    }

    // Undoes the setup from the top down: effects and images go while the device still exists, and
    // the device shuts down before its GL context is destroyed. The singleton library, the uniform
    // callback and the bundle root are global, so they are reset for later tests.
    void TearDown() override {
        if (!m_device) return;
        m_manager.reset();
        knParticleLibrary::GetInstance()->ClearDefinitions();
        knParticleLibrary::GetInstance()->ClearImages();
        m_device->DestroyShaders();
        m_device->Shutdown();
        knGraphics::SetInstance(nullptr);
        m_device.reset();
        knSetGlobalUniformCallback(nullptr);
        m_context.Destroy();
        knFileUtilsLinux::SetBundleRoot("");
    }

    static int Particles(const knParticleEffect& effect) {
        int count = 0;
        for (int i = 0; i < effect.GetEmitterCount(); ++i) count += effect.GetEmitter(i)->particleCount;
        return count;
    }

    // Draws the effect alone on black; the number of lit pixels.
    int Draw(knParticleEffect& effect) {
        // Clears the counters so that the primitive count read after a draw covers this one frame.
        m_device->ResetFrameStats();
        m_device->BeginFrame(true);
        effect.Render();
        m_device->EndFrame();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_context.ReadPixels(0, 0, kSize, kSize, pixels));
        int lit = 0;
        // Four bytes make a pixel and the fourth is ignored. The first three must add up to more
        // than 30: 10, 10, 10 stays dark, while 11, 10, 10 is lit.
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 30 ? 1 : 0;
        return lit;
    }
};

}  // namespace

TEST_F(knParticleDemoTest, EveryDemoEffectPlaysDrawsAndEnds) {
    struct Case {
        const char* file;
        int emitters;
        float seconds;  // played before the picture
        bool oneShot;
    } cases[] = {
        {"effect/effect_moving1.xml", 1, 1.0f, false},
        {"effect/effect_hit1.xml", 2, 0.1f, true},
        {"effect/effect_capture1.xml", 3, 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<knParticleEffect> effect = m_manager->CreateEffect(c.file);
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->GetEmitterCount(), c.emitters);
        for (int i = 0; i < c.emitters; ++i) ASSERT_NE(effect->GetEmitter(i)->def->image, nullptr) << i;
        effect->Start(kSize / 2.0f, kSize / 2.0f, 1.0f, 0.0f);
        // Steps at a fixed 60 frames a second, so 1.0 second is about 60 updates and 0.1 about 6.
        // One-shot effects get short times because they must still have particles when drawn.
        for (float t = 0.0f; t < c.seconds; t += kFrame) {
            effect->MoveTo(false, kSize / 2.0f, kSize / 2.0f);
            effect->Update(kFrame);
        }
        const int particles = Particles(*effect);
        EXPECT_GT(particles, 0);
        const int lit = Draw(*effect);
        EXPECT_GT(lit, 20);
        // Two triangles a particle, nothing drawn outside the effect.
        EXPECT_EQ(m_device->GetPrimitives(), 2 * particles);
        const uint32_t corner = m_context.ReadPixel(0, 0);
        // The mask drops the top byte, so only the three lower channels have to be black.
        EXPECT_EQ(corner & 0x00FFFFFFu, 0u);

        // A looping effect wouldn't end by itself and has to be stopped, while the one-shot ones
        // must run out unaided.
        if (!c.oneShot) effect->Stop(false);
        // Caps the wait at ten simulated seconds, about 600 updates, so an effect that never ends
        // fails the check below instead of hanging the test.
        float left = 10.0f;
        while (effect->IsAlive() && left > 0.0f) {
            effect->Update(kFrame);
            left -= kFrame;
        }
        EXPECT_FALSE(effect->IsAlive());
        EXPECT_EQ(Draw(*effect), 0);
        effect->ReturnEmitters();
    }
    // Each case returned its emitters, so a record still in use here would be a leak.
    EXPECT_EQ(m_manager->GetFreeCount(), m_manager->GetRecordCount());
}

TEST_F(knParticleDemoTest, TheMarchTrailFollowsItsTroop) {
    std::unique_ptr<knParticleEffect> effect = m_manager->CreateEffect("effect/effect_moving1.xml");
    ASSERT_NE(effect, nullptr);
    effect->Start(10.0f, 48.0f, 1.0f, 0.0f);
    // The troop walks right across the screen in a second.
    for (int frame = 0; frame < 60; ++frame) {
        // Moves 1.25 a frame from x 10, reaching 83.75 in the last frame. The move comes before
        // the update, so new particles start from the current place.
        effect->MoveTo(false, 10.0f + frame * 1.25f, 48.0f);
        effect->Update(kFrame);
    }
    const knParticleEmitter& emitter = *effect->GetEmitter(0);
    // The limits start beyond any real position. With no particles lo stays at 1e9 and the checks
    // fail, so an empty trail can't pass.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < emitter.particleCount; ++i) {
        lo = std::min(lo, emitter.particles[i].x);
        hi = std::max(hi, emitter.particles[i].x);
    }
    // Dust lies along the way, not in one heap.
    EXPECT_LT(lo, 40.0f);
    // Particles gathered at the troop's last place would miss the lower bound of 40, and ones left
    // at the start would miss this bound of 70.
    EXPECT_GT(hi, 70.0f);
    EXPECT_GT(Draw(*effect), 20);
    effect->ReturnEmitters();
}
