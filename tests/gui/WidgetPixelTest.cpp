#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "file/knFileUtils.h"
#include "gui/WidgetTestSupport.h"
#include "image/knSysFontLabel.h"
#include "spine/SkeletonCache.h"
#include "support/HeadlessDevice.h"
#include "support/SkipOrFail.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"
#include "widgets/CProgressBar.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"
#include "widgets/CSlideList.h"
#include "widgets/CSlider.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
};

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

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};

// A 24 x 24 PNG (48 x 48 units, as PNGs are drawn at twice their size): a red
// border of 4 pixels (8 units) round green.
void WriteBorderedPng(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 24, 24, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 24; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 24; ++x) {
            const bool border = x < 4 || y < 4 || x >= 20 || y >= 20;
            row.insert(row.end(), {uint8_t(border ? 255 : 0), uint8_t(border ? 0 : 255), 0, 255});
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Widgets drawn headless on the GLES2 device and read back.
class WidgetPixelTest : public WidgetFixture {
protected:
    CHeadlessDevice m_gl;
    int m_width = kWidth;
    int m_height = kHeight;
    std::vector<std::string> m_layouts;

    void SetUp() override {
        GuiFixture::SetUp();
        SetUpBundle();
        if (!m_gl.Start(m_width, m_height)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_gl.Error());
        }
        StartGui(m_width, m_height, m_layouts);
    }

    void TearDown() override {
        if (m_gl.IsRunning()) {
            TearDownBundle();
        } else {
            CPackedBundle::Use("");
        }
        m_gl.Stop();
        GuiFixture::TearDown();
    }

    void Frame() {
        m_manager->Update(0.016f);
        m_manager->LayoutForms(static_cast<float>(m_width), static_cast<float>(m_height));
        m_manager->LateUpdate(0.016f);
        m_gl.Device()->BindScreenFramebuffer();
        m_gl.Device()->BeginFrame(false);
        m_gl.Device()->ClearBuffers(0.0f, 0.0f, 0.0f, 1.0f, true);
        m_manager->Render();
        m_gl.Device()->EndFrame();
    }

    Rgb Pixel(int x, int y) const {
        const uint32_t c = m_gl.Context().ReadPixel(x, y);
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }
};

TEST_F(WidgetPixelTest, APressedButtonDarkensAndADisabledOneTurnsGrey) {
    Build(R"(<Form id="form" sound="">
        <Button id="white" normalimage="image_rect.png" drawmode="stretch" width="100" height="60" margin="10,10,0,0"/>
        <Button id="green" normalimage="ui_btn_green.png" drawmode="stretch" width="100" height="60"
                margin="150,10,0,0" enable="false"/>
        <Button id="lit" normalimage="ui_btn_green.png" drawmode="stretch" width="100" height="60"
                margin="150,100,0,0"/>
    </Form>)");
    Frame();
    EXPECT_TRUE(Near(Pixel(60, 40), kWhite));
    Touch(SGuiEventRecord::kTouchBegan, 60, 40);
    Frame();
    EXPECT_TRUE(Near(Pixel(60, 40), {210, 210, 210}));
    const Rgb lit = Pixel(200, 140);
    const Rgb grey = Pixel(200, 50);
    EXPECT_GT(lit.g, lit.r + 40) << "the enabled button is green";
    EXPECT_NEAR(grey.r, grey.g, 2);
    EXPECT_NEAR(grey.g, grey.b, 2);
    EXPECT_GT(grey.r, 0);
}

