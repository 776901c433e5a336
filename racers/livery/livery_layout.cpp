/*
 * Turns short texts into boxes on the texture, one slot a character. LayOut appends, so successive
 * calls with different placements fill one Layout until its slots run out; HalveLayout then scales
 * all of it in place for the next smaller level. The slots point into the Font, which must outlive
 * the layout and keep its glyphs where they are.
 */
#include "racers/livery/livery_layout.h"

#include <utility>

namespace Livery {

namespace livery_layout {

const TextPlacement kRiderText{109, 225, 2, -0.85f, 1, 'Z'};

constexpr TextPlacement BikeText(i32 x, i32 y, i32 orientation) { return TextPlacement{x, y, orientation, 0.75f, 0, '0'}; }

const TextPlacement kBikeTexts[kBases][3] = {
    {BikeText(423, 266, 1), BikeText(84, 252, 2), BikeText(92, 326, 0)},  {BikeText(467, 271, 1), BikeText(74, 211, 2), BikeText(79, 299, 0)},
    {BikeText(93, 246, 3), BikeText(437, 219, 2), BikeText(434, 291, 0)}, {BikeText(435, 484, 0), BikeText(461, 88, 0), BikeText(440, 26, 0)},
    {BikeText(477, 35, 0), BikeText(69, 444, 2), BikeText(68, 43, 0)},    {BikeText(467, 259, 1), BikeText(72, 476, 2), BikeText(74, 34, 0)},
    {BikeText(65, 266, 3), BikeText(441, 459, 2), BikeText(441, 78, 0)},  {BikeText(35, 249, 1), BikeText(427, 477, 2), BikeText(420, 40, 0)},
    {BikeText(445, 262, 3), BikeText(427, 473, 2), BikeText(428, 47, 0)},
};

}  // namespace livery_layout

using namespace livery_layout;

const TextPlacement& RiderPlacement() { return kRiderText; }

const TextPlacement* BikePlacements(u32 base) { return kBikeTexts[base < kBases ? base : 0]; }

void LayOut(const TextPlacement& placement, const char* text, const Font& font, i32 shift, Layout* into) {
    i32 x = placement.x >> shift, y = placement.y >> shift;
    const bool odd = (placement.orientation & 1) != 0;
    const f32 f = placement.orientation >= 2 ? -placement.spacing : placement.spacing;
    const u32 first = into->count;
    i32 total = 0;
    for (u32 i = 0; text[i] != 0 && into->count < kGlyphSlots; ++i) {
        GlyphPlacement& g = into->glyphs[into->count++];
        g = GlyphPlacement{};
        const i32 c = i32(u8(text[i]));
        // Reversed from 'Z', 'A' is glyph 25; counted from '0', '7' is glyph 7.
        const i32 number = placement.reversed ? i32(u8(placement.baseChar)) - c : c - i32(u8(placement.baseChar));
        // A space, and anything the font does not hold, leaves an empty place.
        if (c == ' ' || number < 0 || u32(number) >= font.glyphs.size()) continue;
        g.used = true;
        g.orientation = placement.orientation;
        g.glyph = &font.glyphs[size_t(number)];
        total += g.glyph->width;
    }
    // The run is worked out along x as if the text were upright; for a quarter turn the axes are
    // exchanged here and each box is turned back below.
    if (odd) std::swap(x, y);
    i32 pen = x - total / 2;
    for (u32 k = first; k < into->count; ++k) {
        GlyphPlacement& g = into->glyphs[k];
        if (!g.used) continue;
        const i32 w = g.glyph->width, h = g.glyph->height;
        // Scales the distance of the glyph's centre from the text's centre. Two glyphs 40 wide at
        // x 100 with f 0.75 land at 65 and 95; with f -0.75 they land at 95 and 65, running
        // backwards.
        g.left = i32(f32(pen + w / 2 - x) * f + f32(x - w / 2));
        pen += w;
        g.top = y - h / 2;
        g.width = w;
        g.height = h;
        if (odd) {
            std::swap(g.left, g.top);
            std::swap(g.width, g.height);
        }
    }
}

void HalveLayout(Layout* layout) {
    for (u32 k = 0; k < layout->count; ++k) {
        GlyphPlacement& g = layout->glyphs[k];
        if (!g.used) continue;
        // Repeated halving equals width >> level, so the box keeps matching the glyph level that
        // DrawGlyph reads.
        g.width >>= 1;
        g.height >>= 1;
        if (g.width == 0 || g.height == 0) {
            g.used = false;
            continue;
        }
        g.left >>= 1;
        g.top >>= 1;
    }
}

}  // namespace Livery
