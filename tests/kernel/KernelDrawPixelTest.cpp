/*
 * Draws whole kernel frames with OpenGL ES 2 on a headless EGL context and judges them by pixels
 * read back. The world is two flat colour bands, so one sample in each band shows what an effect
 * did to it. The fixture copies the shader sources into a bundle of its own, installs the device
 * and then starts the kernel; taking down runs the other way round. The tests cover sepia, the
 * colour boost, the dimmed busy state, drawing without effects and the draw call counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "effects/CEffectSystem.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "kernel/SystemTestSupport.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;
// The world: a red band over a green ground (r, g, b in the low bytes).
constexpr uint32_t kSky = 0xFF2020C0u;     // r 192, g 32, b 32
constexpr uint32_t kGround = 0xFF287828u;  // r 40, g 120, b 40

struct SRgb {
    int r, g, b;
};

// Shifts bind tighter than the mask, so each channel is moved down and then cut to eight bits:
// 0xFF287828 gives 0x28 = 40, 0x78 = 120 and 0x28 = 40.
SRgb Rgb(uint32_t pixel) {
    return {static_cast<int>(pixel & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
            static_cast<int>(pixel >> 16 & 0xFF)};
}

// The distance between the strongest and weakest channel, a simple measure of saturation: 0 for
// grey, 120 - 40 = 80 for the ground.
int Spread(const SRgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// A system that draws the world and notes whether it was drawn into a
// render target.
class CWorld : public IEntity {
public:
    // Static because the kernel creates the entity through the factory and the tests hold no
    // pointer to it. The counts outlive a test, so SetUp sets them to 0.
    static inline int intoTargets = 0;
    static inline int onScreen = 0;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Render(CKernel* /*kernel*/) override {
        knGraphics* device = knGraphics::GetInstance();
        ++(device->GetTopRenderTarget() != nullptr ? intoTargets : onScreen);
        // Sizes come from the device and not from the constants above, so the bands keep their
        // proportions if the logical size differs.
        const auto width = static_cast<float>(device->GetLogicalWidth());
        const auto height = static_cast<float>(device->GetLogicalHeight());
        device->RenderRect(0.0f, 0.0f, width, height * 0.25f, kSky, 13);
        device->RenderRect(0.0f, height * 0.25f, width, height * 0.75f, kGround, 13);
    }
};

// The kernel's frame as the host draws it (Update, then Draw) on a real
// OpenGL ES 2 context without a display, with the game's own effect programs.
class KernelDrawPixelTest : public KernelTest {
protected:
    // Declared before the device, so that even without TearDown the context would be destroyed
    // after it.
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    knGraphics* m_previous = nullptr;
    CEffectSystem* m_effects = nullptr;

    void SetUp() override {
        // Selects the silent output of OpenAL Soft, so no sound hardware is needed. It has to be
        // set before anything opens the audio device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        KernelTest::SetUp();
        // When the set-up ends here, m_device is still null, and TearDown uses that to leave out
        // the kernel and device steps.
        if (!m_context.CreateHeadless(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        const std::filesystem::path bundle = m_dir / "bundle";
        std::filesystem::create_directories(bundle / "shader");
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceDir() + "/content/shader"))
            std::filesystem::copy_file(entry.path(), bundle / "shader" / entry.path().filename());
        knFileUtilsLinux::SetBundleRoot(bundle.string());
        knFileUtils::DestroyInstance();

        m_device = std::make_unique<knGL2Graphics>();
        // A headless context draws into a framebuffer of its own, so the device has to be told
        // which one counts as the screen.
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        m_previous = knGraphics::SetInstance(m_device.get());
        FakeAll({"RenderSystem", "EffectSystem"});
        CEntityFactory::GetInstance().Register("UserSystem", [] { return std::make_unique<CWorld>(); });
        CWorld::intoTargets = 0;
        CWorld::onScreen = 0;
        StartKernel();
        m_kernel->ApplyGameEffect(2);
        m_effects = m_kernel->GetEffectSystem();
        ASSERT_NE(m_effects, nullptr);
    }

