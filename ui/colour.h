// Colours as modules exchange them (four bytes red, green, blue, alpha) and
// the 2D point of screen units.
#pragma once

#include "core/types.h"

struct Colour {
    u8 r = 0, g = 0, b = 0, a = 0;

    static Colour& Set(Colour& c, u8 r, u8 g, u8 b, u8 a) {
        c.r = r;
        c.g = g;
        c.b = b;
        c.a = a;
        return c;
    }
    // Integers stored as bytes: -1 gives 255.
    static Colour& SetFromInts(Colour& c, i32 r, i32 g, i32 b, i32 a) {
        return Set(c, u8(u32(r) & 0xFF), u8(u32(g) & 0xFF), u8(u32(b) & 0xFF), u8(u32(a) & 0xFF));
    }
    static Colour& SetWhite(Colour& c) { return Set(c, 255, 255, 255, 255); }
    // level and alpha 0..1, truncated.
    static Colour& SetGrey(Colour& c, f32 level, f32 alpha);
    static Colour& Copy(Colour& out, const Colour& c) { return out = c; }
    // r, g, b copied, alpha times factor (truncated).
    static Colour& CopyScaledAlpha(Colour& out, const Colour& c, f32 factor);
    // Each channel (a/255 (1 - t) + b/255 t) x 255, truncated.
    static Colour& Lerp(Colour& out, const Colour& a, const Colour& b, f32 t);
    // The colour as the word r | g << 8 | b << 16 | a << 24.
    static u32 Packed(const Colour& c) { return u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24; }
    static Colour& SetPacked(Colour& c, u8 r, u8 g, u8 b, u8 a) { return Set(c, r, g, b, a); }
    // A vertex colour: blue in the lowest byte, then green, red, alpha.
    static u32 VertexWord(const Colour& c, f32 alphaFactor);
    bool operator==(const Colour&) const = default;
};

// The named colours.
namespace Colours {
extern const Colour white, grey128, yellow, grey127, green, darkGrey51, grey102, grey153, lightGrey204, blue, black, red,
    cyan, magenta, darkRed, translucentYellow, transparentBlack;
}  // namespace Colours

struct Vec2 {
    f32 x = 0.0f, y = 0.0f;

    static Vec2& Set(Vec2& v, f32 x, f32 y) {
        v.x = x;
        v.y = y;
        return v;
    }
    static Vec2& Copy(Vec2& out, const Vec2& v) { return out = v; }
    static f32 Dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
    static void SwapFloats(f32& a, f32& b) {
        const f32 t = a;
        a = b;
        b = t;
    }
};
