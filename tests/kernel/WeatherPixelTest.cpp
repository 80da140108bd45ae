#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "effects/CEffectSystem.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knTexture.h"
#include "graphics/knVertex.h"
#include "kernel/SystemTestSupport.h"
#include "support/SkipOrFail.h"
#include "weather/CWeatherSystem.h"
#include "weather/RainSystem.h"
#include "weather/SnowSystem.h"

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;
constexpr uint32_t kGround = 0xFF287828u;  // r 40, g 120, b 40
// Red sits in the lowest byte and alpha in the highest: 0xC0 is 192 for red, and the two 0x20 are
// 32 for green and blue.
constexpr uint32_t kSky = 0xFF2020C0u;     // r 192, g 32, b 32
// The sky's part of the screen, from the top.
constexpr float kSkyShare = 0.25f;
// The red band ends at 0.25 * 750 = 187.5, so counting from row 200 stays clear of the border
// between the colours.
constexpr int kGroundTop = 200;

// The plain ground: the upper band red, the rest green, over the whole screen.
class CPlainGround : public IEntity {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // Works in logical units, not pixels. The second rectangle starts where the first ends, so the
    // screen is covered without a gap.
    void Render(CKernel* /*kernel*/) override {
        knGraphics* device = knGraphics::GetInstance();
        const auto width = static_cast<float>(device->GetLogicalWidth());
        const auto height = static_cast<float>(device->GetLogicalHeight());
        device->RenderRect(0.0f, 0.0f, width, height * kSkyShare, kSky, 13);
        device->RenderRect(0.0f, height * kSkyShare, width, height * (1.0f - kSkyShare), kGround, 13);
    }
};

// The kernel's render, effect and weather systems on a real OpenGL ES 2
// context without a display, over the game's own shader sources.
class WeatherPixelTest : public KernelTest {
protected:
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    // The graphics instance that stood before this test, put back in TearDown.
    knGraphics* m_previous = nullptr;
    std::filesystem::path m_bundle;

    void SetUp() override {
        // OpenAL's null driver keeps the test independent of sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        KernelTest::SetUp();
        // On a machine without a usable context SetUp ends here with m_device still empty, which
        // TearDown has to allow for.
        if (!m_context.CreateHeadless(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        m_bundle = m_dir / "bundle";
        std::filesystem::create_directories(m_bundle / "shader");
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceDir() + "/content/shader"))
            std::filesystem::copy_file(entry.path(), m_bundle / "shader" / entry.path().filename());
        // Every column streaks: the picture depends on the program alone.
        WriteRgbaPng(m_bundle / "rain_noise.png", 256, 256, 0xFF0000FFu);
        knFileUtilsLinux::SetBundleRoot(m_bundle.string());
        knFileUtils::DestroyInstance();

        m_device = std::make_unique<knGL2Graphics>();
        // The headless context draws into a framebuffer of its own, so the device must be told
        // which one is the screen before anything is drawn.
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        m_previous = knGraphics::SetInstance(m_device.get());
        FakeAll({"RenderSystem", "EffectSystem", "WeatherSystem"});
        // Registered before the start, because that is when the kernel creates its entities; the
        // ground is then drawn in the place of the user system.
        CEntityFactory::GetInstance().Register("UserSystem", [] { return std::make_unique<CPlainGround>(); });
        StartKernel();
        m_kernel->ApplyGameEffect(2);
    }

    void TearDown() override {
        // The kernel goes first, as its systems hold programs, textures and targets of the device.
        // The device then shuts down while the context still exists, and it stops being the shared
        // instance before it is deleted.
        if (m_device) {
            ShutdownKernel();
            m_device->Shutdown();
            knGraphics::SetInstance(m_previous);
            m_device.reset();
        }
        m_context.Destroy();
        knFileUtilsLinux::SetBundleRoot("");
        knFileUtils::DestroyInstance();
        KernelTest::TearDown();
    }

    // Without the step the frame shows the present state exactly. This keeps a fade at a known
    // value, and keeps uniforms set by hand from being overwritten by the next Update.
    void DrawFrame(bool stepFirst = true) {
        if (stepFirst) m_kernel->Update(0.25f);
        m_device->BindScreenFramebuffer();
        m_device->BeginFrame(true);
        m_kernel->Draw();
        m_device->EndFrame();
        // When the variable is set, its value is the start of a file name: "out" gives out0.png,
        // out1.png and so on. The counter is static, so it runs on through all tests of the
        // process.
        if (const char* dump = std::getenv("MF_DUMP_FRAME")) {
            std::vector<uint8_t> pixels;
            m_context.ReadPixels(0, 0, kWidth, kHeight, pixels);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            image.width = kWidth;
            image.height = kHeight;
            image.format = PNG_FORMAT_RGBA;
            static int frame = 0;
            png_image_write_to_file(&image, (std::string(dump) + std::to_string(frame++) + ".png").c_str(), 0,
                                    pixels.data(), 0, nullptr);
        }
    }

    struct SCount {
        int ground = 0;
        int brighter = 0;
        int other = 0;
    };
    // Counts the pixels of the green band against the plain ground colour.
    SCount CountGround() const {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_context.ReadPixels(0, kGroundTop, kWidth, kHeight - kGroundTop, pixels));
        SCount count;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
            // One step of leeway per channel absorbs rounding in the blending. Of the rest, (60,
            // 130, 60) is brighter, while (38, 130, 60) is other, because a single darker channel
            // is enough.
            if (std::abs(r - 40) <= 1 && std::abs(g - 120) <= 1 && std::abs(b - 40) <= 1) {
                ++count.ground;
            } else if (r >= 40 && g >= 120 && b >= 40) {
                ++count.brighter;
            } else {
                ++count.other;
            }
        }
        return count;
    }
};

