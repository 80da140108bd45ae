/*
 * Draws controls with a real headless GLES2 device and judges them by the pixels read back. The
 * fake world supplies plain colours for the left and right halves of the screen. The capture tests
 * set those colours, let the control take its snapshot, then empty the world and draw again, so
 * any colour still seen must come from the snapshot. The window test compares two pictures that
 * differ only in the close button.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "controls/CSceneBox.h"
#include "gui/controls/ControlsTestSupport.h"
#include "image/knImage.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"
#include "widgets/CButton.h"

namespace {

constexpr int kScreenW = 256;
constexpr int kScreenH = 128;
// Red is the lowest byte and blue the third, the same order in which Pixel takes a read value
// apart.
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
        // The device must run before the manager is set up. If it cannot start, the kernel pointer
        // stays null, and TearDown relies on that order.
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
        // World() goes through the kernel pointer, which is set only when the device started, so a
        // skipped test must not reach it and just resets the bundle.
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
        // Bound anew each frame, so that the GUI lands on the screen that is read back, whatever
        // target was drawn to before.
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
        // For example, kBlue, 0xFFFF0000, gives r = 0, g = 0 and b = 255. Alpha is dropped.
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
    // With the world emptied after the capture, red in the next frame can only be the stored
    // snapshot.
    World()->left = World()->right = 0;
    Frame();
    // The box covers x 20 to 120 and y 20 to 80, so (70, 50) is its middle and (200, 100) lies
    // well outside.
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
    // The box takes its one snapshot during this frame, so the world's colours must be set before
    // it and may be cleared after.
    Frame();
    World()->left = World()->right = 0;
    Frame();
    // Both samples lie 20 pixels from the screen's edges, far from the seam at x = 128, and must
    // stay nearly pure.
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

// The close button draws its picture at its natural size at the window's
// top right corner: only there does the window differ from one without it.
TEST_F(ControlPixelTest, AWindowsClosePictureSitsAtItsCornerAtItsOwnSize) {
    const char* const windows[] = {
        "<TmpWindow id=\"w\" anim=\"true\" title=\"false\" width=\"100\" height=\"40\" margin=\"100,70,0,0\"/>",
        "<TmpWindow id=\"w\" anim=\"true\" title=\"false\" close=\"false\" width=\"100\" height=\"40\""
        " margin=\"100,70,0,0\"/>",
    };
    std::vector<uint8_t> shots[2];
    float pictureW = 0.0f;
    float pictureH = 0.0f;
    for (int i = 0; i < 2; ++i) {
        CElement* window = m_controls.Create(Parse(windows[i]), m_manager);
        ASSERT_NE(window, nullptr);
        // Only the first window has this button; for the second the lookup fails and the size
        // measured before is kept.
        if (const auto* close = dynamic_cast<const GUI::CButton*>(window->FindElement("inner_winbtn_close"))) {
            ASSERT_NE(close->GetImage(0), nullptr);
            pictureW = close->GetImage(0)->GetSrcW();
            pictureH = close->GetImage(0)->GetSrcH();
        }
        // The loader gets several turns before the frame, so that the picture is there to be
        // drawn.
        for (int step = 0; step < 4; ++step) RunLoader();
        Frame();
        ASSERT_TRUE(m_gl.Context().ReadPixels(0, 0, kScreenW, kScreenH, shots[i]));
        // Removed so that the first window does not show in the second shot.
        m_manager->DeleteChild(window);
    }
    // Without a known picture size the corner area below would mean nothing, so the test stops
    // here.
    ASSERT_GT(pictureW, 0.0f);
    // Right edge at the window's (200), top 45 above it (70).
    const float left = 200.0f - pictureW;
    const float top = 70.0f - 45.0f;
    int inside = 0;
    int outside = 0;
    int minX = kScreenW, maxX = -1;
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            // Rows of four-byte pixels: (3, 1) starts at byte (256 + 3) * 4 = 1036.
            const size_t at = size_t(y * kScreenW + x) * 4;
            int change = 0;
            for (size_t k = 0; k < 3; ++k) change += std::abs(int(shots[0][at + k]) - int(shots[1][at + k]));
            // A summed difference of up to 12 over the three colours counts as no change.
            if (change <= 12) continue;
            // The area is widened by about a pixel on each side, so that edge rounding is not
            // taken for stray drawing.
            const bool in = x >= left - 1 && x <= 201 && y >= top - 1 && y <= top + pictureH + 1;
            (in ? inside : outside) += 1;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    EXPECT_EQ(outside, 0) << "the picture is drawn nowhere but at the corner";
    EXPECT_GT(inside, int(pictureW * pictureH / 4)) << "the picture is drawn";
    // The outermost changed columns give the drawn width. With no change at all this is -1 - 256,
    // which fails as well.
    EXPECT_GT(maxX - minX, int(pictureW / 2)) << "at its own width";
}

}  // namespace
