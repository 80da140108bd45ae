/*
 * Tests the timing and the side effects of rain and snow without a GPU. A test picks a weather
 * with Set, moves time with Run and then looks at the fades, the effects switched on, the shader
 * uniforms, the looping sounds and the number of quads drawn. The precipitation fades over one
 * second and the ground over five, so the two are checked apart. Fade times, effect suppression,
 * the current battle and the looping sounds are static state, which the fixture resets between
 * tests.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/knAudioBridge.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "kernel/SystemTestSupport.h"
#include "ports/IBattleView.h"
#include "systems/CSoundManager.h"
#include "weather/CWeatherSystem.h"
#include "weather/RainSystem.h"
#include "weather/SnowSystem.h"

namespace {

// Counts the full-screen quads drawn outside any render target (the weather
// drawn over the world) and the ones drawn into targets.
class CDrawCount : public knRecordingGraphics {
public:
    // The counters run on from frame to frame, so a test sets them to 0 just before the call it
    // measures.
    int onScreen = 0;
    int intoTargets = 0;
    int positionsOnly = 0;

    // The target on top at the moment of the call decides the counter; the call is then passed on
    // to be recorded as usual.
    void DrawPositionsUV(const float* vertices, int count) override {
        (GetTopRenderTarget() != nullptr ? intoTargets : onScreen) += 1;
        knRecordingGraphics::DrawPositionsUV(vertices, count);
    }
    void DrawPositions(const float* positions, int count) override {
        ++positionsOnly;
        knRecordingGraphics::DrawPositions(positions, count);
    }
};

// A battle that is present but has neither a model nor map layers to offer, for code that must
// cope with such a view.
class CFakeBattle : public IBattleView {
public:
    bool HasBattleModel() const override { return false; }
    bool GetMapLayers(std::vector<SLayer>& /*layers*/) const override { return false; }
    int GetMapId() const override { return 7; }
};

// Writes one second of mono 16-bit sound: 8000 samples at 8000 Hz. The sine peaks at 3000, far
// below the 32767 limit of a short.
void WriteLoop(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<short> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(3000.0 * std::sin(i * 0.1));
    // Counts frames, not samples; with one channel the two are the same.
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// The kernel with the real audio, effect and weather systems, drawing on a
// recording device, with both weather loops in its bundle.
class WeatherSystemTest : public SystemTest {
protected:
    CDrawCount m_draws;
    // Borrowed from the kernel, so neither pointer may be used after ShutdownKernel.
    CWeatherSystem* m_weather = nullptr;
    CEffectSystem* m_effects = nullptr;

    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        SystemTest::SetUp();
        // The recording device and the sound files must be in place before StartKernel, as the
        // systems look for both from then on.
        knGraphics::SetInstance(&m_draws);
        m_draws.Init(1334, 750, 0, 1334, 750);
        WriteLoop(m_bundle / "audio" / "sfx_rain_loop.wav");
        WriteLoop(m_bundle / "audio" / "sfx_snow.wav");
        FakeAll({"AudioSystem", "EffectSystem", "WeatherSystem"});
        FakeCamera();
        StartKernel();
        m_kernel->ApplyGameEffect(2);
        m_weather = m_kernel->GetWeatherSystem();
        m_effects = m_kernel->GetEffectSystem();
        // The looping list outlives the manager: start from an empty one.
        CSoundManager::GetInstance()->StopLoopingEffects();
        ASSERT_NE(m_weather, nullptr);
        ASSERT_NE(m_effects, nullptr);
    }

    void TearDown() override {
        // Puts back the fade times of one and five seconds that the other tests count on, since
        // one test sets both to zero.
        vWeatherSubSystem::SetFadeTimes(1.0f, 5.0f);
        CEffectSystem::SetEffectsSuppressed(false);
        IBattleView::SetCurrent(nullptr);
        SystemTest::TearDown();
        // The sound manager goes after the kernel, whose systems may still stop their loops while
        // they exit.
        CSoundManager::Shutdown();
    }

    void Set(int id, bool immediate = false) { m_weather->SetWeather(id, immediate); }
    void Run(float seconds, float step = 0.25f) {
        // The small margin keeps rounding in the sum from adding a step. Steps are whole:
        // Run(1.0f) makes four of 0.25, while Run(0.3f) makes two and so covers 0.5 s.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) m_kernel->Update(step);
    }
    bool Wet() const { return m_effects->IsEffectEnabled("weather_wet"); }
};