TEST_F(WeatherPixelTest, TheEffectAndWeatherProgramsBuild) {
    CEffectSystem* effects = m_kernel->GetEffectSystem();
    CWeatherSystem* weather = m_kernel->GetWeatherSystem();
    // Both weathers are chosen once so that their systems and effects exist before they are looked
    // up by name.
    weather->SetWeather(CWeatherSystem::kWeatherSnow, false);
    weather->SetWeather(CWeatherSystem::kWeatherRain, false);
    for (const char* name :
         {"effect_sepia", "effect_sharpen_hsl", "normal_draw", "weather_wet", "weather_white"}) {
        EffectBase* effect = effects->FindEffect(name);
        ASSERT_NE(effect, nullptr) << name;
        // An effect builds its program and target when first switched on.
        effect->SetEnabled(true);
        EXPECT_NE(m_device->GetProgram(effect->GetProgram()), nullptr) << name;
        EXPECT_NE(effect->GetTarget(), nullptr) << name;
    }
    for (const char* name : {"weather_rain", "weather_snow", "pos_shader"})
        EXPECT_NE(m_device->GetProgram(m_device->GetProgramId(name)), nullptr) << name;
    ASSERT_NE(weather->GetRain()->GetNoiseTexture(), nullptr);
    // The rain's noise has to tile across the screen. OpenGL ES 2 repeats only textures whose
    // sides are powers of two, which the 256 by 256 picture of this fixture meets.
    EXPECT_TRUE(weather->GetRain()->GetNoiseTexture()->IsRepeat());
}

TEST_F(WeatherPixelTest, RainFallsOverAPlainGroundAndFadesAway) {
    DrawFrame();
    // The starting point: with no weather the band must be the plain colour throughout, or the
    // later counts would mean nothing.
    SCount dry = CountGround();
    EXPECT_EQ(dry.brighter + dry.other, 0);

    CWeatherSystem* weather = m_kernel->GetWeatherSystem();
    weather->SetWeather(CWeatherSystem::kWeatherRain, false);
    // The wet ground is an effect of its own, which the frame now shows: the
    // streaks are looked at alone.
    m_kernel->GetEffectSystem()->SetEffectEnabled("weather_wet", false);
    // Four steps of 0.25 make the one second the falling rain takes to fade in fully.
    for (int i = 0; i < 4; ++i) m_kernel->Update(0.25f);
    ASSERT_FLOAT_EQ(weather->GetRain()->GetFallTransition(), 1.0f);
    DrawFrame(false);
    const SCount rain = CountGround();
    // Streaks lighten the ground and never darken it; most of it shows through.
    EXPECT_EQ(rain.other, 0);
    // The band has 1334 * 550 = 733700 pixels, so more than 14674 must be lit by streaks and more
    // than 366850 must still show the ground.
    const int total = rain.ground + rain.brighter;
    EXPECT_GT(rain.brighter, total / 50);
    EXPECT_GT(rain.ground, total / 2);

    // A lightning flash lifts the whole ground.
    knGlobalUniforms::GetInstance().Set("u_Rain_Transition", knGlobalUniform::kVec3, 1.0f, 1.0f, 0.5f);
    DrawFrame(false);
    const SCount flash = CountGround();
    // The flash must reach each pixel of the band, between the streaks as well.
    EXPECT_EQ(flash.ground, 0);

    weather->SetWeather(CWeatherSystem::kWeatherNone, false);
    // The rain had run for one second, so one second fades it out, and the step inside DrawFrame
    // carries the timer past its end.
    for (int i = 0; i < 4; ++i) m_kernel->Update(0.25f);
    DrawFrame();
    const SCount after = CountGround();
    EXPECT_EQ(after.brighter + after.other, 0);
    EXPECT_FLOAT_EQ(weather->GetRain()->GetFallTransition(), 0.0f);
}

TEST_F(WeatherPixelTest, TheWorldEffectKeepsThePictureUpright) {
    CEffectSystem* effects = m_kernel->GetEffectSystem();
    effects->SetEffectEnabled("effect_sepia", true);
    // The update renders the world stage with the effect into a target. That target alone is then
    // drawn to the screen, without the kernel's own drawing.
    m_kernel->Update(0.25f);
    ASSERT_NE(effects->GetStageResult(CEffectSystem::kStageWorld), nullptr);
    m_device->BindScreenFramebuffer();
    m_device->BeginFrame(true);
    ASSERT_TRUE(effects->DrawStageResult(CEffectSystem::kStageWorld));
    m_device->EndFrame();
    // Sepia of red on top, sepia of green below: brown tones, the red one darker.
    const uint32_t top = m_context.ReadPixel(kWidth / 2, 40);
    const uint32_t bottom = m_context.ReadPixel(kWidth / 2, 600);
    // The shift binds tighter than the mask, so this takes bits 16 to 23, the blue channel.
    const int topR = top & 0xFF, topB = top >> 16 & 0xFF;
    const int bottomR = bottom & 0xFF, bottomB = bottom >> 16 & 0xFF;
    EXPECT_GT(topR, topB);
    EXPECT_GT(bottomR, bottomB);
    // Grey of (192, 32, 32) is 80, of (40, 120, 40) 87; sepia's red is 1.07 of it.
    EXPECT_NEAR(topR, 85, 3);
    // The accepted ranges, 82 to 88 above and 90 to 96 below, do not overlap, so swapped bands
    // fail as well as wrong tones.
    EXPECT_NEAR(bottomR, 93, 3);
    EXPECT_NE(top, bottom);
}

}  // namespace
