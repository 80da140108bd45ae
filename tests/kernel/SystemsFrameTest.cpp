/*
 * Runs real systems over the packed demo bundle. One test decodes each listed sound; the other
 * starts a kernel on a headless GL context with silent audio and plays rain, music, a sound and a
 * floating text through whole frames. Frame() advances the kernel by a fixed thirtieth of a second
 * and draws it, so the test counts time in frames and not by the clock. Context, device and kernel
 * are built in that order and taken down in reverse, because the later ones use the earlier ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "audio/knAudioBridge.h"
#include "audio/knSoundDecoder.h"
#include "effects/CEffectSystem.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "image/knImage.h"
#include "kernel/KernelTestSupport.h"
#include "support/SkipOrFail.h"
#include "systems/CAudioSystem.h"
#include "systems/CCommonRes.h"
#include "systems/CMotionSystem.h"
#include "systems/CSoundManager.h"
#include "weather/CWeatherSystem.h"
#include "weather/RainSystem.h"

namespace {

const std::filesystem::path kBundle = std::filesystem::path(testsupport::BinaryDir()) / "res";

// The packed demo bundle: every sound decodes.
TEST(DemoSoundsTest, EverySoundOfTheBundleDecodes) {
    if (!std::filesystem::exists(kBundle / "audio" / "bgm.mp3")) MF_SKIP_OR_FAIL("the bundle is not packed");
    // The file layer reads the bundle's files by their full paths.
    knFileUtilsLinux::SetBundleRoot(testsupport::BinaryDir());
    // Resets the bundle root in its destructor, so it also happens when an ASSERT_ below returns
    // early.
    struct SDefaultRootAfter {
        ~SDefaultRootAfter() { knFileUtilsLinux::SetBundleRoot(""); }
    } restore;
    for (const char* name :
         {"sfx_rain_loop.wav", "sfx_snow.wav", "sfx_click.wav", "sfx_click2.wav", "sfx_pop2.wav",
          "sfx_occupy.wav", "sfx_war.wav", "victory.wav", "defeat.wav", "bgm.mp3"}) {
        knDecodedSound sound;
        ASSERT_TRUE(knSoundDecoder::DecodeFile((kBundle / "audio" / name).string(), sound)) << name;
        // Asks for more than a hundredth of a second of sound: above 441 frames at 44100 Hz. A
        // decoder that succeeds but returns next to nothing fails here.
        EXPECT_GT(sound.GetFrameCount(), sound.sampleRate / 100) << name;
    }
}

// The kernel's audio, render, motion, effect and weather systems and the
// shared resources over the packed bundle, on a headless GL context and
// OpenAL Soft's silent output: a few seconds of rain with music.
class SystemsFrameTest : public KernelTest {
protected:
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    knGraphics* m_previous = nullptr;

    void SetUp() override {
        // Must come before the audio device is opened, since OpenAL Soft reads the variable when
        // it initialises.
        setenv("ALSOFT_DRIVERS", "null", 1);
        KernelTest::SetUp();
        // This check and the next one may leave SetUp before m_device exists; TearDown still runs
        // and has to cope with that.
        if (!std::filesystem::exists(kBundle / "rain_noise.png")) MF_SKIP_OR_FAIL("the bundle is not packed");
        if (!m_context.CreateHeadless(667, 375))
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        knFileUtilsLinux::SetBundleRoot(testsupport::BinaryDir());
        knFileUtils::DestroyInstance();
        m_device = std::make_unique<knGL2Graphics>();
        // The headless context draws into a framebuffer of its own, so the device must be told
        // which one counts as the screen.
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        m_previous = knGraphics::SetInstance(m_device.get());
        // The systems named here stay real, which is why the test can cast them to their concrete
        // classes; the rest are fakes.
        FakeAll({"AudioSystem", "Resource", "RenderSystem", "MotionSystem", "EffectSystem", "WeatherSystem"});
        MakeKernel()->Start(667, 375, 0, 0, nullptr, nullptr);
        m_kernel->ApplyGameEffect(2);
    }

    void TearDown() override {
        // Null when SetUp stopped early, in which case there is neither a kernel nor an installed
        // device to undo.
        if (m_device) {
            // The kernel goes first, while device and GL context still exist for its systems to
            // release what they hold; the context is destroyed last.
            ShutdownKernel();
            m_device->Shutdown();
            knGraphics::SetInstance(m_previous);
            m_device.reset();
        }
        m_context.Destroy();
        CSoundManager::Shutdown();
        knFileUtilsLinux::SetBundleRoot("");
        knFileUtils::DestroyInstance();
        KernelTest::TearDown();
    }

    // One game frame: the update comes before the drawing, and the screen framebuffer is bound
    // again because an update may have left another one bound.
    void Frame() {
        m_kernel->Update(1.0f / 30.0f);
        m_device->BindScreenFramebuffer();
        m_device->BeginFrame(true);
        m_kernel->Draw();
        m_device->EndFrame();
    }
};

TEST_F(SystemsFrameTest, RainWithMusicRunsInTheKernelFrame) {
    auto* res = dynamic_cast<CCommonRes*>(m_kernel->GetResource());
    ASSERT_NE(res, nullptr);
    res->LoadCommonTextures();
    for (int i = 0; i < CCommonRes::kTextureCount; ++i)
        EXPECT_NE(res->GetTexture(static_cast<CCommonRes::ETexture>(i)), nullptr)
            << CCommonRes::kTextureNames[i];
    EXPECT_NE(res->GetShadeSprite(), nullptr);

    Frame();
    ASSERT_TRUE(knAudioBridge::HasDevice());
    m_kernel->PlayMusic("bgm.mp3", true);
    EXPECT_TRUE(knAudioBridge::IsBackgroundMusicPlaying());
    m_kernel->GetWeatherSystem()->SetWeather(CWeatherSystem::kWeatherRain, false);
    // Exactly one loop must be running, so that front() below is certain to be the rain.
    ASSERT_EQ(CSoundManager::GetLoopingEffects().size(), 1u);
    const unsigned rainLoop = CSoundManager::GetLoopingEffects().front();
    auto* motion = dynamic_cast<CMotionSystem*>(m_kernel->GetSystem("MotionSystem"));
    ASSERT_NE(motion, nullptr);
    motion->AddMotion(300.0f, 200.0f, "-120", 0xFF3030FFu, 1.0f, 0.0f);
    m_kernel->PlaySound("sfx_click.wav");

    // 90 frames of 1/30 s make three seconds: enough for the rain to reach full strength and for
    // the floating text to expire.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_FLOAT_EQ(m_kernel->GetWeatherSystem()->GetRain()->GetFallTransition(), 1.0f);
    EXPECT_TRUE(m_kernel->GetEffectSystem()->IsEffectEnabled("weather_wet"));
    // The wet-ground effect is not merely enabled: it is what the world stage hands on as its
    // result.
    EXPECT_EQ(m_kernel->GetEffectSystem()->GetStageResult(CEffectSystem::kStageWorld),
              m_kernel->GetEffectSystem()->FindEffect("weather_wet"));
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(rainLoop));
    EXPECT_TRUE(knAudioBridge::IsBackgroundMusicPlaying());
    EXPECT_TRUE(motion->GetMotionList()->live.empty());

    m_kernel->GetWeatherSystem()->SetWeather(CWeatherSystem::kWeatherNone, false);
    // Checked without a frame in between: the loop stops inside SetWeather itself, while the
    // ground stays wet for longer.
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(rainLoop));
    // Three seconds of ground wetness take three seconds to dry.
    for (int i = 0; i < 85; ++i) Frame();
    // 85 frames are about 2.83 s, just short of the three seconds, so the rain system must still
    // be active.
    EXPECT_TRUE(m_kernel->GetWeatherSystem()->GetRain()->IsActive());
    for (int i = 0; i < 10; ++i) Frame();
    // 95 frames are about 3.17 s. The margin on both sides of the 90th frame keeps rounding in the
    // summed time steps from deciding the result.
    EXPECT_FALSE(m_kernel->GetWeatherSystem()->GetRain()->IsActive());
    EXPECT_FALSE(m_kernel->GetEffectSystem()->IsEffectEnabled("weather_wet"));
}

}  // namespace