TEST_F(WeatherSystemTest, RainFadesInOverOneAndFiveSecondsAndOutTheSame) {
    Set(CWeatherSystem::kWeatherRain);
    RainSystem* rain = m_weather->GetRain();
    ASSERT_NE(rain, nullptr);
    EXPECT_TRUE(rain->IsActive());
    EXPECT_TRUE(Wet());
    Run(1.0f);
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 1.0f);
    // One second of five, 1 / 5 = 0.2, while the falling rain is already complete.
    EXPECT_FLOAT_EQ(rain->GetGroundTransition(), 0.2f);
    Run(4.0f);
    EXPECT_FLOAT_EQ(rain->GetGroundTransition(), 1.0f);
    const knGlobalUniform* uniform = knGlobalUniforms::GetInstance().Find("u_Rain_Transition");
    ASSERT_NE(uniform, nullptr);
    EXPECT_EQ(uniform->type, knGlobalUniform::kVec3);
    EXPECT_FLOAT_EQ(uniform->values[0], 1.0f);
    EXPECT_FLOAT_EQ(uniform->values[1], 1.0f);

    Set(CWeatherSystem::kWeatherNone);
    // Once the weather is none, no system counts as the active one, yet the rain goes on updating
    // until its fade is over.
    EXPECT_EQ(m_weather->GetActiveSubSystem(), nullptr);
    Run(1.0f);
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 0.0f);
    EXPECT_FLOAT_EQ(rain->GetGroundTransition(), 0.8f);
    // The wet look belongs to the ground, so it outlasts the falling rain.
    EXPECT_TRUE(Wet());
    Run(4.0f);
    // At exactly five seconds the ground is dry, but the rain ends only when its timer runs past
    // the end, which takes one more step.
    EXPECT_TRUE(rain->IsActive());
    Run(0.25f);
    EXPECT_FALSE(rain->IsActive());
    EXPECT_FALSE(Wet());
}

TEST_F(WeatherSystemTest, AnEarlyFadeOutLastsAsLongAsTheFadeInRan) {
    Set(CWeatherSystem::kWeatherRain);
    Run(0.5f);
    RainSystem* rain = m_weather->GetRain();
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 0.5f);
    Set(CWeatherSystem::kWeatherNone);
    // The fall fades out at the rate it came in: from 0.5 after half a second down to 0.25 after a
    // quarter. A fade-out that started from 1 would make the rain jump to full strength.
    Run(0.25f);
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 0.25f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 0.0f);
    // The ground had reached 0.1: half a second to dry, over once the timer
    // has run past its end.
    EXPECT_TRUE(rain->IsActive());
    Run(0.25f);
    EXPECT_FALSE(rain->IsActive());
}

TEST_F(WeatherSystemTest, TheSameIdChangesNothingEvenWhenImmediate) {
    Set(CWeatherSystem::kWeatherRain);
    Run(0.5f);
    // The id is compared before the immediate flag is considered, so a repeated request neither
    // restarts nor finishes the running fade.
    Set(CWeatherSystem::kWeatherRain, true);
    EXPECT_TRUE(m_weather->GetRain()->IsActive());
    EXPECT_FLOAT_EQ(m_weather->GetRain()->GetFallTransition(), 0.5f);
    EXPECT_EQ(m_weather->GetActiveSubSystem(), m_weather->GetRain());
}

TEST_F(WeatherSystemTest, AnImmediateChangeStopsAtOnce) {
    Set(CWeatherSystem::kWeatherRain);
    Run(2.0f);
    ASSERT_EQ(CSoundManager::GetLoopingEffects().size(), 1u);
    // The id is kept because the list is about to be emptied. It lets the test ask whether the
    // sound itself has stopped and not merely left the list.
    const unsigned loop = CSoundManager::GetLoopingEffects().front();
    EXPECT_TRUE(knAudioBridge::IsEffectPlaying(loop));
    Set(CWeatherSystem::kWeatherOff, true);
    RainSystem* rain = m_weather->GetRain();
    EXPECT_FALSE(rain->IsActive());
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 0.0f);
    EXPECT_FLOAT_EQ(rain->GetGroundTransition(), 0.0f);
    EXPECT_FALSE(Wet());
    EXPECT_TRUE(CSoundManager::GetLoopingEffects().empty());
    EXPECT_FALSE(knAudioBridge::IsEffectPlaying(loop));
}

