/*
 * Draws one frame of the cave game from the shared world. DrawFrame clears the screen, fills the
 * walls row by row, then lays people, sparks, hearts, arrows, craft, ribbons, text and the fade
 * over them in that order. Adding camX and camY turns level positions into pixels of a 640 x 480
 * view. Flat shapes are drawn in those pixels while sprites and plain walls use the 2D toolkit's
 * units, so each switch between the two must flush one batch and restore the camera and state for
 * the next. The small shape functions at the end only compute geometry or alpha.
 */
#include "minigames/cupid/cupid_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/input/pads.h"
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "ui/textured_shapes.h"
#include "minigames/flat_draw.h"
#include "minigames/minigame_frame.h"
#include "ui/draw_2d.h"
#include "ui/sprites.h"
#include "ui/vertices_2d.h"
#include "ui/zoned_texture.h"

namespace CupidGame {

// The bumpMapped flag picks the path in SetWallState, DrawSpan and EndWalls alike, so it must not
// change between them within a frame.
Pictures pictures;

namespace {

// Heights are divided by it too, so the 480 rows become 0 to 0.75.
constexpr f32 kScreen = 640.0f;  // pixels across the screen units' width

// Copied byte for byte into the locked vertices, so the order and size of the fields must match
// the flat vertex layout.
struct CupidFlatVertex {
    f32 x, y, z;
    u32 colour;
};

void SpriteInit(CupidFlatVertex* v, f32 x, f32 y, f32 z, u8 r, u8 g, u8 b, u8 a) {
    v->x = x;
    v->y = y;
    v->z = z;
    // Packed as alpha, red, green, blue from the top byte: opaque 255, 128, 0 becomes 0xFFFF8000.
    v->colour = (u32(a) << 24) | (u32(r) << 16) | (u32(g) << 8) | u32(b);
}

// Four flat corners as triangles 0-1-2 and 0-2-3.
void FlatQuad(const CupidFlatVertex (&q)[4]) {
    u16* indices = nullptr;
    u32 first = 0;
    void* v = Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &first);
    // When no room can be locked the quad is dropped.
    if (!v) return;
    std::memcpy(v, q, sizeof q);
    // Indices count from where these vertices landed in the buffer: with first = 8 they are 8, 9,
    // 10, 8, 10, 11.
    const u16 order[6] = {u16(first), u16(first + 1), u16(first + 2), u16(first), u16(first + 2), u16(first + 3)};
    std::memcpy(indices, order, sizeof order);
}

void ScreenQuad(u8 r, u8 g, u8 b, u8 a) {
    CupidFlatVertex q[4];
    SpriteInit(&q[0], 0, 0, 0, r, g, b, a);
    SpriteInit(&q[1], 640, 0, 0, r, g, b, a);
    SpriteInit(&q[2], 640, 480, 0, r, g, b, a);
    SpriteInit(&q[3], 0, 480, 0, r, g, b, a);
    FlatQuad(q);
}

void CupidPixelCamera(bool adjust) { Render::SetOrtho(0.0f, 640.0f, 0.0f, 480.0f, -1.0f, 1.0f, adjust); }

// Cuts towards zero rather than down: 3.7 gives 3 and -3.7 gives -3.
i32 CupidTrunc(f32 v) { return i32(v); }

// Pixels of the 640 x 480 view into the screen units of the 2D toolkit.
Vec2 PixelUnits(f32 x, f32 y) { return Vec2{x / kScreen, y / kScreen}; }

void BeginSprites() {
    // Shapes queued in pixels have to go out before the projection changes.
    MiniGame::Flush();
    Ui2D::SetOrtho43();
    Ui2D::Reset();
}

// The counterpart of BeginSprites: it puts back the pixel camera and the untextured state that the
// flat shapes drawn next rely on.
void EndSprites() {
    Ui2D::End();
    CupidPixelCamera(true);
    Render::SetRenderFlags(0x11002u);
    Render::SetPlainState(nullptr, 0);
}

// The plain span: a quad of the 2D toolkit's textured batch in screen
// units, the wall texture as it is.
void PlainSpan(i32 y, i32 x0, i32 x1, f32 u0, f32 u1, f32 v0, f32 v1) {
    u16* indices = nullptr;
    u32 base = 0;
    TexturedVertex2D* v = Vertices2D::LockTextured(4, 6, &indices, &base);
    if (!v) return;
    const f32 z = Ui2D::depth;
    // The quad covers exactly one row, from y to y + 1.
    const f32 sx0 = f32(x0) / kScreen, sx1 = f32(x1) / kScreen, sy0 = f32(y) / kScreen, sy1 = f32(y + 1) / kScreen;
    constexpr u32 kPlainColour = 0xFF808080u;
    v[0] = {sx0, sy0, z, kPlainColour, u0, v0};
    v[1] = {sx1, sy0, z, kPlainColour, u1, v0};
    v[2] = {sx1, sy1, z, kPlainColour, u1, v1};
    v[3] = {sx0, sy1, z, kPlainColour, u0, v1};
    Vertices2D::QuadIndices(indices, base, 0, 1, 2, 3);
}

// The bump-mapped span: four corners of the two-pair format in pixels, the
// first pair the wall's tiles, the second the direction towards the craft
// at each end, (1 - n) / 2 of the unit vector n from the craft.
void BumpSpan(i32 y, i32 x0, i32 x1, f32 u0, f32 u1, f32 v0, f32 v1) {
    const World& w = *world;
    f32 lx[2], ly[2];
    const i32 ends[2] = {x0, x1};
    // The direction is worked out only at the two ends and interpolated between them, so it is
    // less exact the longer the span; DrawSpan keeps the pieces short.
    for (u32 k = 0; k < 2; ++k) {
        BumpLightCoords(f32(ends[k]) - (w.craft.x + w.camX), f32(y) - (w.craft.y + w.camY), &lx[k], &ly[k]);
    }
    ShapeCorner c[4];
    ShapeInit(&c[0], f32(x0), f32(y), 0.0f, 255, 255, 255, 64, u0, v0, lx[0], ly[0]);
    ShapeInit(&c[1], f32(x1), f32(y), 0.0f, 255, 255, 255, 64, u1, v0, lx[1], ly[1]);
    ShapeInit(&c[2], f32(x1), f32(y + 1), 0.0f, 255, 255, 255, 64, u1, v1, lx[1], ly[1]);
    ShapeInit(&c[3], f32(x0), f32(y + 1), 0.0f, 255, 255, 255, 64, u0, v1, lx[0], ly[0]);
    DrawShape(c[0], c[1], c[2], c[3]);
}

// The span drawer: a run of wall pixels on one row, in 128-pixel pieces, as
// a quad one pixel high textured in 256-pixel tiles fixed to the level.
void DrawSpan(i32 y, i32 x0, i32 x1) {
    // Halving repeats until the pieces fit. A full row from -160 to 799 is 959 wide and splits
    // three times into eight pieces of 119 or 120. Neighbours share the middle x, which leaves no
    // gap.
    if (x1 - x0 > 128) {
        const i32 mid = (x0 + x1) / 2;
        DrawSpan(y, x0, mid);
        DrawSpan(y, mid, x1);
        return;
    }
    const World& w = *world;
    // Taking the camera off again gives level positions, so the tiles scroll with the cave: x0 =
    // 100 with camX = -156 lies 256 pixels into the level, at u = 1.
    const f32 u0 = (f32(x0) - w.camX) / 256.0f, u1 = (f32(x1) - w.camX) / 256.0f;
    const f32 v0 = (f32(y) - w.camY) / 256.0f, v1 = (f32(y + 1) - w.camY) / 256.0f;
    if (pictures.bumpMapped) {
        BumpSpan(y, x0, x1, u0, u1, v0, v1);
    } else {
        PlainSpan(y, x0, x1, u0, u1, v0, v1);
    }
}

// A light of the bump-mapped path: the light picture as a square centred
// on a level point, written to the screen's alpha only.
void DrawLight(f32 x, f32 y, f32 size) {
    const World& w = *world;
    // The size is the whole side of the square, so the craft's 666 reaches 333 pixels each way.
    const f32 cx = x + w.camX, cy = y + w.camY, h = size * 0.5f;
    constexpr u8 kIntensity = 255, kHalf = u8(kIntensity / 2);
    ShapeCorner c[4];
    ShapeInit(&c[0], cx - h, cy - h, 0.0f, kHalf, kHalf, kHalf, kIntensity, 0, 0, 0, 0);
    ShapeInit(&c[1], cx + h, cy - h, 0.0f, kHalf, kHalf, kHalf, kIntensity, 1, 0, 1, 0);
    ShapeInit(&c[2], cx + h, cy + h, 0.0f, kHalf, kHalf, kHalf, kIntensity, 1, 1, 1, 1);
    ShapeInit(&c[3], cx - h, cy + h, 0.0f, kHalf, kHalf, kHalf, kIntensity, 0, 1, 0, 1);
    DrawShape(c[0], c[1], c[2], c[3]);
}

// The lights the bump-mapped walls are lit by: the craft's wide one, a
// smaller one round every heart and arrow.
void DrawLights() {
    const World& w = *world;
    Render::SetRenderFlags(0x21402u);
    Render::SetPlainState(pictures.light, 0);
    DrawLight(w.craft.x, w.craft.y, 666.0f);
    for (i32 i = 0; i < w.hearts.count; ++i) DrawLight(w.hearts.items[i].x, w.hearts.items[i].y, 333.0f);
    for (i32 i = 0; i < w.arrows.count; ++i) DrawLight(w.arrows.items[i].x, w.arrows.items[i].y, 333.0f);
    // The lights must be in the screen's alpha before the walls are blended by it, and must go out
    // while their texture is still set.
    MiniGame::Flush();
    Render::SetPlainState(nullptr, 0);
}

// Scanline fill of everything outside the cave, even-odd, down to the
// view's last row.
void FillWalls() {
    const World& w = *world;
    if (w.edgeCount == 0) return;
    const i32 viewTop = CupidTrunc(-w.camY);
    // Starts at the topmost edge when that lies above the view, so the crossings are already right
    // when the first visible row is reached.
    i32 row = std::min(w.edges[0].y0, viewTop);
    f32 activeX[kMaxEdges];
    i32 activeEdge[kMaxEdges];
    i32 active = 0;
    i32 next = 0;
    f32 xs[kMaxEdges];
    for (;; ++row) {
        const i32 screenY = CupidTrunc(f32(row) + w.camY);
        if (screenY > 479) break;
        // Finished edges are dropped and the others moved on by one row before new ones join.
        // Where one edge ends and the next begins on the same row, just one of them is counted,
        // which keeps the even-odd count right.
        i32 kept = 0;
        for (i32 i = 0; i < active; ++i) {
            const CupidWallEdge& e = w.edges[activeEdge[i]];
            if (e.y1 <= row) continue;
            activeEdge[kept] = activeEdge[i];
            activeX[kept] = activeX[i] + e.step;
            ++kept;
        }
        active = kept;
        while (next < w.edgeCount && w.edges[next].y0 <= row) {
            const CupidWallEdge& e = w.edges[next];
            // Level edges are left out: they have no row of their own to cross.
            if (e.y0 == row && e.y1 != e.y0) {
                activeEdge[active] = next;
                activeX[active] = f32(e.x0);
                ++active;
            } else if (e.y0 < row && e.y1 > row) {
                // An edge whose top lies above the first row drawn.
                activeEdge[active] = next;
                activeX[active] = f32(e.x0) + e.step * f32(row - e.y0);
                ++active;
            }
            ++next;
        }
        // Rows above the view are skipped only here, after their edges have been stepped.
        if (screenY < 0) continue;
        // A copy is sorted, because activeX has to stay in step with activeEdge.
        std::copy(activeX, activeX + active, xs);
        std::sort(xs, xs + active);
        // The fill reaches 160 pixels past both sides of the 640, and crossings further out are
        // pulled in to that range.
        auto clampX = [&](f32 x) { return std::clamp(CupidTrunc(x + w.camX), -160, 799); };
        i32 from = -160;
        // The row begins in wall. Even crossings close a run of wall and odd ones open the next,
        // and the extra turn at the end closes the last run at the right limit. Crossings at 100
        // and 500 give the runs -160 to 99 and 500 to 799; a row with no crossings is one run of
        // wall.
        for (i32 i = 0; i <= active; ++i) {
            if (i % 2 == 0) {
                const i32 to = i < active ? clampX(xs[i]) - 1 : 799;
                if (to > from) DrawSpan(screenY, from, to);
            } else {
                from = clampX(xs[i]);
            }
        }
    }
}

// The bump-mapped walls: the wall texture in both layers (its colour and
// its heights), the dot-product shader, blended by the lights the screen's
// alpha holds. The plain walls are drawn opaque, in the 2D toolkit's
// textured batch.
void SetWallState() {
    // Whatever is queued must be drawn under its own state before the wall state replaces it.
    MiniGame::Flush();
    if (pictures.bumpMapped) {
        Texture* const textures[2] = {pictures.wall, pictures.wall};
        const u8 modes[Render::kMaterialLayers] = {33, 33, 0, 0};
        Render::SetTexturedState(textures, modes, 0xc1802u, 0, nullptr);
        return;
    }
    Render::SetRenderFlags(0x1002u);
    Ui2D::SetOrtho43();
    Ui2D::Reset();
    Ui2D::SetMode(Ui2D::kTextured);
    Ui2D::SetTexture(pictures.wall);
}

// Must follow SetWallState on the same path. Only the plain path left the pixel camera, so only
// that one sets it back.
void EndWalls() {
    if (pictures.bumpMapped) {
        MiniGame::Flush();
        Render::CommitState();
    } else {
        Ui2D::End();
        CupidPixelCamera(true);
    }
    Render::SetPlainState(nullptr, 0);
}

void DrawZoneSprite(f32 x0, f32 y0, f32 x1, f32 y1, const ZonedTexture& page, i32 zone) {
    // Tested before BeginSprites, so a missing zone costs no change of state.
    if (!ZonedTexture::At(page, u32(zone))) return;
    BeginSprites();
    Colour c{128, 128, 128, 255};
    if (pictures.bumpMapped) {
        // Lit like the walls: the sprite's colour times the light the
        // screen's alpha holds, over nothing (its alpha 0 keeps none of
        // the dark cave behind it), the lights left in the alpha.
        Render::SetRenderFlags(0xc1802u);
        c.a = 0;
    }
    UiSprite::DrawZone(PixelUnits(x0, y0), PixelUnits(x1, y1), page, u32(zone), c, 0);
    EndSprites();
}

void DrawPerson(const Person& p) {
    const World& w = *world;
    // The person's point is the middle of the bottom edge: the sprite stands on it and reaches up
    // by its height.
    const i32 sx = CupidTrunc(p.x + w.camX), sy = CupidTrunc(p.y + w.camY);
    if (pictures.people) {
        f32 zw = 0, zh = 0;
        ZonePixelSize(*pictures.people, p.character, &zw, &zh);
        const i32 hw = CupidTrunc(zw) / 2, h = CupidTrunc(zh);
        // A zone with no usable size comes back as zero; the sprite is then left out but the
        // number is still drawn.
        if (hw > 0 && h > 0) {
            DrawZoneSprite(f32(sx - hw), f32(sy - h), f32(sx + hw), f32(sy), *pictures.people, p.character);
        }
    }
    char label[16];
    std::snprintf(label, sizeof label, "%d", int(p.shown * 100.0f));
    // An index outside the status list counts as not hurt, and is checked before the list is read.
    const bool hurt = p.status >= 0 && p.status < w.statusCount && w.status[p.status].timer != 0;
    const i32 top = CupidTrunc(p.box[1] + w.camY) - 20;
    if (hurt) {
        MiniGame::DrawTextLine(label, sx, top, 200, 20, 20);
    } else {
        MiniGame::DrawTextLine(label, sx, top, 128, 128, 128);
    }
}

void DrawSparks() {
    const World& w = *world;
    // Lines and flowers take separate passes, so the switch to the sprite batch is made once and
    // not for each spark.
    for (i32 i = 0; i < w.sparks.count; ++i) {
        const CupidSpark& s = w.sparks.items[i];
        if (s.kind != 0 && s.kind != 1) continue;
        const u8 blue = s.kind == 0 ? 0 : 255;
        // The streak starts at the previous position seen with the camera less its own movement:
        // with camX = 100 and camVx = 5 the start is shifted by 95 and the end by 100. It
        // therefore shows the movement across the screen, not across the level.
        MiniGame::DrawLine(CupidTrunc(s.px + w.camX - w.camVx), CupidTrunc(s.py + w.camY - w.camVy), CupidTrunc(s.x + w.camX),
                           CupidTrunc(s.y + w.camY), 255, 255, blue);
    }
    MiniGame::Flush();
    if (!pictures.flowers || !pictures.flowers->texture) return;
    BeginSprites();
    for (i32 i = 0; i < w.sparks.count; ++i) {
        const CupidSpark& s = w.sparks.items[i];
        if (s.kind != 2 || !ZonedTexture::At(*pictures.flowers, u32(s.zone))) continue;
        f32 hw = 0, hh = 0;
        ZonePixelSize(*pictures.flowers, s.zone, &hw, &hh);
        hw *= 0.5f;
        hh *= 0.5f;
        const f32 sx = s.x + w.camX, sy = s.y + w.camY;
        UiSprite::DrawZone(PixelUnits(sx - hw, sy - hh), PixelUnits(sx + hw, sy + hh), *pictures.flowers, u32(s.zone),
                           Colour{128, 128, 128, FlowerAlpha(s.life)}, 0);
    }
    EndSprites();
}

void FillShape(const Triangle& t, u8 r, u8 g, u8 b) { MiniGame::FillTriangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], r, g, b); }

