/*
 * Drives the batching device through its recording variant, which logs what would be drawn so the
 * tests can look at it. Vertices handed to the Add calls stay pending until a change of state
 * closes them into a record (a run with one program, blend mode and set of textures), and a flush
 * then uploads the closed records together. The tests push geometry and state changes in a chosen
 * order, then read the flush log, the immediate-draw log and the device's counters. Most of them
 * end the frame first, since geometry still pending does not show in the log. The later tests
 * cover screen metrics, render targets, the program table and texture lifetime on the same device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/knRenderTexture.h"
#include "graphics/knTexture.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "graphics/recording/knRecordingRenderTexture.h"

namespace {

// Corners q0 top left, q1 top right, q2 bottom right, q3 bottom left.
void MakeQuad(knVertex q[4], float x, float y, float w, float h, uint32_t colour = kColourWhite) {
    // The corners run clockwise with y growing downwards: x 10, y 20, w 30, h 40 gives (10, 20),
    // (40, 20), (40, 60), (10, 60).
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        q[i] = knVertex{xs[i], ys[i], 0.0f, colour, us[i], vs[i]};
    }
}

// Gives a test a fresh device that is inside a frame and has the normal sprite program in use, so
// geometry can be added at once. The textures are declared after the device and so are destroyed
// before it, because letting go of a texture still reaches into the device's units and batch.
class knGraphicsBatchTest : public ::testing::Test {
protected:
    std::unique_ptr<knRecordingGraphics> m_device = std::make_unique<knRecordingGraphics>();
    // Holds one reference to each texture made by NewTexture, so the raw pointers the tests pass
    // around stay valid until TearDown.
    std::vector<knRefPtr<knTexture>> m_textures;

    // The order matters: the instance is set before the device starts up, and the default programs
    // must exist before one of them can be looked up and used.
    void SetUp() override {
        knGraphics::SetInstance(m_device.get());
        m_device->Init(1334, 750, 0, 1334, 750);
        m_device->CreateDefaultShaders();
        m_device->BeginFrame(true);
        m_device->UseShader(m_device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    }

    // Ending the frame first draws what is pending while its textures still live. The textures go
    // next, while the device is still the current instance, and the instance is cleared last.
    void TearDown() override {
        m_device->EndFrame();
        m_textures.clear();
        knGraphics::SetInstance(nullptr);
    }

    // Makes an opaque white texture with four bytes per pixel, 64 bytes for the default 4 x 4.
    // Creating it also binds it on unit 0, so a test that needs another texture there has to call
    // SetTexture afterwards.
    knTexture* NewTexture(int width = 4, int height = 4) {
        const std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 255);
        knRefPtr<knTexture> texture = m_device->CreateTextureFromPixels(
            pixels.data(), static_cast<uint32_t>(pixels.size()), 1, width, height);
        m_textures.push_back(texture);
        return texture.Get();
    }

    // Adds the same quad count times. Each one costs six vertices in the batch, not four, which is
    // the number the vertex counts in the tests are built on.
    void AddQuads(int count) {
        knVertex q[4];
        MakeQuad(q, 10, 10, 20, 20);
        for (int i = 0; i < count; ++i) {
            m_device->AddQuad(q);
        }
    }

    // Reads the device's own log, so a later call sees new flushes without further work. A
    // reference taken to an entry or to its records should not be used after another flush or
    // ClearLog, since the vector may have moved or dropped it.
    const std::vector<knRecordingGraphics::FlushRecord>& Flushes() const { return m_device->GetFlushes(); }
};

}  // namespace

// Checks the edge of the 6000-vertex batch. A quad goes in when the count plus seven is at most
// 6000: 5991 + 7 = 5998 fits, while 5994 + 7 = 6001 flushes first, although 5994 + 6 would fill
// the batch exactly.
TEST_F(knGraphicsBatchTest, QuadFlushesFirstWhenSevenVerticesDoNotFit) {
    struct Case {
        int quads;
        int triangles;
        bool flushes;
    } cases[] = {
        {998, 0, false},  // 5988 vertices
        {998, 1, false},  // 5991
        {999, 0, true},   // 5994: six more would fit exactly, the rule wants seven
    };
    for (const Case& c : cases) {
        // Pushes out what the case before left pending and then drops that flush from the log, so
        // the counts below belong to this case alone.
        m_device->EndFrame();
        m_device->ClearLog();
        AddQuads(c.quads);
        knVertex tri[3];
        for (int i = 0; i < c.triangles; ++i) {
            m_device->AddTriangle(tri);
        }
        const int before = m_device->GetVertexCount();
        AddQuads(1);
        if (c.flushes) {
            ASSERT_EQ(Flushes().size(), 1u) << before;
            // The flush carries just the old vertices; the new quad opens the next batch, which is
            // why six are left.
            EXPECT_EQ(Flushes()[0].vertexCount, before);
            EXPECT_EQ(m_device->GetVertexCount(), 6);
        } else {
            EXPECT_TRUE(Flushes().empty()) << before;
            EXPECT_EQ(m_device->GetVertexCount(), before + 6);
        }
    }
}

// Separates the two costs of a state change: a different blend mode adds a record, and so a draw,
// but not a second upload.
TEST_F(knGraphicsBatchTest, SameStateMakesOneRecordAndABlendChangeTwo) {
    knTexture* texture = NewTexture();
    m_device->SetTexture(texture);
    AddQuads(2);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 1u);
    ASSERT_EQ(Flushes()[0].records.size(), 1u);
    EXPECT_EQ(Flushes()[0].records[0].count, 12);
    EXPECT_EQ(Flushes()[0].records[0].textures[0], texture);
    EXPECT_EQ(Flushes()[0].records[0].program, m_device->GetCurrentProgram());
    EXPECT_EQ(m_device->GetDrawCalls(), 1);
    // Primitives are counted as triangles: 12 vertices / 3 = 4.
    EXPECT_EQ(m_device->GetPrimitives(), 4);

    m_device->ClearLog();
    AddQuads(1);
    m_device->SetBlendMode(1);
    AddQuads(1);
    m_device->SetBlendMode(1);  // no change: no new run
    AddQuads(1);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 1u);  // one upload
    const auto& records = Flushes()[0].records;
    ASSERT_EQ(records.size(), 2u);
    // Blend mode 2 is what the device has here without a test setting it.
    EXPECT_EQ(records[0].blendMode, 2);
    EXPECT_EQ(records[0].first, 0);
    EXPECT_EQ(records[0].count, 6);
    EXPECT_EQ(records[1].blendMode, 1);
    // A record addresses its vertices by offset into the shared upload, so the second run starts
    // where the first one's six vertices end. Its 12 vertices are the two quads on both sides of
    // the repeated SetBlendMode.
    EXPECT_EQ(records[1].first, 6);
    EXPECT_EQ(records[1].count, 12);
}

TEST_F(knGraphicsBatchTest, QuadCornersBecomeTwoTriangles) {
    knVertex q[4];
    MakeQuad(q, 10, 20, 30, 40);
    m_device->AddQuad(q);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 1u);
    const std::vector<knVertex>& v = Flushes()[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // The corner behind each emitted vertex: (q1, q0, q2) and (q0, q3, q2). Both triangles share
    // the diagonal from top left to bottom right and wind the same way.
    const int order[6] = {1, 0, 2, 0, 3, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, q[order[i]].x) << i;
        EXPECT_EQ(v[i].y, q[order[i]].y) << i;
        EXPECT_EQ(v[i].u, q[order[i]].u) << i;
    }
}

// A batch has one primitive mode and one vertex format, so a change of either must upload what is
// there before the new geometry goes in. A closed record would not be enough, as it is for a blend
// mode.
TEST_F(knGraphicsBatchTest, AChangeOfPrimitiveModeOrFormatFlushes) {
    AddQuads(1);
    knVertex line[2];
    m_device->AddLine(line);
    ASSERT_EQ(Flushes().size(), 1u);
    EXPECT_EQ(Flushes()[0].primitiveMode, knGraphics::kTriangles);
    EXPECT_EQ(m_device->GetPrimitiveMode(), knGraphics::kLines);

    knVertexTwoTex q32[4];
    // Here both mode and format change, from lines to triangles and to the two-texture format, yet
    // it costs one flush, holding the two line vertices.
    m_device->AddQuad32(q32);
    ASSERT_EQ(Flushes().size(), 2u);
    EXPECT_EQ(Flushes()[1].primitiveMode, knGraphics::kLines);
    EXPECT_EQ(Flushes()[1].vertexCount, 2);
    EXPECT_EQ(m_device->GetVertexFormat(), knGraphics::kFormatTwoTex);

    AddQuads(1);  // same mode, other format
    ASSERT_EQ(Flushes().size(), 3u);
    EXPECT_EQ(Flushes()[2].vertexFormat, knGraphics::kFormatTwoTex);
}

// The record table is the second limit of a batch, apart from the vertex limit. Alternating two
// textures makes each triangle a run of its own, so 1000 runs take up just 3000 of the 6000
// vertices.
TEST_F(knGraphicsBatchTest, TheThousandthRunFlushesTheBatch) {
    // Triangles, so that 1001 runs stay far below the vertex limit.
    knTexture* textures[2] = {NewTexture(), NewTexture()};
    knVertex triangle[3];
    // The bound is inclusive on purpose: 1001 triangles are added, and the last one is what shows
    // the state after the full table was flushed.
    for (int i = 0; i <= knGraphics::kMaxRecords; ++i) {
        m_device->SetTexture(textures[i % 2]);
        m_device->AddTriangle(triangle);
    }
    ASSERT_EQ(Flushes().size(), 1u);
    EXPECT_EQ(Flushes()[0].records.size(), 1000u);
    EXPECT_EQ(Flushes()[0].vertexCount, 3000);
    // The 1001st triangle is pending but not yet closed into a record, hence no records and three
    // pending vertices.
    EXPECT_EQ(m_device->GetRecordCount(), 0);
    EXPECT_EQ(m_device->GetPendingCount(), 3);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 2u);
    ASSERT_EQ(Flushes()[1].records.size(), 1u);
    EXPECT_EQ(Flushes()[1].records[0].first, 0);
    // Index 1000 is even, so the last run uses textures[0]. Its offset is back at 0 because
    // offsets count from the start of their own batch.
    EXPECT_EQ(Flushes()[1].records[0].textures[0], textures[0]);
}

// Pending vertices are those not yet closed into a record. Using the program already in use leaves
// them open, so sprites that ask for the same program can share a draw; a different id closes them
// into a record without flushing.
TEST_F(knGraphicsBatchTest, UseShaderWithTheCurrentIdDoesNotCommit) {
    // Both ids are fetched before geometry is added, so linking the gray program for the first
    // time happens while the batch is still empty.
    const int sprite = m_device->GetDefaultProgramId(knGraphics::kSpriteNormal);
    const int gray = m_device->GetDefaultProgramId(knGraphics::kSpriteGray);
    AddQuads(1);
    m_device->UseShader(sprite);
    EXPECT_EQ(m_device->GetPendingCount(), 6);
    AddQuads(1);
    m_device->UseShader(gray);
    EXPECT_EQ(m_device->GetPendingCount(), 0);
    EXPECT_EQ(m_device->GetRecordCount(), 1);
    AddQuads(1);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 1u);
    ASSERT_EQ(Flushes()[0].records.size(), 2u);
    EXPECT_EQ(Flushes()[0].records[0].program, m_device->GetProgram(sprite));
    EXPECT_EQ(Flushes()[0].records[1].program, m_device->GetProgram(gray));
}

// Follows the units through four steps: filling an empty secondary unit flushes, replacing its
// texture closes the run, SetTexture flushes and drops the secondary units, and without those a
// repeated SetTexture does nothing.
TEST_F(knGraphicsBatchTest, TextureUnitRules) {
    knTexture* a = NewTexture();
    knTexture* b = NewTexture();
    // Needed because creating b left b on unit 0.
    m_device->SetTexture(a);
    AddQuads(1);

    // Binding into an empty unit draws everything first.
    m_device->BindTexture(1, b);
    ASSERT_EQ(Flushes().size(), 1u);
    EXPECT_EQ(m_device->GetTextureUnit(1), b);
    AddQuads(1);

    // Replacing a held unit only closes the run.
    m_device->BindTexture(1, a);
    EXPECT_EQ(Flushes().size(), 1u);
    // The quad drawn with b is closed into a record, so it keeps b although unit 1 now holds a.
    EXPECT_EQ(m_device->GetRecordCount(), 1);
    AddQuads(1);

    // The same unit-0 texture still flushes while a secondary unit is bound.
    m_device->SetTexture(a);
    ASSERT_EQ(Flushes().size(), 2u);
    ASSERT_EQ(Flushes()[1].records.size(), 2u);
    EXPECT_EQ(Flushes()[1].records[0].textures[1], b);
    EXPECT_EQ(Flushes()[1].records[1].textures[1], a);
    // SetTexture leaves unit 0 as the one bound unit. Code that wants a second texture has to bind
    // it after SetTexture, not before.
    EXPECT_EQ(m_device->GetTextureUnit(1), nullptr);
    EXPECT_EQ(m_device->GetTextureUnit(0), a);

    // Without secondary units the same texture changes nothing.
    AddQuads(1);
    m_device->SetTexture(a);
    EXPECT_EQ(Flushes().size(), 2u);
    // Six pending vertices show that the run was not even closed, so a following quad with the
    // same texture would join it.
    EXPECT_EQ(m_device->GetPendingCount(), 6);
}

TEST_F(knGraphicsBatchTest, TrianglesBeyondOneBatchGoInParts) {
    std::vector<knVertex> triangles(3 * 2500);
    for (size_t i = 0; i < triangles.size(); ++i) {
        // Numbering the vertices by x lets the last checks prove that the split neither loses nor
        // repeats a vertex.
        triangles[i].x = static_cast<float>(i);
    }
    // Of 7500 vertices, 6000 fill the first batch to the brim and 1500 are left for the second. A
    // bulk add may use the last place, unlike a single quad with its margin of one. The second
    // part has to start at vertex 6000, a whole number of triangles.
    m_device->AddTriangles(triangles.data(), 2500);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 2u);
    EXPECT_EQ(Flushes()[0].vertexCount, 6000);
    EXPECT_EQ(Flushes()[1].vertexCount, 1500);
    EXPECT_EQ(Flushes()[1].vertices.front().x, 6000.0f);
    EXPECT_EQ(Flushes()[1].vertices.back().x, 7499.0f);
}

TEST_F(knGraphicsBatchTest, SnappedQuadsTruncateToTheStepInPlace) {
    knGraphics::SetPixelSnapping(true, 2.0f);
    knVertex q[4];
    MakeQuad(q, 3.7f, -3.7f, 10.2f, 5.0f);
    m_device->AddQuadSnapped(q);
    // Snapping is set on the class and not through m_device, so it is put back here; the second
    // quad below relies on it being off.
    knGraphics::SetPixelSnapping(false, 1.0f);
    EXPECT_FLOAT_EQ(q[0].x, 2.0f);
    EXPECT_FLOAT_EQ(q[0].y, -2.0f);  // towards zero
    EXPECT_FLOAT_EQ(q[1].x, 12.0f);  // 13.9
    EXPECT_FLOAT_EQ(q[2].y, 0.0f);   // 1.3
    EXPECT_FLOAT_EQ(q[0].u, 0.0f);   // only positions change

    knVertex unsnapped[4];
    MakeQuad(unsnapped, 3.7f, 1.0f, 1.0f, 1.0f);
    m_device->AddQuadSnapped(unsnapped);
    EXPECT_FLOAT_EQ(unsnapped[0].x, 3.7f);
}

// Orientations 0 and 1 keep the design size, 2 and 3 swap its sides. The third case swaps the view
// as well: 1500 / 750 = 2 and 2668 / 1334 = 2, where the unswapped view would give 2668 / 750,
// about 3.56.
TEST_F(knGraphicsBatchTest, InitAndResizeMetrics) {
    struct Case {
        int designW, designH;
        unsigned orientation;
        int viewW, viewH;
        int logicalW, logicalH;
        float scaleX, scaleY;
    } cases[] = {
        {1334, 750, 0, 2668, 1500, 1334, 750, 2.0f, 2.0f},
        {1334, 750, 1, 1, 1, 1334, 750, 1.0f, 1.0f},        // 1 x 1: the design size
        {1334, 750, 3, 2668, 1500, 750, 1334, 2.0f, 2.0f},  // logical and view sizes swapped
        {1334, 750, 2, 1, 1, 750, 1334, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        m_device->Init(c.designW, c.designH, c.orientation, c.viewW, c.viewH);
        EXPECT_EQ(m_device->GetLogicalWidth(), c.logicalW) << c.orientation;
        EXPECT_EQ(m_device->GetLogicalHeight(), c.logicalH) << c.orientation;
        EXPECT_FLOAT_EQ(m_device->GetScaleX(), c.scaleX) << c.orientation;
        EXPECT_FLOAT_EQ(m_device->GetScaleY(), c.scaleY) << c.orientation;
        float x, y, w, h;
        m_device->GetScissor(x, y, w, h);
        EXPECT_EQ(w, -1.0f);
        EXPECT_EQ(m_device->GetCurrentCamera(), &m_device->GetCamera());
        EXPECT_EQ(m_device->GetCamera().GetKind(), knCamera::kOrthographic);
    }

    // The loop ends in a swapped orientation, so the device is started again to give Resize a
    // known base.
    m_device->Init(1334, 750, 0, 1334, 750);
    m_device->Resize(2000, 750);
    EXPECT_EQ(m_device->GetLogicalHeight(), 750);
    // Resize keeps the logical height at 750 and derives the width from the view's proportions:
    // 750 * 2000 / 750 = 2000, then 750 * 1000 / 1000 = 750.
    EXPECT_EQ(m_device->GetLogicalWidth(), 2000);
    m_device->Resize(1000, 1000);
    EXPECT_EQ(m_device->GetLogicalWidth(), 750);
    EXPECT_FLOAT_EQ(m_device->GetScaleX(), 1000.0f / 750.0f);
    m_device->Resize(1000, 0);
    // A view of height 0 has no proportions to use; the width becomes 0 instead of the result of a
    // division by zero.
    EXPECT_EQ(m_device->GetLogicalWidth(), 0);
}

// The fade is drawn at once instead of through the batch. It therefore has to flush the pending
// quad first, or that quad would later land on top of the fade.
TEST_F(knGraphicsBatchTest, ScreenFadeIsHalfBlackOverTheLogicalScreen) {
    AddQuads(1);
    m_device->SetBlendMode(8);
    m_device->RenderScreenFade(0.5f);
    // The immediate draw comes after the batch.
    ASSERT_EQ(Flushes().size(), 1u);
    ASSERT_EQ(m_device->GetImmediates().size(), 1u);
    const auto& fade = m_device->GetImmediates()[0];
    EXPECT_EQ(fade.mode, knGraphics::kTriangles);
    EXPECT_EQ(fade.blendMode, 2);
    // The fade's blend mode stays set on the device in place of the caller's 8, so later drawing
    // has to choose its own mode again.
    EXPECT_EQ(m_device->GetBlendMode(), 2);
    ASSERT_EQ(fade.vertices.size(), 6u);
    const float expected[6][2] = {{0, 0}, {1334, 0}, {0, 750}, {1334, 750}, {0, 750}, {1334, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fade.vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(fade.vertices[i].y, expected[i][1]) << i;
        // The alpha is cut, not rounded: 0.5 * 255 = 127.5 gives 127.
        EXPECT_EQ(fade.vertices[i].colour, knPackColour(0, 0, 0, 127)) << i;
    }
    m_device->RenderScreenFade(3.0f);
    // A strength above 1 is held at 1, so 3.0 gives 255 and does not spill over into the other
    // colour bytes.
    EXPECT_EQ(m_device->GetImmediates().back().vertices[0].colour, knPackColour(0, 0, 0, 255));
}

TEST_F(knGraphicsBatchTest, TransformedRectAndBoxLine) {
    knMtx32 m;
    m.tx = 100.0f;
    m.ty = 50.0f;
    m.a = 2.0f;
    m_device->RenderRect(0, 0, 10, 20, m, knPackColour(1, 2, 3, 4), 1);
    m_device->RenderBoxLine(0, 0, 10, 20, m, knPackColour(9, 9, 9, 9));
    ASSERT_EQ(m_device->GetImmediates().size(), 2u);
    const auto& rect = m_device->GetImmediates()[0];
    EXPECT_EQ(rect.blendMode, 1);
    // With a = 2 and tx = 100, x becomes 10 * 2 + 100 = 120; y is not scaled, so 20 + 50 = 70.
    EXPECT_EQ(rect.vertices[3].x, 120.0f);  // c3 = (x1, y1) transformed
    EXPECT_EQ(rect.vertices[3].y, 70.0f);
    const auto& box = m_device->GetImmediates()[1];
    EXPECT_EQ(box.mode, knGraphics::kLines);
    // RenderBoxLine takes no blend mode; it gets 1 because RenderRect before it left that mode
    // set.
    EXPECT_EQ(box.blendMode, 1);  // the current mode
    ASSERT_EQ(box.vertices.size(), 8u);
    // Four separate edges of two vertices each, in the order top, bottom, left, right. Corners
    // repeat because a line list shares no vertices between lines.
    const float expected[8][2] = {{100, 50}, {120, 50}, {100, 70}, {120, 70},
                                  {100, 50}, {100, 70}, {120, 50}, {120, 70}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(box.vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(box.vertices[i].y, expected[i][1]) << i;
    }
}

// The target that counts is the one bound at the flush, not the one bound when the geometry was
// added. A caller who wants earlier geometry on the screen has to flush before Begin.
TEST_F(knGraphicsBatchTest, GeometryAddedBeforeBeginGoesIntoTheTarget) {
    std::unique_ptr<knRenderTexture> target = m_device->CreateRenderTexture(64, 32, 1, 1.0f, 1.0f);
    ASSERT_NE(target, nullptr);
    knTexture* texture = NewTexture();
    m_device->SetTexture(texture);
    AddQuads(1);
    target->Begin();  // does not flush
    EXPECT_TRUE(Flushes().empty());
    EXPECT_TRUE(m_device->IsInTarget());
    EXPECT_TRUE(m_device->IsSeparateAlpha());
    // End draws the batch before it leaves the target, then binds the screen again.
    target->End();
    ASSERT_EQ(Flushes().size(), 1u);
    EXPECT_EQ(Flushes()[0].target, target.get());
    EXPECT_TRUE(Flushes()[0].separateAlpha);
    // The run keeps the texture it was added with, although Begin forgot the bindings.
    EXPECT_EQ(Flushes()[0].records[0].textures[0], texture);
    EXPECT_FALSE(m_device->IsInTarget());
    EXPECT_EQ(m_device->GetScreenBinds(), 1);
}

// The bool chooses between push (true) and pop (false). A pop binds whatever lies below, and the
// screen is bound only when the stack has run empty.
TEST_F(knGraphicsBatchTest, RenderTargetStackNestsAndReturnsToTheScreen) {
    auto a = m_device->CreateRenderTexture(16, 16, 1, 1.0f, 1.0f);
    auto b = m_device->CreateRenderTexture(8, 8, 1, 1.0f, 1.0f);
    ASSERT_TRUE(a && b);
    auto* recordingA = static_cast<knRecordingRenderTexture*>(a.get());
    m_device->PushRenderTarget(true, a.get());
    m_device->PushRenderTarget(true, b.get());
    EXPECT_EQ(m_device->GetTopRenderTarget(), b.get());
    EXPECT_EQ(m_device->GetRenderTargetCount(), 2);
    m_device->PushRenderTarget(false, b.get());
    EXPECT_EQ(m_device->GetTopRenderTarget(), a.get());
    EXPECT_EQ(recordingA->GetBindCount(), 2);  // bound again when b went
    EXPECT_TRUE(m_device->IsInTarget());
    EXPECT_EQ(m_device->GetScreenBinds(), 0);
    m_device->PushRenderTarget(false, a.get());
    EXPECT_EQ(m_device->GetTopRenderTarget(), nullptr);
    EXPECT_EQ(m_device->GetScreenBinds(), 1);
    // A pop too many is ignored.
    m_device->PushRenderTarget(false, a.get());
    EXPECT_EQ(m_device->GetScreenBinds(), 1);
    // A target with a side of 0 is refused with null, so the result must be checked before use.
    EXPECT_EQ(m_device->CreateRenderTexture(0, 16, 1, 1.0f, 1.0f), nullptr);
}

// The engine's own programs other than the two every frame draws with are
// linked when first asked for, once, and again after the table was emptied.
TEST_F(knGraphicsBatchTest, DefaultProgramsLinkWhenFirstAskedFor) {
    // GetProgramId just looks a name up and answers 0 for one not linked yet, while
    // GetDefaultProgramId links on demand. Checking by name first therefore does not disturb what
    // is being tested.
    EXPECT_NE(m_device->GetProgramId("draw_prim"), 0);
    EXPECT_NE(m_device->GetProgramId("sprite_normal"), 0);
    for (const knGraphics::DefaultProgram program : {knGraphics::kSpriteGray, knGraphics::kSpriteBlur,
                                                     knGraphics::kLabelOutline, knGraphics::kSeaDeep}) {
        const char* name = knGraphics::kDefaultPrograms[program].name;
        EXPECT_EQ(m_device->GetProgramId(name), 0) << name;
        const int id = m_device->GetDefaultProgramId(program);
        EXPECT_NE(id, 0) << name;
        EXPECT_EQ(m_device->GetProgramId(name), id) << name;
        EXPECT_EQ(m_device->GetDefaultProgramId(program), id) << name;
    }
    // One that fails to link answers no program and is not tried on every ask;
    // a new start of the device tries it again.
    m_device->FailShader("sea_normal");
    EXPECT_EQ(m_device->GetDefaultProgramId(knGraphics::kSeaNormal), 0);
    m_device->MendShader("sea_normal");
    // Still 0 although the shader would link by now: the failure is remembered until
    // CreateDefaultShaders runs again.
    EXPECT_EQ(m_device->GetDefaultProgramId(knGraphics::kSeaNormal), 0);
    m_device->CreateDefaultShaders();
    EXPECT_NE(m_device->GetDefaultProgramId(knGraphics::kSeaNormal), 0);
    m_device->DestroyShaders();
    EXPECT_EQ(m_device->GetProgramId("sprite_gray"), 0);
    EXPECT_NE(m_device->GetDefaultProgramId(knGraphics::kSpriteGray), 0);
}

TEST_F(knGraphicsBatchTest, ProgramTable) {
    for (int i = 0; i < knGraphics::kDefaultProgramCount; ++i) {
        const int id = m_device->GetDefaultProgramId(static_cast<knGraphics::DefaultProgram>(i));
        // Asked for in table order, program i gets id i + 1, which leaves 0 free to mean no
        // program.
        EXPECT_EQ(id, i + 1) << knGraphics::kDefaultPrograms[i].name;
        EXPECT_EQ(m_device->GetProgramId(knGraphics::kDefaultPrograms[i].name), id);
    }
    // Loading a name that is already in the table gives back its id instead of linking a second
    // program.
    EXPECT_EQ(m_device->LoadShader("sprite_gray", 3, 0),
              m_device->GetDefaultProgramId(knGraphics::kSpriteGray));

    m_device->FailShader("broken");
    EXPECT_EQ(m_device->LoadShader("broken", 3, 0), 0);
    EXPECT_EQ(m_device->GetProgramId("broken"), 0);
    m_device->UseShader(0);
    EXPECT_EQ(m_device->GetCurrentProgram(), nullptr);

    const int extra = m_device->LoadShader("extra", 3, 7);
    // The failed load of "broken" used up no id, so the next one follows directly after the
    // default programs.
    EXPECT_EQ(extra, knGraphics::kDefaultProgramCount + 1);
    m_device->DestroyShaders();
    EXPECT_EQ(m_device->GetProgram(extra), nullptr);
    EXPECT_EQ(m_device->GetCurrentProgram(), nullptr);
    // Ids are not reused after the table was emptied.
    EXPECT_EQ(m_device->LoadShader("extra", 3, 0), extra + 1);
}

// Pending vertices still need their program, so DestroyShaders has to flush before it empties the
// table. The record's pointer is compared with null but not followed, as the program may be gone
// by now.
TEST_F(knGraphicsBatchTest, DestroyingShadersDrawsWhatStillUsesThem) {
    AddQuads(1);
    m_device->DestroyShaders();
    ASSERT_EQ(Flushes().size(), 1u);
    EXPECT_NE(Flushes()[0].records[0].program, nullptr);
}

// Creating a texture binds it on unit 0, so the pending run must be closed with the old texture
// first. Otherwise the first quad would be drawn with second.
TEST_F(knGraphicsBatchTest, ANewTextureDoesNotTakeOverPendingVertices) {
    knTexture* first = NewTexture();
    m_device->SetTexture(first);
    AddQuads(1);
    knTexture* second = NewTexture();  // bound on unit 0 as it is made
    EXPECT_EQ(m_device->GetTextureUnit(0), second);
    AddQuads(1);
    m_device->EndFrame();
    ASSERT_EQ(Flushes().size(), 1u);
    ASSERT_EQ(Flushes()[0].records.size(), 2u);
    EXPECT_EQ(Flushes()[0].records[0].textures[0], first);
    EXPECT_EQ(Flushes()[0].records[1].textures[0], second);
}

TEST_F(knGraphicsBatchTest, ReleasingTheLastReferenceUnbindsAndDrawsFirst) {
    const std::vector<uint8_t> pixels(16 * 4, 255);
    // Made directly and not with NewTexture, whose list would keep another reference and stop the
    // texture from being released here.
    knRefPtr<knTexture> texture = m_device->CreateTextureFromPixels(pixels.data(), 64, 1, 4, 4);
    ASSERT_NE(texture, nullptr);
    knTexture* const raw = texture.Get();
    // The texture now sits on units 0 and 2. The units do not count as holders, so the device has
    // to be told when the last reference goes.
    m_device->BindTexture(2, raw);
    AddQuads(1);
    knRefPtr<knTexture> other = texture;
    texture = nullptr;  // one holder left: nothing happens
    EXPECT_EQ(m_device->GetTextureUnit(2), raw);
    EXPECT_TRUE(Flushes().empty());

    other = nullptr;
    // From here raw points to a released texture and must not be followed.
    EXPECT_EQ(m_device->GetTextureUnit(0), nullptr);
    EXPECT_EQ(m_device->GetTextureUnit(2), nullptr);
    // The batch that used it was drawn while it still lived.
    ASSERT_EQ(Flushes().size(), 1u);
}

TEST_F(knGraphicsBatchTest, TexturesFromPixels) {
    const std::vector<uint8_t> pixels(256 * 128 * 4, 0);
    knRefPtr<knTexture> texture = m_device->CreateTextureFromPixels(pixels.data(), 4, 99, 256, 128);
    EXPECT_EQ(texture, nullptr);  // no such format
    texture = m_device->CreateTextureFromPixels(nullptr, 0, 1, 256, 128);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(m_device->GetFormatBitsPerPixel(1), 32);
    EXPECT_EQ(m_device->GetFormatBitsPerPixel(13), 0);
    // A negative format index is answered with 0 as well, so it must not be used to reach into a
    // table unchecked.
    EXPECT_EQ(m_device->GetFormatBitsPerPixel(-1), 0);
    EXPECT_EQ(m_device->GetFormatBitsPerPixel(37), 8);
}
