#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "file/knFileUtilsLinux.h"
#include "gui/GuiTestSupport.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

struct Rgb {
    int r, g, b;
};

Rgb Unpack(uint32_t c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof(text), "(%d, %d, %d) is not (%d, %d, %d)", actual.r, actual.g, actual.b,
                  expected.r, expected.g, expected.b);
    return ::testing::AssertionFailure() << text;
}

// Forms drawn headless on the GLES2 device and read back.
class GuiPixelTest : public GuiFixture {
protected:
    CHeadlessDevice m_gl;

    static void SetUpTestSuite() { knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content"); }
    static void TearDownTestSuite() { knFileUtilsLinux::SetBundleRoot(""); }

    void SetUp() override {
        GuiFixture::SetUp();
        if (!m_gl.Start(kWidth, kHeight)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        }
        m_manager->SetScreenSize(kWidth, kHeight);
    }

    void TearDown() override {
        // The forms' canvases go before the device.
        m_manager->DeleteAllChildren(true);
        m_gl.Stop();
        GuiFixture::TearDown();
    }

    // One frame as the kernel runs it: update, layout, late update, draw.
    void Frame() {
        m_manager->Update(0.016f);
        m_manager->LayoutForms(kWidth, kHeight);
        m_manager->LateUpdate(0.016f);
        m_gl.Device()->BindScreenFramebuffer();
        m_gl.Device()->BeginFrame(false);
        m_gl.Device()->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_manager->Render();
        m_gl.Device()->EndFrame();
    }

    Rgb Pixel(int x, int y) const { return Unpack(m_gl.Context().ReadPixel(x, y)); }
};

}  // namespace

TEST_F(GuiPixelTest, AFormOfColouredBoxesDrawsInLayoutOrder) {
    const char* layout = R"(<Layouts><Form id="form_boxes">
        <ColorBox id="red" width="80" height="60" margin="10,10,0,0" color="255,0,0,255"/>
        <ColorBox id="green" width="80" height="60" margin="50,40,0,0" color="0,255,0,255"/>
        <Element id="clip" clipped="true" width="40" height="40" margin="150,10,0,0">
            <ColorBox id="blue" width="100" height="100" margin="-20,-20,0,0" color="0,0,255,255"/>
        </Element>
        <Element id="half" alpha="0.5" width="40" height="30" margin="150,80,0,0">
            <ColorBox id="white" color="255,255,255,255"/>
        </Element>
    </Form></Layouts>)";
    ASSERT_NE(Build(layout), nullptr);
    Frame();

    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(20, 20), {255, 0, 0}));
    // The later sibling covers the earlier one.
    EXPECT_TRUE(Near(Pixel(70, 50), {0, 255, 0}));
    EXPECT_TRUE(Near(Pixel(120, 90), {0, 255, 0}));
    // The blue box is cut to its clipped parent.
    EXPECT_TRUE(Near(Pixel(160, 20), {0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(145, 20), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(160, 60), {0, 0, 0}));
    // Half the parent's alpha: half white over black.
    EXPECT_TRUE(Near(Pixel(170, 95), {127, 127, 127}));
}

TEST_F(GuiPixelTest, AFormBuiltByNameFromTheGameLayoutsDraws) {
    m_manager->SetLayoutFiles({"layout.xml"});
    m_manager->LoadLayouts();
    CElement* form = m_manager->CreateLayout("form_test");
    ASSERT_NE(form, nullptr);
    // The demo panels are plain elements; paint the panel's body to see it.
    CElement* body = form->FindElement("body");
    ASSERT_NE(body, nullptr);
    CElement* paint = body->AddChild(std::make_unique<CColorBox>(), false);
    paint->SetColor(0xFFFF00FFu);
    // The screen is 200 x 120 design units: the 600 x 320 panel is centred
    // and its clipped body cuts the paint to what is on screen.
    Frame();
    EXPECT_TRUE(Near(Pixel(100, 60), {255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(0, 0), {255, 0, 255}));
}

TEST_F(GuiPixelTest, ACanvasElementDrawsItsSubtreeAsOneImage) {
    const char* layout = R"(<Form id="form_canvas">
        <Element id="canvas" toCanvas="true" width="60" height="40" margin="20,30,0,0" alpha="0.5">
            <ColorBox id="yellow" width="30" height="40" color="255,255,0,255"/>
        </Element>
    </Form>)";
    ASSERT_NE(Build(layout), nullptr);
    Frame();
    // The child keeps its own alpha; the canvas image carries the half.
    EXPECT_TRUE(Near(Pixel(30, 50), {127, 127, 0}));
    EXPECT_TRUE(Near(Pixel(65, 50), {0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(10, 50), {0, 0, 0}));
    EXPECT_TRUE(m_manager->FindElement("canvas")->NeedsCanvas());
}

TEST_F(GuiPixelTest, AFadeFormDarkensEverythingBehindIt) {
    Build(R"(<Form id="form_back"><ColorBox id="white" color="255,255,255,255"/></Form>)");
    Build(R"(<Form id="form_front" fade="true"/>)");
    Frame();
    EXPECT_TRUE(Near(Pixel(100, 60), {127, 127, 127}));
}
