// Laying out a livery's text: the characters of a record's text at a
// placement of the texture (a centre, an orientation in quarter turns and a
// spacing), each taking its glyph of the font. A character the font does
// not hold ('0'..'9' on a bike, 'A'..'Z' on a rider) is laid out as a space:
// the text comes from saves and network peers.
#pragma once

#include "racers/livery/livery_files.h"
#include "racers/livery/livery_record.h"

namespace Livery {

struct TextPlacement {
    i32 x, y;         // centre, texels of the full-size texture
    i32 orientation;  // 0..3; odd: a quarter turn (the glyph is stored turned)
    f32 spacing;      // 1 side by side; negated for orientations 2 and 3
    u8 reversed;      // 1: glyph = base character - character
    char baseChar;
};

struct GlyphPlacement {
    bool used = false;
    i32 orientation = 0;
    const Bitmap* glyph = nullptr;
    i32 left = 0, top = 0, width = 0, height = 0;  // as placed in the level written
};

// A bike's three placements of three characters each.
constexpr u32 kGlyphSlots = 9;

struct Layout {
    GlyphPlacement glyphs[kGlyphSlots];
    u32 count = 0;
};

const TextPlacement& RiderPlacement();
// The three placements of a base (0..8; others take base 0's).
const TextPlacement* BikePlacements(u32 base);

// Appends the text's characters at the placement; positions shifted right
// by `shift` (the levels the source dropped). Never writes past the slots.
void LayOut(const TextPlacement& placement, const char* text, const Font& font, i32 shift, Layout* into);
// The next level's placements: halved, those that reach a size of 0 dropped.
void HalveLayout(Layout* layout);

}  // namespace Livery
