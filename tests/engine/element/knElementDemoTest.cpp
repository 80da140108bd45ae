// The demo element library of the packed bundle, played and drawn on the
// headless OpenGL ES context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "element/knElementNode.h"
#include "element/knElementRes.h"
#include "element/knElementResCache.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "support/SkipOrFail.h"

namespace {

// The target is square, so one constant serves for width and height.
constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

// Red sits in the lowest byte of the pixel. The tolerance of 3 per channel absorbs rounding in the
// texture and blending path, and alpha is not compared.
bool Near(uint32_t pixel, const Rgb& expected) {
    const int r = int(pixel & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel >> 16 & 0xFF);
    return std::abs(r - expected.r) <= 3 && std::abs(g - expected.g) <= 3 && std::abs(b - expected.b) <= 3;
}

class knElementDemoTest : public ::testing::Test {
protected:
    knEglContext m_context;
    // Stays null until the bundle and the context are both there, which is how TearDown knows
    // whether there is anything to undo.
    std::unique_ptr<knGL2Graphics> m_device;

    static std::string Bundle() { return testsupport::BinaryDir() + "/res"; }

    void SetUp() override {
        if (!std::filesystem::exists(Bundle() + "/element/banner.bin")) {
            MF_SKIP_OR_FAIL("the bundle is not packed: build mf_content");
        }
        if (!m_context.CreateHeadless(kSize, kSize)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        // The bundle root is set only after the checks that can end the setup early, so a skipped
        // test leaves this global untouched. The device comes after the context because OpenGL ES
        // calls need a current one.
        knFileUtilsLinux::SetBundleRoot(Bundle());
        m_device = std::make_unique<knGL2Graphics>();
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        knGraphics::SetInstance(m_device.get());
        m_device->Init(kSize, kSize, 0, kSize, kSize);
    }

    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so the device may be null
        // here.
        if (!m_device) return;
        // GL objects have to go while the context still exists, hence shaders and device first and
        // the context near the end. The global instance is cleared before the object it points to
        // is deleted.
        m_device->DestroyShaders();
        m_device->Shutdown();
        knGraphics::SetInstance(nullptr);
        m_device.reset();
        knSetGlobalUniformCallback(nullptr);
        m_context.Destroy();
        knFileUtilsLinux::SetBundleRoot("");
    }
};

}  // namespace

TEST_F(knElementDemoTest, TheBannerPlaysAndDraws) {
    knRefPtr<knElementRes> banner = knElementResCache::GetOrLoad("element/banner", nullptr);
    ASSERT_NE(banner, nullptr);
    const knLibrary& library = *banner->GetLibrary();
    // The name leads to an item and the item's index to its atlas image, so a null here means the
    // timeline names a picture that the atlas lacks.
    for (const char* image : {"pole", "cloth", "glow"}) {
        EXPECT_NE(library.GetImage(library.GetItem(library.FindItem(image)).index), nullptr) << image;
    }
    knElementNode node;
    ASSERT_TRUE(node.Create("banner", library));
    node.SetPlayMode(knElementNode::kLoop);
    node.Play();
    int ends = 0;
    for (int frame = 0; frame < 60; ++frame) ends += node.Update(1.0f / 30.0f) ? 1 : 0;
    EXPECT_EQ(ends, 2);  // 48 frames of a 24-frame loop

    m_device->BeginFrame(true);
    knMtx32 matrix;
    matrix.tx = 20.0f;
    matrix.ty = 60.0f;
    node.Draw(matrix, 0.0f);
    m_device->EndFrame();
    EXPECT_TRUE(Near(m_context.ReadPixel(20, 30), {96, 72, 44}));   // the pole
    EXPECT_TRUE(Near(m_context.ReadPixel(36, 14), {200, 48, 40}));  // the cloth
    EXPECT_TRUE(Near(m_context.ReadPixel(60, 40), {0, 0, 0}));      // nothing

    // The node was built on the library inside the resource, so it is cleared before the last
    // reference goes. The lookup then finds nothing, which shows that neither the node nor the
    // cache kept the resource alive.
    node.Clear();
    banner = nullptr;
    EXPECT_EQ(knElementResCache::Find("element/banner"), nullptr);
}
