// Images drawn by the OpenGL ES 2 device on the headless EGL context,
// compared pixel by pixel: stretch layouts, the texture containers the
// device samples or that are decoded for it, and the game's own sheets and
// atlases, loaded synchronously and on the worker thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "base/knLog.h"
#include "engine/image/ImageTestSupport.h"
#include "file/knFileUtilsLinux.h"
#include "font/knTextRasteriser.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knTexture.h"
#include "image/CImageResource.h"
#include "image/knAtlasLibrary.h"
#include "image/knImage.h"
#include "image/knSysFontLabel.h"
#include "image/knTextureRes.h"
#include "resource/ResourceSystemMT.h"
#include "support/SkipOrFail.h"
#include "texture/knTextureData.h"

namespace {

// Passed as the size of the headless surface and as each size given to Init, so one drawing unit
// is one pixel. Probes can therefore use the drawing coordinates directly and must stay within 0
// to 127.
constexpr int kSize = 128;

struct Rgba {
    int r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest: 0xFF004080 becomes {128, 64, 0, 255}. The
// channels are ints so that Near can subtract them without wrapping below zero.
Rgba Unpack(uint32_t c) {
    return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), int(c >> 24 & 0xFF)};
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    // The channels are compared one by one, so a difference of 2 in each of the four still passes,
    // while a difference of 3 in a single one fails.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // With channels of 0 to 255 the message takes at most 48 characters, and snprintf cuts rather
    // than overruns if a caller passes larger numbers.
    char text[96];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d) is not (%d, %d, %d, %d)", actual.r, actual.g,
                  actual.b, actual.a, expected.r, expected.g, expected.b, expected.a);
    return ::testing::AssertionFailure() << text;
}

// What a pixel reads after BeginFrame(true) when no draw reached it. Alpha 0 tells it apart from
// an opaque black draw.
constexpr Rgba kClear = {0, 0, 0, 0};

// Each test starts inside an open frame on a fresh context and device, draws, calls EndFrame and
// then reads pixels. Members are destroyed in reverse order, so textures and device would go
// before the context even without TearDown.
class knImageDrawTest : public ::testing::Test {
protected:
    // Captured while the fixture is constructed, before SetUp changes the level, so that TearDown
    // can put the earlier one back.
    const kn::LogLevel m_logLevel = kn::GetLogLevel();
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    // Holds a reference to textures that tests pass on as raw pointers, which keeps those pointers
    // valid until TearDown empties the list.
    std::vector<knRefPtr<knTexture>> m_textures;