TEST_F(WeatherSystemTest, FadeTimesOfZeroFadeAtOnceBothWays) {
    // A length of zero could turn the fade into 0 / 0. Both directions must jump to their end
    // within one step, and the NaN check covers the division.
    vWeatherSubSystem::SetFadeTimes(0.0f, 0.0f);
    Set(CWeatherSystem::kWeatherRain);
    Run(0.25f);
    RainSystem* rain = m_weather->GetRain();
    EXPECT_FLOAT_EQ(rain->GetFallTransition(), 1.0f);
    EXPECT_FLOAT_EQ(rain->GetGroundTransition(), 1.0f);
    Set(CWeatherSystem::kWeatherOff);
    Run(0.25f);
    EXPECT_FALSE(rain->IsActive());
    EXPECT_FALSE(Wet());
    EXPECT_FALSE(std::isnan(rain->GetFallTransition()));
}

TEST_F(WeatherSystemTest, LightningFlashesOverTheSlotsNextToAFlashingOne) {
    // Slot k (a fifth of a second) flashes when fract(sin(k * 745.523) * 7894.552) <= 0.01.
    const auto flashes = [](int k) {
        const double v = std::sin(k * 745.523) * 7894.552;
        // Subtracting the floor gives the fraction for negative values too: -1.3 becomes 0.7, as
        // in GLSL's fract.
        return v - std::floor(v) <= 0.01;
    };
    int flashing = 0;
    int lone = -1;
    // At a chance of about one in a hundred, 10000 slots give around 100 flashes, well inside the
    // limits of 20 and 300.
    for (int k = 5120; k < 15120; ++k) {
        if (!flashes(k)) continue;
        ++flashing;
        // A slot with quiet neighbours is needed because the light is blended between slots: the
        // points tested below reach from one slot before it to one and a half after it.
        if (lone < 0 && !flashes(k - 1) && !flashes(k + 1) && !flashes(k + 2)) lone = k;
    }
    EXPECT_GT(flashing, 20);
    EXPECT_LT(flashing, 300);
    ASSERT_GE(lone, 0);
    struct SPoint {
        double slot;
        float value;
    };
    // The light climbs to 0.5 at the slot itself and is back at 0 one whole slot away on either
    // side; halfway it is 0.25.
    const SPoint points[] = {{lone - 1.0, 0.0f},  {lone - 0.5, 0.25f}, {lone + 0.0, 0.5f},
                             {lone + 0.5, 0.25f}, {lone + 1.0, 0.0f},  {lone + 1.5, 0.0f}};
    for (const SPoint& point : points)
        EXPECT_NEAR(RainSystem::LightningAt(point.slot / 5.0), point.value, 1e-3) << point.slot;

    // The flag rises above 0.3 and falls only back at 0.
    RainSystem rain(*m_weather);
    // Half a slot ahead the light is 0.25, still under the threshold. Closer to the peak it passes
    // 0.3 and the flag rises.
    rain.UpdateLightning((lone - 0.5) / 5.0);
    EXPECT_FALSE(rain.IsLightning());
    rain.UpdateLightning((lone - 0.1) / 5.0);
    EXPECT_TRUE(rain.IsLightning());
    // The light is already below 0.3 here but not yet 0, so the flag holds. Two different limits
    // keep it from flickering within one flash.
    rain.UpdateLightning((lone + 0.9) / 5.0);
    EXPECT_TRUE(rain.IsLightning());
    rain.UpdateLightning((lone + 1.5) / 5.0);
    EXPECT_FALSE(rain.IsLightning());
}