void DrawHeart(const Heart& h) {
    const World& w = *world;
    const f32 cx = h.x + w.camX, cy = h.y + w.camY;
    Triangle longTail{}, shortTail{};
    HeartTails(cx, cy, h.radius, h.vx, h.vy, &longTail, &shortTail);
    // The dark long tail goes first, the brighter short one over it, and the disc last to cover
    // the point where both meet.
    FillShape(longTail, 32, 0, 0);
    FillShape(shortTail, 64, 0, 0);
    MiniGame::FillDisc(CupidTrunc(cx), CupidTrunc(cy), CupidTrunc(h.radius), 255, 0, 0);
}

// Scales a vector to length 1, so (3, 4) gives (0.6, 0.8). A zero vector stays zero instead of
// dividing by zero, and tails and arrows built from it shrink to a point.
void DrawUnit(f32 x, f32 y, f32* ux, f32* uy) {
    const f32 l = std::sqrt(x * x + y * y);
    *ux = l > 0 ? x / l : 0.0f;
    *uy = l > 0 ? y / l : 0.0f;
}

void DrawArrow(const Arrow& a) {
    const World& w = *world;
    const f32 cx = a.x + w.camX, cy = a.y + w.camY;
    FillShape(ArrowHead(cx, cy, a.radius, a.vx, a.vy), 255, 128, 0);
    f32 ux = 0, uy = 0;
    DrawUnit(a.vx, a.vy, &ux, &uy);
    const f32 ax = ux * a.radius, ay = uy * a.radius;
    const f32 px = -ay, py = ax;
    // The shaft runs three radii back and the two feathers two radii further, one radius to either
    // side. With radius 4 flying right at (100, 100), the shaft ends at (88, 100) and the feathers
    // at (80, 96) and (80, 104).
    const f32 tx = cx - 3 * ax, ty = cy - 3 * ay;
    MiniGame::DrawLine(CupidTrunc(cx), CupidTrunc(cy), CupidTrunc(tx), CupidTrunc(ty), 255, 128, 0);
    MiniGame::DrawLine(CupidTrunc(tx), CupidTrunc(ty), CupidTrunc(tx - 2 * ax - px), CupidTrunc(ty - 2 * ay - py), 255, 128, 0);
    MiniGame::DrawLine(CupidTrunc(tx), CupidTrunc(ty), CupidTrunc(tx - 2 * ax + px), CupidTrunc(ty - 2 * ay + py), 255, 128, 0);
}

