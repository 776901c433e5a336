#include "ui/font.h"

#include <cstdio>
#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/texture.h"

namespace Font {

namespace {

std::string g_fontName;
ZonedTexture g_fontAtlas;
const Range* g_fontRanges = nullptr;
u32 g_fontRangeCount = 0;

// A glyph narrower than this (in texels) is drawn as the fall-back.
constexpr f32 kNarrowestFontGlyph = 6.5f;

i32 ReadRangeWord(const u8* p) { return i32(u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24); }

// The table is cleared first, so an early return leaves it empty. A tail shorter than a record is
// ignored: 40 bytes give two records.
void LoadFontRanges(const char* name) {
    g_fontRanges = nullptr;
    g_fontRangeCount = 0;
    char path[300];
    std::snprintf(path, sizeof path, "data(noassert)|%s.zones", name);
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream()) return;
    u32 size = 0;
    auto* bytes = static_cast<u8*>(Stream::ReadAll(reader.Stream(), false, &size));
    if (!bytes) return;
    const u32 count = size / 16;
    if (count == 0) return;
    auto* ranges = static_cast<Range*>(Mem::Alloc(sizeof(Range) * count));
    if (!ranges) return;
    for (u32 i = 0; i < count; ++i) {
        const u8* p = bytes + size_t(i) * 16;
        ranges[i].firstCode = ReadRangeWord(p);
        ranges[i].lastCode = ReadRangeWord(p + 4);
        ranges[i].firstGlyph = ReadRangeWord(p + 8);
        // Unsigned arithmetic wraps where signed would overflow. First code 4096 with first glyph
        // 200 gives delta -3896, so code 4100 becomes glyph 204.
        ranges[i].delta = i32(u32(ranges[i].firstGlyph) - u32(ranges[i].firstCode));
    }
    g_fontRanges = ranges;
    g_fontRangeCount = count;
}

}  // namespace

void Load(const char* name, i32) {
    g_fontName = name ? name : "";
    g_fontAtlas = ZonedTexture{};
    char path[300];
    std::snprintf(path, sizeof path, "data(noassert)|%s.font", g_fontName.c_str());
    {
        FileReader reader;
        // The font follows the texture size limit: the small twin exists for
        // screens whose limit halves it.
        if (reader.Open(path) && reader.Stream()) ZonedTexture::Read(g_fontAtlas, reader.Stream(), false);
    }
    LoadFontRanges(g_fontName.c_str());
}

const char* CurrentName() { return g_fontName.c_str(); }

// The name is kept, so CurrentName still gives the font last loaded.
void Forget() {
    g_fontAtlas = ZonedTexture{};
    g_fontRanges = nullptr;
    g_fontRangeCount = 0;
}

const ZonedTexture& Atlas() { return g_fontAtlas; }
const Range* Ranges() { return g_fontRanges; }
u32 RangeCount() { return g_fontRangeCount; }

void Install(const ZonedTexture& atlas, const Range* ranges, u32 rangeCount) {
    g_fontAtlas = atlas;
    g_fontRanges = ranges;
    // GlyphIndex tests only the count, so a null table must have count 0. The ranges are not
    // copied and must outlive their use.
    g_fontRangeCount = ranges ? rangeCount : 0;
}

i32 GlyphIndex(u32 code, f32* scale) {
    if (scale) *scale = 1.0f;
    if (code < kFirstLargeCode) {
        // Without record 0 no code below 4096 has a glyph.
        if (g_fontRangeCount == 0) return kNoGlyph;
        return i32(u32(g_fontRanges[0].delta) + code);
    }
    // Larger codes would turn negative as i32.
    if (code > 0x7FFFFFFFu) return kNoGlyph;
    const i32 c = i32(code);
    // The binary search needs records sorted and not overlapping. A code in a gap keeps scale 1.
    i32 low = 1, high = i32(g_fontRangeCount) - 1;
    while (low <= high) {
        const i32 middle = (low + high) / 2;
        const Range& r = g_fontRanges[middle];
        if (c >= r.firstCode && c <= r.lastCode) {
            if (scale) *scale = kLargeGlyphScale;
            return i32(u32(r.delta) + u32(c));
        }
        if (c >= r.firstCode) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return kNoGlyph;
}

const Zone* GlyphZone(i32 glyph) { return glyph < 0 ? nullptr : ZonedTexture::At(g_fontAtlas, u32(glyph)); }

f32 TexelWidth() { return g_fontAtlas.texture ? f32(g_fontAtlas.texture->GetWidth(true)) : 0.0f; }
f32 TexelHeight() { return g_fontAtlas.texture ? f32(g_fontAtlas.texture->GetHeight(true)) : 0.0f; }

i32 DrawnGlyph(u32 code, f32* scale) {
    i32 glyph = GlyphIndex(code, scale);
    const Zone* z = GlyphZone(glyph);
    // In an atlas 512 texels wide, a zone 0.01 wide is 5.12 texels and gets replaced. The second
    // lookup also sets scale back to 1, as code 127 lies below 4096.
    if (glyph <= 0 || !z || TexelWidth() * (z->uMax - z->uMin) < kNarrowestFontGlyph) {
        glyph = GlyphIndex(kFallbackCode, scale);
        if (glyph <= 0 || !GlyphZone(glyph)) return -1;
    }
    return glyph;
}

}  // namespace Font
