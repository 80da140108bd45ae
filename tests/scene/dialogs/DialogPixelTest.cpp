#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SceneHarness.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "graphics/knGraphics.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"
#include "util/CVarSet.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Unpack(uint32_t c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 36) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof(text), "(%d, %d, %d) is not near (%d, %d, %d)", actual.r, actual.g, actual.b,
                  expected.r, expected.g, expected.b);
    return ::testing::AssertionFailure() << text;
}

// The dialogs drawn by the kernel's own frame on a headless GLES2 device.
class DialogPixelTest : public ::testing::Test {
protected:
    CHeadlessDevice m_gl;
    std::unique_ptr<CSceneHarness> m_harness;

    void SetUp() override {
        if (!m_gl.Start(1334, 750)) MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        m_harness = std::make_unique<CSceneHarness>();
    }
    void TearDown() override {
        m_harness.reset();
        m_gl.Stop();
    }
    // The frame's colour inside the element, below and left of a centred caption, read back.
    Rgb CentreOf(const CElement* element) const {
        const SGuiRect& b = element->GetScreenBounds();
        const float scale = m_gl.Device()->GetScaleX();
        const int x = static_cast<int>((b.x + b.w * 0.08f) * scale);
        const int y = static_cast<int>((b.y + b.h * 0.8f) * scale);
        return Unpack(m_gl.Context().ReadPixel(x, y));
    }
    // Frames until the form's pictures have loaded on the worker thread (in
    // real time), then the kernel's draw.
    void Frame(const CElement* form) {
        m_harness->Wait(0.3f);
        // The deadline only bounds a hang: a loaded machine loads them late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (form != nullptr && !form->IsReady() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_harness->Step();
        }
        EXPECT_TRUE(form == nullptr || form->IsReady());
        m_harness->GetKernel()->Draw();
    }
};

TEST_F(DialogPixelTest, AMessageBoxAConfirmationAndATipShowOverATestScreen) {
    CSceneHarness& harness = *m_harness;
    auto* host = dynamic_cast<CSceneTestHost*>(harness.Open(CSceneTestHost::kName));
    ASSERT_NE(host, nullptr);
    Frame(host->GetForm());
    CElement* hostButton = host->FindElement("btn_close");
    ASSERT_NE(hostButton, nullptr);
    // The host's own button: blue.
    EXPECT_TRUE(Near(CentreOf(hostButton), {0x3A, 0x6E, 0xA5}));

    CSceneBase* box = ShowMessageBox(host, 16, "remind", "msg_demo_text", false, true);
    ASSERT_NE(box, nullptr);
    Frame(box->GetForm());
    EXPECT_TRUE(Near(CentreOf(box->FindElement("btn_ok")), {0x3C, 0x8C, 0x46}));
    EXPECT_TRUE(Near(CentreOf(box->FindElement("btn_cancel")), {0xA5, 0x3A, 0x3A}));

    auto* confirm =
        dynamic_cast<CSceneConfirm*>(harness.GetManager()->OpenScene("SceneConfirmSP", CVarSet()));
    ASSERT_NE(confirm, nullptr);
    Frame(confirm->GetForm());
    // Its grey cancel lies over the box.
    EXPECT_TRUE(Near(CentreOf(confirm->FindElement("btn_cancel")), {0x3A, 0x6E, 0xA5}));

    auto* tip = dynamic_cast<CSceneTip*>(harness.GetManager()->OpenScene(CSceneTip::kName, CVarSet()));
    ASSERT_NE(tip, nullptr);
    tip->ShowNameTip("Spearmen", 0.0f, 0.0f, false, 200.0f, 80.0f, 0xFFFFFFFFu);
    Frame(tip->GetForm());
    // The tip's dark inside in the top-left corner, where nothing else lies.
    const CElement* form = tip->GetForm();
    ASSERT_NE(form, nullptr);
    const SGuiRect& b = form->GetScreenBounds();
    const float scale = m_gl.Device()->GetScaleX();
    const Rgb inside = Unpack(m_gl.Context().ReadPixel(static_cast<int>((b.x + b.w * 0.85f) * scale),
                                                       static_cast<int>((b.y + b.h * 0.75f) * scale)));
    EXPECT_TRUE(Near(inside, {0x20, 0x30, 0x4A}));
    EXPECT_TRUE(Near(CentreOf(confirm->FindElement("btn_apply")), {0x3C, 0x8C, 0x46}));
}

}  // namespace
