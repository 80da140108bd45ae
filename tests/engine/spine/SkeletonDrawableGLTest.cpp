#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "engine/image/ImageTestSupport.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "support/SkipOrFail.h"
#include "texture/knTextureData.h"

using spine::SkeletonCache;
using spine::SkeletonDrawable;

namespace {

constexpr int kSize = 128;

struct Rgba {
    int r, g, b, a;
};

Rgba Unpack(uint32_t c) {
    return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), int(c >> 24 & 0xFF)};
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") is not ("
           << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

// The real OpenGL ES 2 device on a headless context, the demo content as bundle.
class SkeletonDrawableGLTest : public ::testing::Test {
protected:
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;

    void SetUp() override {
        if (!m_context.CreateHeadless(kSize, kSize)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
        m_device = std::make_unique<knGL2Graphics>();
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        knGraphics::SetInstance(m_device.get());
        m_device->Init(kSize, kSize, 0, kSize, kSize);
        knTextureData::RebuildExtensionList();
        SkeletonCache::AllowRecreateForTests();
        SkeletonDrawable::PrepareBuffers();
    }

    void TearDown() override {
        if (!m_device) return;
        SkeletonCache::destroy();
        SkeletonDrawable::FreeBuffers();
        m_device->DestroyShaders();
        m_device->Shutdown();
        knGraphics::SetInstance(nullptr);
        m_device.reset();
        m_context.Destroy();
        knFileUtilsLinux::SetBundleRoot("");
    }

    // Screen (x, y) of a point of the skeleton's own space (y up) drawn with its feet at (64, 120).
    Rgba At(int x, int y) const { return Unpack(m_context.ReadPixel(64 + x, 120 - y)); }
};

}  // namespace

TEST_F(SkeletonDrawableGLTest, SoldiersFirstFrameMatchesItsPixels) {
    std::unique_ptr<SkeletonDrawable> soldier(SkeletonCache::instance()->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "", false, 1.0f));
    soldier->setSkin("Red");
    soldier->setAnimation("Idle", true);
    EXPECT_NE(soldier->getTwoColourProgram(), 0);  // spine_dark compiled and linked
    soldier->update(0.0f);

    m_device->BeginFrame(true);
    soldier->render(64.0f, 120.0f, 0.0f, 1.0f, 0.0f);
    m_device->EndFrame();

    EXPECT_TRUE(Near(At(-4, 50), {200, 40, 40, 255}));    // the red torso
    EXPECT_TRUE(Near(At(0, 90), {230, 190, 150, 255}));   // the head
    EXPECT_TRUE(Near(At(-6, 20), {60, 60, 70, 255}));     // the left leg
    EXPECT_TRUE(Near(At(16, 60), {220, 180, 140, 255}));  // the arm over the torso
    // The cape behind the torso through the two-colour program: its grey
    // texture (160) moves from the dark colour (32, 32, 64) towards white.
    EXPECT_TRUE(Near(At(-17, 60), {172, 172, 184, 255}));
    EXPECT_TRUE(Near(At(-40, 60), {0, 0, 0, 0}));  // nothing drawn there

    // The blue skin, mirrored: the torso colour changes, the cape stays.
    soldier->setSkin("Blue");
    soldier->setScaleX(-1.0f);
    soldier->update(0.0f);
    m_device->BeginFrame(true);
    soldier->render(64.0f, 120.0f, 0.0f, 1.0f, 0.0f);
    m_device->EndFrame();
    EXPECT_TRUE(Near(At(4, 50), {40, 60, 200, 255}));
    EXPECT_TRUE(Near(At(17, 60), {172, 172, 184, 255}));
}

TEST_F(SkeletonDrawableGLTest, AsynchronousSoldierDrawsTheSameFrame) {
    std::unique_ptr<SkeletonDrawable> soldier(SkeletonCache::instance()->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "", true, 1.0f));
    soldier->setSkin("Red");
    soldier->setAnimation("Idle", true);
    for (int i = 0; i < 4 && !soldier->isReady(); ++i) {
        ResourceSystemMT::GetInstance()->UpdateMT(0.0f);
        ResourceSystemMT::GetInstance()->Update(0.0f);
    }
    ASSERT_TRUE(soldier->isReady());
    soldier->update(0.0f);
    m_device->BeginFrame(true);
    soldier->render(64.0f, 120.0f, 0.0f, 1.0f, 0.0f);
    m_device->EndFrame();
    EXPECT_TRUE(Near(At(-4, 50), {200, 40, 40, 255}));
    EXPECT_TRUE(Near(At(-17, 60), {172, 172, 184, 255}));
}

