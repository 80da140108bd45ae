#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knImage.h"
#include "layers/CHexBandMesh.h"
#include "layers/CHexFillMesh.h"
#include "layers/CHexLineMesh.h"
#include "layers/HexOutline.h"

namespace {

constexpr float kSqueeze = 55.0f / 55.425626f;

// The meshes draw into a recording device; each case reads back what it added.
class HexMeshTest : public ::testing::Test {
protected:
    knRecordingGraphics m_device;
    knGraphics* m_previous = nullptr;

    void SetUp() override {
        m_previous = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
    }
    void TearDown() override { knGraphics::SetInstance(m_previous); }

    std::vector<knVertex> Drawn() {
        m_device.Flush();
        std::vector<knVertex> out;
        for (const auto& flush : m_device.GetFlushes())
            out.insert(out.end(), flush.vertices.begin(), flush.vertices.end());
        m_device.ClearLog();
        return out;
    }
};

float Radius(float x, float y) { return std::hypot(x, y); }

TEST(HexArcTest, SamplesTheTableFromOneAngleToTheOtherWrappingThroughZero) {
    struct SCase {
        int from, to;
        std::vector<int> degrees;
    };
    const SCase cases[] = {
        {330, 30, {330, 345, 0, 15, 30}},
        {330, 360, {330, 345, 0}},
        {150, 210, {150, 165, 180, 195, 210}},
        {120, 150, {120, 135, 150}},
        {30, 30, {30}},
    };
    const std::vector<SPointF> circle = MakeUnitCircle(2, 0.0f);
    ASSERT_EQ(circle.size(), 24u);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        std::vector<int> degrees;
        for (int index : SampleArc(24, c.from, c.to)) {
            degrees.push_back(index * 15);
            const double angle = index * 15.0 * 3.14159265358979 / 180.0;
            EXPECT_NEAR(circle[static_cast<size_t>(index)].X, std::cos(angle), 1e-6);
            EXPECT_NEAR(circle[static_cast<size_t>(index)].Y, std::sin(angle), 1e-6);
        }
        EXPECT_EQ(degrees, c.degrees);
    }
}

TEST_F(HexMeshTest, ALoneCellIsFilledByADiscSqueezedOntoTheGrid) {
    CHexFillMesh fill(nullptr, 2, 32.0f, 1.0f / 39.0f, 1.0f / 39.0f);
    fill.DrawCell({100.0f, 200.0f}, 63u, 0u);
    const std::vector<knVertex> vertices = Drawn();
    // Six fans of variant 0: five samples, four triangles each.
    ASSERT_EQ(vertices.size(), 6u * 4u * 3u);
    float widest = 0.0f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const knVertex& v = vertices[i];
        const float x = v.x - 100.0f;
        const float y = v.y - 200.0f;
        EXPECT_EQ(v.colour, 0x7fffffffu);
        // Texture coordinates follow the map position.
        EXPECT_FLOAT_EQ(v.u, v.x / 39.0f);
        EXPECT_FLOAT_EQ(v.v, v.y / 39.0f);
        if (i % 3 == 0) {
            EXPECT_FLOAT_EQ(x, 0.0f);
            EXPECT_FLOAT_EQ(y, 0.0f);
            continue;
        }
        EXPECT_NEAR(Radius(x / kSqueeze, y), 32.0f, 1e-3f);
        widest = std::max(widest, std::fabs(x));
    }
    EXPECT_NEAR(2.0f * widest, 63.5f, 0.01f);
}

TEST_F(HexMeshTest, ACellWithoutOutlineIsFilledByItsFourCornerTriangles) {
    CHexFillMesh fill(nullptr, 2, 32.0f, 1.0f, 1.0f);
    fill.DrawCell({10.0f, 20.0f}, 0u, 0u);
    const std::vector<knVertex> vertices = Drawn();
    ASSERT_EQ(vertices.size(), 12u);
    const int order[12] = {0, 1, 2, 2, 3, 4, 4, 5, 0, 0, 2, 4};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(i)].x, 10.0f + kHexCorners[order[i]].X) << i;
        EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(i)].y, 20.0f + kHexCorners[order[i]].Y) << i;
    }
}

