/*
 * Draws flat shapes and text for games that think in whole pixels. Triangles and lines are queued
 * in the shared dynamic vertices and appear only at a flush, and a disc is built from such
 * triangles. Text needs another camera, so it flushes the queue, draws in screen units and then
 * restores the pixel view.
 */
#include "minigames/flat_draw.h"

#include <cmath>
#include <cstring>

#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "ui/draw_2d.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace MiniGame {

namespace {

struct FlatVertex {
    f32 x, y, z;
    u32 colour;
};

u32 Argb(u8 r, u8 g, u8 b) { return 0xFF000000u | (u32(r) << 16) | (u32(g) << 8) | u32(b); }

// A 64th of a full turn in radians.
constexpr f32 kDiscStep = 0.09817475f;

void TextAt(const char* text, i32 x, i32 y, u8 r, u8 g, u8 b, u32 flags) {
    // Pending shapes were given in pixels, so they must be drawn before the camera changes.
    Flush();
    // Pixels of the 640 x 480 view into the screen units of the text.
    const f32 sx = f32(x) / 640.0f;
    // Divided by 640, not 480, because the screen is 0.75 units high: y 480 becomes 0.75.
    const f32 sy = f32(y) / 640.0f;
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    TextStyle style = TextStyle::Size(11.0f);
    style.colour = Colour{r, g, b, 255};
    if (flags & UiText::kTopCentre) {
        // The box reaches one unit to either side of sx, which puts its middle, and so the centred
        // text, on x.
        UiText::Draw(Vec2{sx - 1.0f, sy}, Vec2{sx + 1.0f, sy}, style, text, flags);
    } else {
        UiText::Draw(Vec2{sx, sy}, Vec2{sx + 2.0f, sy}, style, text, flags);
    }
    Ui2D::End();
    BeginPixelView();
}

}  // namespace

void FillTriangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u8 red, u8 green, u8 blue) {
    u16* indices = nullptr;
    u32 base = 0;
    void* v = Render::LockDynamicVertices(Render::kTriangles, 0, 3, 3, &indices, &base);
    // Without room in the buffer the triangle is dropped.
    if (!v) return;
    const u32 c = Argb(red, green, blue);
    const FlatVertex tri[3] = {{f32(x0), f32(y0), 0.0f, c}, {f32(x1), f32(y1), 0.0f, c}, {f32(x2), f32(y2), 0.0f, c}};
    std::memcpy(v, tri, sizeof tri);
    // The batch may already hold vertices, so the indices count from base.
    for (u32 k = 0; k < 3; ++k) indices[k] = u16(base + k);
}

void DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 red, u8 green, u8 blue) {
    Render::AddLine(Vec3{f32(x0), f32(y0), 0.0f}, Vec3{f32(x1), f32(y1), 0.0f}, Argb(red, green, blue));
}

// Subtracting the sine makes k run anticlockwise on a y-down screen. For centre (100, 100) and
// radius 50, k 0 is (150, 100) and k 16 lies a quarter turn on, near (100, 50).
void DiscRimPoint(i32 x, i32 y, i32 radius, i32 k, i32* outX, i32* outY) {
    const f32 a = f32(k) * kDiscStep;
    *outX = i32(f32(x) + f32(radius) * std::cos(a));
    *outY = i32(f32(y) - f32(radius) * std::sin(a));
}

void FillDisc(i32 x, i32 y, i32 radius, u8 red, u8 green, u8 blue) {
    i32 px = 0, py = 0;
    DiscRimPoint(x, y, radius, 0, &px, &py);
    for (i32 k = 1; k <= 64; ++k) {
        i32 qx = 0, qy = 0;
        DiscRimPoint(x, y, radius, k, &qx, &qy);
        FillTriangle(x, y, qx, qy, px, py, red, green, blue);
        // Each triangle reuses the last rim point, so neighbours share an edge exactly and leave
        // no gap.
        px = qx;
        py = qy;
    }
}

void DrawTextLine(const char* text, i32 x, i32 y, u8 red, u8 green, u8 blue) {
    TextAt(text, x, y, red, green, blue, UiText::kTopCentre);
}

void DrawTextLeft(const char* text, i32 x, i32 y, u8 red, u8 green, u8 blue) {
    TextAt(text, x, y, red, green, blue, 0);
}

void BeginPixelView() {
    Render::SetOrtho(0.0f, 640.0f, 0.0f, 480.0f, -1.0f, 1.0f, false);
    Render::SetRenderFlags(0x11002u);
    Render::SetPlainState(nullptr, 0);
}

void Flush() {
    if (Render::HasPendingVertices()) Render::FlushDynamicVertices(2);
}

}  // namespace MiniGame
