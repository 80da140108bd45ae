#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestPaths.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knTexture.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kSize = 32;

class knEglContextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content"); }
    static void TearDownTestSuite() { knFileUtilsLinux::SetBundleRoot(""); }

    void SetUp() override {
        knEglContext probe;
        if (!probe.CreateHeadless(kSize, kSize))
            MF_SKIP_OR_FAIL("no headless EGL context: " << probe.GetError());
    }

    void TearDown() override { knSetGlobalUniformCallback(nullptr); }
};

// A device set up as the headless host does it: the context still loading on
// its own thread when the device's Init runs, finished by the hook before
// Init's first GL call. A white square drawn over the cleared screen shows
// the programs compiled in the context the hook made current.
TEST_F(knEglContextTest, ADeviceSetUpWhileTheDriverLoadsDrawsInTheFinishedContext) {
    knEglContext context;
    context.BeginHeadless(kSize, kSize);
    EXPECT_TRUE(context.IsLoading());
    knGL2Graphics device;
    int finished = 0;
    device.SetBeforeInit([&] {
        ++finished;
        ASSERT_TRUE(context.FinishHeadless()) << context.GetError();
        device.SetScreenFramebuffer(context.GetFramebuffer());
    });
    knGraphics::SetInstance(&device);
    device.Init(kSize, kSize, 0, kSize, kSize);
    // A second set-up runs no hook again.
    device.Init(kSize, kSize, 0, kSize, kSize);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(context.IsLoading());

    const std::vector<uint32_t> white(4, kColourWhite);
    knRefPtr<knTexture> texture =
        device.CreateTextureFromPixels(white.data(), static_cast<uint32_t>(white.size() * 4), 1, 2, 2);
    ASSERT_TRUE(texture);
    device.BeginFrame(true);
    device.UseShader(device.GetDefaultProgramId(knGraphics::kSpriteNormal));
    device.SetTexture(texture.Get());
    const float xs[4] = {8, 24, 24, 8};
    const float ys[4] = {8, 8, 24, 24};
    knVertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = knVertex{xs[i], ys[i], 0.0f, kColourWhite, 0.0f, 0.0f};
    device.AddQuad(quad);
    device.EndFrame();
    EXPECT_EQ(context.ReadPixel(16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(context.ReadPixel(2, 2), 0u);

    texture = nullptr;
    device.DestroyShaders();
    device.Shutdown();
    knGraphics::SetInstance(nullptr);
    context.Destroy();
}

// Finishing answers the same each time; a loading given up waits for its
// thread and leaves no context; a size of nothing starts no loading.
TEST_F(knEglContextTest, FinishingAgainOrGivingUpAnswersWithoutALaterContext) {
    struct SCase {
        const char* name;
        int width;
        int height;
        bool destroyFirst;
        bool made;
    };
    const SCase cases[] = {
        {"finished", kSize, kSize, false, true},
        {"given up while loading", kSize, kSize, true, false},
        {"no width", 0, kSize, false, false},
        {"no height", kSize, -1, false, false},
    };
    for (const SCase& row : cases) {
        knEglContext context;
        context.BeginHeadless(row.width, row.height);
        if (row.destroyFirst) {
            context.Destroy();
            EXPECT_FALSE(context.IsLoading()) << row.name;
        }
        EXPECT_EQ(context.FinishHeadless(), row.made) << row.name << ": " << context.GetError();
        EXPECT_EQ(context.FinishHeadless(), row.made) << row.name << " again";
        EXPECT_EQ(context.IsValid(), row.made) << row.name;
        EXPECT_EQ(context.GetFramebuffer() != 0, row.made) << row.name;
        if (row.width <= 0 || row.height <= 0) {
            EXPECT_EQ(context.GetError(), "empty framebuffer size") << row.name;
        }
        context.Destroy();
    }
}

}  // namespace