TEST_F(HexMeshTest, ACellWithOneNeighbourInsideTheRegionFillsToTheConcaveCurves) {
    // Only neighbour 1 is in the region: edge 0 ends concave (variant 1),
    // edge 2 starts concave (variant 2), and the triangle of edge 1 runs
    // between those two ends.
    CHexFillMesh fill(nullptr, 2, 32.0f, 1.0f, 1.0f);
    const unsigned mask = 0b111101u;
    const unsigned variants = 1u << 0 | 2u << 4;
    fill.DrawCell({0.0f, 0.0f}, mask, variants);
    const std::vector<knVertex> vertices = Drawn();
    // Variants 1 and 2 hold six samples (five triangles), variant 0 five.
    ASSERT_EQ(vertices.size(), (5u + 1u + 5u + 4u + 4u + 4u) * 3u);
    const SPointF a = fill.GetPiece(3, 0).back();
    const SPointF b = fill.GetPiece(3, 2).front();
    EXPECT_FLOAT_EQ(fill.GetPiece(1, 0).back().X, a.X);
    EXPECT_FLOAT_EQ(fill.GetPiece(1, 0).back().Y, a.Y);
    EXPECT_FLOAT_EQ(fill.GetPiece(2, 2).front().X, b.X);
    EXPECT_FLOAT_EQ(fill.GetPiece(2, 2).front().Y, b.Y);
    // The concave ends round the outside cells across edges 0 and 2, at
    // S - R from their centres (upper left and lower left).
    EXPECT_NEAR(Radius(a.X / kSqueeze + 27.712813f, a.Y + 48.0f), 55.425626f - 32.0f, 1e-3f);
    EXPECT_NEAR(Radius(b.X / kSqueeze + 27.712813f, b.Y - 48.0f), 55.425626f - 32.0f, 1e-3f);
    const knVertex* edge1 = &vertices[5 * 3];
    EXPECT_FLOAT_EQ(edge1[1].x, a.X);
    EXPECT_FLOAT_EQ(edge1[1].y, a.Y);
    EXPECT_FLOAT_EQ(edge1[2].x, b.X);
    EXPECT_FLOAT_EQ(edge1[2].y, b.Y);
}

TEST_F(HexMeshTest, TwoNeighboursRoundingOneOutsideCornerMeetOnTheLineThroughIt) {
    // Cells A and B of a region meet the outside cell C at a corner; A's
    // edge toward C ends concave at that corner and B's edge toward C starts
    // concave there. A at the origin, C across A's edge 4 (to the right), B
    // across A's edge 3 (lower right); B's edge 5 faces C.
    CHexFillMesh fill(nullptr, 2, 32.0f, 1.0f, 1.0f);
    const SPointF aCentre{0.0f, 0.0f};
    const SPointF bCentre{27.5f, 48.0f};
    const SPointF cCentre{55.0f, 0.0f};
    const SPointF aEnd = fill.GetPiece(2, 4).front();
    const SPointF bEnd = fill.GetPiece(1, 5).back();
    const SPointF p{aCentre.X + aEnd.X, aCentre.Y + aEnd.Y};
    const SPointF q{bCentre.X + bEnd.X, bCentre.Y + bEnd.Y};
    EXPECT_NEAR(p.X, q.X, 1e-3f);
    EXPECT_NEAR(p.Y, q.Y, 1e-3f);
    // On the line from C's centre through the shared corner (27.5, 16).
    const float cross = (27.5f - cCentre.X) * (p.Y - cCentre.Y) - (16.0f - cCentre.Y) * (p.X - cCentre.X);
    EXPECT_NEAR(cross, 0.0f, 0.05f);
}

TEST_F(HexMeshTest, ALoneCellsBandIsAClosedRingOfSixArcs) {
    CHexBandMesh band(nullptr, 2, 24.0f, 16.0f, 0.0f);
    for (int d = 0; d < 6; ++d) {
        const std::vector<SPointF>& strip = band.GetStrip(0, d);
        ASSERT_EQ(strip.size(), 10u);
        const std::vector<SPointF>& next = band.GetStrip(0, (d + 1) % 6);
        // Each arc ends where the next one starts.
        EXPECT_NEAR(strip[8].X, next[0].X, 1e-3f);
        EXPECT_NEAR(strip[8].Y, next[0].Y, 1e-3f);
        EXPECT_NEAR(strip[9].X, next[1].X, 1e-3f);
        EXPECT_NEAR(strip[9].Y, next[1].Y, 1e-3f);
        for (size_t k = 0; k < strip.size(); k += 2) {
            EXPECT_NEAR(Radius(strip[k].X / 0.99232125f, strip[k].Y), 16.0f, 1e-3f);
            EXPECT_NEAR(Radius(strip[k + 1].X / 0.99232125f, strip[k + 1].Y), 32.0f, 1e-3f);
        }
        band.DrawEdge({0.0f, 0.0f}, d, 0);
    }
    EXPECT_EQ(Drawn().size(), 6u * 4u * 6u);
}

