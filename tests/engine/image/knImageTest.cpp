/*
 * Checks the vertices knImage produces for stretch modes, tiling, colours, flips, sectors and
 * rotations, by reading numbers and no pixels. The fixture installs a recording device as the
 * graphics instance, and images batch their quads into it. Drawn flushes that batch, returns the
 * recorded vertices and empties the log, so each expectation sees just the draws since the
 * previous call. QuadBox reads rectangles from that list, CellBox from the grid an image keeps,
 * and SameBox compares them. Colour multiplication and matrix rotation are tested without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/image/ImageTestSupport.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knAtlasImage.h"
#include "image/knImage.h"
#include "image/knSysFontLabel.h"

namespace {

constexpr float kPi = 3.14159265358979f;

class knImageTest : public ::testing::Test {
protected:
    // Declared before the texture, so it is destroyed after it.
    imagetest::CapsDevice m_device;
    knRefPtr<knTexture> m_texture;  // 64 x 32, linear

    void SetUp() override {
        // The instance is set before any image is constructed, and the default shaders exist
        // before the first image asks for its program.
        knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        m_device.CreateDefaultShaders();
        m_texture = MakeTexture(64, 32);
        // Drops whatever set-up recorded, so that the first call to Drawn returns the test's own
        // draws.
        m_device.ClearLog();
    }

    void TearDown() override {
        // Pending quads are flushed while the texture is still held. Pixel snapping belongs to
        // knGraphics and not to this device, so it is reset here, or the values set by the UI
        // sector tests would reach later tests.
        m_device.Flush();
        m_texture = nullptr;
        knGraphics::SetPixelSnapping(false, 1.0f);
        knGraphics::SetInstance(nullptr);
    }

    knRefPtr<knTexture> MakeTexture(int width, int height) {
        // Four bytes a pixel, all white. The content does not matter, because the tests look at
        // vertices and texture coordinates.
        const std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 255);
        return m_device.CreateTextureFromPixels(pixels.data(), uint32_t(pixels.size()), 1, width, height);
    }

    // The vertices drawn since the last call.
    std::vector<knVertex> Drawn() {
        // Moves quads still waiting in the batch into the log, without which the latest draws
        // would be missing from the result.
        m_device.Flush();
        std::vector<knVertex> vertices;
        for (const auto& flush : m_device.GetFlushes()) {
            // Flushes are joined in the order they happened, so a draw that was split over several
            // of them still reads as one list.
            vertices.insert(vertices.end(), flush.vertices.begin(), flush.vertices.end());
        }
        m_device.ClearLog();
        return vertices;
    }
};

// Quad corners go to the batch as the triangles (1, 0, 2) and (0, 3, 2):
// the second vertex of each six is corner 0, the fifth corner 3.
struct Box {
    float x0, y0, x1, y1;
};

// Quad n starts at vertex 6n, and its entries 1 and 2 are corners 0 and 2. The index is not
// checked, so callers assert the vertex count first where it could be short. Two opposite corners
// describe the quad only if it is not rotated.
Box QuadBox(const std::vector<knVertex>& v, size_t quad) {
    const knVertex& topLeft = v[quad * 6 + 1];
    const knVertex& bottomRight = v[quad * 6 + 2];
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Reads the image's stored grid and not the recorded draw, so it works on cells that were laid out
// but not drawn. Corners run clockwise from the top left, which makes 0 and 2 opposite.
Box CellBox(const knImage& image, int cell) {
    const knVertex* v = image.GetCell(cell)->v;
    return {v[0].x, v[0].y, v[2].x, v[2].y};
}

::testing::AssertionResult SameBox(const Box& a, const Box& b) {
    const float tolerance = 1e-3f;
    if (std::fabs(a.x0 - b.x0) < tolerance && std::fabs(a.y0 - b.y0) < tolerance &&
        std::fabs(a.x1 - b.x1) < tolerance && std::fabs(a.y1 - b.y1) < tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.x0 << ", " << a.y0 << ")-(" << a.x1 << ", " << a.y1 << ") is not (" << b.x0 << ", "
           << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// ---------------------------------------------------------------------------
// Set-up

TEST_F(knImageTest, ConstructionScalesTheRectangleAndSetsCoordinates) {
    // The scale applies to the texture size, the source rectangle and the hot spot alike: 64 x 32
    // becomes 32 x 16 and the left edge 16 becomes 8. Texture coordinates are therefore
    // unaffected: 8 / 32 = 16 / 64 = 0.25, and the right edge is 48 / 64 = 0.75.
    knImage image(m_texture.Get(), 0.5f, 16, 8, 32, 16, 4, 2);
    EXPECT_FLOAT_EQ(image.GetTexW(), 32.0f);
    EXPECT_FLOAT_EQ(image.GetTexH(), 16.0f);
    EXPECT_FLOAT_EQ(image.GetSrcX(), 8.0f);
    EXPECT_FLOAT_EQ(image.GetSrcW(), 16.0f);
    EXPECT_FLOAT_EQ(image.GetHotX(), 2.0f);
    EXPECT_FLOAT_EQ(image.GetHotY(), 1.0f);
    const knVertex* v = image.GetVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
    EXPECT_FLOAT_EQ(v[1].u, 0.75f);
    EXPECT_FLOAT_EQ(v[3].v, 0.75f);
    EXPECT_EQ(v[3].colour, kColourWhite);
    EXPECT_EQ(image.GetBlendMode(), 2);
    EXPECT_EQ(image.GetShader(), m_device.GetDefaultProgramId(knGraphics::kSpriteNormal));
    EXPECT_EQ(image.GetOwnShader(), image.GetShader());

    // Without a texture the reported width is the scale itself, 2, and each way of drawing has to
    // return without touching the batch.
    knImage none(nullptr, 2.0f, 1, 1, 4, 4, 0, 0);
    EXPECT_FLOAT_EQ(none.GetTexW(), 2.0f);
    none.Render(0, 0, 10, 10);
    none.RenderByUI(0, 0, 10, 10);
    none.RenderExtend(0, 0, 10, 10, kExtNineSlice);
    EXPECT_TRUE(Drawn().empty()) << "an image without texture draws nothing";

    // After the texture the record lists scale, source rectangle and hot spot in the order the
    // long constructor takes them. Passing the mode along builds the nine cells at once.
    knAtlasImage record{m_texture.Get(), 1.0f, 0, 0, 30, 30, 15, 15};
    knImage fromRecord(record, kExtNineSlice);
    EXPECT_EQ(fromRecord.GetExtMode(), kExtNineSlice);
    EXPECT_EQ(fromRecord.GetCellCount(), 9);
}

TEST_F(knImageTest, NearestTexturesSnapTheirRectangles) {
    knRefPtr<knTexture> nearest = MakeTexture(64, 32);
    // The filter is set before the images are built, because the constructor does the snapping.
    nearest->SetFilter(1);
    knRefPtr<knTexture> nearestPng = MakeTexture(64, 32);
    nearestPng->SetFilter(1);
    nearestPng->SetPng(true);
    // Twice the pixel size on each axis, which is where k = 2 in the last row comes from.
    nearestPng->SetLogicalSize(128, 64);
    struct Row {
        const char* what;
        knTexture* texture;
        float x, y, w, h;  // expected source rectangle
    };
    const Row rows[] = {
        // Linear: untouched.
        {"linear", m_texture.Get(), 3, 5, 10, 7},
        // Nearest: pulled inside whole pixels (k = 1): near + 1, far down.
        {"nearest", nearest.Get(), 4, 6, 9, 6},
        // Nearest double-size: even units first (4..12, 6..12), then pixels of
        // k = 2: near (8 + 1) / 2, far 24 / 2.
        {"nearest png", nearestPng.Get(), 4.5f, 6.5f, 7.5f, 5.5f},
    };
    // On the y axis the source runs from 5 to 12. Nearest gives 5 + 1 = 6 to 12, a height of 6.
    // The double-size case first takes the even units 6 to 12, then (12 + 1) / 2 = 6.5 to 24 / 2 =
    // 12, a height of 5.5.
    for (const Row& row : rows) {
        knImage image(row.texture, 1.0f, 3, 5, 10, 7, 0, 0);
        EXPECT_FLOAT_EQ(image.GetSrcX(), row.x) << row.what;
        EXPECT_FLOAT_EQ(image.GetSrcY(), row.y) << row.what;
        EXPECT_FLOAT_EQ(image.GetSrcW(), row.w) << row.what;
        EXPECT_FLOAT_EQ(image.GetSrcH(), row.h) << row.what;
    }
    nearest = nullptr;
    nearestPng = nullptr;
}

TEST_F(knImageTest, SetExtModeWithTheSameModeChangesNothing) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 48, 30, 0, 0);
    EXPECT_EQ(image.GetCellCount(), 0);
    image.SetExtMode(kExtNineSlice, 1, 2, 3, 4);
    EXPECT_EQ(image.GetCellCount(), 9);
    // A repeated mode returns early, so the new margins are dropped as well. The order of the
    // margins is left, right, top, bottom, and changing them takes a change of mode.
    image.SetExtMode(kExtNineSlice, 9, 9, 9, 9);
    EXPECT_FLOAT_EQ(image.GetMarginLeft(), 1);
    EXPECT_FLOAT_EQ(image.GetMarginRight(), 2);
    EXPECT_FLOAT_EQ(image.GetMarginTop(), 3);
    EXPECT_FLOAT_EQ(image.GetMarginBottom(), 4);
    image.SetExtMode(kExtTile, 0, 0, 0, 0);
    EXPECT_EQ(image.GetCellCount(), 0) << "tiles make their grid when drawn";
    image.SetExtMode(kExtNatural, 0, 0, 0, 0);
    EXPECT_EQ(image.GetCellCount(), 0);
}

// ---------------------------------------------------------------------------
// Stretch modes

TEST_F(knImageTest, StretchedDrawLaysOutOnlyWhenTheRectangleMoves) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 16, 0, 0);
    image.RenderExtend(10, 20, 100, 50, kExtStretch);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].x, 10.0f);
    // The rectangle is compared with the one last laid out, and 0.0009 is within the tolerance, so
    // the old vertices are drawn again. The next call differs by 0.01 and is laid out anew.
    image.RenderExtend(10.0009f, 20, 100, 50, kExtStretch);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].x, 10.0f) << "a move of 0.001 or less keeps the layout";
    image.RenderExtend(10.01f, 20, 100, 50, kExtStretch);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].x, 10.01f);
    EXPECT_EQ(Drawn().size(), 3u * 6u) << "every call draws";

    // A UI stretched draw lays out on every call.
    knMtx32 matrix;
    // The UI form takes two corners, (10, 20) and (110, 70), where RenderExtend takes a position
    // and a size. Even a shift of 0.0005 shows up in the vertices.
    image.RenderByUI(10, 20, 110, 70, matrix, kExtStretch);
    image.RenderByUI(10.0005f, 20, 110, 70, matrix, kExtStretch);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].x, 10.0005f);
    matrix.tx = 5;
    image.RenderByUI(10, 20, 110, 70, matrix, kExtStretch);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].x, 15.0f) << "cells go through the matrix";
}

TEST_F(knImageTest, NaturalAndUniformModesCentreTheImage) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 20, 10, 0, 0);
    image.SetExtMode(kExtUniform, 1, 1, 1, 1);  // margins stay for the next modes
    // An image of 20 x 10 centred in 100 x 100 starts at (40, 45). The left and top margins of 1
    // move it to (39, 44), and its size is unchanged.
    image.RenderExtend(0, 0, 100, 100, kExtNatural);
    EXPECT_TRUE(SameBox(QuadBox(Drawn(), 0), {39, 44, 59, 54})) << "natural size, moved by -left, -top";
    // The smaller ratio wins: 100 / 20 = 5 against 100 / 10 = 10. The image becomes 100 x 50 at y
    // 25 to 75, and each margin then pushes its side out by 1.
    image.RenderExtend(0, 0, 100, 100, kExtUniform);
    EXPECT_TRUE(SameBox(QuadBox(Drawn(), 0), {-1, 24, 101, 76})) << "scale 5, then the margins";
    image.RenderExtend(0, 0, 100, 100, kExtStretch);
    EXPECT_TRUE(SameBox(QuadBox(Drawn(), 0), {-1, -1, 101, 101}));
}

TEST_F(knImageTest, ThreeSliceModesKeepTheirCapsAtNaturalSize) {
    // Source 48 x 30: columns of 16, rows of 10. Margins 2, 3, 4, 5.
    struct Row {
        EExtMode mode;
        Box cells[3];
    };
    // Margins widen the rectangle to 98 = 100 - 2, 46 = 50 - 4, 303 = 300 + 3 and 175 = 170 + 5.
    // The caps then end at 98 + 16 = 114 and start at 303 - 16 = 287. Across the slicing direction
    // the plain modes keep the source size, 30 high or 48 wide, and the stretch modes fill the
    // rectangle.
    const Row rows[] = {
        {kExtHorizontal, {{98, 46, 114, 76}, {114, 46, 287, 76}, {287, 46, 303, 76}}},
        {kExtHorizontalStretch, {{98, 46, 114, 175}, {114, 46, 287, 175}, {287, 46, 303, 175}}},
        {kExtVertical, {{98, 46, 146, 56}, {98, 56, 146, 165}, {98, 165, 146, 175}}},
        {kExtVerticalStretch, {{98, 46, 303, 56}, {98, 56, 303, 165}, {98, 165, 303, 175}}},
    };
    for (const Row& row : rows) {
        knImage image(m_texture.Get(), 1.0f, 0, 0, 48, 30, 0, 0);
        // Sets the margins beforehand. RenderExtend then asks for the same mode, which leaves them
        // alone.
        image.SetExtMode(row.mode, 2, 3, 4, 5);
        image.RenderExtend(100, 50, 200, 120, row.mode);
        const std::vector<knVertex> drawn = Drawn();
        // Must stop the test on a wrong count, since QuadBox would read past the end of the list.
        ASSERT_EQ(drawn.size(), 3u * 6u) << row.mode;
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(SameBox(QuadBox(drawn, size_t(c)), row.cells[c])) << row.mode << " " << c;
    }
}

TEST_F(knImageTest, FrameLeavesTheCentreEmptyAndNineSliceDrawsItFirst) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 48, 30, 0, 0);
    image.SetExtMode(kExtFrame, 2, 3, 4, 5);
    image.RenderExtend(100, 50, 200, 120, kExtFrame);
    const std::vector<knVertex> frame = Drawn();
    ASSERT_EQ(frame.size(), 8u * 6u);
    const Box centre = {114, 56, 287, 165};
    // The count of eight alone would not show which cell is left out, so each quad is compared
    // with the centre.
    for (size_t q = 0; q < 8; ++q) EXPECT_FALSE(SameBox(QuadBox(frame, q), centre)) << q;
    EXPECT_TRUE(SameBox(CellBox(image, 0), {98, 46, 114, 56}));
    EXPECT_TRUE(SameBox(CellBox(image, 8), {287, 165, 303, 175}));
    // Texture coordinates at thirds of the source rectangle.
    EXPECT_FLOAT_EQ(image.GetCell(4)->v[0].u, 16.0f / 64.0f);
    // Cells are numbered by rows from the top left, with 4 in the centre. Its bottom edge lies at
    // two thirds of the source height of 30, that is 20 of the texture's 32 rows.
    EXPECT_FLOAT_EQ(image.GetCell(4)->v[2].v, 20.0f / 32.0f);

    // Changes the mode through the draw call itself. The margins from the frame mode carry over,
    // so the centre box is the same as before.
    image.RenderExtend(100, 50, 200, 120, kExtNineSlice);
    const std::vector<knVertex> nine = Drawn();
    ASSERT_EQ(nine.size(), 9u * 6u);
    EXPECT_TRUE(SameBox(QuadBox(nine, 0), centre)) << "the centre goes first";
}

TEST_F(knImageTest, TilingCutsTheLastColumnAndRow) {
    struct Row {
        float w, h;
        // Tiles drawn: 100 x 40 takes 4 columns (three whole and one of 4 units) by 3 rows (two
        // whole and one of 8), which makes 12. At a width of 33 the single unit left over gets no
        // tile.
        int tiles;
        // Cells held by the image, which can exceed those drawn: in these rows the grid has at
        // least nine cells and grows when more are needed.
        int grid;
    };
    // Source 32 x 16.
    const Row rows[] = {
        {48, 16, 2, 9}, {64, 32, 4, 9}, {33, 16, 1, 9}, {100, 40, 12, 12}, {16, 8, 1, 9},
    };
    for (const Row& row : rows) {
        knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 16, 0, 0);
        image.RenderExtend(0, 0, row.w, row.h, kExtTile);
        EXPECT_EQ(image.GetUsedCells(), row.tiles) << row.w << "x" << row.h;
        EXPECT_EQ(image.GetCellCount(), row.grid) << row.w << "x" << row.h;
        EXPECT_EQ(Drawn().size(), size_t(row.tiles) * 6u);
    }
    // 1.5 images wide: the second tile is half as wide and its u ends in the
    // middle of the source.
    knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 16, 0, 0);
    // The first tile spans 10 to 42 and the second is cut at 58. Half of the 32 source pixels
    // remain, so its right edge has u = 16 / 64.
    image.RenderExtend(10, 0, 48, 16, kExtTile);
    EXPECT_TRUE(SameBox(CellBox(image, 0), {10, 0, 42, 16}));
    EXPECT_TRUE(SameBox(CellBox(image, 1), {42, 0, 58, 16}));
    EXPECT_FLOAT_EQ(image.GetCell(1)->v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(image.GetCell(1)->v[1].u, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(image.GetCell(0)->v[1].u, 32.0f / 64.0f);

    // Repeating textures draw one cell whose coordinates run past 1.
    knImage repeated(m_texture.Get(), 1.0f, 0, 0, 32, 16, 0, 0);
    // With repetition the sampler does the tiling: 80 / 32 and 40 / 16 both give 2.5 images,
    // written straight into the coordinates of one cell.
    repeated.SetRepeatTexture(true);
    repeated.RenderExtend(0, 0, 80, 40, kExtTile);
    EXPECT_EQ(repeated.GetUsedCells(), 1);
    EXPECT_FLOAT_EQ(repeated.GetCell(0)->v[2].u, 2.5f);
    EXPECT_FLOAT_EQ(repeated.GetCell(0)->v[2].v, 2.5f);

    // An area needing more tiles than a draw may have draws nothing.
    knImage tiny(m_texture.Get(), 1.0f, 0, 0, 1, 1, 0, 0);
    // One-unit tiles over this area would need a million cells. The draw is refused as a whole,
    // not cut short at the limit.
    tiny.RenderExtend(0, 0, 1000, 1000, kExtTile);
    EXPECT_EQ(tiny.GetUsedCells(), 0);
}

// ---------------------------------------------------------------------------
// Colours, flips

TEST_F(knImageTest, ColoursReachTheCornersAndTheGrid) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 48, 30, 0, 0);
    image.SetExtMode(kExtNineSlice, 0, 0, 0, 0);
    // Corner -1 stands for the whole image: the stored colour, the four vertices and the cells of
    // the grid.
    image.SetColor(0x11223344u, -1);
    EXPECT_EQ(image.GetColor(), 0x11223344u);
    EXPECT_EQ(image.GetVertices()[3].colour, 0x11223344u);
    EXPECT_EQ(image.GetCell(8)->v[3].colour, 0x11223344u);
    // A single corner changes just that vertex of the plain quad. The grid keeps its colour, so
    // corner tints do not show in sliced modes.
    image.SetColor(0xFF0000FFu, 2);
    EXPECT_EQ(image.GetVertices()[2].colour, 0xFF0000FFu);
    EXPECT_EQ(image.GetVertices()[1].colour, 0x11223344u);
    EXPECT_EQ(image.GetCell(0)->v[2].colour, 0x11223344u);
    image.SetColor(0, 7);
    EXPECT_EQ(image.GetVertices()[0].colour, 0x11223344u) << "other corners are ignored";
}

TEST_F(knImageTest, SetAlphaTruncatesAndClamps) {
    struct Row {
        float alpha;
        // 0 to 3 name one corner, while both -1 and 4 mean the whole image.
        int corner;
        // Alpha times 255 with the fraction dropped: 0.5 gives 127.5 and so 127, 0.999 gives 254
        // and 0.0039 gives 0. Values outside 0 to 1 end at 0 or 255 and do not wrap.
        uint32_t byte;
        bool all;
    };
    const Row rows[] = {
        {0.5f, 4, 127, true},  {0.5f, -1, 127, true}, {1.0f, 0, 255, false},  {0.999f, 1, 254, false},
        {1.7f, 2, 255, false}, {-0.3f, 3, 0, false},  {0.0039f, -1, 0, true},
    };
    for (const Row& row : rows) {
        knImage image(m_texture.Get(), 1.0f, 0, 0, 48, 30, 0, 0);
        image.SetExtMode(kExtFrame, 0, 0, 0, 0);
        image.SetColor(0xFF204060u, -1);
        image.SetAlpha(row.alpha, row.corner);
        for (int c = 0; c < 4; ++c) {
            const bool touched = row.all || c == row.corner;
            EXPECT_EQ(image.GetVertices()[c].colour >> 24, touched ? row.byte : 0xFFu)
                << row.alpha << " " << c;
            EXPECT_EQ(image.GetVertices()[c].colour & 0xFFFFFFu, 0x204060u);
        }
        // As with colours, the cells follow only when the whole image is addressed.
        EXPECT_EQ(image.GetCell(5)->v[0].colour >> 24, row.all ? row.byte : 0xFFu) << row.alpha;
        // GetColor keeps the alpha given to SetColor, so the current alpha has to be read from the
        // vertices.
        EXPECT_EQ(image.GetColor(), 0xFF204060u) << "the colour field keeps its alpha";
    }
}

TEST_F(knImageTest, FlipsSwapCoordinatesOnceAndMirrorTheHotSpot) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 16, 8, 4);
    image.SetFlip(true, false, false);
    // The arguments state the wanted flips and do not toggle them, so the repeated call must not
    // swap the coordinates back.
    image.SetFlip(true, false, false);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(image.GetVertices()[1].u, 0.0f);
    EXPECT_FLOAT_EQ(image.GetHotX(), 8.0f);

    // The third argument mirrors the hot spot within the 32 x 16 source: 32 - 8 = 24 and 16 - 4 =
    // 12.
    image.SetFlip(true, true, true);
    EXPECT_FLOAT_EQ(image.GetHotX(), 24.0f);
    EXPECT_FLOAT_EQ(image.GetHotY(), 12.0f);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].v, 0.5f);
    // Undoing the flips also returns the mirrored hot spot to (8, 4), although the third argument
    // is false here.
    image.SetFlip(false, false, false);
    EXPECT_FLOAT_EQ(image.GetHotX(), 8.0f);
    EXPECT_FLOAT_EQ(image.GetHotY(), 4.0f);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].u, 0.0f);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].v, 0.0f);

    // Grey replaces the current program while the image's own one is remembered, which is how
    // switching it off can restore it.
    image.SetGray(true);
    EXPECT_EQ(image.GetShader(), m_device.GetDefaultProgramId(knGraphics::kSpriteGray));
    image.SetGray(false);
    EXPECT_EQ(image.GetShader(), image.GetOwnShader());
}

// ---------------------------------------------------------------------------
// Sectors and rotated draws

TEST_F(knImageTest, WorldSectorCutsAtQuarterPiAndDrawsWholeAtTwoPi) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 32, 16, 16);
    // The arguments after the point are start angle, sweep, radius and scale. A sweep of 0 draws
    // nothing.
    image.RenderSector(100, 100, 0.5f, 0.0f, 10, 1);
    EXPECT_TRUE(Drawn().empty());
    image.RenderSector(100, 100, 0.0f, 2 * kPi + 0.01f, 10, 1);
    EXPECT_EQ(Drawn().size(), 6u) << "the whole image";

    // Starts at 0.5 and ends at 1.5, so pi/4, about 0.785, lies inside. The piece is split there
    // because a single triangle would cut straight across the corner of the square.
    image.RenderSector(100, 100, 0.5f, 1.0f, 10, 2);
    const std::vector<knVertex> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 6u) << "0.5 to pi/4 and pi/4 to 1.5";
    EXPECT_FLOAT_EQ(drawn[1].x, 100.0f) << "the centre sits at the point";
    // The rim at 0.5 rad: (cos, sin) x 14.2 is clipped to the square of 10.
    const float dy = std::sin(0.5f) * 14.2f * 10.0f / (std::cos(0.5f) * 14.2f);
    // The scale of 2 enlarges positions but not the texture rectangle: the rim is 20 units from
    // the centre, while u below moves by 10 source pixels.
    EXPECT_NEAR(drawn[0].x, 100.0f + 10.0f * 2, 1e-3);
    EXPECT_NEAR(drawn[0].y, 100.0f + dy * 2, 1e-3);
    EXPECT_NEAR(drawn[0].u, (16.0f + 10.0f) / 64.0f, 1e-5);
    // The shared rim point at pi/4 lies on the corner of the square.
    EXPECT_NEAR(drawn[2].x, 120.0f, 1e-3);
    EXPECT_NEAR(drawn[2].y, 120.0f, 1e-3);
    // Both triangles use the same point on the shared edge, so no gap can open between them.
    EXPECT_NEAR(drawn[3].x, drawn[2].x, 1e-5);

    // The multiples of pi/4 between 0 and 6 make seven cuts, the last at about 5.5, and hence
    // eight triangles.
    image.RenderSector(0, 0, 0.0f, 6.0f, 10, 1);
    EXPECT_EQ(Drawn().size(), 8u * 3u) << "at most eight triangles";
}

TEST_F(knImageTest, UiWipeCoversTheSweptPartFromTheTopCentre) {
    // The hot spot is (0, 0), yet the wipe is centred on the matrix translation: 32 units about
    // (50, 60) cover x 34 to 66 and y 44 to 76.
    knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 32, 0, 0);
    knMtx32 matrix;
    matrix.tx = 50;
    matrix.ty = 60;
    image.RenderSectorByUI(matrix, 0.0f);
    EXPECT_TRUE(Drawn().empty());

    image.RenderSectorByUI(matrix, kPi / 2);
    std::vector<knVertex> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 6u) << "two triangles over the top-left quarter";
    auto at = [&drawn](size_t i, float x, float y) {
        return std::fabs(drawn[i].x - x) < 1e-3f && std::fabs(drawn[i].y - y) < 1e-3f;
    };
    EXPECT_TRUE(at(0, 34, 60) && at(1, 50, 60) && at(2, 34, 44)) << "left centre, centre, top left";
    EXPECT_TRUE(at(3, 34, 44) && at(4, 50, 60) && at(5, 50, 44)) << "top left, centre, top centre";
    EXPECT_NEAR(drawn[5].u, 16.0f / 64.0f, 1e-5);

    // Half a turn takes three triangles. The piece that ends at the current angle goes out first
    // and the completed ones follow, so vertex indices shift as the sweep grows.
    image.RenderSectorByUI(matrix, kPi);
    drawn = Drawn();
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_TRUE(at(0, 50, 76) && at(2, 34, 76)) << "the partial piece: bottom centre to bottom left";
    EXPECT_TRUE(at(3, 34, 44) && at(5, 50, 44)) << "then the top-left piece";
    EXPECT_TRUE(at(6, 34, 76) && at(8, 34, 44)) << "then the left piece";

    image.RenderSectorByUI(matrix, 2 * kPi + 0.01f);
    EXPECT_EQ(Drawn().size(), 6u);

    // Positions are snapped to the GUI content scale even without snapping on.
    knGraphics::SetPixelSnapping(false, 4.0f);
    matrix.tx = 51;
    image.RenderSectorByUI(matrix, kPi / 2);
    drawn = Drawn();
    // With a step of 4 the position 51 comes out as 48, the multiple below it, and not as the
    // nearer 52.
    EXPECT_FLOAT_EQ(drawn[1].x, 48.0f);
}

TEST_F(knImageTest, UiPieCutsAtQuarterPi) {
    knGraphics::SetPixelSnapping(false, 0.0f);  // no snapping step: exact positions
    knImage image(m_texture.Get(), 1.0f, 0, 0, 32, 32, 0, 0);
    knMtx32 matrix;
    // The sweep comes before the start here, the reverse of RenderSector: 1.0 from a start of 0.5,
    // ending at 1.5. The cut at pi/4 again makes two triangles.
    image.RenderSectorByUI(matrix, 1.0f, 0.5f, 10);
    const std::vector<knVertex> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 6u);
    // At pi/4 the rim radius 1.414 x 10 stays just inside the square.
    EXPECT_NEAR(drawn[2].x, 14.14f * std::cos(kPi / 4), 1e-3);
    EXPECT_NEAR(drawn[2].y, 14.14f * std::sin(kPi / 4), 1e-3);
    // The rim at 1.5 rad: (cos, sin) x 14.14 clipped to |y| = 10.
    EXPECT_NEAR(drawn[5].y, 10.0f, 1e-3);
    EXPECT_NEAR(drawn[5].x, 10.0f * std::cos(1.5f) / std::sin(1.5f), 1e-3);
    // A negative sweep draws nothing and is not turned into one in the other direction.
    image.RenderSectorByUI(matrix, -1.0f, 0.0f, 10);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(knImageTest, RotatedAndFilledDraws) {
    knImage image(m_texture.Get(), 1.0f, 0, 0, 20, 10, 10, 5);
    // The hot spot (10, 5) is placed on the point and scales with the image: 100 - 20 = 80 and 100
    // - 10 = 90, with a size of 40 x 20.
    image.RenderRotated(100, 100, 0.0f, 2.0f, 0.0f);
    EXPECT_TRUE(SameBox(QuadBox(Drawn(), 0), {80, 90, 120, 110})) << "scale y 0 takes scale x";
    // A quarter turn takes the offset of corner 0 from the hot spot, (-10, -5), to (5, -10).
    image.RenderRotated(100, 100, kPi / 2, 1.0f, 1.0f);
    EXPECT_NEAR(image.GetVertices()[0].x, 105.0f, 1e-4);
    EXPECT_NEAR(image.GetVertices()[0].y, 90.0f, 1e-4);
    // Discards the rotated draw, so that the fill below is quad 0 of the next list.
    Drawn();
    // A fill of 0.25 keeps the bottom quarter: of the height from 95 to 105 the last 2.5 units
    // remain, and the top v moves down to 7.5 / 32 to match.
    image.RenderRotatedFill(100, 100, 0.25f, 0.0f, 1.0f, 1.0f);
    const std::vector<knVertex> drawn = Drawn();
    EXPECT_TRUE(SameBox(QuadBox(drawn, 0), {90, 102.5f, 110, 105}));
    EXPECT_NEAR(drawn[1].v, (10.0f - 2.5f) / 32.0f, 1e-5);
    EXPECT_FLOAT_EQ(image.GetVertices()[0].v, 0.0f) << "the image itself is not changed";
}

TEST(knColorModulateTest, MultipliesEachByteRoundingDown) {
    struct Row {
        uint32_t a, b, product;
    };
    const Row rows[] = {
        {0xFFFFFFFFu, 0x12345678u, 0x12345678u},
        {0x00000000u, 0xFFFFFFFFu, 0x00000000u},
        // r 0x20 x 0x80 / 255 = 16.06, g 0x40 x 0x80 = 32.1, b 0xFF x 0x80, a 0x80 x 0xFF
        {0xFF808080u, 0x80FF4020u, 0x80802010u},
        {0x01010101u, 0xFEFEFEFEu, 0x00000000u},
    };
    // In the last row 1 * 254 / 255 is just below 1 and must give 0, which tells rounding down
    // from rounding to nearest.
    for (const Row& row : rows) EXPECT_EQ(knColorModulate(row.a, row.b), row.product) << std::hex << row.a;
}

TEST(knMtx32Test, RotateTurnsTransformedPointsAboutTheOrigin) {
    knMtx32 m;
    m.tx = 10;
    // The rotation is applied after the translation already in the matrix: (1, 0) first moves to
    // (11, 0) and then turns to (0, 11). In the other order the result would be (10, 1).
    m.Rotate(3.14159265f / 2);
    float x = 0;
    float y = 0;
    m.Transform(1, 0, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-5);
    EXPECT_NEAR(y, 11.0f, 1e-5);
}

TEST_F(knImageTest, SysFontLabelWithoutTextDrawsNothing) {
    knSysFontLabel label;
    label.SetFont("sans", 12, 0, 100, 20);
    label.SetText("");
    EXPECT_EQ(label.GetImage(), nullptr);
    // Must cope with the null image that an empty text leaves behind.
    label.Render(0, 0);
    label.SetAlpha(0.5f);
    // The label writes alpha into its colour, so GetColor shows 127 even with no image, unlike
    // knImage, whose colour field keeps its old alpha.
    EXPECT_EQ(label.GetColor() >> 24, 127u);
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
