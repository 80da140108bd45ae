#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "anim/CGuideSystem.h"
#include "anim/IGuideTouchContext.h"
#include "file/knFileUtils.h"
#include "gui/WidgetTestSupport.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The backdrop: mid grey, so that both the white pictures and the dark shade show.
constexpr float kGrey = 0.5f;

struct Rgb {
    int r, g, b;
};

// A target of 80 x 60 pixels, its anchor at the centre (140, 110).
class CPixelTarget : public IGuideTouchContext {
public:
    bool HitTest(CKernel*, int, float, float) override { return true; }
    void OnPressed() override {}
    bool GetGuideRect(float rect[4], float anchor[2]) override {
        rect[0] = 100.0f;
        rect[1] = 80.0f;
        rect[2] = 80.0f;
        rect[3] = 60.0f;
        anchor[0] = 140.0f;
        anchor[1] = 110.0f;
        return true;
    }
    std::string Describe() override { return "pixel target"; }
};

// The overlay drawn headless on the GLES2 device with the packed pictures.
class GuidePixelTest : public WidgetFixture {
protected:
    CHeadlessDevice m_gl;
    std::unique_ptr<CGuideSystem> m_guide;
    CPixelTarget m_target;

    // A fresh overlay: its bounce starts at phase 0.
    void NewGuide() {
        if (m_guide) m_guide->Exit(nullptr);
        m_guide = std::make_unique<CGuideSystem>();
        m_guide->Init(nullptr);
    }

    void SetUp() override {
        GuiFixture::SetUp();
        SetUpBundle();
        if (!m_gl.Start(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        }
        StartGui(kWidth, kHeight);
        // The packed bundle's own fonts, read beside the test's bundle.
        knFileUtils::GetInstance()->AllowFile(CPackedBundle::GetRoot() + "/font_resource.xml");
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource(
            CPackedBundle::GetRoot() + "/font_resource.xml", "en"));
        NewGuide();
        ASSERT_NE(m_guide->GetFrameTexture(), nullptr);
        ASSERT_NE(m_guide->GetArrowTexture(), nullptr);
    }

    void TearDown() override {
        if (m_guide) m_guide->Exit(nullptr);
        m_guide.reset();
        TearDownBundle();
        m_gl.Stop();
        GuiFixture::TearDown();
    }

    // Shows the step with the flags, brings the bounce to the phase and draws one frame.
    void Show(int32_t flags, float phase) {
        NewGuide();
        m_target.guideFlags = flags;
        m_guide->SetGuide(&m_target);
        // The first update pins the phase at 0 and turns it upwards.
        m_guide->OnUpdate(nullptr, 0.01f);
        if (phase > 0.0f) m_guide->OnUpdate(nullptr, phase / 3.0f);
        ASSERT_NEAR(m_guide->GetBouncePhase(), phase, 1e-5f);
        Draw();
    }
    void Draw() {
        m_gl.Device()->BindScreenFramebuffer();
        m_gl.Device()->BeginFrame(false);
        m_gl.Device()->ClearBuffers(kGrey, kGrey, kGrey, 1.0f, true);
        m_guide->Render(nullptr);
        m_gl.Device()->EndFrame();
    }
    Rgb Pixel(int x, int y) const {
        const uint32_t c = m_gl.Context().ReadPixel(x, y);
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
    static bool IsGrey(const Rgb& c) {
        return std::abs(c.r - 128) <= 4 && std::abs(c.g - 128) <= 4 && std::abs(c.b - 128) <= 4;
    }
    static bool IsWhite(const Rgb& c) { return c.r > 240 && c.g > 240 && c.b > 240; }
};

TEST_F(GuidePixelTest, TheFrameLiesRoundTheTargetAndItsInsideStaysClear) {
    Show(IGuideTouchContext::kDrawFrame | IGuideTouchContext::kNoShade, 1.0f);
    // The band lies just outside the rectangle (100, 80, 80, 60) on all four
    // sides, leaving the target itself and a gap round it untouched.
    struct SProbe {
        int x, y;
        bool white;
    };
    const SProbe probes[] = {
        {87, 110, true},  {192, 110, true}, {140, 67, true},  {140, 152, true},  // the band
        {140, 110, false}, {96, 110, false}, {184, 110, false},                 // target and gap
        {80, 110, false},  {200, 110, false}, {140, 60, false}, {140, 160, false},  // outside
    };
    for (const SProbe& p : probes) {
        EXPECT_EQ(IsWhite(Pixel(p.x, p.y)), p.white) << p.x << "," << p.y;
        if (!p.white) {
            EXPECT_TRUE(IsGrey(Pixel(p.x, p.y))) << p.x << "," << p.y;
        }
    }
}

TEST_F(GuidePixelTest, TheArrowsTipRestsTwentyTimesThePhaseAboveTheAnchor) {
    for (float phase : {0.0f, 0.5f, 1.0f}) {
        Show(IGuideTouchContext::kArrowAbove | IGuideTouchContext::kNoShade, phase);
        const int tip = static_cast<int>(110.0f - 20.0f * phase);
        EXPECT_TRUE(IsWhite(Pixel(140, tip - 5))) << "phase " << phase;
        EXPECT_TRUE(IsGrey(Pixel(140, tip + 2))) << "phase " << phase;
        // Nothing below the anchor: the arrow below is not drawn.
        EXPECT_TRUE(IsGrey(Pixel(140, 125))) << "phase " << phase;
    }
}

TEST_F(GuidePixelTest, TheShadeDarkensAllButTheTargetAndFlagEightDrawsNone) {
    Show(0, 0.0f);
    // The target's middle stays lit; the screen round it is darkened.
    EXPECT_TRUE(IsGrey(Pixel(140, 110)));
    EXPECT_TRUE(IsGrey(Pixel(110, 90)));
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{300, 220}, std::pair{140, 20}, std::pair{300, 110}}) {
        EXPECT_LT(Pixel(x, y).r, 60) << x << "," << y;
    }
    Show(IGuideTouchContext::kNoShade, 0.0f);
    for (int y : {20, 110, 200}) {
        for (int x : {20, 140, 300}) EXPECT_TRUE(IsGrey(Pixel(x, y))) << x << "," << y;
    }
}

TEST_F(GuidePixelTest, TheHintIsCentredAtThreeQuartersOfTheHeight) {
    m_strings.SetString("guide_hint", "Tap here");
    m_target.hintKey = "guide_hint";
    Show(IGuideTouchContext::kNoShade, 0.0f);
    // The hint's yellow fill, found by its colour.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = Pixel(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 90) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no hint drawn";
    EXPECT_NEAR((minX + maxX) / 2.0f, kWidth / 2.0f, 4.0f);
    EXPECT_NEAR((minY + maxY) / 2.0f, kHeight * 0.75f, 6.0f);
}

}  // namespace