TEST_F(HexMeshTest, ALoneCellsLineWithFullRoundingIsACircleOfTheInnerRadius) {
    CHexLineMesh line(nullptr, 2, 32.0f, 1.0f, 3.0f, 1.0f);
    for (int d = 0; d < 6; ++d) {
        const std::vector<CHexLineMesh::SStripPoint>& strip = line.GetStrip(0, d);
        ASSERT_EQ(strip.size(), 12u);
        for (size_t k = 0; k < strip.size(); k += 2) {
            EXPECT_NEAR(Radius(strip[k].x, strip[k].y), 27.712812f - 1.5f, 1e-3f);
            EXPECT_NEAR(Radius(strip[k + 1].x, strip[k + 1].y), 27.712812f + 1.5f, 1e-3f);
        }
        // The piece of edge d starts at corner d's side.
        const SPointF corner = kHexCorners[d];
        EXPECT_NEAR(std::atan2(strip[0].y, strip[0].x), std::atan2(corner.Y, corner.X / kSqueeze), 1e-3f)
            << d;
        line.DrawEdge({0.0f, 0.0f}, d, 0);
    }
    const std::vector<knVertex> vertices = Drawn();
    ASSERT_EQ(vertices.size(), 6u * 5u * 6u);
    // u runs from 0 along the line; v is 0 outside and 1 inside.
    for (const knVertex& v : vertices) {
        const float r = Radius(v.x, v.y);
        EXPECT_FLOAT_EQ(v.v, r > 27.712812f ? 0.0f : 1.0f);
        EXPECT_GE(v.u, 0.0f);
    }
}

TEST_F(HexMeshTest, EveryLinePieceRunsFromOneCornerOfItsEdgeToTheOther) {
    // Also round concave corners: the strip never folds back, and u grows
    // with the length along it.
    CHexLineMesh line(nullptr, 2, 32.0f, 0.75f, 4.0f, 1.0f);
    for (int variant = 0; variant < CHexLineMesh::kVariants; ++variant) {
        for (int d = 0; d < 6; ++d) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " direction " << d);
            const std::vector<CHexLineMesh::SStripPoint>& strip = line.GetStrip(variant, d);
            ASSERT_GE(strip.size(), 4u);
            // Angles about the cell centre, turned so that edge d runs from 0 upwards.
            const float start = std::atan2(kHexCorners[d].Y, kHexCorners[d].X / kSqueeze);
            float previous = -1.0f;
            float previousU = -1.0f;
            for (size_t k = 0; k < strip.size(); k += 2) {
                const float x = (strip[k].x + strip[k + 1].x) * 0.5f;
                const float y = (strip[k].y + strip[k + 1].y) * 0.5f;
                float angle = start - std::atan2(y, x);
                while (angle < -3.2f) angle += 6.2831853f;
                while (angle > 3.2f) angle -= 6.2831853f;
                EXPECT_GE(angle, previous - 1e-4f) << k;
                EXPECT_GE(strip[k].u, previousU) << k;
                previous = angle;
                previousU = strip[k].u;
            }
        }
    }
}

TEST_F(HexMeshTest, CodesThatNameNoPieceDrawNothing) {
    CHexBandMesh band(nullptr, 2, 20.0f, 16.0f, 0.0f);
    CHexLineMesh line(nullptr, 2, 32.0f, 0.75f, 4.0f, 1.0f);
    struct SCase {
        const char* mesh;
        int code;
        bool draws;
    };
    const SCase cases[] = {
        {"band", 0, true},  {"band", 1, true},   {"band", 2, true},   {"band", 3, true},
        {"band", 4, false}, {"band", 5, false},  {"band", 6, true},   {"band", 7, false},
        {"band", 8, true},  {"band", 9, false},  {"band", 12, false}, {"band", 15, false},
        {"band", 16, true}, {"line", 0, true},   {"line", 4, true},   {"line", 8, true},
        {"line", 9, false}, {"line", 13, false}, {"line", 15, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mesh << " " << c.code);
        for (int d = 0; d < 6; ++d) {
            if (std::string(c.mesh) == "band") {
                band.DrawEdge({0.0f, 0.0f}, d, c.code);
            } else {
                line.DrawEdge({0.0f, 0.0f}, d, c.code);
            }
        }
        EXPECT_EQ(!Drawn().empty(), c.draws);
    }
}

TEST_F(HexMeshTest, TheBandStretchesItsFrameWithOneTexelKeptClear) {
    const std::vector<uint8_t> pixels(128 * 64 * 4, 255);
    knRefPtr<knTexture> texture =
        m_device.CreateTextureFromPixels(pixels.data(), uint32_t(pixels.size()), 1, 128, 64);
    ASSERT_TRUE(texture);
    knImage frame(texture.Get(), 1.0f, 32.0f, 16.0f, 40.0f, 20.0f, 0.0f, 0.0f);
    CHexBandMesh band(&frame, 2, 20.0f, 16.0f, 0.0f);
    band.SetColor(0x8f112233u);
    band.DrawEdge({0.0f, 0.0f}, 0, 0);
    const std::vector<knVertex> vertices = Drawn();
    ASSERT_FALSE(vertices.empty());
    for (const knVertex& v : vertices) {
        EXPECT_EQ(v.colour, 0x8f112233u);
        EXPECT_TRUE(std::fabs(v.u - 33.0f / 128.0f) < 1e-6f || std::fabs(v.u - 71.0f / 128.0f) < 1e-6f)
            << v.u;
        // The frame's top row lies along the outer side.
        const bool outer = Radius(v.x / 0.99232125f, v.y) > 20.0f;
        EXPECT_FLOAT_EQ(v.v, outer ? 17.0f / 64.0f : 35.0f / 64.0f);
    }
}

}  // namespace
