// The segmented value bar: total units showing a value, then up to a
// potential, then the rest, as slanted cells with gaps or as three
// continuous slanted segments when the cells would be too narrow.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

namespace ValueBar {

// Flags: 1 always cells, 2 never cells (otherwise cells when the bar's
// width / total reaches "ui/value_bar/min_divs_size").
constexpr u32 kDivisions = 1;
constexpr u32 kContinuous = 2;
// The gap between two cells.
constexpr f32 kCellGap = 0.002f;
// The colours of the three parts: yellow, grey 51, and the rest.
extern const Colour kRestColour;

// The counts a bar draws: false for a total of 0 or less; else value and
// potential held to 0..total, the potential at least the value.
bool Held(i32 value, i32 potential, i32 total, i32* valueOut, i32* potentialOut);
// A total of 0 or less draws nothing; value and potential are held to
// 0..total, the potential at least the value.
void Draw(const Vec2& topLeft, const Vec2& bottomRight, i32 value, i32 potential, i32 total, u32 flags);
// Whether Draw would draw cells for this bar.
bool DrawsCells(const Vec2& topLeft, const Vec2& bottomRight, i32 total, u32 flags);
// A slanted quad of the bar's height: its top corners right and its bottom
// corners left by half of height / 1.8188144.
void Segment(const Vec2& topLeft, const Vec2& bottomRight, const Colour& colour);
// Cells 0 to first - 1 in colour a, first to second - 1 in b, the rest to
// total - 1 in c; nothing when the cells have no width.
void Cells(const Vec2& topLeft, const Vec2& bottomRight, i32 first, i32 second, i32 total, const Colour& a,
           const Colour& b, const Colour& c);
// The left edge of cell i (cells of the bar's width over total).
f32 CellLeft(const Vec2& topLeft, const Vec2& bottomRight, i32 total, i32 i);
// Only the value and potential parts, as cells.
void DrawDivisions2(const Vec2& topLeft, const Vec2& bottomRight, i32 value, i32 potential, i32 total);

}  // namespace ValueBar
