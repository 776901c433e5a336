/*
 * Builds textured quads for the 2D layer and puts them in the vertex batch. Plain, zoned and
 * clipped calls come down to DrawEx, rotated ones to DrawRotated; both bind the texture through
 * BeginSpriteTextured, work out four corners with matching texture coordinates and write them with
 * EmitQuad. EmitQuad binds nothing itself, so a caller from outside, such as the text code, must
 * have set the textured mode and the texture first.
 */
#include "ui/sprites.h"

#include <cmath>

#include "graphics/device_vars.h"
#include "ui/clip.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/vertices_2d.h"
#include "ui/zoned_texture.h"

namespace UiSprite {

namespace {

constexpr u32 kSpriteWideStrips = 16;

// Neither mode nor texture is touched when drawing is refused; on false the caller must emit
// nothing.
bool BeginSpriteTextured(const Texture* texture) {
    if (!Ui2D::MayDrawTextured()) return false;
    Ui2D::SetMode(Ui2D::kTextured);
    Ui2D::SetTexture(texture);
    return true;
}

}  // namespace

void EmitQuad(const Vec2 corners[4], const Vec2 uv[4], u32 colourWord) {
    u16* indices = nullptr;
    u32 base = 0;
    TexturedVertex2D* v = Vertices2D::LockTextured(4, 6, &indices, &base);
    if (!v) return;
    for (u32 i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, Ui2D::depth, colourWord, uv[i].x, uv[i].y};
    Vertices2D::QuadIndices(indices, base, 0, 1, 2, 3);
}

f32 WideStripV(f32 t) {
    // w is 0 at the centre and 1 at the ends, so the ends stay at 0 and 1. Around the centre v
    // moves at 0.75 of t, which stretches the picture there by a third, and the rows near the ends
    // are squeezed to make up for it. For t = 0.25, w is 0.5 and v is 0.28125.
    const f32 w = 2.0f * std::fabs(t - 0.5f);
    return (1.0f - w) * (0.75f * (t - 0.5f) + 0.5f) + w * t;
}

void DrawEx(const Vec2& topLeft, const Vec2& bottomRight, const Texture* texture, const Vec2& uvMin,
            const Vec2& uvMax, const Colour& colour, u32 flags) {
    if (!BeginSpriteTextured(texture)) return;
    f32 u0 = uvMin.x, u1 = uvMax.x;
    // Swapped before the branch so that both the strips and the single quad are mirrored.
    if (flags & 128) Vec2::SwapFloats(u0, u1);
    const u32 word = Colour::VertexWord(colour, Ui2D::alphaFactor);
    // The strips are cut from the plain rectangle, so the slant flags have no effect here.
    if ((flags & 64) && Vmode::current.widescreen.Get()) {
        const f32 h = bottomRight.y - topLeft.y, dv = uvMax.y - uvMin.y;
        for (u32 i = 0; i < kSpriteWideStrips; ++i) {
            // Sixteenths are exact in f32, so a strip's end and the next one's start come out
            // equal and leave no gap.
            const f32 t0 = f32(i) / kSpriteWideStrips, t1 = f32(i + 1) / kSpriteWideStrips;
            const f32 y0 = topLeft.y + h * t0, y1 = topLeft.y + h * t1;
            const f32 v0 = uvMin.y + dv * WideStripV(t0), v1 = uvMin.y + dv * WideStripV(t1);
            const Vec2 corners[4] = {{topLeft.x, y0}, {bottomRight.x, y0}, {bottomRight.x, y1}, {topLeft.x, y1}};
            const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            EmitQuad(corners, uv, word);
        }
        return;
    }
    Vec2 corners[4];
    UiRect::SlantedCorners(topLeft, bottomRight, flags, corners);
    const Vec2 uv[4] = {{u0, uvMin.y}, {u1, uvMin.y}, {u1, uvMax.y}, {u0, uvMax.y}};
    EmitQuad(corners, uv, word);
}

void Draw(const Vec2& topLeft, const Vec2& bottomRight, const Texture* texture, const Colour& colour, u32 flags) {
    DrawEx(topLeft, bottomRight, texture, Vec2{0.0f, 0.0f}, Vec2{1.0f, 1.0f}, colour, flags);
}

void DrawZone(const Vec2& topLeft, const Vec2& bottomRight, const ZonedTexture& zoned, u32 zone,
              const Colour& colour, u32 flags) {
    const Zone* z = ZonedTexture::At(zoned, zone);
    if (!z) return;
    DrawEx(topLeft, bottomRight, zoned.texture, Vec2{z->uMin, z->vMin}, Vec2{z->uMax, z->vMax}, colour, flags);
}

void DrawRotated(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& pivot, f32 angle, const Texture* texture,
                 const Vec2& uvMin, const Vec2& uvMax, const Colour& colour, u32 flags) {
    if (!BeginSpriteTextured(texture)) return;
    f32 u0 = uvMin.x, u1 = uvMax.x;
    // The one flag read here: a rotated sprite is neither slanted nor cut into strips.
    if (flags & 128) Vec2::SwapFloats(u0, u1);
    const f32 c = std::cos(angle), s = std::sin(angle);
    const Vec2 square[4] = {{topLeft.x, topLeft.y}, {bottomRight.x, topLeft.y}, {bottomRight.x, bottomRight.y},
                            {topLeft.x, bottomRight.y}};
    Vec2 corners[4];
    for (u32 i = 0; i < 4; ++i) {
        const f32 x = square[i].x - pivot.x, y = square[i].y - pivot.y;
        // The pivot is in the same coordinates as the corners, not relative to the sprite. As y
        // grows downwards, a positive angle (in radians) turns clockwise: at a quarter turn the
        // offset (1, 0) becomes (0, 1).
        corners[i] = {pivot.x + x * c - y * s, pivot.y + x * s + y * c};
    }
    const Vec2 uv[4] = {{u0, uvMin.y}, {u1, uvMin.y}, {u1, uvMax.y}, {u0, uvMax.y}};
    EmitQuad(corners, uv, Colour::VertexWord(colour, Ui2D::alphaFactor));
}

void DrawTexture(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& pivot, f32 angle, const Texture* texture,
                 const Colour& colour, u32 flags) {
    DrawRotated(topLeft, bottomRight, pivot, angle, texture, Vec2{0.0f, 0.0f}, Vec2{1.0f, 1.0f}, colour, flags);
}

void DrawTextureAt(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& pivot, f32 angle,
                   const ZonedTexture& zoned, u32 zone, const Colour& colour, u32 flags) {
    const Zone* z = ZonedTexture::At(zoned, zone);
    if (!z) return;
    DrawRotated(topLeft, bottomRight, pivot, angle, zoned.texture, Vec2{z->uMin, z->vMin}, Vec2{z->uMax, z->vMax},
                colour, flags);
}

void DrawExClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                   const Texture* texture, const Vec2& uvMin, const Vec2& uvMax, const Colour& colour, u32 flags) {
    Vec2 min = topLeft, max = bottomRight, uv0 = uvMin, uv1 = uvMax;
    // The local copies of the rectangle and texture range are trimmed together; DrawEx then
    // applies the flags to what is left.
    if (!UiClip::TexturedRect(min, max, uv0, uv1, clipMin, clipMax)) return;
    DrawEx(min, max, texture, uv0, uv1, colour, flags);
}

void DrawClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                 const Texture* texture, const Colour& colour, u32 flags) {
    DrawExClipped(topLeft, bottomRight, clipMin, clipMax, texture, Vec2{0.0f, 0.0f}, Vec2{1.0f, 1.0f}, colour, flags);
}

}  // namespace UiSprite
