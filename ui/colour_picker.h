// The colour picker: a grid of 16 columns by 10 rows of colours for riders
// and bikes. Columns 0 to 14 are hues, dark at row 0, full at row 5 and
// paling toward row 9; column 15 is the greys from black to white. A cell's
// colour depends on its place alone.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace ColourPicker {

constexpr i32 kColumns = 16;
constexpr i32 kRows = 10;
constexpr i32 kGreyColumn = 15;

// The colour of a cell (alpha 255).
void CellColour(Colour& out, i32 row, i32 column);
// The cursor on the pad's directions, kept inside the grid (no wrap).
void Move(u32 event, i32* row, i32* column);
// A cell drawn from the game's generator: its colour, and its place when
// asked for.
void RandomColour(Colour& out, i32* row = nullptr, i32* column = nullptr);
// The grid in the rectangle, then a frame round the cursor's cell.
void Draw(const Vec2& min, const Vec2& max, i32 row, i32 column, f32 alpha);
// A filled square of the half-size round a point, and its frame.
void DrawCell(const Vec2& centre, f32 halfWidth, f32 halfHeight, const Colour& colour);
void DrawCellFrame(const Vec2& centre, f32 halfWidth, f32 halfHeight, f32 thickness, const Colour& colour);

}  // namespace ColourPicker