    void SetUp() override {
        // If no context can be made, m_device stays null. GoogleTest still runs TearDown after a
        // skipped or failed SetUp, which is why TearDown tests the pointer.
        if (!m_context.CreateHeadless(kSize, kSize)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        kn::SetLogLevel(kn::LogLevel::Error);
        // The shader sources; the sheets' tests move to the packed bundle.
        knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content");
        m_device = std::make_unique<knGL2Graphics>();
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        knGraphics::SetInstance(m_device.get());
        m_device->Init(kSize, kSize, 0, kSize, kSize);
        // The list is rebuilt after each change of the graphics instance: here once the device is
        // initialised, and in TearDown once the instance is null, so that no later test inherits
        // this device's formats.
        knTextureData::RebuildExtensionList();
        // Leaves a frame open, so a test can draw at once. A test that wants a second, cleared
        // picture calls BeginFrame(true) again after its EndFrame.
        m_device->BeginFrame(true);
    }

    void TearDown() override {
        if (m_device) {
            // Runs while the device is still installed, so that resource work left over from a
            // test is handled before textures and shaders are taken away.
            imagetest::RunResourceStep();
            // Deleting GL objects needs a live context, so the textures are dropped before the
            // device shuts down and the context is destroyed last.
            m_textures.clear();
            m_device->DestroyShaders();
            m_device->Shutdown();
            knGraphics::SetInstance(nullptr);
            m_device.reset();
        }
        knTextureData::RebuildExtensionList();
        knSetGlobalUniformCallback(nullptr);
        knFileUtilsLinux::SetBundleRoot("");
        kn::SetLogLevel(m_logLevel);
        m_context.Destroy();
    }

    // Takes the coordinates used for drawing, with y growing downwards. Call it after EndFrame,
    // because draws wait in a batch until they are flushed.
    Rgba Pixel(int x, int y) const { return Unpack(m_context.ReadPixel(x, y)); }

    // Switches to the bundle the build packs (shaders are compiled already).
    ::testing::AssertionResult UsePackedBundle() {
        const std::string root = testsupport::BinaryDir();
        // Tests one known file by its full path, so a missing build step is reported as such and
        // not as a failed load later. The bundle root changes only when the file is there.
        if (!knFileUtils::GetInstance()->IsFileExist(root + "/res/image_resource.xml")) {
            return ::testing::AssertionFailure()
                   << "the packed bundle " << root << "/res is missing: build the mf_content target";
        }
        knFileUtilsLinux::SetBundleRoot(root);
        return ::testing::AssertionSuccess();
    }

    // Nine 16 x 16 blocks of distinct colours, rows from the top.
    knTexture* NineColours() {
        const uint32_t colours[9] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu, 0xFFFFFFFFu,
                                     0xFFFF00FFu, 0xFFFFFF00u, 0xFF808080u, 0xFF004080u};
        std::vector<uint32_t> pixels(48 * 48);
        for (int y = 0; y < 48; ++y) {
            // Integer division picks the block: x = 40, y = 20 gives 1 * 3 + 2 = 5, the magenta
            // entry, the right block of the middle row.
            for (int x = 0; x < 48; ++x) pixels[size_t(y * 48 + x)] = colours[(y / 16) * 3 + x / 16];
        }
        knRefPtr<knTexture> texture =
            m_device->CreateTextureFromPixels(pixels.data(), uint32_t(pixels.size() * 4), 1, 48, 48);
        // The list shares ownership, so the raw pointer returned below outlives the local
        // reference. A failed creation comes back as null, which callers have to check.
        m_textures.push_back(texture);
        return texture.Get();
    }
};

// The nine colours as drawn.
constexpr Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
               kYellow = {255, 255, 0, 255}, kWhite = {255, 255, 255, 255}, kMagenta = {255, 0, 255, 255},
               kCyan = {0, 255, 255, 255}, kGrey = {128, 128, 128, 255}, kBrown = {128, 64, 0, 255};

TEST_F(knImageDrawTest, NineSliceDrawMatchesItsPixels) {
    knTexture* texture = NineColours();
    ASSERT_NE(texture, nullptr);
    knImage image(texture, 1.0f, 0, 0, 48, 48, 0, 0);
    image.SetExtMode(kExtNineSlice, 0, 0, 0, 0);
    // Columns 8..24..104..120, rows 8..24..88..104: corners at natural size.
    image.RenderExtendByUI(8, 8, 112, 96, kExtNineSlice);
    m_device->EndFrame();
    struct Probe {
        int x, y;
        Rgba colour;
    };
    // The probes at (9, 9) and (118, 102) lie just inside opposite corners of the drawn rectangle,
    // and the three clear ones lie just outside it, so both its extent and its cells are checked.
    const Probe probes[] = {
        {16, 16, kRed},      {64, 16, kGreen}, {112, 16, kBlue},  {16, 56, kYellow}, {64, 56, kWhite},
        {112, 56, kMagenta}, {16, 96, kCyan},  {64, 96, kGrey},   {112, 96, kBrown}, {9, 9, kRed},
        {118, 102, kBrown},  {4, 4, kClear},   {124, 56, kClear}, {64, 108, kClear},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(Pixel(p.x, p.y), p.colour)) << p.x << ", " << p.y;

    // The frame mode through a UI matrix: shifted, centre left empty.
    m_device->BeginFrame(true);
    knMtx32 matrix;
    matrix.tx = 4;
    matrix.ty = 2;
    // This form takes two corners where RenderExtendByUI took a position and a size: (8, 8) to
    // (120, 104) is the same 112 x 96 rectangle. The matrix then moves it by (4, 2), so the probe
    // at (16, 16) becomes (20, 18).
    image.RenderByUI(8, 8, 120, 104, matrix, kExtFrame);
    m_device->EndFrame();
    EXPECT_TRUE(Near(Pixel(20, 18), kRed));
    EXPECT_TRUE(Near(Pixel(68, 18), kGreen));
    EXPECT_TRUE(Near(Pixel(116, 98), kBrown));
    EXPECT_TRUE(Near(Pixel(68, 58), kClear)) << "no centre cell";
}

