#include "layers/HexOutline.h"

#include <cmath>
#include <numbers>

std::vector<SPointF> MakeUnitCircle(int level, float startAngle) {
    const int count = 6 << level;
    std::vector<SPointF> table(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count + startAngle;
        table[static_cast<size_t>(i)] = {static_cast<float>(std::cos(angle)),
                                         static_cast<float>(std::sin(angle))};
    }
    return table;
}

std::vector<int> SampleArc(int tableSize, int from, int to) {
    std::vector<int> out;
    if (tableSize <= 0) return out;
    const float step = 360.0f / static_cast<float>(tableSize);
    const int first = static_cast<int>(static_cast<float>(from) / step);
    const int last = static_cast<int>(static_cast<float>(to < from ? to + 360 : to) / step);
    for (int i = first; i <= last; ++i) out.push_back(i % tableSize);
    return out;
}
