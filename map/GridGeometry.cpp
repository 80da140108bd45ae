#include "GridGeometry.h"

#include "model/area/CBattleGridInfo.h"

namespace {

constexpr int kRowPitch = static_cast<int>(CBattleGridInfo::kRowPitch);
constexpr float kWidth = CBattleGridInfo::kColumnPitch;
constexpr float kHalfWidth = kWidth / 2.0f;
// Half a cell's height (top point to centre) and the height of a slanted band.
constexpr int kHalfHeight = 32;
constexpr int kSlantHeight = 16;

}  // namespace

void PointToGridCell(float x, float y, int* column, int* row) {
    // Rows are found on a band from a row's top point; integer parts
    // truncate towards zero.
    const int k = static_cast<int>(y + static_cast<float>(kHalfHeight));
    int r = k / kRowPitch;
    const int o = k - kRowPitch * r;
    const bool odd = (r % 2) != 0;
    const float a = static_cast<float>(static_cast<int>(x + kWidth));
    int c = odd ? static_cast<int>((a - kHalfWidth) / kWidth) : static_cast<int>(a / kWidth);

    if (o < kSlantHeight) {
        // The band above the side edges: the slants belong to the row above.
        const float f = odd ? kWidth * static_cast<float>(c) + kHalfWidth : kWidth * static_cast<float>(c);
        const float g = static_cast<float>(kSlantHeight - o) * kWidth;
        const float along = a - f;
        if (along < kHalfWidth) {
            if (g > along * kHalfHeight) {
                if (!odd) --c;
                --r;
            }
        } else if ((kWidth - along) * kHalfHeight < g) {
            if (odd) ++c;
            --r;
        }
    }
    *column = c;
    *row = r;
}
