#pragma once

// World points to hexagon cells. The cell metrics themselves (55 wide, rows
// 48 apart, even rows half a cell to the left) are those of CBattleGridInfo.

// The cell (column, row) under the world point; it may lie outside the grid,
// which callers check (CBattleInfo::GetGridAt answers null there).
void PointToGridCell(float x, float y, int* column, int* row);