TEST_F(WidgetPixelTest, ALabelPlacesItsTextByItsNineAlignments) {
    // "AAAA" in the box font is a solid 40 x 20 block; the label spans 50..250 x 50..150.
    struct SCase {
        const char* h;
        const char* v;
        int left, top;
    };
    const SCase cases[] = {
        {"left", "top", 50, 50},     {"center", "top", 130, 50},     {"right", "top", 210, 50},
        {"left", "center", 50, 90},  {"center", "center", 130, 90},  {"right", "center", 210, 90},
        {"left", "bottom", 50, 130}, {"center", "bottom", 130, 130}, {"right", "bottom", 210, 130},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.h) + " " + c.v);
        Build(std::string(
                  R"(<Form id="form" sound=""><Label font="font_box" string="AAAA" width="200" height="100"
              margin="50,50,0,0" htextalign=")") +
              c.h + "\" vtextalign=\"" + c.v + "\"/></Form>");
        Frame();
        // Inside each corner of the block, and one pixel beyond each edge (1 pixel of slack).
        EXPECT_TRUE(Near(Pixel(c.left + 1, c.top + 1), kWhite));
        EXPECT_TRUE(Near(Pixel(c.left + 38, c.top + 18), kWhite));
        EXPECT_TRUE(Near(Pixel(c.left - 2, c.top + 10), kBlack));
        EXPECT_TRUE(Near(Pixel(c.left + 41, c.top + 10), kBlack));
        EXPECT_TRUE(Near(Pixel(c.left + 20, c.top - 2), kBlack));
        EXPECT_TRUE(Near(Pixel(c.left + 20, c.top + 21), kBlack));
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(WidgetPixelTest, DrawModesKeepScaleOrRepeatTheBorder) {
    WriteBorderedPng(m_bundle / "bordered.png");
    // Each image fills 120 x 72 at (20, 20); the picture is 48 x 48 with a border of 8.
    struct SProbe {
        int dx, dy;
        Rgb colour;
    };
    struct SCase {
        const char* mode;
        std::vector<SProbe> probes;
    };
    const SCase cases[] = {
        {"extend", {{3, 36, kRed}, {12, 36, kGreen}, {60, 36, kGreen}, {116, 36, kRed}, {60, 69, kRed}}},
        {"stretch", {{3, 36, kRed}, {12, 36, kRed}, {30, 36, kGreen}, {110, 36, kRed}}},
        {"tile",
         {{3, 24, kRed},
          {24, 24, kGreen},
          {44, 24, kRed},
          {52, 24, kRed},
          {72, 24, kGreen},
          {24, 60, kGreen}}},
        {"hextend", {{3, 24, kRed}, {60, 24, kGreen}, {60, 44, kRed}, {60, 60, kBlack}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Build(std::string(
                  R"(<Form id="form" sound=""><Image texture="bordered.png" resource_mt="false" width="120"
              height="72" margin="20,20,0,0" drawmode=")") +
              c.mode + "\"/></Form>");
        Frame();
        for (const SProbe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
            EXPECT_TRUE(Near(Pixel(20 + p.dx, 20 + p.dy), p.colour, 8));
        }
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(WidgetPixelTest, ADialAtAQuarterCoversOneQuadrant) {
    // The bar is a white 32 x 32 square: the sector about the dial's centre (100, 100) has a half-size of 16.
    Build(
        R"(<Form id="form" sound=""><CircularProgress barimage="image_rect.png" value="25" width="80" height="80"
          margin="60,60,0,0"/></Form>)");
    Frame();
    EXPECT_TRUE(Near(Pixel(108, 108), kWhite));
    EXPECT_TRUE(Near(Pixel(113, 102), kWhite));
    EXPECT_TRUE(Near(Pixel(92, 108), kBlack));
    EXPECT_TRUE(Near(Pixel(108, 92), kBlack));
    EXPECT_TRUE(Near(Pixel(92, 92), kBlack));
}

TEST_F(WidgetPixelTest, ACutImageShowsWhatIsLeftWhereItLies) {
    // The bar is four 32-unit blocks: red, gold, green, blue; a quarter goes from the left.
    Build(
        R"(<Form id="form" sound=""><CutImage image="ui_cut_bar.png" cut="left" ratio="0.25" width="128" height="24"
          margin="40,40,0,0"/></Form>)");
    // Sheet entries arrive through the background loader.
    RunLoader();
    Frame();
    EXPECT_TRUE(Near(Pixel(56, 52), kBlack));
    const Rgb gold = Pixel(88, 52);
    EXPECT_TRUE(Near(gold, {0xC8, 0xA0, 0x50}, 6));
    EXPECT_TRUE(Near(Pixel(120, 52), {0x5C, 0xC8, 0x5C}, 6));
    EXPECT_TRUE(Near(Pixel(152, 52), {0x3A, 0x6E, 0xA5}, 6));
    EXPECT_TRUE(Near(Pixel(172, 52), kBlack));
}

TEST_F(WidgetPixelTest, AFadingFormHalvesWhatLiesBehindIt) {
    Build(R"(<Form id="below" sound=""><ColorBox width="320" height="240"/></Form>)");
    Frame();
    EXPECT_TRUE(Near(Pixel(160, 120), kWhite));
    Build(R"(<Form id="above" fade="true" sound=""/>)");
    Frame();
    EXPECT_TRUE(Near(Pixel(160, 120), {128, 128, 128}));
}

// The alias's system font is drawn by the device's text rasteriser into a
// picture whose top left is the text anchor.
TEST_F(WidgetPixelTest, ASystemFontLabelDrawsItsRenderedPicture) {
    CElement* form = Build(R"(<Form id="form" sound=""><Label id="label" sysfont="font_sys" fontsize="20"
        string="Hello" width="200" height="60" margin="20,20,0,0" htextalign="left" vtextalign="top"/></Form>)");
    auto* label = static_cast<CLabel*>(form->FindElement("label"));
    ASSERT_TRUE(label->IsSystemFont());
    EXPECT_EQ(label->GetSysFont(), "font/dejavu_sans");
    Frame();
    const knSysFontLabel* text = label->GetSystemText();
    ASSERT_NE(text->GetImage(), nullptr) << "the device rendered no text picture";
    EXPECT_GT(text->GetWidth(), 20);
    EXPECT_LE(text->GetWidth(), 200);
    int lit = 0;
    for (int y = 20; y < 20 + text->GetHeight(); ++y) {
        for (int x = 20; x < 20 + text->GetWidth(); ++x) lit += Pixel(x, y).r > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 20);
    // Nothing left of or above the anchor.
    for (int y = 0; y < 80; ++y) EXPECT_TRUE(Near(Pixel(18, y), kBlack));
}

TEST_F(WidgetPixelTest, AQuarterBarFillsTheLeftQuarterStretchedOrClipped) {
    // The bar image is four blocks of 32 units (red, gold, green, blue); a quarter of 200 is 50 units.
    const Rgb red{0xA5, 0x3A, 0x3A};
    const Rgb gold{0xC8, 0xA0, 0x50};
    const Rgb green{0x5C, 0xC8, 0x5C};
    const Rgb blue{0x3A, 0x6E, 0xA5};
    struct SProbe {
        int dx;
        Rgb colour;
    };
    struct SCase {
        const char* name;
        const char* attributes;
        std::vector<SProbe> probes;
    };
    const SCase cases[] = {
        // Shorter than its picture, the nine-sliced bar is stretched: all four blocks in 50 units.
        {"stretched", R"(value="50")", {{6, red}, {18, gold}, {31, green}, {44, blue}, {60, kBlack}}},
        // Clipped, the bar is the whole picture over 200 units cut at 50: its first block only.
        {"clipped", R"(value="50" barUseScissor="true")", {{6, red}, {18, red}, {28, red}, {60, kBlack}}},
        {"empty range", R"(min="30" max="30" value="30")", {{6, kBlack}, {100, kBlack}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build(std::string(R"(<Form id="form" sound=""><ProgressBar barimage="ui_cut_bar.png" max="200"
              width="200" height="24" margin="20,20,0,0" )") +
              c.attributes + "/></Form>");
        Frame();
        for (const SProbe& p : c.probes) {
            SCOPED_TRACE(p.dx);
            EXPECT_TRUE(Near(Pixel(20 + p.dx, 32), p.colour, 8));
        }
        m_manager->DeleteAllChildren(true);
    }

    // A vertical bar fills its lowest quarter, stretched or clipped alike.
    for (const char* scissor : {"false", "true"}) {
        SCOPED_TRACE(scissor);
        Build(std::string(
                  R"(<Form id="form" sound=""><ProgressBar barimage="image_rect.png" max="200" value="50"
              orientation="vertical" width="40" height="200" margin="20,20,0,0" barUseScissor=")") +
              scissor + "\"/></Form>");
        Frame();
        EXPECT_TRUE(Near(Pixel(40, 215), kWhite));
        EXPECT_TRUE(Near(Pixel(40, 175), kWhite));
        EXPECT_TRUE(Near(Pixel(40, 165), kBlack));
        EXPECT_TRUE(Near(Pixel(40, 30), kBlack));
        m_manager->DeleteAllChildren(true);
    }
}

TEST_F(WidgetPixelTest, AClippedBarGivesBackTheScissorOfWhatIsDrawnAfterIt) {
    // The bar clips itself and its fill; the box drawn after it lies outside both.
    Build(R"(<Form id="form" sound="">
        <ProgressBar barimage="ui_cut_bar.png" max="200" value="50" barUseScissor="true" clipped="true"
                     width="200" height="24" margin="20,20,0,0"/>
        <ColorBox width="40" height="40" margin="20,100,0,0" color="0,255,0,255"/></Form>)");
    Frame();
    EXPECT_TRUE(Near(Pixel(26, 32), {0xA5, 0x3A, 0x3A}, 8));
    EXPECT_TRUE(Near(Pixel(40, 120), kGreen));
}

TEST_F(WidgetPixelTest, AClippedViewerCutsItsRowsAtItsEdges) {
    // Rows 30 high (green 28, then a gap) and 150 wide in a viewer of 100 x 100 at (20, 20).
    Build(R"(<Form id="form" sound="">
        <ScrollViewer id="sv" scrollmode="vertical" width="100" height="100" margin="20,20,0,0">
          <Repeater id="rows" itemwidth="100" itemheight="30" width="100" itemcount="10">
            <ColorBox width="150" height="28" color="0,255,0,255"/>
          </Repeater>
        </ScrollViewer></Form>)");
    auto* viewer = static_cast<CScrollViewer*>(m_manager->FindElement("sv"));
    Frame();
    Frame();
    EXPECT_TRUE(Near(Pixel(50, 115), kGreen)) << "the fourth row inside";
    EXPECT_TRUE(Near(Pixel(50, 125), kBlack)) << "cut at the bottom edge";
    EXPECT_TRUE(Near(Pixel(115, 30), kGreen));
    EXPECT_TRUE(Near(Pixel(125, 30), kBlack)) << "cut at the right edge";
    viewer->ScrollBy({0.0f, 45.0f}, true);
    Frame();
    EXPECT_TRUE(Near(Pixel(50, 15), kBlack)) << "cut at the top edge";
    EXPECT_TRUE(Near(Pixel(50, 25), kGreen));
    EXPECT_TRUE(Near(Pixel(50, 34), kBlack)) << "the gap after the second row moved up";
}

TEST_F(WidgetPixelTest, AScrollBarShowsItsColourUntilItFades) {
    Build(R"(<Form id="form" sound="">
        <ScrollViewer id="sv" scrollmode="vertical" scrollbars="true" width="100" height="100" margin="200,20,0,0">
          <ColorBox width="50" height="300" color="0,255,0,255"/>
        </ScrollViewer></Form>)");
    auto* viewer = static_cast<CScrollViewer*>(m_manager->FindElement("sv"));
    Frame();
    Frame();
    // The bar is 10 wide at the right edge, a third of the track long.
    EXPECT_TRUE(Near(Pixel(295, 30), kWhite));
    EXPECT_TRUE(Near(Pixel(285, 30), kBlack));
    EXPECT_TRUE(Near(Pixel(295, 70), kBlack));
    EXPECT_TRUE(Near(Pixel(220, 30), kGreen));
    viewer->SetAutoHide(true);
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_EQ(GuiColorAlpha(viewer->GetVBar()->GetBarColor()), 0);
    EXPECT_TRUE(Near(Pixel(295, 30), kBlack));
}

// The demo layout's widget form on the design screen, with the game's fonts.
class WidgetFormTest : public WidgetPixelTest {
protected:
    WidgetFormTest() {
        m_width = 1334;
        m_height = 750;
        m_layouts = {"layout.xml"};
    }
    void SetUp() override {
        WidgetPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The packed bundle's own fonts, read beside the test's bundle.
        knFileUtils::GetInstance()->AllowFile(CPackedBundle::GetRoot() + "/font_resource.xml");
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource(
            CPackedBundle::GetRoot() + "/font_resource.xml", "en"));
    }
};

TEST_F(WidgetFormTest, TheDemoFormBuildsDrawsAndClicks) {
    auto* form = static_cast<CForm*>(m_manager->CreateLayout("form_widgets"));
    ASSERT_NE(form, nullptr);
    for (const char* id : {"btn_ok", "btn_round", "btn_locked", "img_tips", "img_frame", "img_tile",
                           "img_sector", "lbl_wrapped", "lbl_adaptive", "lbl_fonts", "txt_log", "cp_dial",
                           "img_cut", "edit_name", "anim_banner"}) {
        EXPECT_NE(form->FindElement(id), nullptr) << id;
    }
    EXPECT_EQ(form->GetSound(), "sfx_pop3.wav");
    for (int i = 0; i < 4 && !form->IsReady(); ++i) RunLoader();
    ASSERT_TRUE(form->IsShowing());
    Frame();
    Frame();

    // The panel's top left is at (67, 45).
    const Rgb okNormal = Pixel(203, 180);
    Touch(SGuiEventRecord::kTouchBegan, 203, 180);
    Frame();
    const Rgb okPressed = Pixel(203, 180);
    EXPECT_LT(okPressed.b, okNormal.b);
    Touch(SGuiEventRecord::kTouchEnded, 203, 180);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "btn_ok"), 1);

    // The round button takes a touch at its centre but not at its corner.
    m_manager->Update(0.2f);
    Tap(335, 137);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventPressed, "btn_round"), 0);
    Tap(371, 173);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "btn_round"), 1);

    // The locked button is grey and silent.
    const Rgb locked = Pixel(539, 180);
    EXPECT_NEAR(locked.r, locked.g, 2);
    EXPECT_NEAR(locked.g, locked.b, 2);
    Tap(539, 180);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "btn_locked"), 0);

    // The dial at 25: its bar in the lower right quarter of the ring only.
    const Rgb bar = Pixel(539 + 24, 541 + 24);
    const Rgb back = Pixel(539 - 24, 541 + 24);
    EXPECT_GT(bar.g, 150);
    EXPECT_LT(back.g, 60);

    // A tap on the edit box reaches the screen as a click.
    Tap(891, 541);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "edit_name"), 1);
}