TEST_F(knImageDrawTest, TiledAndSectorDraws) {
    knTexture* texture = NineColours();
    knImage corner(texture, 1.0f, 0, 0, 16, 16, 0, 0);  // the red block
    // Tiles of 16 units over a width of 40 give two whole tiles and one cut to 8 units, from x =
    // 32 to 40. The probe at 36 falls in the cut tile and the one at 44 beyond it.
    corner.RenderExtendByUI(0, 0, 40, 16, kExtTile);
    m_device->EndFrame();
    EXPECT_TRUE(Near(Pixel(4, 8), kRed));
    EXPECT_TRUE(Near(Pixel(36, 8), kRed)) << "the third, cut tile";
    EXPECT_TRUE(Near(Pixel(44, 8), kClear));

    // A wipe of a quarter turn: the top-left quarter only.
    m_device->BeginFrame(true);
    knImage whole(texture, 1.0f, 0, 0, 48, 48, 0, 0);
    knMtx32 matrix;
    matrix.tx = 64;
    matrix.ty = 64;
    // The matrix translation is the centre of the image, not its corner: 48 units about (64, 64)
    // cover 40 to 88. The sweep runs from the top centre towards the left, so a quarter turn fills
    // 40 to 64 on both axes.
    whole.RenderSectorByUI(matrix, 3.14159265f / 2);
    m_device->EndFrame();
    EXPECT_TRUE(Near(Pixel(46, 46), kRed));
    EXPECT_TRUE(Near(Pixel(60, 60), kWhite)) << "the centre block, top-left part";
    EXPECT_TRUE(Near(Pixel(80, 46), kClear)) << "the top-right quarter is not swept";
    EXPECT_TRUE(Near(Pixel(46, 80), kClear));
}

TEST_F(knImageDrawTest, CompressedAndDecodedContainersDraw) {
    imagetest::TempBundle bundle;
    // ASTC 4x4 void-extent blocks of opaque red: sampled by the device.
    std::vector<uint8_t> astc(16, 0);
    imagetest::PutU32(astc, 0, 0x5CA1AB13);
    // The header gives a block size of 4 x 4 x 1 and then the image size, 8 x 8 x 1, as three
    // 24-bit numbers.
    astc[4] = 4;
    astc[5] = 4;
    astc[6] = 1;
    imagetest::PutU24(astc, 7, 8);
    imagetest::PutU24(astc, 10, 8);
    imagetest::PutU24(astc, 13, 1);
    const uint8_t solidRed[16] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0,    0,    0,    0,    0xFF, 0xFF};
    // An 8 x 8 image in 4 x 4 blocks needs exactly four blocks. The same count holds for the ETC1
    // data below, at 8 bytes a block instead of 16.
    for (int i = 0; i < 4; ++i) astc.insert(astc.end(), solidRed, solidRed + 16);
    bundle.Write("solid.astc", astc);
    // PKM (ETC1): decoded to RGB on the CPU.
    std::vector<uint8_t> pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 8, 0, 8};
    const uint8_t etc1[8] = {0x88, 0x44, 0x22, 0x00, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) pkm.insert(pkm.end(), etc1, etc1 + 8);
    bundle.Write("solid.pkm", pkm);

    struct Row {
        const char* file;
        bool needsAstc;
        Rgba colour;
    };
    // The second colour is the block's base 0x88, 0x44, 0x22, that is 136, 68, 34, with 2 added to
    // each channel.
    const Row rows[] = {{"solid.astc", true, kRed}, {"solid.pkm", false, {138, 70, 36, 255}}};
    int x = 0;
    for (const Row& row : rows) {
        knRefPtr<knTexture> texture = m_device->LoadTexture(row.file, true);
        // Without ASTC support the load has to return null. Such a file takes no place on the
        // screen, since x is advanced only after a draw.
        if (row.needsAstc && m_device->GetCaps().astcLdr == 0) {
            EXPECT_EQ(texture, nullptr) << "refused without the capability";
            continue;
        }
        ASSERT_NE(texture, nullptr) << row.file;
        m_textures.push_back(texture);
        knImage image(texture.Get(), 1.0f, 0, 0, 8, 8, 0, 0);
        image.RenderByUI(float(x), 0, 32, 32);
        m_device->EndFrame();
        EXPECT_TRUE(Near(Pixel(x + 16, 16), row.colour)) << row.file;
        // A step of 40 leaves a gap of 8 units between squares of 32, so neighbouring draws cannot
        // touch each other's probe.
        x += 40;
    }
}

