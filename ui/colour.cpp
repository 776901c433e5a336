/*
 * Does colour arithmetic on bytes: values are worked out as floats and brought back through one
 * clamping, truncating conversion. The named constants are defined beside it.
 */
#include "ui/colour.h"

namespace {
u8 TruncatedColourByte(f32 v) {
    // Written as a negated test so that NaN also gives 0 and never reaches the cast.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : u8(v);
}
}  // namespace

Colour& Colour::SetGrey(Colour& c, f32 level, f32 alpha) {
    const u8 l = TruncatedColourByte(level * 255.0f);
    return Set(c, l, l, l, TruncatedColourByte(alpha * 255.0f));
}

Colour& Colour::CopyScaledAlpha(Colour& out, const Colour& c, f32 factor) {
    return Set(out, c.r, c.g, c.b, TruncatedColourByte(f32(c.a) * factor));
}

Colour& Colour::Lerp(Colour& out, const Colour& a, const Colour& b, f32 t) {
    // A t outside 0..1 extrapolates, and each byte is then clamped. Halfway from 0 to 255 gives
    // 127, as 127.5 is truncated.
    auto mix = [t](u8 x, u8 y) { return TruncatedColourByte((f32(x) / 255.0f * (1.0f - t) + f32(y) / 255.0f * t) * 255.0f); };
    return Set(out, mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
}

u32 Colour::VertexWord(const Colour& c, f32 alphaFactor) {
    // Only alpha is scaled, and a factor above 1 stops at 255; white with factor 0.5 gives
    // 0x7FFFFFFF.
    const u32 alpha = TruncatedColourByte(f32(c.a) * alphaFactor);
    return alpha << 24 | u32(c.r) << 16 | u32(c.g) << 8 | u32(c.b);
}

namespace Colours {
const Colour white{255, 255, 255, 255};
const Colour grey128{128, 128, 128, 255};
const Colour yellow{255, 255, 0, 255};
const Colour grey127{127, 127, 127, 255};
const Colour green{0, 255, 0, 255};
const Colour darkGrey51{51, 51, 51, 255};
const Colour grey102{102, 102, 102, 255};
const Colour grey153{153, 153, 153, 255};
const Colour lightGrey204{204, 204, 204, 255};
const Colour blue{0, 0, 255, 255};
const Colour black{0, 0, 0, 255};
const Colour red{255, 0, 0, 255};
const Colour cyan{0, 255, 255, 255};
const Colour magenta{255, 0, 255, 255};
const Colour darkRed{100, 0, 15, 255};
const Colour translucentYellow{255, 255, 0, 178};
const Colour transparentBlack{0, 0, 0, 0};
}  // namespace Colours
