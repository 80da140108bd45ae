#include <gtest/gtest.h>

#include <cmath>

#include "GridGeometry.h"
#include "model/area/CBattleGridInfo.h"

namespace {

struct SPointCase {
    float x;
    float y;
    int column;
    int row;
};

TEST(PointToGridCell, CentresSlantsAndTheNegativeEdge) {
    const SPointCase cases[] = {
        {82.5f, 96.0f, 2, 2},    // a centre
        {82.5f, 76.0f, 2, 2},    // above the side edges, mid-cell: stays in the row
        {57.0f, 70.0f, 1, 1},    // above the left slant of an even row: up and left
        {190.0f, 125.0f, 4, 2},  // above the right slant of an odd row: up and right
        {-20.0f, 0.0f, 0, 0},    // x between -55 and 0 truncates to column 0
        {138.0f, 112.0f, 3, 2},  // mid-cell in the band under row 2: still row 2
    };
    for (const SPointCase& c : cases) {
        int column = -9;
        int row = -9;
        PointToGridCell(c.x, c.y, &column, &row);
        EXPECT_EQ(column, c.column) << c.x << ", " << c.y;
        EXPECT_EQ(row, c.row) << c.x << ", " << c.y;
    }
}

// The band between a row's top point and its side edges, where the slants
// of the hexagon decide between this row and the one above: every point
// inside a cell's hexagon there belongs to that cell, but for the two units
// that the lookup's whole-unit truncation of x and y may cost by a slant.
TEST(PointToGridCell, TheSlantBandFollowsTheHexagonsSides) {
    // A point is inside by the margin when it is inside the slanted sides
    // |x| / 27.5 * 16 + |y| <= 32 and the vertical sides |x| <= 27.5.
    const auto inside = [](float x, float y, float margin) {
        return std::fabs(x) <= 27.5f - margin &&
               std::fabs(x) * 16.0f / 27.5f + std::fabs(y) <= 32.0f - margin;
    };
    int tried = 0;
    for (int row = 1; row < 6; ++row) {
        for (int column = 1; column < 6; ++column) {
            const SBattlePointF centre = CBattleGridInfo::GetCellCenter(column, row);
            for (float dy = -31.5f; dy <= -16.0f; dy += 0.5f) {
                for (float dx = -27.25f; dx <= 27.25f; dx += 0.5f) {
                    if (!inside(dx, dy, 2.0f)) continue;
                    ++tried;
                    int c = -1;
                    int r = -1;
                    PointToGridCell(centre.X + dx, centre.Y + dy, &c, &r);
                    ASSERT_EQ(c, column) << column << "," << row << " +" << dx << "," << dy;
                    ASSERT_EQ(r, row) << column << "," << row << " +" << dx << "," << dy;
                }
            }
            // Just past a slant the point is the upper neighbour's.
            for (const float side : {-1.0f, 1.0f}) {
                const float dx = side * 13.75f;
                const float dy = -24.0f - 1.0f;
                int c = -1;
                int r = -1;
                PointToGridCell(centre.X + dx, centre.Y + dy, &c, &r);
                EXPECT_EQ(r, row - 1) << column << "," << row << " side " << side;
                const bool odd = row % 2 != 0;
                const int upper = side < 0 ? (odd ? column : column - 1) : (odd ? column + 1 : column);
                EXPECT_EQ(c, upper) << column << "," << row << " side " << side;
            }
        }
    }
    EXPECT_GT(tried, 1000);
}

TEST(PointToGridCell, EveryCellCentreAndInnerPointMapsBackToItsCell) {
    constexpr int kColumns = 40;
    struct SIdCase {
        int id;
        float x;
        float y;
    };
    for (const SIdCase& c : {SIdCase{83, 137.5f, 96.0f}, SIdCase{123, 165.0f, 144.0f}}) {
        const SBattlePointF centre = CBattleGridInfo::GetCellCenter(c.id % kColumns, c.id / kColumns);
        EXPECT_FLOAT_EQ(centre.X, c.x) << c.id;
        EXPECT_FLOAT_EQ(centre.Y, c.y) << c.id;
    }
    // Points well inside each hexagon (the centre and towards each corner).
    const float offsets[][2] = {{0, 0}, {20, -10}, {-20, -10}, {20, 10}, {-20, 10}, {0, -26}, {0, 26}};
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const SBattlePointF centre = CBattleGridInfo::GetCellCenter(column, row);
            for (const auto& offset : offsets) {
                int c = -1;
                int r = -1;
                PointToGridCell(centre.X + offset[0], centre.Y + offset[1], &c, &r);
                ASSERT_EQ(c, column) << column << "," << row << " +" << offset[0] << "," << offset[1];
                ASSERT_EQ(r, row) << column << "," << row << " +" << offset[0] << "," << offset[1];
            }
        }
    }
}

}  // namespace
