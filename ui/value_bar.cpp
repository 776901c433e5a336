/*
 * Draws a value, a potential and a rest as slanted quads. Hold first brings the counts into order,
 * then DrawsCells picks between separate cells and continuous segments, and both end in Segment.
 * CellLeft repeats the spacing of CellsUpTo, so the two formulas must change together or a
 * caller's positions no longer match the drawn cells.
 */
#include "ui/value_bar.h"

#include "core/tweak/tweak_kinds.h"
#include "ui/shapes.h"

namespace ValueBar {

namespace {

TweakFloat g_vbMinDivsSize("ui/value_bar/min_divs_size", 0.0084f, 0.0f, 1.0f);

struct Parts {
    i32 value, potential, total;
};

// The fault-free counts: nothing for no total; the value and the potential
// inside it, the potential never below the value.
bool Hold(i32 value, i32 potential, i32 total, Parts* out) {
    if (total <= 0) return false;
    auto clamp = [total](i32 v) { return v < 0 ? 0 : (v > total ? total : v); };
    out->total = total;
    out->value = clamp(value);
    out->potential = clamp(potential);
    // Raised after both clamps: value 7 and potential 4 of 10 become 7 and 7, which leaves the
    // middle part empty.
    if (out->potential < out->value) out->potential = out->value;
    return true;
}

}  // namespace

bool Held(i32 value, i32 potential, i32 total, i32* valueOut, i32* potentialOut) {
    Parts p;
    if (!Hold(value, potential, total, &p)) return false;
    *valueOut = p.value;
    *potentialOut = p.potential;
    return true;
}

const Colour kRestColour{30, 30, 30, 255};

bool DrawsCells(const Vec2& topLeft, const Vec2& bottomRight, i32 total, u32 flags) {
    if (flags & kDivisions) return true;
    if (flags & kContinuous || total <= 0) return false;
    // A cell's share includes its gap. At a threshold of 0.0084 a bar 0.1 wide gets cells for a
    // total of 10 (0.01) but segments for 12 (about 0.0083).
    return (bottomRight.x - topLeft.x) / f32(total) >= g_vbMinDivsSize.Get();
}

void Segment(const Vec2& topLeft, const Vec2& bottomRight, const Colour& colour) {
    // Half the slant goes to each side, so the edges cross the given x at mid-height and
    // neighbouring segments share one slanted edge.
    const f32 s = (bottomRight.y - topLeft.y) / UiRect::kSlantRatio / 2.0f;
    const Vec2 c[4] = {{topLeft.x + s, topLeft.y},
                       {bottomRight.x + s, topLeft.y},
                       {bottomRight.x - s, bottomRight.y},
                       {topLeft.x - s, bottomRight.y}};
    UiRect::DrawQuad(c, colour);
}

f32 CellLeft(const Vec2& topLeft, const Vec2& bottomRight, i32 total, i32 i) {
    // One gap is taken off per cell, the last included: width 0.1 and total 10 give cells of 0.008
    // every 0.01, the last ending 0.002 before the right edge. The total must be above 0, since it
    // divides.
    const f32 cell = (bottomRight.x - topLeft.x - f32(total) * kCellGap) / f32(total);
    return topLeft.x + f32(i) * (cell + kCellGap);
}

namespace {

// Cells 0 to count - 1 of a bar of total cells, coloured by part.
void CellsUpTo(const Vec2& topLeft, const Vec2& bottomRight, i32 first, i32 second, i32 total, i32 count,
               const Colour& a, const Colour& b, const Colour& c) {
    if (total <= 0) return;
    const f32 cell = (bottomRight.x - topLeft.x - f32(total) * kCellGap) / f32(total);
    // The gaps alone can use up the width, as with a total of 60 in a width of 0.1.
    if (cell <= 0.0f) return;
    for (i32 i = 0; i < count && i < total; ++i) {
        const f32 left = topLeft.x + f32(i) * (cell + kCellGap);
        Segment(Vec2{left, topLeft.y}, Vec2{left + cell, bottomRight.y}, i < first ? a : (i < second ? b : c));
    }
}

}  // namespace

void Cells(const Vec2& topLeft, const Vec2& bottomRight, i32 first, i32 second, i32 total, const Colour& a,
           const Colour& b, const Colour& c) {
    CellsUpTo(topLeft, bottomRight, first, second, total, total, a, b, c);
}

void Draw(const Vec2& topLeft, const Vec2& bottomRight, i32 value, i32 potential, i32 total, u32 flags) {
    Parts p;
    if (!Hold(value, potential, total, &p)) return;
    if (DrawsCells(topLeft, bottomRight, p.total, flags)) {
        Cells(topLeft, bottomRight, p.value, p.potential, p.total, Colours::yellow, Colours::darkGrey51, kRestColour);
        return;
    }
    const f32 width = bottomRight.x - topLeft.x;
    const f32 x1 = topLeft.x + width * f32(p.value) / f32(p.total);
    const f32 x2 = topLeft.x + width * f32(p.potential) / f32(p.total);
    // Empty parts are skipped. Value 3 and potential 5 of 10 in a width of 0.2 put the borders
    // 0.06 and 0.1 from the left.
    if (x1 > topLeft.x) Segment(topLeft, Vec2{x1, bottomRight.y}, Colours::yellow);
    if (x2 > x1) Segment(Vec2{x1, topLeft.y}, Vec2{x2, bottomRight.y}, Colours::darkGrey51);
    if (bottomRight.x > x2) Segment(Vec2{x2, topLeft.y}, bottomRight, kRestColour);
}

void DrawDivisions2(const Vec2& topLeft, const Vec2& bottomRight, i32 value, i32 potential, i32 total) {
    Parts p;
    if (!Hold(value, potential, total, &p)) return;
    // The count stops at the potential, so the rest colour is not reached, while the cells keep
    // the width they have in the full bar.
    CellsUpTo(topLeft, bottomRight, p.value, p.potential, p.total, p.potential, Colours::yellow, Colours::darkGrey51,
              kRestColour);
}

}  // namespace ValueBar