TEST_F(knImageDrawTest, DemoSheetsLoadAndDraw) {
    ASSERT_TRUE(UsePackedBundle());
    CImageResource images;
    ASSERT_TRUE(images.Load(""));
    // An image made by CreateImage is handed back through ReleaseImage on the same CImageResource
    // at the end of the test, after EndFrame has drawn it.
    knImage* panel = images.CreateImage("ui_pnl_tips_1.png", kExtNineSlice);
    ASSERT_NE(panel, nullptr);
    // 48 pixels of the sheet, 96 units: caps of 32 units, a border of 8.
    panel->RenderExtendByUI(8, 8, 112, 112, kExtNineSlice);
    m_device->EndFrame();
    const Rgba gold = {0xC8, 0xA0, 0x50, 255};
    const Rgba fill = {0x20, 0x30, 0x4A, 255};
    // The panel covers 8 to 120 on both axes, so its border of 8 units fills 8 to 16 and 112 to
    // 120. The probe at (20, 20) is inside the corner cap but past the border, and so shows the
    // fill.
    EXPECT_TRUE(Near(Pixel(10, 60), gold));
    EXPECT_TRUE(Near(Pixel(60, 117), gold));
    EXPECT_TRUE(Near(Pixel(60, 60), fill));
    EXPECT_TRUE(Near(Pixel(20, 20), fill));
    EXPECT_TRUE(Near(Pixel(124, 60), kClear));
    images.ReleaseImage(panel);
}

TEST_F(knImageDrawTest, DemoSheetsLoadOnTheWorkerThreadAndDraw) {
    ASSERT_TRUE(UsePackedBundle());
    CImageResource images;
    ASSERT_TRUE(images.Load(""));
    int owner = 0;
    knImage* star = nullptr;
    // The callback writes to star by reference, so star has to stay alive until the resource step
    // has run. Of its arguments the callback uses only the result.
    const int id = images.CreateImageMT(
        "ui_ico_star.png", &owner,
        [&star](void*, const int&, const std::string&, void* result, const bool&) {
            star = static_cast<knImage*>(result);
        },
        kExtNatural);
    EXPECT_GT(id, 0);
    // Still null here: the callback must not run inside CreateImageMT but is delivered by the
    // resource step that follows.
    EXPECT_EQ(star, nullptr);
    imagetest::RunResourceStep();
    ASSERT_NE(star, nullptr);
    // 24 pixels, hot spot at the centre: drawn 48 units about (64, 64).
    star->RenderByUI(64, 64, star->GetSrcW(), star->GetSrcH());
    m_device->EndFrame();
    EXPECT_TRUE(Near(Pixel(64, 64), {0xF0, 0xC0, 0x20, 255}));
    // The quad spans 40 to 88, so (42, 86) lies within it and reads clear only because the sheet
    // is transparent there. (20, 20) is outside the quad altogether.
    EXPECT_TRUE(Near(Pixel(42, 86), kClear)) << "outside the star";
    EXPECT_TRUE(Near(Pixel(20, 20), kClear));
    images.ReleaseImage(star);
}