void CraftTriangle(f32 x0, f32 y0, f32 x1, f32 y1, f32 x2, f32 y2, u8 r, u8 g, u8 b) {
    MiniGame::FillTriangle(CupidTrunc(x0), CupidTrunc(y0), CupidTrunc(x1), CupidTrunc(y1), CupidTrunc(x2), CupidTrunc(y2), r, g, b);
}

void DrawCraft() {
    const World& w = *world;
    const Craft& c = w.craft;
    const f32 cx = c.x + w.camX, cy = c.y + w.camY;
    // The second pair is the heading turned by a quarter, so every corner below is so far along
    // the craft and so far across it.
    const f32 hx = c.hx, hy = c.hy, sx = -hy, sy = hx;
    if (!w.over) {
        // The flames are drawn before the body, which covers their inner parts. This one spreads
        // out to 25 behind the centre, where the body ends at 20.
        if (w.held & 0x40u) {
            CraftTriangle(cx + 10 * hx, cy + 10 * hy, cx - 25 * hx + 12 * sx, cy - 25 * hy + 12 * sy, cx - 25 * hx - 12 * sx,
                cy - 25 * hy - 12 * sy, 255, 128, 0);
        }
        if (w.held & 0x80u) {
            CraftTriangle(cx + 10 * hx, cy + 10 * hy, cx + 22 * hx + 12 * sx, cy + 22 * hy + 12 * sy, cx + 22 * hx - 12 * sx,
                cy + 22 * hy - 12 * sy, 255, 128, 0);
        }
    }
    MiniGame::FillDisc(CupidTrunc(cx), CupidTrunc(cy), CupidTrunc(c.radius), 0, 48, 192);
    CraftTriangle(cx + 30 * hx, cy + 30 * hy, cx - 20 * hx + 20 * sx, cy - 20 * hy + 20 * sy, cx - 20 * hx - 20 * sx,
        cy - 20 * hy - 20 * sy, 0, 64, 255);
    CraftTriangle(cx + 10 * hx, cy + 10 * hy, cx - 20 * hx + 10 * sx, cy - 20 * hy + 10 * sy, cx - 20 * hx - 10 * sx,
        cy - 20 * hy - 10 * sy, 0, 48, 192);
}

