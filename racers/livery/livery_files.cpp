/*
 * Checks and unpacks the livery's binary files from memory. ParseSource and ParseFont read headers
 * through a Cursor, ask SkipFor how many top levels to drop and let ReadLevels copy what is kept;
 * a font does this for each glyph on one cursor, so a picture must leave it exactly at the next
 * header. ParseLogoArea reads from fixed offsets instead. The three parsers build into a local and
 * move it to *out at the end, so a refused file leaves *out as it was.
 */
#include "racers/livery/livery_files.h"

#include <algorithm>

#include "core/files/le_bytes.h"

namespace Livery {

i32 SkipFor(i32 width, i32 height, bool preview, i32 downsize, i32 maxSize) {
    i32 skip = std::max(preview ? 1 : 0, downsize);
    skip = std::clamp(skip, 0, i32(kMaxLevels) - 1);
    // A maxSize of 0 or less sets no cap. For 1024 x 512 capped at 256 the loop stops at 2; it
    // also stops at the last level number, even if a side is still too long.
    while (skip < i32(kMaxLevels) - 1 && maxSize > 0 && ((width >> skip) > maxSize || (height >> skip) > maxSize)) {
        ++skip;
    }
    return skip;
}

u64 SourceLevelBytes(u32 width, u32 height, u32 level) {
    // Whole blocks of 4 x 4 texels, as the writer walks them: a side that is
    // not a multiple of 4 takes its last block whole.
    const u64 w = std::max<u64>(1, width >> level), h = std::max<u64>(1, height >> level);
    return ((w + 3) / 4) * ((h + 3) / 4) * 10;
}

u64 GlyphLevelBytes(u32 width, u32 height, u32 level) {
    return std::max<u64>(1, width >> level) * std::max<u64>(1, height >> level);
}

namespace livery_files {

struct Cursor {
    const u8* data;
    size_t size;
    size_t at = 0;
    bool U32(u32* out) {
        // The subtraction cannot wrap because at never passes size: each advance is first checked
        // against what is left.
        if (size - at < 4) return false;
        *out = LeBytes::LoadU32(data + at);
        at += 4;
        return true;
    }
};

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// The levels of one picture (a source or a glyph) from the cursor, the
// sizes of each given by levelBytes. last: nothing after this picture
// matters, so the levels past the kept one are not walked over.
template <typename LevelBytes>
bool ReadLevels(Cursor& in, u32 width, u32 height, u32 count, i32 skip, bool preview, bool last, LevelBytes levelBytes,
                Bitmap* out, std::string* why) {
    // Checked before any level size is worked out, which bounds the byte counts and shifts below.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return Fail(why, "size out of range");
    if (count == 0 || count > kMaxLevels) return Fail(why, "level count not 1..10");
    for (i32 l = i32(kMaxLevels) - 1; l >= 0; --l) {
        if (u32(l) >= count) continue;
        const u64 bytes = levelBytes(width, height, u32(l));
        if (in.size - in.at < bytes) return Fail(why, "shorter than its levels");
        if (l < skip || (preview && l > skip)) {
            in.at += size_t(bytes);
        } else {
            out->level[l].assign(in.data + in.at, in.data + in.at + bytes);
            in.at += size_t(bytes);
        }
        if (l == skip) {
            // A font's next glyph starts after the larger levels, so these must be passed over.
            // For the last picture reading ends here, and a file cut short within its dropped
            // levels is accepted.
            if (!last) {
                for (i32 rest = l - 1; rest >= 0; --rest) {
                    const u64 more = levelBytes(width, height, u32(rest));
                    if (in.size - in.at < more) return Fail(why, "shorter than its levels");
                    in.at += size_t(more);
                }
            }
            break;
        }
    }
    // The loop never met the level to keep: a picture of 3 levels with skip 3 has nothing left.
    if (skip >= i32(count)) return Fail(why, "no level left at this size");
    if (skip > 0) {
        // Moves the kept levels to the front, going upwards so that each slot is moved out before
        // it is filled: 5 levels with skip 2 turn 2, 3, 4 into 0, 1, 2.
        for (u32 i = 0; i < kMaxLevels; ++i) {
            if (i + u32(skip) < kMaxLevels) {
                out->level[i] = std::move(out->level[i + u32(skip)]);
            } else {
                out->level[i].clear();
            }
        }
    }
    out->levels = preview ? 1 : i32(count) - skip;
    for (u32 i = u32(out->levels); i < kMaxLevels; ++i) out->level[i].clear();
    return true;
}

}  // namespace livery_files

using namespace livery_files;

bool ParseSource(const u8* data, size_t size, i32 downsize, i32 maxSize, bool preview, Bitmap* out, std::string* why) {
    Cursor in{data, size};
    u32 ignored = 0, width = 0, height = 0, count = 0;
    if (!in.U32(&ignored) || !in.U32(&width) || !in.U32(&height) || !in.U32(&count)) return Fail(why, "short header");
    Bitmap b;
    // The sides are still unchecked here; limiting them first keeps a huge width from turning
    // negative as i32.
    const i32 skip = SkipFor(i32(std::min(width, kMaxSide)), i32(std::min(height, kMaxSide)), preview, downsize, maxSize);
    if (!ReadLevels(in, width, height, count, skip, preview, true, SourceLevelBytes, &b, why)) return false;
    // The floor of 4 matches the one whole block such a level holds: 8 >> 2 is 2, kept as 4.
    b.width = std::max(4, i32(width) >> skip);
    b.height = std::max(4, i32(height) >> skip);
    // The built texture is block-compressed: its top level is whole blocks
    // (the levels below it may end in part of one).
    if (b.width % 4 != 0 || b.height % 4 != 0) return Fail(why, "a side of the kept level not a multiple of 4");
    *out = std::move(b);
    return true;
}

bool ParseFont(const u8* data, size_t size, u32 glyphs, i32 downsize, i32 maxSize, bool preview, Font* out,
               std::string* why) {
    Cursor in{data, size};
    u32 count = 0;
    if (!in.U32(&count)) return Fail(why, "short header");
    // Compared before the resize, so that the file's number cannot dictate the allocation.
    if (count != glyphs) return Fail(why, "glyph count not the font's");
    Font font;
    font.glyphs.resize(count);
    for (u32 g = 0; g < count; ++g) {
        u32 width = 0, height = 0, levels = 0;
        if (!in.U32(&width) || !in.U32(&height) || !in.U32(&levels)) return Fail(why, "short glyph header");
        const i32 skip =
            SkipFor(i32(std::min(width, kMaxSide)), i32(std::min(height, kMaxSide)), preview, downsize, maxSize);
        Bitmap& b = font.glyphs[g];
        if (!ReadLevels(in, width, height, levels, skip, preview, g + 1 == count, GlyphLevelBytes, &b, why)) {
            return false;
        }
        b.width = std::max(1, i32(width) >> skip);
        b.height = std::max(1, i32(height) >> skip);
    }
    *out = std::move(font);
    return true;
}

bool ParseLogoArea(const u8* data, size_t size, LogoArea* out, std::string* why) {
    if (size < 20) return Fail(why, "short header");
    const u32 n = LeBytes::LoadU32(data);
    LogoArea a;
    a.uMin = LeBytes::LoadF32(data + 4);
    a.vMin = LeBytes::LoadF32(data + 8);
    a.uMax = LeBytes::LoadF32(data + 12);
    a.vMax = LeBytes::LoadF32(data + 16);
    // Multiplied in 64 bits, as 0x55555556 triangles times 3 would wrap to 2 in 32 bits and pass.
    if (u64(n) * 3 > size - 20) return Fail(why, "shorter than its triangles");
    // A 42-byte file with 2 triangles has 42 - 20 - 6 = 16 bytes left: 4 vertices, 8 values in uv.
    const size_t rest = size - 20 - size_t(n) * 3;
    if (rest % 4 != 0) return Fail(why, "vertices not four bytes each");
    const u32 vertices = u32(rest / 4);
    a.triangles.assign(data + 20, data + 20 + size_t(n) * 3);
    for (u8 v : a.triangles) {
        if (v >= vertices) return Fail(why, "a triangle names a vertex past the last");
    }
    const u8* p = data + 20 + size_t(n) * 3;
    a.uv.resize(size_t(vertices) * 2);
    for (size_t i = 0; i < a.uv.size(); ++i) a.uv[i] = LeBytes::LoadU16(p + 2 * i);
    *out = std::move(a);
    return true;
}

}  // namespace Livery
