// The UI font: one glyph atlas (a zoned texture, glyph i being zone i) and
// a table of code ranges that maps 16-bit character codes to glyphs.
//
// "NAME.font" is a zoned-texture file. "NAME.zones" is a bare array of
// 16-byte records, four little-endian 32-bit integers: firstCode, lastCode,
// firstGlyph and a word the loader overwrites with firstGlyph - firstCode.
// Record 0 serves every code below 4096 (glyph = code + its delta); records
// 1 onward serve the codes from 4096, sorted by firstCode, whose glyphs are
// drawn larger (kLargeGlyphScale).
#pragma once

#include "core/types.h"
#include "ui/zoned_texture.h"

namespace Font {

struct Range {
    i32 firstCode = 0, lastCode = 0, firstGlyph = 0, delta = 0;
};

// What GlyphIndex gives for a code no range holds.
constexpr i32 kNoGlyph = 65536;
constexpr u32 kFirstLargeCode = 4096;
constexpr f32 kLargeGlyphScale = 1.23f;
// The code whose glyph stands in for missing ones.
constexpr u32 kFallbackCode = 127;

// Loads "NAME.font" and "NAME.zones" as the current font (texture, zones
// and ranges from the current memory level). A file that is missing or
// refused leaves that part empty: the text then draws nothing.
void Load(const char* name, i32 flags);
// The name last loaded ("" before any).
const char* CurrentName();
// Forgets the font without freeing anything (its memory level is gone).
void Forget();

// The current font's atlas and ranges.
const ZonedTexture& Atlas();
const Range* Ranges();
u32 RangeCount();
// Tests and tools install a font they built in memory.
void Install(const ZonedTexture& atlas, const Range* ranges, u32 rangeCount);

// The glyph of a code and its scale (1, or the large-glyph scale).
i32 GlyphIndex(u32 code, f32* scale);
// The glyph's zone, or null for an index outside the atlas.
const Zone* GlyphZone(i32 glyph);
// The glyph and scale actually drawn for a code, or -1 when neither it nor
// the fall-back exists: a glyph of index 0 or less, outside the atlas, or
// narrower than 6.5 texels is replaced by that of code 127.
i32 DrawnGlyph(u32 code, f32* scale);
// The texture's width and height in texels (of its source picture); 0
// without a texture.
f32 TexelWidth();
f32 TexelHeight();

}  // namespace Font