void DrawRibbons() {
    const World& w = *world;
    for (const CupidRibbon& r : w.ribbons) {
        i32 links[kRibbonPoints][2];
        // There are at most kRibbonPoints - 1 links, so the array has room for them.
        const i32 n = RibbonLinks(r, links);
        for (i32 k = 0; k < n; ++k) {
            const i32 a = links[k][0], b = links[k][1];
            MiniGame::DrawLine(CupidTrunc(r.x[a] + w.camX), CupidTrunc(r.y[a] + w.camY), CupidTrunc(r.x[b] + w.camX),
                               CupidTrunc(r.y[b] + w.camY), 255, 128, 0);
        }
    }
}

void DrawHeadsUp() {
    const World& w = *world;
    char line[128];
    std::snprintf(line, sizeof line, "%s: %d", pictures.scoreLabel, int(w.craft.score));
    MiniGame::DrawTextLeft(line, 16, 8, 255, 128, 0);
    std::snprintf(line, sizeof line, "%s: %d", pictures.bestLabel, int(std::max(0, pictures.best)));
    MiniGame::DrawTextLeft(line, 16, 32, 255, 128, 0);
    i32 widest = 0;
    for (i32 i = 0; i < w.statusCount; ++i) widest = std::max(widest, i32(std::strlen(w.status[i].name)));
    // The values line up in one column placed by the longest name: 10 characters put it at 136.
    const i32 column = widest * 8 + 56;
    for (i32 i = 0; i < w.statusCount; ++i) {
        const Status& s = w.status[i];
        // The list grows upwards from a fixed last row: three entries sit at 418, 436 and 454.
        const i32 y = 472 - 18 * w.statusCount + 18 * i;
        const i32 value = i32(s.value * 100.0f);
        u8 r = 192, g = 192, b = 192;
        // A running timer is tested first, so its red wins over the dimmed grey of a value that
        // shows as 0.
        if (s.timer != 0) {
            r = 200;
            g = 20;
            b = 20;
        } else if (value == 0) {
            r = g = b = 48;
        }
        std::snprintf(line, sizeof line, "%s:", s.name);
        MiniGame::DrawTextLeft(line, 16, y, r, g, b);
        std::snprintf(line, sizeof line, "%d", int(value));
        MiniGame::DrawTextLeft(line, column, y, r, g, b);
    }
}

