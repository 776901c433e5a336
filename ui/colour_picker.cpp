/*
 * Computes each cell's colour through HSV when it is needed instead of storing a table. CellColour
 * serves both the drawing and the random pick, so a picked place shows the same colour in the
 * grid.
 */
#include "ui/colour_picker.h"

#include "core/maths/colour_hsv.h"
#include "core/maths/random.h"
#include "ui/draw_2d.h"
#include "ui/screen.h"
#include "ui/shapes.h"

namespace ColourPicker {

namespace {
constexpr f32 kHueStep = 0.0625f;
constexpr f32 kHueStart = 290.0f;
constexpr Colour kFrameColour{0, 0, 0, 100};
constexpr f32 kFrameThickness = 0.003f;
}  // namespace

void CellColour(Colour& out, i32 row, i32 column) {
    ColourHsv hsv;
    if (column == kGreyColumn) {
        hsv.saturation = 0.0f;
        hsv.value = f32(row) / 9.0f;
    } else {
        // Hues are 22.5 degrees apart and start at 290: column 0 gives -70, wrapped to 290, column
        // 3 gives 357.5 and column 4 gives 20.
        f32 hue = (f32(column) * kHueStep - 1.0f) * 360.0f + kHueStart;
        if (hue < 0.0f) hue += 360.0f;
        hsv.hue = hue;
        if (row <= 5) {
            // Squaring deepens the dark end: row 0 gives 0.375 squared, about 0.14, while row 5
            // still gives 1.
            const f32 v = f32(row + 1) / 6.0f * 0.75f + 0.25f;
            hsv.saturation = 1.0f;
            hsv.value = v * v;
        } else {
            hsv.value = 1.0f;
            // Row 6 has saturation 0.82 and row 9 has 0.27, so the hues never fade fully to white.
            hsv.saturation = 1.0f - f32(row - 5) * 2.0f / 11.0f;
        }
    }
    hsv.alpha = 255;
    const Bytes4 c = hsv.ToColour();
    Colour::Set(out, c.v[0], c.v[1], c.v[2], 255);
}

void Move(u32 event, i32* row, i32* column) {
    if ((event & ScreenEvent::kLeft) && *column > 0) --*column;
    if ((event & ScreenEvent::kRight) && *column < kColumns - 1) ++*column;
    if ((event & ScreenEvent::kUp) && *row > 0) --*row;
    if ((event & ScreenEvent::kDown) && *row < kRows - 1) ++*row;
}

void RandomColour(Colour& out, i32* row, i32* column) {
    // The row takes the generator's first number and the column its second; swapping them would
    // change the picks for a given generator state.
    const i32 r = i32(Random::global.Next() % u32(kRows));
    const i32 c = i32(Random::global.Next() % u32(kColumns));
    CellColour(out, r, c);
    if (row) *row = r;
    if (column) *column = c;
}

void DrawCell(const Vec2& centre, f32 halfWidth, f32 halfHeight, const Colour& colour) {
    UiRect::Draw(Vec2{centre.x - halfWidth, centre.y - halfHeight}, Vec2{centre.x + halfWidth, centre.y + halfHeight},
                 colour, 0);
}

void DrawCellFrame(const Vec2& centre, f32 halfWidth, f32 halfHeight, f32 thickness, const Colour& colour) {
    // The top and bottom strips take the corners and the side strips stop between them, so no area
    // is covered twice and a translucent colour stays even.
    const f32 l = centre.x - halfWidth, r = centre.x + halfWidth, t = centre.y - halfHeight, b = centre.y + halfHeight;
    UiRect::Draw(Vec2{l - thickness, t - thickness}, Vec2{r + thickness, t}, colour, 0);
    UiRect::Draw(Vec2{l - thickness, b}, Vec2{r + thickness, b + thickness}, colour, 0);
    UiRect::Draw(Vec2{l - thickness, t}, Vec2{l, b}, colour, 0);
    UiRect::Draw(Vec2{r, t}, Vec2{r + thickness, b}, colour, 0);
}

void Draw(const Vec2& min, const Vec2& max, i32 row, i32 column, f32 alpha) {
    const f32 saved = Ui2D::alphaFactor;
    Ui2D::alphaFactor = saved * (alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha));
    const f32 w = (max.x - min.x) / f32(kColumns), h = (max.y - min.y) / f32(kRows);
    for (i32 r = 0; r < kRows; ++r) {
        for (i32 c = 0; c < kColumns; ++c) {
            Colour colour;
            CellColour(colour, r, c);
            DrawCell(Vec2{min.x + (f32(c) + 0.5f) * w, min.y + (f32(r) + 0.5f) * h}, w / 2.0f, h / 2.0f, colour);
        }
    }
    // Drawn last because the frame lies outside its cell, over the neighbours.
    DrawCellFrame(Vec2{min.x + (f32(column) + 0.5f) * w, min.y + (f32(row) + 0.5f) * h}, w / 2.0f, h / 2.0f,
                  kFrameThickness, kFrameColour);
    Ui2D::alphaFactor = saved;
}

}  // namespace ColourPicker
