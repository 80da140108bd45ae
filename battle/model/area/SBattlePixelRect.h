#pragma once

// The part of the map a battle uses, in map pixels (y grows downward). Map
// features whose box lies wholly outside it are dropped at build.
struct SBattlePixelRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // From a rectangle of cells: column x, row y, width w and height h.
    static SBattlePixelRect FromCells(int x, int y, int w, int h) {
        SBattlePixelRect rect;
        rect.left = x * 55.0 - 27.5 - (y % 2 == 0 ? 27.5 : 0.0);
        rect.right = rect.left + w * 55.0 + 27.5;
        rect.top = y * 48.0 - 32.0;
        rect.bottom = rect.top + h * 48.0 + 16.0;
        return rect;
    }

    // Touching counts as inside.
    bool IsOutside(double boxLeft, double boxTop, double boxRight, double boxBottom) const {
        return boxRight < left || boxLeft > right || boxBottom < top || boxTop > bottom;
    }
};
