/*
 * Paints one frame of the speed game by running the same shots, enemies, bases and explosions
 * through up to four projections. Draw turns the game's fractional view rectangles into pixels,
 * then paints the backgrounds of the visible views, then their foregrounds, and the texts last.
 * Shapes are laid out in field coordinates, and Project places their points according to the
 * view's kind. A shape with a point that does not project is left out whole.
 */
#include "minigames/speed_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "minigames/flat_draw.h"

namespace Speed {

namespace {

// Components are wider than a byte so that scaling and adding can be done freely; Byte limits them
// when they are drawn.
struct Rgb {
    i32 r, g, b;
};

// Indexed by view kind. The zero components matter: Background picks its shot colour by testing
// green for 0.
constexpr Rgb kViewColours[kViewKinds] = {{0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 0}};

// One view for the current frame. rect is left, top, right, bottom with y growing downward, and
// shipX is there for the projection that turns with the ship.
struct View {
    i32 kind;
    f32 rect[4];  // pixels
    f32 shipX;
    Rgb colour;
};

// Clamps before narrowing, because a bare cast would wrap 256 round to 0.
u8 Byte(i32 v) { return u8(std::clamp(v, 0, 255)); }

// Projects n points; false when any of them does not.
bool ProjectAll(const View& v, const f32* px, const f32* py, i32 n, i32* x, i32* y) {
    for (i32 i = 0; i < n; ++i) {
        f32 fx = 0, fy = 0;
        // Stops at the first failure with x and y partly filled, so callers must drop the shape on
        // false.
        if (!Project(v.kind, v.rect, v.shipX, px[i], py[i], &fx, &fy)) return false;
        x[i] = i32(fx);
        y[i] = i32(fy);
    }
    return true;
}

// A polygon as a fan around the mean of its points.
void FillPolygon(const View& v, const f32* px, const f32* py, i32 n, Rgb c) {
    // Room for 8 points: n must be 1 to 8, and the largest shapes here have 6.
    i32 x[8], y[8];
    if (!ProjectAll(v, px, py, n, x, y)) return;
    i32 mx = 0, my = 0;
    for (i32 i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    // The fan needs a centre that sees each corner. The notched enemy shape passes, as its mean
    // lies between the two notches.
    mx /= n;
    my /= n;
    for (i32 i = 0; i < n; ++i) {
        // The remainder closes the fan: with 4 points, point 3 pairs with point 0.
        const i32 j = (i + 1) % n;
        MiniGame::FillTriangle(mx, my, x[i], y[i], x[j], y[j], Byte(c.r), Byte(c.g), Byte(c.b));
    }
}

void Circle(i32 cx, i32 cy, i32 radius, Rgb c) {
    if (radius <= 0) return;
    const f32 step = 3.14159265f / 32.0f;
    i32 px = cx + radius, py = cy;
    // 64 chords of pi/32 make a full turn, so the last one ends where the first began.
    for (i32 k = 1; k <= 64; ++k) {
        const i32 qx = i32(f32(cx) + f32(radius) * std::cos(f32(k) * step));
        const i32 qy = i32(f32(cy) + f32(radius) * std::sin(f32(k) * step));
        // Tests the chord's bounding box against the 640 x 480 picture, so a chord that merely
        // crosses an edge is still drawn.
        const bool inside = std::max(px, qx) >= 0 && std::min(px, qx) < 640 && std::max(py, qy) >= 0 &&
                            std::min(py, qy) < 480;
        if (inside) MiniGame::DrawLine(px, py, qx, qy, Byte(c.r), Byte(c.g), Byte(c.b));
        // Moves on even when the chord was skipped; otherwise the next visible one would start
        // from a stale point.
        px = qx;
        py = qy;
    }
}

i32 ExplosionRadius(const View& v, const Explosion& x) {
    const i32 span = i32((v.rect[2] - v.rect[0]) * x.time);
    // Integer division twice, so size must be 0..511 to keep the divisor above 0. In a view 640
    // wide at time 16, size 0 gives 10240 / 512 = 20 pixels and size 4 gives 10240 / 102 = 100.
    return span / (512 / (x.size + 1));
}

void Background(const View& v, const Game& game) {
    const Rgb grid{v.colour.r / 5, v.colour.g / 5, v.colour.b / 5};
    const bool flat = v.kind == 0;
    for (i32 j = 0; j <= 16; ++j) {
        for (i32 i = 0; i <= 16; ++i) {
            const f32 px[3] = {f32(j) / 16.0f, f32(j + 1) / 16.0f, f32(j) / 16.0f};
            const f32 py[3] = {f32(i) / 16.0f, f32(i) / 16.0f, f32(i + 1) / 16.0f};
            i32 x[3], y[3];
            if (!ProjectAll(v, px, py, 3, x, y)) continue;
            if (j < 16) MiniGame::DrawLine(x[0], y[0], x[1], y[1], Byte(grid.r), Byte(grid.g), Byte(grid.b));
            // In the other views x 1 is the same place as x 0, so the last column would repeat the
            // first; the flat view needs it as its right edge.
            if (i < 16 && (j < 16 || flat))
                MiniGame::DrawLine(x[0], y[0], x[2], y[2], Byte(grid.r), Byte(grid.g), Byte(grid.b));
        }
    }
    Rgb shotColour{v.colour.r / 5, v.colour.g / 5, v.colour.b / 5};
    // Without green the other components get a quarter instead of a fifth: the blue view's shots
    // are 63 at full fade over a grid of 51.
    if (v.colour.g == 0) shotColour = Rgb{v.colour.r / 4, 0, v.colour.b / 4};
    else if (v.colour.g / 5 == 0) shotColour.b = v.colour.b / 4;
    for (const Shot& s : game.shots) {
        if (s.y <= 0.0f) continue;
        f32 cx = 0, cy = 0;
        if (!Project(v.kind, v.rect, v.shipX, s.x, s.y, &cx, &cy)) continue;
        f32 angle = s.y;
        // A shot's x does not change in flight, so the parity of x * 256 gives it one turning
        // direction for life. At x 0.5 the product is 128, even, and the angle is negated.
        if ((i32(s.x * 256.0f) & 1) == 0) angle = -angle;
        // Half the square's side. It shrinks as the shot climbs: in a view 640 wide, 76.8 pixels
        // at y 0.96 and nothing at y 0.
        const f32 scale = (v.rect[2] - v.rect[0]) * s.y * 0.125f;
        const f32 corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        i32 x[4], y[4];
        for (i32 k = 0; k < 4; ++k) {
            const f32 ca = std::cos(angle), sa = std::sin(angle);
            x[k] = i32(cx + (corners[k][0] * ca - corners[k][1] * sa) * scale);
            y[k] = i32(cy + (corners[k][0] * sa + corners[k][1] * ca) * scale);
        }
        for (i32 k = 0; k < 4; ++k) {
            MiniGame::DrawLine(x[k], y[k], x[(k + 1) % 4], y[(k + 1) % 4], Byte(shotColour.r), Byte(shotColour.g),
                               Byte(shotColour.b));
        }
    }
    for (const Explosion& x : game.explosions) {
        if (x.time >= 24.0f) continue;
        f32 cx = 0, cy = 0;
        if (!Project(v.kind, v.rect, v.shipX, x.x, x.y, &cx, &cy)) continue;
        const i32 r = ExplosionRadius(v, x);
        // Falls from 255 at time 0 to 0 at time 24, the point where the rings stop.
        const i32 grey = i32((24.0f - x.time) * 10.625f);
        Circle(i32(cx), i32(cy), 2 * r, Rgb{grey, grey, grey});
        // Grows with the square of r: it is 0 and undrawn below r 3, meets the other ring at r 16
        // (both 32) and then overtakes it.
        Circle(i32(cx), i32(cy), r * r / 8, Rgb{grey, grey, grey});
    }
}

void Foreground(const View& v, const Game& game) {
    const Rgb c = v.colour;
    const Rgb base{c.r / 3, c.g / 3, c.b / 3};
    for (i32 i = 0; i < kBases; ++i) {
        if (!game.bases[i]) continue;
        const f32 px[4] = {f32(i) / 16.0f, f32(i + 1) / 16.0f, f32(i + 1) / 16.0f, f32(i) / 16.0f};
        const f32 py[4] = {0.98f, 0.98f, 1.0f, 1.0f};
        FillPolygon(v, px, py, 4, base);
    }
    // Bit 4 of the countdown blinks the ship, four steps hidden and four shown. Values 3 to 0 show
    // it, so it ends visible.
    if (game.dying == 0 && (game.invulnerable & 4) == 0) {
        const f32 x = game.shipX;
        const f32 px[6] = {x - 0.04f, x - 0.02f, x, x + 0.02f, x + 0.04f, x};
        const f32 py[6] = {0.98f, 0.97f, 0.95f, 0.97f, 0.98f, 0.98f};
        FillPolygon(v, px, py, 6, c);
    }
    for (const Enemy& e : game.enemies) {
        // Enemies wait above the field with negative y until they fall in.
        if (e.y <= 0.0f) continue;
        const f32 px[6] = {e.x - 0.02f, e.x, e.x + 0.02f, e.x + 0.01f, e.x, e.x - 0.01f};
        const f32 py[6] = {e.y + 0.01f, e.y + 0.02f, e.y + 0.01f, e.y + 0.005f, e.y - 0.015f, e.y + 0.005f};
        FillPolygon(v, px, py, 6, c);
    }
    // Lifts each component into 128..255, so shots stay paler than the view: 128, 255, 128 in the
    // green one.
    const Rgb shot{c.r / 2 + 128, c.g / 2 + 128, c.b / 2 + 128};
    for (const Shot& s : game.shots) {
        const f32 px[3] = {s.x - 0.005f, s.x + 0.005f, s.x};
        const f32 py[3] = {s.y + 0.01f, s.y + 0.01f, s.y - 0.015f};
        FillPolygon(v, px, py, 3, shot);
    }
    for (const Explosion& x : game.explosions) {
        if (x.time >= 32.0f) continue;
        f32 cx = 0, cy = 0;
        if (!Project(v.kind, v.rect, v.shipX, x.x, x.y, &cx, &cy)) continue;
        const i32 r = ExplosionRadius(v, x);
        const f32 k = (32.0f - x.time) / 32.0f;
        // Negative after time 24, hence the floor at 0. The disc outlives the rings: at time 8
        // grey is 170 and full green fades to 191, giving 170, 191, 170; after 24 just the fading
        // view colour is left.
        const i32 grey = std::max(0, i32((24.0f - x.time) * 10.625f));
        const Rgb fill{std::max(i32(f32(c.r) * k), grey), std::max(i32(f32(c.g) * k), grey),
                       std::max(i32(f32(c.b) * k), grey)};
        if (r > 0) MiniGame::FillDisc(i32(cx), i32(cy), r, Byte(fill.r), Byte(fill.g), Byte(fill.b));
    }
}

void Line(TextId label, i32 value, i32 y) {
    char text[96];
    std::snprintf(text, sizeof text, "%s: %d", Text::Lookup(label), int(value));
    MiniGame::DrawTextLeft(text, 24, y, 128, 128, 128);
}

}  // namespace

void Draw(const Game& game, f32 fade) {
    MiniGame::BeginPixelView();
    // The field is black under the views.
    MiniGame::FillTriangle(0, 0, 640, 0, 640, 480, 0, 0, 0);
    MiniGame::FillTriangle(0, 0, 640, 480, 0, 480, 0, 0, 0);
    View views[kViewKinds];
    bool shown[kViewKinds];
    for (i32 k = 0; k < kViewKinds; ++k) {
        View& v = views[k];
        v.kind = k;
        v.shipX = game.shipX;
        const f32 f = std::clamp(fade, 0.0f, 1.0f);
        v.colour = Rgb{i32(f32(kViewColours[k].r) * f), i32(f32(kViewColours[k].g) * f),
                       i32(f32(kViewColours[k].b) * f)};
        v.rect[0] = 640.0f * game.views[k].rect[0];
        v.rect[1] = 480.0f * game.views[k].rect[1];
        v.rect[2] = 640.0f * game.views[k].rect[2];
        v.rect[3] = 480.0f * game.views[k].rect[3];
        // Needs the pixel rectangle, so it comes after the scaling.
        shown[k] = ViewVisible(v.rect);
    }
    // Two passes, so that where views overlap no grid is painted over another view's ship or
    // enemies.
    for (i32 k = 0; k < kViewKinds; ++k) {
        if (shown[k]) Background(views[k], game);
    }
    for (i32 k = 0; k < kViewKinds; ++k) {
        if (shown[k]) Foreground(views[k], game);
    }
    MiniGame::Flush();
    for (const FloatingText& t : game.texts) MiniGame::DrawTextLine(t.text, i32(t.x), i32(t.y), 255, 255, 255);
    Line(TextIds::Speed::kLives, game.lives, 24);
    Line(TextIds::Speed::kScore, game.score, 44);
    // A stored best below 1 counts as no record and shows as 0.
    Line(TextIds::Speed::kBest, game.storedBest >= 1 ? game.storedBest : 0, 64);
    MiniGame::Flush();
}

}  // namespace Speed