// The game-over picture, where the step's spring has brought it.
void DrawGameOver() {
    World& w = *world;
    if (!w.over || w.overSteps <= kGameOverDelay) return;
    if (!pictures.gameOver) return;
    BeginSprites();
    UiSprite::Draw(PixelUnits(w.pictureX - 256, w.pictureY - 64), PixelUnits(w.pictureX + 256, w.pictureY + 64),
                   pictures.gameOver, Colour{128, 128, 128, 255}, 0);
    EndSprites();
}

}  // namespace

// Takes about a sixth off each side of every zone, so 0 to 0.6 becomes about 0.1 to 0.5. The page
// is changed in place, and a second call would shrink it again.
void ShrinkEdges(ZonedTexture& page) {
    for (u32 i = 0; i < page.zoneCount && page.zones; ++i) {
        Zone& z = page.zones[i];
        // Both margins are taken from the full size before any side moves, which keeps the zone
        // centred.
        const f32 w = (z.uMax - z.uMin) * 0.1667f, h = (z.vMax - z.vMin) * 0.1667f;
        z.uMin += w;
        z.uMax -= w;
        z.vMin += h;
        z.vMax -= h;
    }
}

// Gives the zone's size with its padding, in pixels: a quarter of a 256-pixel texture is 64. Both
// results stay zero for a negative or missing zone, a page without a texture, or a size out of
// range, so callers can test for zero.
void ZonePixelSize(const ZonedTexture& page, i32 zone, f32* width, f32* height) {
    *width = *height = 0;
    const Zone* z = zone >= 0 ? ZonedTexture::At(page, u32(zone)) : nullptr;
    if (!z || !page.texture) return;
    const f32 w = f32(page.texture->GetWidth(false)) * (z->uMax - z->uMin + z->leftPad + z->rightPad);
    const f32 h = f32(page.texture->GetHeight(false)) * (z->vMax - z->vMin + z->topPad + z->bottomPad);
    // The page's zones come from its file: a size that is no number of
    // pixels up to the widest sprite is a zone the page lacks.
    if (!(w >= 0.0f && w <= kWidestSprite && h >= 0.0f && h <= kWidestSprite)) return;
    *width = w;
    *height = h;
}

