#include "ui/font.h"

#include <cstdio>
#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/texture.h"

namespace Font {

namespace {

std::string g_name;
ZonedTexture g_atlas;
const Range* g_ranges = nullptr;
u32 g_rangeCount = 0;

// A glyph narrower than this (in texels) is drawn as the fall-back.
constexpr f32 kNarrowestGlyph = 6.5f;

i32 ReadI32(const u8* p) { return i32(u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24); }

void LoadRanges(const char* name) {
    g_ranges = nullptr;
    g_rangeCount = 0;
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
        ranges[i].firstCode = ReadI32(p);
        ranges[i].lastCode = ReadI32(p + 4);
        ranges[i].firstGlyph = ReadI32(p + 8);
        ranges[i].delta = i32(u32(ranges[i].firstGlyph) - u32(ranges[i].firstCode));
    }
    g_ranges = ranges;
    g_rangeCount = count;
}

}  // namespace

void Load(const char* name, i32) {
    g_name = name ? name : "";
    g_atlas = ZonedTexture{};
    char path[300];
    std::snprintf(path, sizeof path, "data(noassert)|%s.font", g_name.c_str());
    {
        FileReader reader;
        // The font follows the texture size limit: the small twin exists for
        // screens whose limit halves it.
        if (reader.Open(path) && reader.Stream()) ZonedTexture::Read(g_atlas, reader.Stream(), false);
    }
    LoadRanges(g_name.c_str());
}

const char* CurrentName() { return g_name.c_str(); }

void Forget() {
    g_atlas = ZonedTexture{};
    g_ranges = nullptr;
    g_rangeCount = 0;
}

const ZonedTexture& Atlas() { return g_atlas; }
const Range* Ranges() { return g_ranges; }
u32 RangeCount() { return g_rangeCount; }

void Install(const ZonedTexture& atlas, const Range* ranges, u32 rangeCount) {
    g_atlas = atlas;
    g_ranges = ranges;
    g_rangeCount = ranges ? rangeCount : 0;
}

i32 GlyphIndex(u32 code, f32* scale) {
    if (scale) *scale = 1.0f;
    if (code < kFirstLargeCode) {
        // Without record 0 no code below 4096 has a glyph.
        if (g_rangeCount == 0) return kNoGlyph;
        return i32(u32(g_ranges[0].delta) + code);
    }
    if (code > 0x7FFFFFFFu) return kNoGlyph;
    const i32 c = i32(code);
    i32 low = 1, high = i32(g_rangeCount) - 1;
    while (low <= high) {
        const i32 middle = (low + high) / 2;
        const Range& r = g_ranges[middle];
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

const Zone* GlyphZone(i32 glyph) { return glyph < 0 ? nullptr : ZonedTexture::At(g_atlas, u32(glyph)); }

f32 TexelWidth() { return g_atlas.texture ? f32(g_atlas.texture->GetWidth(true)) : 0.0f; }
f32 TexelHeight() { return g_atlas.texture ? f32(g_atlas.texture->GetHeight(true)) : 0.0f; }

i32 DrawnGlyph(u32 code, f32* scale) {
    i32 glyph = GlyphIndex(code, scale);
    const Zone* z = GlyphZone(glyph);
    if (glyph <= 0 || !z || TexelWidth() * (z->uMax - z->uMin) < kNarrowestGlyph) {
        glyph = GlyphIndex(kFallbackCode, scale);
        if (glyph <= 0 || !GlyphZone(glyph)) return -1;
    }
    return glyph;
}

}  // namespace Font
