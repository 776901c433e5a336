/*
 * Draws a rider's face and badge from a roster row, computing the colour at a point instead of
 * loading artwork. Face and Logo hand FacePixel or LogoPixel to Picture, whose callback samples it
 * four times a pixel and averages. Both pixel functions paint in layers: a shape gives a signed
 * distance, Cover turns that into coverage and Over lays the colour on, so later shapes hide
 * earlier ones and the order of the steps matters.
 */
#include "tools/riders/roster_pictures.h"

#include <algorithm>
#include <cmath>

#include "career/roster_table.h"

namespace roster_pictures {

using TexWriter::Rgba;

// Channels run from 0 to 1 but may pass 1 after Shade; ToRgba clamps them at the end.
struct Colour {
    f32 r, g, b, a;
};

Colour FromRgb(u32 rgb, f32 a = 1.0f) {
    return {f32((rgb >> 16) & 0xFF) / 255.0f, f32((rgb >> 8) & 0xFF) / 255.0f, f32(rgb & 0xFF) / 255.0f, a};
}

Colour Mix(Colour a, Colour b, f32 t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints b over a with coverage t.
Colour Over(Colour a, Colour b, f32 t) { return Mix(a, b, std::clamp(t, 0.0f, 1.0f)); }

Colour Shade(Colour c, f32 k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Rgba ToRgba(Colour c) {
    auto q = [](f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Coverage of a shape whose signed distance (negative inside) is d, over a
// pixel of size px.
f32 Cover(f32 d, f32 px) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); }

// Zero on the outline, but scaled by the smaller radius, so distances along the longer axis come
// out short: with radii 0.20 and 0.25, a point 0.05 below the foot gives 0.04.
f32 Ellipse(f32 x, f32 y, f32 cx, f32 cy, f32 rx, f32 ry) {
    const f32 dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

f32 Box(f32 x, f32 y, f32 x0, f32 y0, f32 x1, f32 y1) {
    const f32 dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
    return std::max(dx, dy);
}

// A small hash of the row, for the looks that vary between riders.
u32 Hash(i32 row, u32 salt) {
    // The products wrap at 32 bits, and the shifts carry high bits down to the low ones that the
    // callers' remainders depend on. Each trait uses its own salt, so a row keeps its looks.
    u32 h = u32(row) * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

constexpr u32 kSkins[] = {0xF1C9A5, 0xE0AC89, 0xC68A62, 0x9C6644, 0x70482E, 0xF5D6BC};
constexpr u32 kHair[] = {0x2A1C12, 0x5A3820, 0x8C6238, 0xC8A050, 0x1A1A1A, 0x7A2E18, 0x9A9A9A};

// The face at (x, y) in 0..1 units (y down).
Colour FacePixel(i32 row, f32 x, f32 y, f32 px) {
    const RosterTable::Row& r = RosterTable::Get(row);
    const Colour suit = FromRgb(r.colour);
    // The remainder is taken before the addition, so the sum stays below 0x8090A0 and inside 24
    // bits. Team 1 gives 0x2B4349.
    const Colour team = FromRgb(0x203040 + u32(r.team) * 0x0B1309 % 0x606060);
    const Colour skin = FromRgb(kSkins[Hash(row, 1) % std::size(kSkins)]);
    const Colour hair = FromRgb(kHair[Hash(row, 2) % std::size(kHair)]);
    // A backdrop: the team's colour, darker towards the foot, with a band.
    Colour c = Mix(Shade(team, 1.3f), Shade(team, 0.55f), y);
    c = Over(c, Shade(team, 1.6f), Cover(std::fabs(y - (0.25f + 0.5f * x)) - 0.04f, px) * 0.35f);
    // Shoulders: the suit, a collar stripe of white.
    const f32 shoulders = Ellipse(x, y, 0.5f, 1.08f, 0.48f, 0.30f);
    c = Over(c, Shade(suit, 0.95f - 0.25f * (y - 0.78f)), Cover(shoulders, px));
    // The larger of two distances is the overlap of two shapes: a thin ring, cut to the shoulders.
    c = Over(c, FromRgb(0xF0F0F0), Cover(std::max(shoulders, std::fabs(Ellipse(x, y, 0.5f, 0.80f, 0.2f, 0.07f)) - 0.018f), px));
    // Neck.
    c = Over(c, Shade(skin, 0.8f), Cover(Box(x, y, 0.42f, 0.58f, 0.58f, 0.80f), px));
    // Ears, head, hair.
    const f32 ears = std::min(Ellipse(x, y, 0.30f, 0.46f, 0.045f, 0.07f), Ellipse(x, y, 0.70f, 0.46f, 0.045f, 0.07f));
    // The ears are centred on the head's edges at x = 0.30 and 0.70, so the head, painted next,
    // hides their inner halves.
    c = Over(c, Shade(skin, 0.9f), Cover(ears, px));
    const f32 head = Ellipse(x, y, 0.5f, 0.44f, 0.20f, 0.25f);
    const f32 light = 1.05f - 0.35f * std::clamp((x - 0.42f) * 1.6f, 0.0f, 1.0f);
    c = Over(c, Shade(skin, light), Cover(head, px));
    const u32 style = Hash(row, 3) % 3;
    const f32 hairTop = style == 0 ? 0.30f : style == 1 ? 0.34f : 0.27f;
    // Cuts the hair's ellipse off below a curved hairline. For style 0 that line is at y = 0.34 in
    // the middle and rises to about 0.29 at x = 0.70.
    const f32 hairShape = std::max(Ellipse(x, y, 0.5f, 0.36f, 0.22f, 0.19f), y - hairTop - 0.04f * std::cos((x - 0.5f) * 9.0f));
    c = Over(c, Shade(hair, 1.0f + 0.2f * (0.4f - y)), Cover(hairShape, px));
    // Eyes, brows, nose, mouth.
    for (f32 ex : {0.42f, 0.58f}) {
        c = Over(c, FromRgb(0xFAFAFA), Cover(Ellipse(x, y, ex, 0.45f, 0.035f, 0.018f), px));
        c = Over(c, FromRgb(0x302418), Cover(Ellipse(x, y, ex, 0.45f, 0.014f, 0.016f), px));
        c = Over(c, Shade(hair, 0.8f), Cover(Box(x, y, ex - 0.045f, 0.405f, ex + 0.045f, 0.418f), px));
    }
    c = Over(c, Shade(skin, 0.78f), Cover(Box(x, y, 0.49f, 0.47f, 0.515f, 0.54f), px) * 0.7f);
    // A smile raises the ellipse's centre and deepens it by the same amount, so the mouth's lowest
    // point stays at 0.585 while its ends lift. The factor on y below keeps just the lower arc.
    const f32 smile = Hash(row, 4) % 2 ? 0.012f : 0.0f;
    c = Over(c, FromRgb(0x8A3A34),
             Cover(std::fabs(Ellipse(x, y, 0.5f, 0.565f - smile, 0.06f, 0.02f + smile)) - 0.006f, px) *
                 (y > 0.565f - smile * 0.5f ? 1.0f : 0.0f));
    c.a = 1.0f;
    return c;
}

// Block digits of seven segments in a cell of 0..1 x 0..1.
f32 Digit(i32 d, f32 x, f32 y) {
    // Bit s of an entry switches on seg[s], so the table and the order of the rectangles must
    // change together. d must be 0 to 9.
    static const u8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const f32 t = 0.16f;
    struct Segment {
        f32 x0, y0, x1, y1;
    } const seg[7] = {
        {0, 0, 1, t},          {1 - t, 0, 1, 0.5f},   {1 - t, 0.5f, 1, 1}, {0, 1 - t, 1, 1},
        {0, 0.5f, t, 1},       {0, 0, t, 0.5f},       {0, 0.5f - t / 2, 1, 0.5f + t / 2},
    };
    f32 best = 1e9f;
    for (i32 s = 0; s < 7; ++s) {
        if (kSegments[d] & (1 << s)) best = std::min(best, Box(x, y, seg[s].x0, seg[s].y0, seg[s].x1, seg[s].y1));
    }
    return best;
}

// The badge at (x, y), x in 0..2 and y in 0..1 units.
Colour LogoPixel(i32 row, f32 x, f32 y, f32 px) {
    const RosterTable::Row& r = RosterTable::Get(row);
    const Colour livery = FromRgb(r.colour);
    const f32 brightness = 0.3f * livery.r + 0.59f * livery.g + 0.11f * livery.b;
    const Colour ink = brightness > 0.6f ? FromRgb(0x141414) : FromRgb(0xFAFAFA);
    Colour c{0, 0, 0, 0};
    // A shield: a rounded box narrowing to a point at the foot.
    const f32 taper = std::max(0.0f, y - 0.55f) * 0.9f;
    // The sides close in below y = 0.55: at y = 0.95 the taper is 0.36 and the box spans 0.48 to
    // 1.52, before 0.04 is added all round.
    const f32 shield = Box(x, y, 0.12f + taper, 0.06f, 1.88f - taper, 0.96f) - 0.04f;
    c = Over(c, Mix(Shade(livery, 1.15f), Shade(livery, 0.7f), y), Cover(shield, px));
    c = Over(c, ink, Cover(std::fabs(shield + 0.05f) - 0.012f, px));
    // A stripe across in the ink colour.
    c = Over(c, ink, Cover(std::max(shield + 0.02f, std::fabs(y - 0.78f) - 0.03f), px) * 0.8f);
    // The race number, two digits.
    const i32 number = std::clamp(r.number, 0, 99);
    const i32 digits[2] = {number / 10, number % 10};
    for (i32 i = 0; i < 2; ++i) {
        const f32 cx = 0.62f + 0.42f * f32(i), cy = 0.16f;
        // cx and cy are the cell's top left corner. The two cells run from 0.62 to 1.38, centred
        // on the badge; multiplying by 0.34 brings the distance back from cell units to picture
        // units for Cover.
        const f32 d = Digit(digits[i], (x - cx) / 0.34f, (y - cy) / 0.50f) * 0.34f;
        c = Over(c, ink, Cover(d, px));
    }
    return c;
}

TexWriter::TexDesc Picture(i32 width, i32 height, f32 unitsAcross, Colour (*pixel)(i32, f32, f32, f32), i32 row) {
    return TexWriter::MakeDesc(10, width, height, 1, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        // One pixel's size in drawing units. It serves both directions, so unitsAcross must equal
        // width over height, as 2 does for 128 by 64.
        const f32 px = unitsAcross / f32(w);
        // Four samples a pixel.
        Colour sum{0, 0, 0, 0};
        for (i32 s = 0; s < 4; ++s) {
            const f32 fx = (f32(x) + 0.25f + 0.5f * f32(s % 2)) / f32(w) * unitsAcross;
            const f32 fy = (f32(y) + 0.25f + 0.5f * f32(s / 2)) / f32(h);
            const Colour c = pixel(row, fx, fy, px);
            // Weighting by alpha keeps empty samples from darkening an edge: two opaque and two
            // empty samples give the opaque colour at alpha 0.5. With no alpha at all, the check
            // below avoids dividing by zero.
            sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
        }
        if (sum.a <= 0.0f) return ToRgba({0, 0, 0, 0});
        return ToRgba({sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 4.0f});
    });
}

}  // namespace roster_pictures

namespace RosterPictures {

TexWriter::TexDesc Face(i32 row) {
    return roster_pictures::Picture(kFaceSize, kFaceSize, 1.0f, roster_pictures::FacePixel, row);
}

TexWriter::TexDesc Logo(i32 row) {
    return roster_pictures::Picture(kLogoWidth, kLogoHeight, 2.0f, roster_pictures::LogoPixel, row);
}

std::string FacePath(i32 row) { return std::string(kFolder) + RosterTable::Get(row).key + ".tex"; }

std::string LogoPath(i32 row) { return std::string(kFolder) + "logo_" + RosterTable::Get(row).key + ".tex"; }

}  // namespace RosterPictures