TEST_F(WeatherSystemTest, RainToSnowOverlapsAndOffStopsTheDrawing) {
    Set(CWeatherSystem::kWeatherRain);
    // Without the wet world effect the precipitation is drawn on the screen
    // itself, where it is counted.
    m_effects->SetEffectEnabled("weather_wet", false);
    Run(1.0f);
    // Zeroed after Run, so that this one Draw alone is counted: a single quad for the rain.
    m_draws.onScreen = 0;
    m_kernel->Draw();
    EXPECT_EQ(m_draws.onScreen, 1);

    Set(CWeatherSystem::kWeatherSnow);
    SnowSystem* snow = m_weather->GetSnow();
    ASSERT_NE(snow, nullptr);
    EXPECT_TRUE(m_effects->IsEffectEnabled("weather_white"));
    // Half of the rain's one-second fade-out, so rain and snow are both falling and each draws a
    // quad of its own.
    Run(0.5f);
    EXPECT_TRUE(m_weather->GetRain()->IsActive());
    EXPECT_TRUE(snow->IsActive());
    m_draws.onScreen = 0;
    m_kernel->Draw();
    EXPECT_EQ(m_draws.onScreen, 2);

    // The strategic view draws no weather.
    CEffectSystem::SetEffectsSuppressed(true);
    m_draws.onScreen = 0;
    m_kernel->Draw();
    EXPECT_EQ(m_draws.onScreen, 0);
    CEffectSystem::SetEffectsSuppressed(false);

    // Weather off: nothing more is drawn although the fades go on.
    Set(CWeatherSystem::kWeatherOff);
    m_draws.onScreen = 0;
    m_kernel->Draw();
    EXPECT_EQ(m_draws.onScreen, 0);
    // The snow still counts as active: whether weather is drawn and whether its fade is running
    // are separate matters.
    EXPECT_TRUE(snow->IsActive());
}

TEST_F(WeatherSystemTest, SnowRendersItsTargetsUnderTheMapCameraAndGivesItBack) {
    IBattleView::SetCurrent(nullptr);
    // Camera 1 is applied first and the log then cleared, so the log holds just the switches made
    // by the update: to 0 for the targets and back to 1.
    Camera()->ApplyCamera(1);
    Camera()->m_applyLog.clear();
    Set(CWeatherSystem::kWeatherSnow);
    SnowSystem* snow = m_weather->GetSnow();
    ASSERT_NE(snow->GetGroundMask(), nullptr);
    ASSERT_NE(snow->GetSnowfall(), nullptr);
    // The sizes are cut, not rounded: 0.25 * 1334 = 333.5 gives 333, and 0.75 * 1334 = 1000.5
    // gives 1000.
    EXPECT_EQ(snow->GetSnowfall()->GetWidth(), static_cast<int>(0.25f * 1334.0f));
    EXPECT_EQ(snow->GetGroundMask()->GetWidth(), static_cast<int>(0.75f * 1334.0f));
    EXPECT_FLOAT_EQ(knGlobalUniforms::GetInstance().Find("u_GroundInvScale")->values[0], 0.008f);
    m_draws.positionsOnly = 0;
    m_draws.intoTargets = 0;
    m_kernel->Update(0.25f);
    EXPECT_EQ(m_draws.positionsOnly, 1);
    EXPECT_GE(m_draws.intoTargets, 1);
    EXPECT_EQ(Camera()->m_applyLog, (std::vector<int>{0, 1}));
    const knGlobalUniform* transition = knGlobalUniforms::GetInstance().Find("u_Snow_Transition");
    // After 0.25 s the snowfall is at 0.25 / 1 = 0.25 and the ground at 0.25 / 5 = 0.05.
    EXPECT_FLOAT_EQ(transition->values[0], 0.25f);
    EXPECT_FLOAT_EQ(transition->values[1], 0.05f);
}

TEST_F(WeatherSystemTest, SnowInABattleWithoutMapDataKeepsTheDefaultGroundScale) {
    // The battle offers no map layers to take a scale from, so the value must equal the one used
    // without a battle.
    CFakeBattle battle;
    IBattleView::SetCurrent(&battle);
    Set(CWeatherSystem::kWeatherSnow);
    EXPECT_FLOAT_EQ(knGlobalUniforms::GetInstance().Find("u_GroundInvScale")->values[0], 0.008f);
}

TEST_F(WeatherSystemTest, ExitLetsTheTexturesAndTargetsGo) {
    // Both weathers are chosen without an update between them, so the shutdown meets the rain
    // still fading and the snow active, each with resources to release.
    Set(CWeatherSystem::kWeatherRain);
    Set(CWeatherSystem::kWeatherSnow);
    ShutdownKernel();
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);
}

}  // namespace