TEST_F(knImageDrawTest, BattleAtlasesLoadAndDraw) {
    ASSERT_TRUE(UsePackedBundle());
    knAtlasLibrary library;
    for (const char* file : {"terrain_hd.xml", "buildings_hd.xml", "buildings_hd2.xml", "battleres_hd.xml",
                             "battlegen_hd.xml", "flags_hd.xml", "emap_hd.xml", "general_s_hd.xml"}) {
        // EXPECT rather than ASSERT, so one run reports each atlas that fails to load and not just
        // the first.
        EXPECT_TRUE(library.Load(file, false, 2.0f)) << file;
    }
    // Fewer textures than atlases means that atlases naming the same sheet have to share one
    // texture instead of loading it again.
    EXPECT_EQ(library.GetTextureCount(), 5) << "eight atlases on five textures";
    for (const char* name :
         {"terrain_plain.png", "building_city.png", "building_capital.png", "bt15_army_hp.png",
          "general_1.png", "[mini]general_1.png", "flag_s_0.png", "[mini]flag_s_0.png", "edot1.png",
          "general_s_1.png", "ui_ico_vesk_14.png", "ui_ai_goto.png"}) {
        EXPECT_NE(library.FindImage(name), nullptr) << name;
    }
    const knAtlasImage* water = library.FindImage("terrain_water.png");
    ASSERT_NE(water, nullptr);
    knImage tile(*water, kExtNatural);
    // 64 x 56 pixels about its centre.
    tile.Render(64, 64, tile.GetSrcW(), tile.GetSrcH());
    m_device->EndFrame();
    EXPECT_TRUE(Near(Pixel(64, 64), {0x3A, 0x78, 0xC0, 255}));
    // The tile spans x 32 to 96 and y 36 to 92, so this probe is 2 pixels in from the corner of
    // the quad, where the hexagon leaves it transparent.
    EXPECT_TRUE(Near(Pixel(34, 38), kClear)) << "outside the hexagon's corner";
    // Comes after EndFrame, when the batch that samples the library's textures has been drawn.
    // Neither water nor tile is used beyond this point.
    library.Clear();

    // The flags atlas once more, through the worker thread.
    knTextureRes flags;
    flags.LoadResMT("flags_hd.xml", 2.0f, false);
    // LoadResMT only queues the work. The atlas is looked up after this step has completed it.
    imagetest::RunResourceStep();
    const knAtlasImage* flag = flags.FindImage("flag_s_0.png");
    ASSERT_NE(flag, nullptr);
    knImage sprite(*flag, kExtNatural);
    m_device->BeginFrame(true);
    // 32 x 24 pixels, hot spot at the bottom left.
    sprite.Render(10, 100, sprite.GetSrcW(), sprite.GetSrcH());
    m_device->EndFrame();
    // With the hot spot at the bottom left the flag covers x 10 to 42 and y 76 to 100, so the
    // probes are 4 and 12 pixels below its top edge.
    EXPECT_TRUE(Near(Pixel(20, 80), {0xC0, 0x30, 0x30, 255})) << "the red field";
    EXPECT_TRUE(Near(Pixel(20, 88), {0xF0, 0xF0, 0xF0, 255})) << "the white stripe";
}