// Turns an offset into a unit direction and maps it from -1..1 to 1..0. An offset of (30, 40) has
// the direction (0.6, 0.8) and gives (0.2, 0.1); no offset gives the middle, (0.5, 0.5).
void BumpLightCoords(f32 dx, f32 dy, f32* u, f32* v) {
    const f32 l = std::sqrt(dx * dx + dy * dy);
    const f32 nx = l > 0 ? dx / l : 0.0f, ny = l > 0 ? dy / l : 0.0f;
    *u = (1.0f - nx) * 0.5f;
    *v = (1.0f - ny) * 0.5f;
}

// Runs backwards: a fade of 0 gives full black and 255 or more leaves the picture clear.
u8 FadeAlpha(i32 fade) { return u8(255 - std::clamp(fade, 0, 255)); }

// A flower is opaque while its life is 64 or more, then thins out: a life of 10 gives 40.
u8 FlowerAlpha(i32 life) { return u8(std::clamp(life * 4, 0, 255)); }

i32 RibbonLinks(const CupidRibbon& ribbon, i32 (*links)[2]) {
    i32 n = 0;
    for (i32 i = 0; i + 1 < kRibbonPoints; ++i) {
        // A broken ribbon loses the link that leads into the break point: with breakIndex 5,
        // points 4 and 5 are not joined.
        if (ribbon.broken && i == ribbon.breakIndex - 1) continue;
        links[n][0] = i;
        links[n][1] = i + 1;
        ++n;
    }
    return n;
}