TEST_F(WidgetFormTest, TheDemoListDragsAndFlingsAndItsValueWidgetsDraw) {
    spine::SkeletonCache::AllowRecreateForTests();
    auto* form = static_cast<CForm*>(m_manager->CreateLayout("form_widgets"));
    ASSERT_NE(form, nullptr);
    auto* viewer = static_cast<CScrollViewer*>(form->FindElement("sv_list"));
    auto* rows = static_cast<CRepeater*>(form->FindElement("rep_rows"));
    auto* pages = static_cast<CSlideList*>(form->FindElement("sl_pages"));
    auto* skeleton = static_cast<CSkeletonAnimation*>(form->FindElement("ske_flag"));
    auto* slider = static_cast<CSlider*>(form->FindElement("sld_volume"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(form->FindElement("pb_stretch"), nullptr);
    ASSERT_NE(form->FindElement("pb_scissor"), nullptr);
    EXPECT_EQ(viewer->GetContent(), rows);
    ASSERT_EQ(rows->GetItemCount(), 20);
    EXPECT_NE(rows->GetItem(19)->FindElement("row_bg"), nullptr) << "rows are built from the template";
    EXPECT_EQ(pages->GetItemCount(), 5);
    for (int i = 0; i < 8 && !form->IsReady(); ++i) RunLoader();
    ASSERT_TRUE(form->IsReady());
    EXPECT_NE(skeleton->GetDrawable(), nullptr);
    Frame();
    Frame();

    // The viewer spans (1035, 133) to (1235, 333); a row's face is slate, the panel behind it dark.
    const Rgb rowFace{0x3A, 0x4A, 0x60};
    EXPECT_TRUE(Near(Pixel(1043, 150), rowFace, 10));
    EXPECT_FALSE(Near(Pixel(1043, 345), rowFace, 10)) << "rows below the viewer are cut";

    // Drag the list up by 120 and let it go: it follows, then glides on, and stops inside its range.
    Touch(SGuiEventRecord::kTouchBegan, 1100, 300);
    Frame();
    for (int i = 1; i <= 6; ++i) {
        Touch(SGuiEventRecord::kTouchMoved, 1100, 300.0f - 20.0f * static_cast<float>(i));
        Frame();
    }
    EXPECT_NEAR(viewer->GetScrollOffset().y, -120.0f, 0.01f);
    Touch(SGuiEventRecord::kTouchEnded, 1100, 180);
    Frame();
    const float glide = viewer->GetScrollOffset().y;
    EXPECT_LT(glide, -120.0f);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_LT(viewer->GetScrollOffset().y, glide);
    EXPECT_GE(viewer->GetScrollOffset().y, -600.0f);
    viewer->ScrollToEnd(1, true);
    Frame();
    EXPECT_FLOAT_EQ(viewer->GetScrollOffset().y, -600.0f);
    EXPECT_TRUE(Near(Pixel(1043, 320), rowFace, 10)) << "the last row at the bottom";

    // Bars: the stretched one 60 % of (787, 245) to (987, 269), the clipped one 35 % of the one below.
    const Rgb fill{0x5C, 0xC8, 0x5C};
    EXPECT_TRUE(Near(Pixel(787 + 60, 257), fill, 10));
    EXPECT_FALSE(Near(Pixel(787 + 160, 257), fill, 40));
    EXPECT_TRUE(Near(Pixel(787 + 35, 297), fill, 10));
    EXPECT_FALSE(Near(Pixel(787 + 120, 297), fill, 40));

    // The slider's thumb at 50 sits at 108 of 216 units; a tap at the far end sets 100.
    EXPECT_TRUE(Near(Pixel(675 + 108 + 12, 145 + 20), {0xE0, 0xE0, 0xE0}, 10));
    Tap(675 + 236, 165);
    EXPECT_FLOAT_EQ(slider->GetValue(), 100.0f);

    // The centre page of the carousel lies along the bottom edge and takes a tap.
    EXPECT_TRUE(Near(Pixel(667, 726), {0x2A, 0x3A, 0x50}, 10));
    Tap(667, 726);
    EXPECT_EQ(m_events.Count(SGuiEventRecord::kEventClick, "sl_pages"), 1);
    m_manager->DeleteAllChildren(true);
    spine::SkeletonCache::destroy();
}

}  // namespace