// Two blurred images of one program in one flush: each run samples its
// neighbours one texel of its own texture apart.
TEST_F(knImageDrawTest, EachBatchedImageDrawsWithItsOwnTexelSize) {
    // Black and white halves: 2 and 8 texels wide.
    auto halves = [this](int size) {
        std::vector<uint32_t> pixels(size_t(size * size));
        // Columns left of the middle are black and the rest white, in every row: column 0 of 2,
        // columns 0 to 3 of 8.
        for (int i = 0; i < size * size; ++i)
            pixels[size_t(i)] = i % size < size / 2 ? 0xFF000000u : 0xFFFFFFFFu;
        knRefPtr<knTexture> texture =
            m_device->CreateTextureFromPixels(pixels.data(), uint32_t(pixels.size() * 4), 1, size, size);
        m_textures.push_back(texture);
        return texture.Get();
    };
    knTexture* narrow = halves(2);
    knTexture* wide = halves(8);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    const int blur = m_device->GetDefaultProgramId(knGraphics::kSpriteBlur);
    knImage first(narrow, 1.0f, 0, 0, 2, 2, 0, 0);
    knImage second(wide, 1.0f, 0, 0, 8, 8, 0, 0);
    // Nearest sampling, set after the images so their source stays whole.
    narrow->SetFilter(1);
    wide->SetFilter(1);
    for (knImage* image : {&first, &second}) {
        image->SetShader(blur);
        image->SetTexelSizeUniform(true);
    }
    // Each of the two texels is 16 units wide, so x = 8 is the middle of the left one. With the
    // other texture's step of 1/8 the samples would stay inside that black texel and give 0
    // instead of 255 * 2 / 3 = 170.
    first.RenderByUI(0, 0, 32, 32);
    // Each texel is 4 units wide, so x = 74 falls in texel 2, with black texels 1 and 3 beside it.
    // The narrow texture's step of 1/2 would reach white texels instead.
    second.RenderByUI(64, 0, 32, 32);
    // Two quads of six vertices. Had the first image been flushed on its own, the test would no
    // longer show that the texel size changes within one flush.
    EXPECT_EQ(m_device->GetVertexCount(), 12) << "both images wait in one batch";
    m_device->EndFrame();
    // The narrow texture's left texel: the texels one to the left (wrapped)
    // and one to the right are white, 2 of 3 columns.
    EXPECT_TRUE(Near(Pixel(8, 16), {170, 170, 170, 255}));
    // The wide texture's third texel: its neighbours are black too.
    EXPECT_TRUE(Near(Pixel(74, 16), {0, 0, 0, 255}));
}

// A file that cannot be opened gives an empty vector, not an error, so a missing font shows up
// later in the test.
std::vector<uint8_t> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A label in a system font draws its text, one texel per unit, tinted.
TEST_F(knImageDrawTest, SysFontLabelDrawsItsText) {
    imagetest::TempBundle bundle;
    bundle.Write("font/dejavu_sans.ttf", ReadBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    knFileUtilsLinux::SetBundleRoot(bundle.GetRoot());
    // The reference comes from the rasteriser itself with the same text and size. The test thus
    // checks the label's upload, placement, tint and blending, not the shapes of the letters.
    knTextRasteriser::SBitmap expected;
    ASSERT_TRUE(knTextRasteriser::Rasterise("Hi!", "dejavu_sans", 20, 0, 0, 20, expected));

    knSysFontLabel label;
    label.SetFont("font/dejavu_sans.ttf", 20, 0, 0, 0);
    label.SetText("Hi!");
    ASSERT_NE(label.GetImage(), nullptr);
    EXPECT_EQ(label.GetWidth(), expected.textureWidth);
    EXPECT_EQ(label.GetHeight(), expected.textureHeight);
    label.SetColor(0xFF00FFFFu);  // yellow
    label.Render(8, 8);
    m_device->EndFrame();

    // White coverage c, premultiplied, tinted yellow and blended over the
    // clear screen: red and green c * c / 255, blue 0.
    int lit = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Render(8, 8) puts the bitmap's top-left texel at (8, 8). Pixels outside the bitmap
            // get coverage 0 and must be clear, so the loop also catches stray drawing anywhere on
            // the surface.
            const int tx = x - 8;
            const int ty = y - 8;
            const bool inside =
                tx >= 0 && ty >= 0 && tx < expected.textureWidth && ty < expected.textureHeight;
            const int c =
                inside ? expected.pixels[(size_t(ty) * size_t(expected.textureWidth) + size_t(tx)) * 4 + 3]
                       : 0;
            const Rgba drawn = Pixel(x, y);
            const int value = c * c / 255;
            // Coverage 128 gives 128 * 128 / 255 = 64 in red, green and alpha. ASSERT stops at the
            // first mismatch, which avoids thousands of reports when the label is off by one
            // pixel.
            ASSERT_TRUE(Near(drawn, {value, value, 0, value})) << x << ", " << y;
            if (value > 128) ++lit;
        }
    }
    // Guards against an empty bitmap, which would match a clear screen everywhere. A pixel counts
    // from coverage 182 upwards, since 182 * 182 / 255 is 129.
    EXPECT_GT(lit, 40) << "the text has ink";
}

}  // namespace