// Both tails have their tip at the centre and a base two radii wide behind it, against the
// movement. With radius 10 moving right at (100, 100), the long base joins (70, 90) and (70, 110),
// and the short one stands at x = 80.
void HeartTails(f32 cx, f32 cy, f32 radius, f32 vx, f32 vy, Triangle* longTail, Triangle* shortTail) {
    f32 ux = 0, uy = 0;
    DrawUnit(vx, vy, &ux, &uy);
    const f32 ax = radius * ux, ay = radius * uy, qx = ay, qy = -ax;
    *longTail = Triangle{{CupidTrunc(cx + qx - 3 * ax), CupidTrunc(cx - qx - 3 * ax), CupidTrunc(cx)},
                         {CupidTrunc(cy + qy - 3 * ay), CupidTrunc(cy - qy - 3 * ay), CupidTrunc(cy)}};
    *shortTail = Triangle{{CupidTrunc(cx + qx - 2 * ax), CupidTrunc(cx - qx - 2 * ax), CupidTrunc(cx)},
                          {CupidTrunc(cy + qy - 2 * ay), CupidTrunc(cy - qy - 2 * ay), CupidTrunc(cy)}};
}

// The tip lies one radius ahead and the base passes through the centre: radius 4 flying right at
// (100, 100) gives (104, 100), (100, 104) and (100, 96).
Triangle ArrowHead(f32 cx, f32 cy, f32 radius, f32 vx, f32 vy) {
    f32 ux = 0, uy = 0;
    DrawUnit(vx, vy, &ux, &uy);
    const f32 ax = radius * ux, ay = radius * uy, px = -ay, py = ax;
    return Triangle{{CupidTrunc(cx + ax), CupidTrunc(cx + px), CupidTrunc(cx - px)}, {CupidTrunc(cy + ay), CupidTrunc(cy + py), CupidTrunc(cy - py)}};
}

