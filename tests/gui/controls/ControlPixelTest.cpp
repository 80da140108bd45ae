#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ControlsTestSupport.h"
#include "controls/CSceneBox.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kScreenW = 256;
constexpr int kScreenH = 128;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

// The controls drawn headless on the GLES2 device over the fake kernel's world.
class ControlPixelTest : public WidgetFixture {
protected:
    CHeadlessDevice m_gl;
    CControlTestFactory m_controls;
    CKernel* m_kernel = nullptr;

    void SetUp() override {
        GuiFixture::SetUp();
        SetUpBundle();
        if (!m_gl.Start(kScreenW, kScreenH)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        }
        m_manager->Init(kScreenW, kScreenH, {}, {}, &m_strings, "en", &m_controls, 1.0f);
        m_manager->SetReceiver(&m_events);
        m_kernel = ControlsTest::FakeKernel();
        ASSERT_NE(World(), nullptr);
        World()->left = World()->right = 0;
    }

    void TearDown() override {
        if (m_gl.IsRunning()) {
            World()->left = World()->right = 0;
            TearDownBundle();
        } else {
            CPackedBundle::Use("");
        }
        m_gl.Stop();
        GuiFixture::TearDown();
    }

    CFakeWorld* World() const { return dynamic_cast<CFakeWorld*>(m_kernel->GetSystem("World")); }

    // The GUI's frame on the screen, over black.
    void Frame() {
        m_manager->Update(0.016f);
        m_manager->LayoutForms(static_cast<float>(kScreenW), static_cast<float>(kScreenH));
        m_manager->LateUpdate(0.016f);
        m_gl.Device()->BindScreenFramebuffer();
        m_gl.Device()->BeginFrame(false);
        m_gl.Device()->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_manager->Render();
        m_gl.Device()->EndFrame();
    }

    struct Rgb {
        int r, g, b;
    };
    Rgb Pixel(int x, int y) const {
        const uint32_t c = m_gl.Context().ReadPixel(x, y);
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
};

TEST_F(ControlPixelTest, ASceneBoxOfASolidWorldShowsItsColour) {
    World()->left = World()->right = kRed;
    CElement* form = m_controls.Create(
        Parse(
            "<Form id=\"f\" sound=\"\"><SceneBox id=\"sb\" width=\"100\" height=\"60\" margin=\"20,20,0,0\"/>"
            "</Form>"),
        m_manager);
    auto* box = dynamic_cast<CSceneBox*>(form->FindElement("sb"));
    ASSERT_NE(box, nullptr);
    Frame();
    box->CaptureScene();
    World()->left = World()->right = 0;
    Frame();
    const Rgb inside = Pixel(70, 50);
    EXPECT_GT(inside.r, 240);
    EXPECT_LT(inside.b, 16);
    const Rgb outside = Pixel(200, 100);
    EXPECT_LT(outside.r, 16) << "only the box shows the snapshot";
}

TEST_F(ControlPixelTest, ABlurryBoxBlendsOnlyNearTheSeam) {
    World()->left = kRed;
    World()->right = kBlue;
    CElement* form = m_controls.Create(
        Parse("<Form id=\"f\" sound=\"\"><BlurryBox id=\"bb\" width=\"256\" height=\"128\"/></Form>"),
        m_manager);
    ASSERT_NE(form->FindElement("bb"), nullptr);
    Frame();
    World()->left = World()->right = 0;
    Frame();
    const Rgb left = Pixel(20, 64);
    const Rgb right = Pixel(236, 64);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 40);
    const Rgb seam = Pixel(128, 64);
    EXPECT_GT(seam.r, 40) << "red and blue mix at the seam";
    EXPECT_GT(seam.b, 40);
}

}  // namespace