    // The kernel goes first, while the device can still release what it holds; the device follows
    // while its context exists, and the context goes last. The former graphics instance is put
    // back before the device is deleted, so the global pointer never refers to a dead object.
    void TearDown() override {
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

    // One frame as the host makes it.
    void Frame() {
        m_kernel->Update(1.0f / 60.0f);
        // Binds the framebuffer that ReadPixel samples, so Draw ends up there whatever Update left
        // bound.
        m_device->BindScreenFramebuffer();
        m_kernel->Draw();
    }
    // The bands meet at 0.25 * 750 = 187.5, so rows 40 and 600 both lie far from the edge.
    SRgb Sky() const { return Rgb(m_context.ReadPixel(kWidth / 2, 40)); }
    SRgb Ground() const { return Rgb(m_context.ReadPixel(kWidth / 2, 600)); }
};

void ExpectColour(const SRgb& seen, uint32_t expected, int tolerance, const char* what) {
    const SRgb want = Rgb(expected);
    EXPECT_NEAR(seen.r, want.r, tolerance) << what;
    EXPECT_NEAR(seen.g, want.g, tolerance) << what;
    EXPECT_NEAR(seen.b, want.b, tolerance) << what;
}

TEST_F(KernelDrawPixelTest, SepiaTintsTheFrameAndSwitchingItOffRestoresIt) {
    Frame();
    ExpectColour(Sky(), kSky, 1, "plain sky");
    ExpectColour(Ground(), kGround, 1, "plain ground");

    m_effects->SetEffectEnabled("effect_sepia", true);
    Frame();
    // Brown tones: red above blue in both bands, the green ground no longer green.
    const SRgb sky = Sky();
    const SRgb ground = Ground();
    EXPECT_GT(sky.r, sky.b);
    EXPECT_GT(ground.r, ground.b);
    // The plain ground has green 80 above red; the tint must bring that lead below 20.
    EXPECT_GT(ground.r, ground.g - 20);
    EXPECT_NEAR(ground.r, 93, 4);

    m_effects->SetEffectEnabled("effect_sepia", false);
    Frame();
    ExpectColour(Sky(), kSky, 1, "sky after sepia");
    ExpectColour(Ground(), kGround, 1, "ground after sepia");
}

TEST_F(KernelDrawPixelTest, AColourBoostGoesThroughTheFrameChain) {
    // At 0 the boost is neutral and the frame stage must have no result, which makes this frame
    // the reference for the spread.
    m_kernel->ApplyHsl(0);
    Frame();
    EXPECT_EQ(m_effects->GetStageResult(CEffectSystem::kStageFrame), nullptr);
    const int plain = Spread(Ground());

    m_kernel->ApplyHsl(100);
    Frame();
    EXPECT_NE(m_effects->GetStageResult(CEffectSystem::kStageFrame), nullptr);
    // Saturation times 1.3: the ground's colours lie further apart.
    const int boosted = Spread(Ground());
    // The plain spread is about 80, and 80 * 1.3 = 104, so a gain of some 24 clears the margin of
    // 15 with room for rounding.
    EXPECT_GT(boosted, plain + 15);
    EXPECT_GT(CWorld::intoTargets, 0);
}

TEST_F(KernelDrawPixelTest, TheBusyStateHalvesTheFrame) {
    Frame();
    const SRgb plain = Ground();
    m_kernel->SetState(CKernel::kStateBusy);
    Frame();
    const SRgb dimmed = Ground();
    // For the ground this means about 20, 60 and 20; the tolerance of 2 covers rounding in the
    // blend.
    EXPECT_NEAR(dimmed.r, plain.r / 2, 2);
    EXPECT_NEAR(dimmed.g, plain.g / 2, 2);
    EXPECT_NEAR(dimmed.b, plain.b / 2, 2);
    m_kernel->SetState(CKernel::kStateRunning);
    Frame();
    ExpectColour(Ground(), kGround, 1, "ground when no longer busy");
}

TEST_F(KernelDrawPixelTest, WithoutAnEffectTheWorldIsDrawnOnTheScreenOnly) {
    for (int i = 0; i < 3; ++i) Frame();
    // Three frames must give exactly three world draws, all on the screen: a further draw into a
    // target would show up in the first count.
    EXPECT_EQ(CWorld::intoTargets, 0);
    EXPECT_EQ(CWorld::onScreen, 3);
    EXPECT_EQ(m_device->GetTopRenderTarget(), nullptr);
}

TEST_F(KernelDrawPixelTest, DrawCallsAreCountedPerFrame) {
    Frame();
    const int first = m_device->GetDrawCalls();
    const int primitives = m_device->GetPrimitives();
    // Without this the comparison below could pass with both counts at 0. Counters that were not
    // reset for each frame would have grown after three more frames.
    ASSERT_GT(first, 0);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m_device->GetDrawCalls(), first);
    EXPECT_EQ(m_device->GetPrimitives(), primitives);
}

}  // namespace