void DrawFrame() {
    World& w = *world;
    Render::SetRenderFlags(0x1002u);
    Render::SetPlainState(nullptr, 0);
    CupidPixelCamera(false);
    // Clears alpha as well as colour, so the lights of the bump-mapped path start from nothing.
    ScreenQuad(0, 0, 0, 0);
    MiniGame::Flush();
    CupidPixelCamera(true);
    // Has to come before the walls, which are blended by the alpha written here.
    if (pictures.bumpMapped) DrawLights();
    SetWallState();
    FillWalls();
    EndWalls();
    Render::SetRenderFlags(0x11002u);
    for (i32 i = 0; i < w.people.count; ++i) DrawPerson(w.people.items[i]);
    DrawSparks();
    Render::SetPlainState(nullptr, 0);
    for (i32 i = 0; i < w.hearts.count; ++i) DrawHeart(w.hearts.items[i]);
    for (i32 i = 0; i < w.arrows.count; ++i) DrawArrow(w.arrows.items[i]);
    DrawCraft();
    DrawRibbons();
    DrawHeadsUp();
    DrawGameOver();
    MiniGame::Flush();
    MiniGame::RenderTail();
    Render::SetRenderFlags(0x11002u);
    Render::SetPlainState(nullptr, 0);
    CupidPixelCamera(false);
    // Drawn last, so the fade covers the text and the game-over picture too.
    ScreenQuad(0, 0, 0, FadeAlpha(w.fade));
    MiniGame::Flush();
}

}  // namespace CupidGame
