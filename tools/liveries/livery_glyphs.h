// The custom liveries' two fonts, as glyph codes: the bike's ten digits
// ("bikes_2002/custom/custom.font", glyph g is '0' + g) and the rider's 26
// letters in reverse order ("riders/custom/custom.font", glyph g is 'Z' - g).
// Each glyph is a bold letter from a free font (FreeType, DejaVu Sans Bold)
// filled in colour A inside an outline in colour C: codes even above 128
// inside (the fill over the livery), odd across the outline (outline to
// fill), 0 outside; every level of a full chain made from the same
// high-resolution coverage.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace LiveryGlyphs {

// Glyph sizes at level 0: the bike's in texels of a 512 texture, the
// rider's of a 256 one.
constexpr i32 kBikeWidth = 20, kBikeHeight = 28;
constexpr i32 kRiderWidth = 12, kRiderHeight = 16;

// The codes of one glyph level (rows of w).
struct Glyph {
    i32 width = 0, height = 0;
    std::vector<std::vector<u8>> levels;  // level 0 first
};

// The glyphs of the characters, each of w x h; false with *error set when
// the font cannot be opened.
bool Make(const std::string& characters, i32 width, i32 height, std::vector<Glyph>* out, std::string* error);
// The ".font" file of the glyphs.
std::vector<u8> FontBytes(const std::vector<Glyph>& glyphs);

// The characters of each font, in glyph order.
std::string BikeCharacters();
std::string RiderCharacters();

}  // namespace LiveryGlyphs