TEST_F(SkeletonDrawableGLTest, CaptureFlagIsCutToItsPennant) {
    std::unique_ptr<SkeletonDrawable> flag(SkeletonCache::instance()->CreateDrawable(
        "animation/capture_flag.json", "animation/capture_flag.atlas", false, {}, "", false, 1.0f));
    flag->setAnimation("Idle", true);
    flag->update(0.0f);
    m_device->BeginFrame(true);
    flag->render(64.0f, 120.0f, 0.0f, 1.0f, 0.0f);
    m_device->EndFrame();

    // The flag spans x 3..43, y 70..90; the pennant narrows from its left edge to a point at (43, 80).
    EXPECT_TRUE(Near(At(10, 80), {241, 241, 241, 255}));  // 240 grey between the dark 16 and white
    EXPECT_TRUE(Near(At(38, 88), {0, 0, 0, 0}));          // in the flag's box, outside the pennant
    EXPECT_TRUE(Near(At(0, 40), {120, 80, 40, 255}));     // the pole
}

TEST_F(SkeletonDrawableGLTest, EveryTwoColourProgramCompilesAndLinks) {
    std::unique_ptr<SkeletonDrawable> soldier(SkeletonCache::instance()->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "", false, 1.0f));
    for (int mode : {0, 2, 5}) {
        soldier->selectShader(mode);
        EXPECT_NE(soldier->getTwoColourProgram(), 0) << mode;
        EXPECT_NE(soldier->getPlainProgram(), 0) << mode;
    }
    // Grey: the cape's tinted grey stays grey, the red torso turns grey.
    soldier->selectShader(2);
    soldier->setSkin("Red");
    soldier->update(0.0f);
    m_device->BeginFrame(true);
    soldier->render(64.0f, 120.0f, 0.0f, 1.0f, 0.0f);
    m_device->EndFrame();
    const Rgba torso = At(-4, 50);
    EXPECT_TRUE(Near(torso, {torso.r, torso.r, torso.r, 255}));
    const Rgba cape = At(-17, 60);
    EXPECT_TRUE(Near(cape, {cape.r, cape.r, cape.r, 255}, 1));
}

// Multiply slots on straight-alpha textures: white at half alpha, a grey
// tint at half alpha and a transparent texel over grey 128.
TEST_F(SkeletonDrawableGLTest, MultiplySlotsWeighTheirColourByAlpha) {
    imagetest::TempBundle bundle;
    std::filesystem::copy(testsupport::SourceDir() + "/content/shader", bundle.GetRoot() + "/shader");
    // Page: two opaque white columns, two transparent white ones.
    bundle.Write("mul.png", imagetest::EncodeRgbaPng(4, 2,
                                                     {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu,
                                                      0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu}));
    bundle.Write("mul.atlas",
                 std::string("\nmul.png\nsize: 4,2\nformat: RGBA8888\nfilter: Nearest,Nearest\n"
                             "repeat: none\nsolid\n  bounds: 0,0,2,2\nclear\n  bounds: 2,0,2,2\n"));
    bundle.Write("mul.json", std::string(R"({
"skeleton": { "spine": "4.1.00" },
"bones": [ { "name": "root" } ],
"slots": [
  { "name": "half", "bone": "root", "color": "ffffff80", "attachment": "solid", "blend": "multiply" },
  { "name": "tinted", "bone": "root", "color": "80808080", "attachment": "solid", "blend": "multiply" },
  { "name": "clear", "bone": "root", "attachment": "clear", "blend": "multiply" }
],
"skins": [ { "name": "default", "attachments": {
  "half": { "solid": { "x": -40, "y": 60, "width": 16, "height": 16 } },
  "tinted": { "solid": { "x": 0, "y": 60, "width": 16, "height": 16 } },
  "clear": { "clear": { "x": 40, "y": 60, "width": 16, "height": 16 } }
} } ],
"animations": { "Idle": {} }
})"));
    knFileUtilsLinux::SetBundleRoot(bundle.GetRoot());
    std::unique_ptr<SkeletonDrawable> figure(
        SkeletonCache::instance()->CreateDrawable("mul.json", "mul.atlas", false, {}, "", false, 1.0f));
    figure->setAnimation("Idle", true);
    figure->update(0.0f);

    m_device->BeginFrame(true);
    m_device->RenderRect(0, 0, kSize, kSize, 0xFF808080u, 2);
    figure->render(64.0f, 120.0f, 0.0f, 1.0f, 0.0f);
    m_device->EndFrame();
    // grey x (colour x alpha + 1 - alpha)
    EXPECT_TRUE(Near(At(-40, 60), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(At(0, 60), {96, 96, 96, 255}));
    EXPECT_TRUE(Near(At(40, 60), {128, 128, 128, 255}));
    knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
}
