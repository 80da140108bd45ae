/*
 * Draws small scenes through knGL2Graphics into a headless 64 x 64 framebuffer and compares the
 * pixels read back with values worked out by hand or by a small model of GL blending. The fixture
 * makes the context, then the device, and takes them down in the opposite order. Sprites are
 * queued and reach the framebuffer with EndFrame, or with the Begin of a render target, while the
 * tests that use RenderRect read its pixels straight away. Render targets are checked by copying
 * them to the screen with blend mode 13, which replaces colour and alpha without mixing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/gles2/knEglContext.h"
#include "graphics/gles2/knGL2Graphics.h"
#include "graphics/gles2/knGL2Shader.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knRenderTexture.h"
#include "graphics/knTexture.h"
#include "support/SkipOrFail.h"

namespace {

// Physical and logical screen size are both this value, so without a viewport or scale one logical
// unit is one pixel.
constexpr int kSize = 64;

struct Rgba {
    int r, g, b, a;
};

// Red is in the lowest byte and alpha in the highest: 0x800000FF gives (255, 0, 0, 128). Pack is
// the inverse for channels in 0..255.
Rgba Unpack(uint32_t c) {
    return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), int(c >> 24 & 0xFF)};
}

uint32_t Pack(const Rgba& c) { return knPackColour(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)); }

std::string Show(const Rgba& c) {
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

// Pixels are compared with one or two steps of rounding allowed.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // Both colours go into the message, so a failed comparison shows how far off the pixel was.
    return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

// Corners q0 top left, q1 top right, q2 bottom right, q3 bottom left.
void MakeQuad(knVertex q[4], float x, float y, float w, float h, uint32_t colour = kColourWhite) {
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // The texture coordinates run from 0 to 1 over the quad, so the whole texture is shown
        // once, its first row at the top.
        q[i] = knVertex{xs[i], ys[i], 0.0f, colour, us[i], vs[i]};
    }
}

// Gives each test a context and device of its own, and helpers that queue sprites and read pixels.
// The context must outlive the device, and the device must outlive the textures, because releasing
// GL objects needs a current context.
class knGL2GraphicsTest : public ::testing::Test {
protected:
    knEglContext m_context;
    std::unique_ptr<knGL2Graphics> m_device;
    std::vector<knRefPtr<knTexture>> m_textures;

    // The bundle root is shared by the whole process, so it is set once before the first test and
    // cleared after the last one.
    static void SetUpTestSuite() { knFileUtilsLinux::SetBundleRoot(testsupport::SourceDir() + "/content"); }
    static void TearDownTestSuite() { knFileUtilsLinux::SetBundleRoot(""); }

    void SetUp() override {
        if (!m_context.CreateHeadless(kSize, kSize)) {
            MF_SKIP_OR_FAIL("no headless EGL context: " << m_context.GetError());
        }
        m_device = std::make_unique<knGL2Graphics>();
        // The framebuffer of the context has to be known to the device before Init and the first
        // frame, since the screen is drawn there and not into a window.
        m_device->SetScreenFramebuffer(m_context.GetFramebuffer());
        knGraphics::SetInstance(m_device.get());
        m_device->Init(kSize, kSize, 0, kSize, kSize);
    }

    void TearDown() override {
        // The device is null when SetUp stopped for want of a context, and TearDown still runs
        // then.
        if (m_device) {
            // The references are dropped while the device and its context still exist; the device
            // is shut down next and the context goes last.
            m_textures.clear();
            m_device->DestroyShaders();
            m_device->Shutdown();
            knGraphics::SetInstance(nullptr);
            m_device.reset();
        }
        knSetGlobalUniformCallback(nullptr);
        m_context.Destroy();
    }

    // A texture of width x height pixels given row by row from the top.
    knTexture* MakeTexture(int width, int height, const std::vector<uint32_t>& pixels) {
        knRefPtr<knTexture> texture = m_device->CreateTextureFromPixels(
            pixels.data(), static_cast<uint32_t>(pixels.size() * 4), 1, width, height);
        if (texture) {
            texture->SetFilter(1);  // nearest: texel colours stay exact
            m_textures.push_back(texture);
        }
        return texture.Get();
    }

    // With white texels the sprite shows its vertex colour unchanged. Each call makes a new
    // texture, which matters where a change of texture has to split the drawing.
    knTexture* White() { return MakeTexture(2, 2, std::vector<uint32_t>(4, kColourWhite)); }

    void BeginSprites(int program = knGraphics::kSpriteNormal) {
        m_device->UseShader(m_device->GetDefaultProgramId(static_cast<knGraphics::DefaultProgram>(program)));
    }

    // Queues the quad with its texture; a pixel read before EndFrame does not show it yet.
    void Sprite(knTexture* texture, float x, float y, float w, float h, uint32_t colour = kColourWhite) {
        m_device->SetTexture(texture);
        knVertex q[4];
        MakeQuad(q, x, y, w, h, colour);
        m_device->AddQuad(q);
    }

    // A render target's rows run from the bottom: its texture is drawn with v flipped.
    void TargetSprite(knRenderTexture* target, float x, float y, float w, float h) {
        m_device->SetTexture(target->GetTexture());
        knVertex q[4];
        MakeQuad(q, x, y, w, h);
        // Only v is turned round, 0 becoming 1 and 1 becoming 0. The positions stay as they are,
        // so the target appears upright on the screen.
        for (knVertex& v : q) {
            v.v = 1.0f - v.v;
        }
        m_device->AddQuad(q);
    }

    // y counts from the top of the screen, like the sprite coordinates.
    Rgba Pixel(int x, int y) const { return Unpack(m_context.ReadPixel(x, y)); }
};

}  // namespace

TEST_F(knGL2GraphicsTest, EveryAuthoredProgramCompilesAndLinks) {
    for (int i = 0; i < knGraphics::kDefaultProgramCount; ++i) {
        const int id = m_device->GetDefaultProgramId(static_cast<knGraphics::DefaultProgram>(i));
        EXPECT_NE(id, 0) << knGraphics::kDefaultPrograms[i].name;
        EXPECT_NE(m_device->GetProgram(id), nullptr) << knGraphics::kDefaultPrograms[i].name;
    }
    // A program that cannot be loaded gives id 0, which is why 0 is a failure in the loop above.
    EXPECT_EQ(m_device->LoadShader("no_such_program", 3, 0), 0);

    // The first sampler is found both as a plain uniform and as an array element.
    auto* normal = static_cast<knGL2Shader*>(
        m_device->GetProgram(m_device->GetDefaultProgramId(knGraphics::kSpriteNormal)));
    auto* mask = static_cast<knGL2Shader*>(
        m_device->GetProgram(m_device->GetDefaultProgramId(knGraphics::kSpriteMask)));
    EXPECT_GE(normal->GetSamplerLocation(0), 0);
    // GL answers a negative location for a uniform the program does not have. The normal sprite
    // program has one sampler, the mask program two.
    EXPECT_LT(normal->GetSamplerLocation(1), 0);
    EXPECT_GE(mask->GetSamplerLocation(0), 0);
    EXPECT_GE(mask->GetSamplerLocation(1), 0);
}

TEST_F(knGL2GraphicsTest, KnownSceneMatchesItsPixels) {
    // A 2 x 2 texture drawn 32 x 32 in the middle, a red quad at the top
    // left through the vertex colour, and half a fade over everything.
    const uint32_t red = knPackColour(255, 0, 0, 255);
    const uint32_t green = knPackColour(0, 255, 0, 255);
    const uint32_t blue = knPackColour(0, 0, 255, 255);
    const uint32_t yellow = knPackColour(255, 255, 0, 255);
    knTexture* pattern = MakeTexture(2, 2, {red, green, blue, yellow});
    knTexture* white = White();
    ASSERT_TRUE(pattern && white);

    m_device->BeginFrame(true);
    BeginSprites();
    Sprite(pattern, 16, 16, 32, 32);
    Sprite(white, 0, 0, 8, 8, red);
    m_device->EndFrame();

    // Each texel covers 16 x 16 pixels, from 16 to 32 and from 32 to 48. The points 24 and 40 are
    // the middles of those blocks, far from the edges where rounding could pick the neighbour.
    EXPECT_TRUE(Near(Pixel(24, 24), Unpack(red)));
    EXPECT_TRUE(Near(Pixel(40, 24), Unpack(green)));
    EXPECT_TRUE(Near(Pixel(24, 40), Unpack(blue)));
    EXPECT_TRUE(Near(Pixel(40, 40), Unpack(yellow)));
    EXPECT_TRUE(Near(Pixel(4, 4), Unpack(red)));
    EXPECT_TRUE(Near(Pixel(60, 4), {0, 0, 0, 0}));  // the cleared screen
    // The two sprites use different textures and so cannot share a draw call. The count is read
    // before the fade adds drawing of its own.
    EXPECT_EQ(m_device->GetDrawCalls(), 2);

    m_device->RenderScreenFade(0.5f);
    m_device->EndFrame();
    // Black at alpha 0.5 halves the green, 255 to 128. Over the opaque pixel the alpha becomes
    // 0.25 + 0.5 = 0.75, or 191; over the cleared one it is 0.25, or 63.
    EXPECT_TRUE(Near(Pixel(40, 24), {0, 128, 0, 191}));  // alpha: a * a + 1 * (1 - a)
    EXPECT_TRUE(Near(Pixel(60, 4), {0, 0, 0, 63}));
}

TEST_F(knGL2GraphicsTest, ProgramsChangeTheColour) {
    knTexture* white = White();
    m_device->BeginFrame(true);
    BeginSprites(knGraphics::kSpriteGray);
    Sprite(white, 0, 0, 32, 32, knPackColour(255, 0, 0, 255));
    m_device->EndFrame();
    // 0.299 of full red on every channel.
    EXPECT_TRUE(Near(Pixel(8, 8), {76, 76, 76, 255}));
}

namespace {

enum Factor { kZero, kOne, kSrcColour, kInvSrcColour, kSrcAlpha, kInvSrcAlpha, kDstColour, kInvDstColour };

// One row of the blend table. On the screen a single pair of factors serves colour and alpha
// alike; inside a render target the alpha has a pair of its own.
struct BlendCase {
    int mode;
    Factor src, dst;                          // the screen
    Factor srcColour, dstColour, srcA, dstA;  // render targets
};

// The factors each mode must give; any other mode is "ONE, ZERO" on the
// screen and normal blending inside targets.
constexpr BlendCase kBlendCases[] = {
    {1, kSrcAlpha, kOne, kSrcAlpha, kOne, kOne, kInvSrcAlpha},
    {2, kSrcAlpha, kInvSrcAlpha, kSrcAlpha, kInvSrcAlpha, kOne, kInvSrcAlpha},
    {3, kDstColour, kZero, kDstColour, kZero, kOne, kInvSrcAlpha},
    {4, kDstColour, kOne, kDstColour, kOne, kOne, kInvSrcAlpha},
    {5, kOne, kZero, kSrcAlpha, kInvSrcAlpha, kOne, kInvSrcAlpha},
    {6, kOne, kInvSrcColour, kOne, kInvSrcColour, kOne, kInvSrcAlpha},
    {7, kOne, kInvSrcAlpha, kOne, kInvSrcAlpha, kOne, kInvSrcAlpha},
    {8, kOne, kOne, kOne, kOne, kOne, kInvSrcAlpha},
    {9, kDstColour, kInvSrcAlpha, kDstColour, kInvSrcAlpha, kOne, kInvSrcAlpha},
    {10, kOne, kInvSrcColour, kOne, kInvSrcColour, kOne, kInvSrcAlpha},
    {11, kInvDstColour, kInvSrcColour, kInvDstColour, kInvSrcColour, kOne, kInvSrcAlpha},
    {12, kZero, kInvSrcAlpha, kZero, kInvSrcAlpha, kZero, kInvSrcAlpha},
    {13, kOne, kZero, kOne, kZero, kOne, kZero},
    {0, kOne, kZero, kSrcAlpha, kInvSrcAlpha, kOne, kInvSrcAlpha},
    {14, kOne, kZero, kSrcAlpha, kInvSrcAlpha, kOne, kInvSrcAlpha},
};

// Channel c (0..3) of the factor for source s over destination d, all 0..1.
float FactorValue(Factor f, const float s[4], const float d[4], int c) {
    switch (f) {
        case kZero:
            return 0.0f;
        case kOne:
            return 1.0f;
        case kSrcColour:
            return s[c];
        case kInvSrcColour:
            return 1.0f - s[c];
        case kSrcAlpha:
            return s[3];
        case kInvSrcAlpha:
            return 1.0f - s[3];
        case kDstColour:
            return d[c];
        case kInvDstColour:
            return 1.0f - d[c];
    }
    return 0.0f;
}

// Works out in floats what the GL blend stage should leave: source times its factor plus
// destination times its factor, for red, green and blue with sc and dc, for alpha with sa and da.
// In mode 1 red is 100 * 128 / 255 + 200 = 250.
Rgba Mix(const Rgba& src, const Rgba& dst, Factor sc, Factor dc, Factor sa, Factor da) {
    const float s[4] = {src.r / 255.0f, src.g / 255.0f, src.b / 255.0f, src.a / 255.0f};
    const float d[4] = {dst.r / 255.0f, dst.g / 255.0f, dst.b / 255.0f, dst.a / 255.0f};
    int out[4];
    for (int c = 0; c < 4; ++c) {
        const Factor fs = c < 3 ? sc : sa;
        const Factor fd = c < 3 ? dc : da;
        const float v = s[c] * FactorValue(fs, s, d, c) + d[c] * FactorValue(fd, s, d, c);
        // Sums above 1 are cut off as in a framebuffer with 8 bits a channel: in mode 8 red would
        // be 100 + 200 = 300 and becomes 255.
        out[c] = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    return {out[0], out[1], out[2], out[3]};
}

// The channels differ from each other and both alphas are partial, so a swapped channel or a wrong
// alpha factor moves the result beyond the tolerance in most rows.
constexpr Rgba kSource = {100, 150, 220, 128};
constexpr Rgba kDestination = {200, 60, 30, 160};

}  // namespace

TEST_F(knGL2GraphicsTest, BlendModesOnTheScreen) {
    for (const BlendCase& c : kBlendCases) {
        m_device->BeginFrame(true);
        m_device->RenderRect(0, 0, kSize, kSize, Pack(kDestination), 13);  // exact copy
        m_device->RenderRect(0, 0, kSize, kSize, Pack(kSource), c.mode);
        // The same pair is passed twice because the screen blends alpha with the colour factors.
        const Rgba expected = Mix(kSource, kDestination, c.src, c.dst, c.src, c.dst);
        EXPECT_TRUE(Near(Pixel(10, 10), expected)) << "mode " << c.mode;
    }
}

TEST_F(knGL2GraphicsTest, BlendModesInARenderTarget) {
    std::unique_ptr<knRenderTexture> target = m_device->CreateRenderTexture(kSize, kSize, 1, 1.0f, 1.0f);
    ASSERT_NE(target, nullptr);
    // Nearest filtering keeps neighbouring texels from mixing when the target is copied to the
    // screen.
    target->GetTexture()->SetFilter(1);
    for (const BlendCase& c : kBlendCases) {
        target->Begin();
        m_device->RenderRect(0, 0, kSize, kSize, Pack(kDestination), 13);
        m_device->RenderRect(0, 0, kSize, kSize, Pack(kSource), c.mode);
        target->End();

        // Copy the target to the screen unchanged to read it.
        m_device->BeginFrame(true);
        BeginSprites();
        // Normal blending would multiply the target's colour by its alpha a second time and spoil
        // the comparison; mode 13 carries all four channels over as they are.
        m_device->SetBlendMode(13);
        TargetSprite(target.get(), 0, 0, kSize, kSize);
        m_device->EndFrame();
        // Back to normal blending, so that the copy mode does not stay set on the device for the
        // next round.
        m_device->SetBlendMode(2);

        const Rgba expected = Mix(kSource, kDestination, c.srcColour, c.dstColour, c.srcA, c.dstA);
        EXPECT_TRUE(Near(Pixel(10, 10), expected)) << "mode " << c.mode;
    }
}

TEST_F(knGL2GraphicsTest, GeometryAddedBeforeBeginIsDrawnIntoTheTarget) {
    std::unique_ptr<knRenderTexture> target = m_device->CreateRenderTexture(32, 32, 1, 1.0f, 1.0f);
    ASSERT_NE(target, nullptr);
    knTexture* white = White();
    m_device->BeginFrame(true);
    BeginSprites();
    // Still queued when Begin is called, and Begin sends the queue into the target. Code that
    // wants such a sprite on the screen has to end the frame before it begins a target.
    Sprite(white, 0, 0, 16, 16, knPackColour(0, 255, 0, 255));
    target->Begin();
    target->End();
    EXPECT_TRUE(Near(Pixel(4, 4), {0, 0, 0, 0}));  // not on the screen

    BeginSprites();
    m_device->SetBlendMode(13);
    TargetSprite(target.get(), 0, 0, 32, 32);
    m_device->EndFrame();
    m_device->SetBlendMode(2);
    EXPECT_TRUE(Near(Pixel(4, 4), {0, 255, 0, 255}));
    // Inside the 32 x 32 target but outside the 16 x 16 sprite, so it shows that the copy brought
    // over empty pixels too.
    EXPECT_TRUE(Near(Pixel(24, 24), {0, 0, 0, 0}));
}

TEST_F(knGL2GraphicsTest, ScissorClipsInLogicalUnitsFromTheTop) {
    const uint32_t red = knPackColour(255, 0, 0, 255);
    m_device->BeginFrame(true);
    // Covers x 8 to 23 and y 4 to 11. The points below are the last pixel inside and pixels just
    // beyond each of the four sides; a scissor counted from the bottom, as GL does it, would miss
    // them.
    m_device->SetScissor(8, 4, 16, 8);
    m_device->RenderRect(0, 0, kSize, kSize, red, 2);
    EXPECT_TRUE(Near(Pixel(10, 6), Unpack(red)));
    EXPECT_TRUE(Near(Pixel(23, 11), Unpack(red)));
    EXPECT_TRUE(Near(Pixel(7, 6), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(10, 3), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(10, 12), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(24, 6), {0, 0, 0, 0}));

    // A negative width opens it again.
    m_device->SetScissor(0, 0, -1, -1);
    m_device->RenderRect(0, 0, kSize, kSize, red, 2);
    EXPECT_TRUE(Near(Pixel(60, 60), Unpack(red)));
}

TEST_F(knGL2GraphicsTest, ScissorInsideARenderTargetUsesItsPixels) {
    // A 32 x 32 target at scale 2 holds 16 x 16 logical units.
    std::unique_ptr<knRenderTexture> target = m_device->CreateRenderTexture(32, 32, 1, 2.0f, 2.0f);
    ASSERT_NE(target, nullptr);
    target->GetTexture()->SetFilter(1);
    target->Begin();
    m_device->SetScissor(0, 0, 4, 2);  // 8 x 4 pixels at the top left
    // The rectangle is larger than the target, so the scissor alone decides where blue ends.
    m_device->RenderRect(0, 0, kSize, kSize, knPackColour(0, 0, 255, 255), 13);
    // Opened again before End, so that the copy to the screen below is not clipped.
    m_device->SetScissor(0, 0, -1, -1);
    target->End();

    m_device->BeginFrame(true);
    BeginSprites();
    m_device->SetBlendMode(13);
    // Drawn at 32 x 32, one target pixel to one screen pixel, so the points checked below are
    // target pixels: (7, 3) is the last one inside the scissor.
    TargetSprite(target.get(), 0, 0, 32, 32);
    m_device->EndFrame();
    m_device->SetBlendMode(2);
    EXPECT_TRUE(Near(Pixel(1, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(7, 3), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(9, 1), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(1, 5), {0, 0, 0, 0}));
}

TEST_F(knGL2GraphicsTest, ViewportMovesAndScalesTheScreenCamera) {
    knTexture* white = White();
    m_device->BeginFrame(true);
    m_device->SetViewport(8, 8, 2, 2);  // logical (8, 8) lands at the top left, twice as big
    BeginSprites();
    // A logical point p lands at (p - 8) * 2, so the sprite from 8 to 12 covers the pixels 0 to 7,
    // and pixel 9 stays clear.
    Sprite(white, 8, 8, 4, 4, knPackColour(255, 255, 255, 255));
    m_device->EndFrame();
    m_device->SetViewport(0, 0, 1, 1);
    EXPECT_TRUE(Near(Pixel(1, 1), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(7, 7), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(Pixel(9, 9), {0, 0, 0, 0}));
    const knGlobalUniform* viewport = knGlobalUniforms::GetInstance().Find("u_viewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->type, knGlobalUniform::kVec4);
    // Read after the viewport was set back to scale 1; the third value holds the screen size, 64.
    EXPECT_EQ(viewport->values[2], float(kSize));
}

TEST_F(knGL2GraphicsTest, OneProgramOverSeveralRecordsUploadsItsUniformsOnce) {
    knTexture* a = White();
    knTexture* b = White();
    m_device->BeginFrame(true);
    BeginSprites();
    // a, b, a makes three records: the third sprite uses the first texture again but is not joined
    // to the first record, which keeps the drawing order.
    Sprite(a, 0, 0, 4, 4);
    Sprite(b, 4, 0, 4, 4);
    Sprite(a, 8, 0, 4, 4);
    int calls = 0;
    // Set after the sprites are queued, so the count covers just the uploads made by EndFrame.
    knSetGlobalUniformCallback([&calls](const std::map<std::string, int>& uniforms) {
        ++calls;
        EXPECT_EQ(uniforms.count("u_MVPMatrix"), 1u);
    });
    m_device->EndFrame();
    // Once from the uniform upload of the first record, then once for each
    // following record of the same program.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(m_device->GetDrawCalls(), 3);
}

TEST_F(knGL2GraphicsTest, TextureSizesRepeatAndMipmaps) {
    // Large enough for the 300 x 128 texture; the 256 x 128 one reads the front part of the same
    // bytes.
    const std::vector<uint8_t> pixels(300 * 128 * 4, 255);
    knTexture* texture = m_device->NewTexture();
    // The last argument is the scale: 256 x 128 pixels at scale 2 report a size of 128 x 64. Both
    // pixel sides are powers of two, which OpenGL ES 2.0 asks for before a texture may repeat or
    // have mipmaps.
    ASSERT_TRUE(texture->CreateFromData(pixels.data(), 256 * 128 * 4, 1, 256, 128, 2.0f));
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 64);
    EXPECT_EQ(texture->GetLogicalWidth(), 128);
    EXPECT_TRUE(texture->IsRepeat());
    texture->SetMipmap(true);
    EXPECT_TRUE(texture->IsMipmap());
    // These textures are not in m_textures, so the test gives up its reference itself, before
    // TearDown shuts the device down.
    texture->Release();

    texture = m_device->NewTexture();
    // 300 is no power of two, so repeat stays off, and asking for mipmaps is turned down without
    // an error.
    ASSERT_TRUE(texture->CreateFromData(pixels.data(), 300 * 128 * 4, 1, 300, 128, 1.0f));
    EXPECT_FALSE(texture->IsRepeat());
    texture->SetMipmap(true);
    EXPECT_FALSE(texture->IsMipmap());
    EXPECT_FALSE(texture->GenerateMipmaps());

    // Refused: too few bytes for the size, a format without entry, no pixels.
    EXPECT_FALSE(texture->CreateFromData(pixels.data(), 100, 1, 300, 128, 1.0f));
    EXPECT_FALSE(texture->CreateFromData(pixels.data(), 300 * 128 * 4, 13, 300, 128, 1.0f));
    EXPECT_FALSE(texture->CreateFromData(nullptr, 0, 1, 300, 128, 1.0f));
    texture->Release();

    EXPECT_EQ(m_device->GetFormatBitsPerPixel(3), 16);
    // Eight is the smallest number of units OpenGL ES 2.0 allows for fragment shaders.
    EXPECT_GE(m_device->GetTextureUnitCount(), 8);
}
