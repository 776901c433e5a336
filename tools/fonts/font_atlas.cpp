/*
 * Turns a list of code points into a glyph atlas and its two files. GameCodes gathers the codes in
 * ascending order; Build makes a picture of each through MakePicture, gives it a zone, packs the
 * zones and copies the pictures in. A glyph's index is its place in the atlas's zone list, and the
 * ranges translate codes into those indices, so both must be built together and in code order.
 * FontFile and ZonesFile turn the result into bytes, which Write saves. WriteGameFonts runs the
 * whole chain twice, the second time with a half-size level.
 */
#include "tools/fonts/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "core/text/utf8.h"
#include "tools/textures/tex_writer.h"
#include "ui/frontend_icons.h"

namespace FontTool {

namespace {

constexpr u32 kFontToolFirstLargeCode = 4096;
// At the default em of 36 such a glyph is rasterised at 29 texels (36 / 1.23 = 29.3).
constexpr f32 kFontToolLargeScale = 1.23f;
// Build fails unless this code is among those it is given.
constexpr u32 kFontToolFallbackCode = 127;
constexpr u32 kEmblemFirst = 384, kEmblemLast = 388;      // "0".."4" moved up by 336
// The emblem's caption prints the glyphs 0, 1, 2, 1, 3, 4: together they
// spell the game's name, the word in the first glyph and the number in the
// fourth; the others are empty and take no room.
constexpr const char* kEmblemPieces[5] = {"VELKOR", "", "", "2", ""};
constexpr u32 kDisplayFirst = 389, kDisplayColon = 399;  // "0".."9" and ":" moved up by 341
constexpr i32 kMinZoneWidth = 8;
// Must stay even: PackGlyphs adds it to even sizes to keep every position even.
constexpr i32 kAtlasGap = 2;

// A glyph's picture: alpha rows, its left bearing from the pen, how far its
// top row lies above the baseline, and the pen's advance, all in texels.
struct GlyphPicture {
    // The rows run from the top with no padding, so texel (x, y) is at y * width + x.
    i32 width = 0, height = 0;
    std::vector<u8> alpha;
    i32 left = 0, above = 0, advance = 0;
};

// What a glyph keeps in the atlas at level 0.
struct PlacedGlyph {
    u32 code = 0;
    GlyphPicture picture;
    // Set for codes from 4096, whose cell and ascent are divided by kFontToolLargeScale.
    bool large = false;
    i32 x = 0, y = 0;           // the zone's top-left texel
    i32 zoneWidth = 0, zoneHeight = 0;
    i32 insetLeft = 0;          // clear columns before the picture
};

// Owns the library and every face opened through it. It cannot be copied, as two owners would
// release the same handles twice.
class FreeType {
public:
    FreeType() { ok_ = FT_Init_FreeType(&library_) == 0; }
    ~FreeType() {
        // Faces belong to the library, so they are closed before it.
        for (auto& [path, face] : faces_) FT_Done_Face(face);
        if (ok_) FT_Done_FreeType(library_);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    // Opens each path once and lends the handle, which is valid as long as this object. Two roles
    // with the same path share one face and its current pixel size, so users set the size before
    // each load. A failure is not remembered: it sets *error and returns null.
    FT_Face Face(const std::string& path, std::string* error) {
        auto found = faces_.find(path);
        if (found != faces_.end()) return found->second;
        FT_Face face = nullptr;
        if (!ok_ || FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
            *error = "cannot open the font " + path;
            return nullptr;
        }
        faces_[path] = face;
        return face;
    }

private:
    FT_Library library_ = nullptr;
    bool ok_ = false;
    std::map<std::string, FT_Face> faces_;
};

// The baseline's depth below the cell top and the cell height of a face at
// a pixel size.
struct FaceCellMetrics {
    i32 ascent = 0, cell = 0;
};

// FreeType's metrics are in 1/64 texel and its descender is normally negative, hence the sign
// change. Both parts are rounded up so the cell is not cut short: 33.4 above and 7.8 below give an
// ascent of 34 and a cell of 42.
FaceCellMetrics FaceMetrics(FT_Face face, i32 pixels) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    const i32 ascent = i32(std::ceil(f64(face->size->metrics.ascender) / 64.0));
    const i32 descent = i32(std::ceil(f64(-face->size->metrics.descender) / 64.0));
    return {ascent, ascent + descent};
}

bool Rasterise(FT_Face face, u32 code, i32 pixels, bool hinted, GlyphPicture* out) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    // Without this test FT_Load_Char would quietly load glyph 0, the face's own missing-glyph box,
    // and the code would count as present.
    if (FT_Get_Char_Index(face, code) == 0) return false;
    // The light target adjusts shapes vertically only, the normal one more strongly. Build asks
    // for light at full size and normal for the half level.
    const FT_Int32 load = FT_LOAD_RENDER | (hinted ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Char(face, code, load) != 0) return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    // The copy below takes one byte a texel, so other bitmap kinds are refused. An empty bitmap,
    // such as a space's, passes and keeps its advance.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.width != 0) return false;
    out->width = i32(b.width);
    out->height = i32(b.rows);
    out->alpha.assign(size_t(out->width) * size_t(out->height), 0);
    for (i32 y = 0; y < out->height; ++y) {
        // FreeType's rows may be padded, so they are stepped by pitch and packed tightly in the
        // copy.
        const u8* row = b.buffer + i64(y) * b.pitch;
        std::copy(row, row + out->width, out->alpha.begin() + i64(y) * out->width);
    }
    out->left = g->bitmap_left;
    out->above = g->bitmap_top;
    out->advance = i32(std::lround(f64(g->advance.x) / 64.0));
    return true;
}

// A word of the face set as one picture: its letters side by side at their
// advances, sharing the baseline. An empty word is an empty picture that
// takes no room.
bool RasteriseWord(FT_Face face, const char* word, i32 pixels, bool hinted, GlyphPicture* out) {
    *out = GlyphPicture{};
    std::vector<GlyphPicture> letters;
    std::vector<i32> pens;
    // The extents start at the pen origin and the baseline, so left ends up 0 or negative, and
    // above and below never negative.
    i32 pen = 0, above = 0, below = 0, right = 0, left = 0;
    // Takes one byte as one code, so words must be plain ASCII. A single missing letter fails the
    // whole word.
    for (const char* c = word; *c; ++c) {
        GlyphPicture g;
        if (!Rasterise(face, u8(*c), pixels, hinted, &g)) return false;
        pens.push_back(pen);
        left = std::min(left, pen + g.left);
        right = std::max(right, pen + g.left + g.width);
        above = std::max(above, g.above);
        below = std::max(below, g.height - g.above);
        pen += g.advance;
        letters.push_back(std::move(g));
    }
    // Keeps the zero size and zero advance set at the start.
    if (letters.empty()) return true;
    out->width = right - left;
    out->height = above + below;
    out->alpha.assign(size_t(out->width) * size_t(out->height), 0);
    for (size_t i = 0; i < letters.size(); ++i) {
        const GlyphPicture& g = letters[i];
        // Moves the leftmost ink to column 0 and the common baseline to row "above": in a word
        // with above = 26, a letter rising 20 starts at row 6.
        const i32 x0 = pens[i] + g.left - left, y0 = above - g.above;
        for (i32 y = 0; y < g.height; ++y) {
            for (i32 x = 0; x < g.width; ++x) {
                u8& t = out->alpha[size_t(y0 + y) * size_t(out->width) + size_t(x0 + x)];
                // Letters may overlap where bearings are negative; the larger alpha wins, so a
                // clear corner does not erase its neighbour.
                t = std::max(t, g.alpha[size_t(y) * size_t(g.width) + size_t(x)]);
            }
        }
    }
    out->left = left;
    out->above = above;
    out->advance = pen;
    return true;
}

// Fills the rectangle x0..x1 x y0..y1 (texels, half-open) of a picture.
void FillGlyphRect(GlyphPicture& p, i32 x0, i32 y0, i32 x1, i32 y1) {
    // Clamped to the picture, so callers may pass rectangles that reach outside or are empty.
    for (i32 y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
        for (i32 x = std::max(0, x0); x < std::min(p.width, x1); ++x) p.alpha[size_t(y) * size_t(p.width) + size_t(x)] = 255;
    }
}

// The fall-back: a hollow box of cap height.
GlyphPicture FallbackBox(i32 pixels) {
    // At 36 texels the box is 18 x 25 with walls 3 thick and a bearing of 2 on both sides, which
    // makes an advance of 22. The minimum sizes keep it hollow at tiny ems.
    GlyphPicture p;
    p.width = std::max(4, pixels / 2);
    p.height = std::max(5, pixels * 7 / 10);
    p.alpha.assign(size_t(p.width) * size_t(p.height), 0);
    const i32 t = std::max(1, pixels / 12);
    FillGlyphRect(p, 0, 0, p.width, t);
    FillGlyphRect(p, 0, p.height - t, p.width, p.height);
    FillGlyphRect(p, 0, 0, t, p.height);
    FillGlyphRect(p, p.width - t, 0, p.width, p.height);
    p.left = std::max(1, pixels / 16);
    p.above = p.height;
    p.advance = p.width + 2 * p.left;
    return p;
}

// A seven-segment display digit (0..9), or the colon (10).
GlyphPicture DisplayDigit(u32 digit, i32 pixels) {
    // Segments a (top), b (top right), c (bottom right), d (bottom), e
    // (bottom left), f (top left), g (middle), as bits 0..6.
    static const u8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    GlyphPicture p;
    // At 36 texels the strokes are 4 thick and a digit 16 x 25, with a bearing of 3 each side for
    // an advance of 22. All digits share that width, so numbers do not jump as they change; the
    // colon is one stroke wide.
    const i32 t = std::max(1, pixels / 9);
    p.height = std::max(5, pixels * 7 / 10);
    p.width = digit == 10 ? t : std::max(3 * t, pixels * 9 / 20);
    p.alpha.assign(size_t(p.width) * size_t(p.height), 0);
    const i32 w = p.width, h = p.height, mid = h / 2;
    if (digit == 10) {
        FillGlyphRect(p, 0, h / 4, w, h / 4 + t);
        FillGlyphRect(p, 0, h * 3 / 4 - t, w, h * 3 / 4);
    } else {
        // The digit must be 0 to 9 here; MakePicture's range test and the colon branch see to
        // that.
        const u8 s = kSegments[digit];
        if (s & 0x01) FillGlyphRect(p, t, 0, w - t, t);
        // The upright strokes stop at mid and start again at mid + 1, and the corners are left
        // out, so the segments look separate.
        if (s & 0x02) FillGlyphRect(p, w - t, t, w, mid);
        if (s & 0x04) FillGlyphRect(p, w - t, mid + 1, w, h - t);
        if (s & 0x08) FillGlyphRect(p, t, h - t, w - t, h);
        if (s & 0x10) FillGlyphRect(p, 0, mid + 1, t, h - t);
        if (s & 0x20) FillGlyphRect(p, 0, t, t, mid);
        if (s & 0x40) FillGlyphRect(p, t, mid - t / 2, w - t, mid - t / 2 + t);
    }
    p.left = std::max(1, pixels / 12);
    p.above = h;
    p.advance = w + 2 * p.left;
    return p;
}

// A code's picture at a pixel size (the Latin em); false when no face has it.
bool MakePicture(FreeType& ft, const Faces& faces, u32 code, i32 pixels, bool hinted, GlyphPicture* out,
                 std::string* error) {
    // The drawn codes are tested before the faces, as they would otherwise be looked up in the
    // Latin face. A false result has two meanings: with *error set a font could not be opened,
    // with it untouched the code just has no picture.
    if (code == kFontToolFallbackCode) {
        *out = FallbackBox(pixels);
        return true;
    }
    if (code >= kDisplayFirst && code <= kDisplayColon) {
        *out = DisplayDigit(code - kDisplayFirst, pixels);
        return true;
    }
    if (code >= kEmblemFirst && code <= kEmblemLast) {
        FT_Face face = ft.Face(faces.emblem, error);
        return face && RasteriseWord(face, kEmblemPieces[code - kEmblemFirst], pixels, hinted, out);
    }
    // Control codes have no picture, and that is not an error.
    if (code < 32) return false;
    if (code >= kFontToolFirstLargeCode) {
        FT_Face face = ft.Face(faces.cjk, error);
        return face && Rasterise(face, code, i32(std::lround(f32(pixels) / kFontToolLargeScale)), hinted, out);
    }
    FT_Face face = ft.Face(faces.latin, error);
    return face && Rasterise(face, code, pixels, hinted, out);
}

// Shelf packing from the top left, every position even (so the half level
// lines up), kAtlasGap texels apart.
bool PackGlyphs(std::vector<PlacedGlyph>& placed, i32 size) {
    // Fills a row until the next zone and its gap no longer fit, then starts a new one below the
    // tallest zone of that row. Zone sizes must be even, or the positions would not halve exactly.
    // False means the height ran out, leaving the later zones unplaced.
    i32 x = kAtlasGap, y = kAtlasGap, rowHeight = 0;
    for (PlacedGlyph& p : placed) {
        if (x + p.zoneWidth + kAtlasGap > size) {
            x = kAtlasGap;
            y += rowHeight + kAtlasGap;
            rowHeight = 0;
        }
        if (y + p.zoneHeight + kAtlasGap > size) return false;
        p.x = x;
        p.y = y;
        x += p.zoneWidth + kAtlasGap;
        rowHeight = std::max(rowHeight, p.zoneHeight);
    }
    return true;
}

// Rounds up to even: 19 becomes 20, 20 stays.
i32 EvenTexels(i32 v) { return v + (v & 1); }

// Copies a picture with its top-left texel at (x0, y0), cut to the clip rectangle. Only that
// rectangle is tested, so it must lie within the level.
void BlitGlyph(std::vector<u8>& level, i32 levelWidth, const GlyphPicture& pic, i32 x0, i32 y0, i32 clipX0, i32 clipY0,
          i32 clipX1, i32 clipY1) {
    for (i32 y = 0; y < pic.height; ++y) {
        const i32 ty = y0 + y;
        if (ty < clipY0 || ty >= clipY1) continue;
        for (i32 x = 0; x < pic.width; ++x) {
            const i32 tx = x0 + x;
            if (tx < clipX0 || tx >= clipX1) continue;
            u8& t = level[size_t(ty) * size_t(levelWidth) + size_t(tx)];
            t = std::max(t, pic.alpha[size_t(y) * size_t(pic.width) + size_t(x)]);
        }
    }
}

// Lowest byte first whatever the machine's own order, so 1 is written as 01 00 00 00.
void PutFontWord(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}

// Writes the float's bits unchanged, through memcpy because a pointer cast would break the
// aliasing rules.
void PutFontFloat(std::vector<u8>& out, f32 f) {
    u32 v = 0;
    static_assert(sizeof v == sizeof f);
    std::memcpy(&v, &f, 4);
    PutFontWord(out, v);
}

}  // namespace

// The paths are not tested here; a font that is not installed is reported when FreeType::Face
// opens it.
Faces DebianFaces() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
            "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"};
}

// The set drops duplicates and sorts, and Build relies on that order to form its ranges. An empty
// result means failure, since a success holds at least the fixed codes.
std::vector<u32> GameCodes(const std::vector<std::string>& textFiles, std::string* error) {
    std::set<u32> codes;
    for (u32 c = 32; c <= 127; ++c) codes.insert(c);
    for (u32 c = 160; c <= 255; ++c) codes.insert(c);
    // The on-screen keyboard's one key outside Latin-1: Y with diaeresis.
    codes.insert(0x178);
    // The emblem and display codes adjoin (384 to 388, 389 to 399), so one loop covers both.
    for (u32 c = kEmblemFirst; c <= kDisplayColon; ++c) codes.insert(c);
    for (const std::string& path : textFiles) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            *error = "cannot read " + path;
            return {};
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* p = text.c_str();
        // Reading ends at the first zero byte, even if the file goes on.
        while (*p) {
            const u32 c = Utf8::Next(p);
            // The button pictures' codes are drawn as pictures, never from the font.
            const bool picture = c >= FrontendIcons::kFirstIconCode && c <= FrontendIcons::kLastIconCode;
            // Drops line breaks and other control codes, and everything beyond 16 bits.
            if (c >= 32 && c <= 0xFFFF && !picture) codes.insert(c);
        }
    }
    return {codes.begin(), codes.end()};
}

// Expects ascending codes, with 127 among them, and an empty *error, because the text in it is
// what tells a failed font from a missing glyph.
bool Build(const Faces& faces, const std::vector<u32>& codes, const Options& options, Atlas* atlas,
           std::string* error) {
    FreeType ft;
    FT_Face latin = ft.Face(faces.latin, error);
    if (!latin) return false;
    // The Latin face sets the cell for all glyphs, so text mixed from several faces keeps one line
    // height.
    const FaceCellMetrics metrics = FaceMetrics(latin, options.pixelSize);
    const FaceCellMetrics halfMetrics = FaceMetrics(latin, options.pixelSize / 2);
    // Large glyphs get a cell and ascent divided by 1.23, which the game's enlargement brings back
    // to the Latin size.
    auto ascentOf = [&](bool large, const FaceCellMetrics& m) {
        return large ? i32(std::lround(f32(m.ascent) / kFontToolLargeScale)) : m.ascent;
    };
    auto cellOf = [&](bool large, const FaceCellMetrics& m) {
        return large ? i32(std::lround(f32(m.cell) / kFontToolLargeScale)) : m.cell;
    };

    std::vector<PlacedGlyph> placed;
    for (u32 code : codes) {
        PlacedGlyph p;
        p.code = code;
        p.large = code >= kFontToolFirstLargeCode;
        if (!MakePicture(ft, faces, code, options.pixelSize, false, &p.picture, error)) {
            // A code no face has is skipped here and gets no zone of its own.
            if (!error->empty()) return false;
            continue;
        }
        // One clear column is added to any ink. The box of code 127 at 36 texels is 18 wide, so
        // inked is 19, the zone 20 wide and the inset 0; its 25 rows get a zone 26 high. A space
        // has no ink and takes the minimum of 8 with an inset of 4.
        const i32 inked = p.picture.width > 0 ? p.picture.width + 1 : 0;
        p.zoneWidth = EvenTexels(std::max(kMinZoneWidth, inked));
        p.insetLeft = (p.zoneWidth - inked) / 2;
        p.zoneHeight = EvenTexels(std::max(2, p.picture.height + 1));
        placed.push_back(std::move(p));
    }
    // Tall glyphs first keeps the shelves full.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.zoneHeight > b.zoneHeight; });
    if (!PackGlyphs(placed, options.size)) {
        *error = "the glyphs do not fit a " + std::to_string(options.size) + " atlas";
        return false;
    }

    atlas->width = atlas->height = options.size;
    atlas->levels = options.halfLevel ? 2 : 1;
    atlas->cellHeight = metrics.cell;
    atlas->alpha.assign(atlas->levels, {});
    atlas->alpha[0].assign(size_t(options.size) * size_t(options.size), 0);
    // Half the side exactly, which is why zone positions and sizes are kept even.
    if (options.halfLevel) atlas->alpha[1].assign(size_t(options.size / 2) * size_t(options.size / 2), 0);

    const f32 W = f32(options.size), H = f32(options.size);
    std::map<u32, Zone> zoneOf;
    for (const PlacedGlyph& p : placed) {
        const GlyphPicture& pic = p.picture;
        const i32 ascent = ascentOf(p.large, metrics), cell = cellOf(p.large, metrics);
        // The picture's top-left texel; its cell's pen origin and baseline.
        const i32 px = p.x + p.insetLeft, py = p.y;
        BlitGlyph(atlas->alpha[0], options.size, pic, px, py, p.x, p.y, p.x + p.zoneWidth, p.y + p.zoneHeight);
        // Where the pen would stand in the atlas for this picture; the pads below are measured
        // from it.
        const i32 penX = px - pic.left;
        const i32 top = pic.width > 0 ? ascent - pic.above : 0;
        // For inked glyphs this is p.y plus the picture's height above the baseline. The half
        // level is placed by the same line.
        const i32 baseline = p.y - top + ascent;
        Zone z{};
        z.uMin = f32(p.x) / W;
        z.uMax = f32(p.x + p.zoneWidth) / W;
        z.vMin = f32(p.y) / H;
        z.vMax = f32(p.y + p.zoneHeight) / H;
        // The pads restore the cell around the zone: left pad, zone width and right pad add up to
        // the advance. The box of code 127 has 2 + 20 + 0 = 22. They may be negative: an empty
        // emblem piece has -4 + 8 - 4 = 0, so it takes no room.
        z.leftPad = f32(p.x - penX) / W;
        z.rightPad = f32(pic.advance - (p.x - penX) - p.zoneWidth) / W;
        z.topPad = f32(top) / H;
        // Top pad, zone height and bottom pad add up to the cell in the same way.
        z.bottomPad = f32(cell - top - p.zoneHeight) / H;
        zoneOf[p.code] = z;
        // The second level is rasterised afresh at half the em rather than averaged down, which
        // keeps small text crisp. It uses the same zone, halved.
        if (options.halfLevel && pic.width > 0) {
            GlyphPicture half;
            // A glyph that cannot be made at half size leaves its zone clear there and does not
            // stop the build.
            std::string ignored;
            if (MakePicture(ft, faces, p.code, options.pixelSize / 2, true, &half, &ignored)) {
                const i32 halfAscent = ascentOf(p.large, halfMetrics);
                (void)halfAscent;
                // Hinting can make the half picture larger than half the original, so it is cut
                // one texel short of the zone's right and bottom edges, which keeps a clear column
                // and row at this level too.
                BlitGlyph(atlas->alpha[1], options.size / 2, half, penX / 2 + half.left, baseline / 2 - half.above, p.x / 2,
                     p.y / 2, (p.x + p.zoneWidth) / 2 - 1, (p.y + p.zoneHeight) / 2 - 1);
            }
        }
    }
    if (!zoneOf.count(kFontToolFallbackCode)) {
        *error = "no fall-back glyph";
        return false;
    }
    const Zone fallback = zoneOf[kFontToolFallbackCode];

    // Record 0: glyph i is code i up to the highest code below 4096.
    u32 lowest = 0;
    // Despite its name, lowest ends as the highest code below 4096, the end of record 0.
    for (u32 code : codes) {
        if (code < kFontToolFirstLargeCode) lowest = std::max(lowest, code);
    }
    atlas->zones.clear();
    atlas->ranges.clear();
    // One entry for every code from 0, gaps included, so that index and code stay equal. Codes
    // that were skipped share the fall-back's zone.
    for (u32 code = 0; code <= lowest; ++code) {
        auto found = zoneOf.find(code);
        atlas->zones.push_back(code != 0 && found != zoneOf.end() ? found->second : fallback);
    }
    atlas->ranges.push_back({0, i32(lowest), 0});
    for (u32 code : codes) {
        if (code < kFontToolFirstLargeCode) continue;
        auto found = zoneOf.find(code);
        // A missing code here gets no entry at all and ends the current run, as the next code is
        // no longer consecutive.
        if (found == zoneOf.end()) continue;
        // Taken before the zone is appended, so it is that zone's index.
        const i32 glyph = i32(atlas->zones.size());
        atlas->zones.push_back(found->second);
        Range& last = atlas->ranges.back();
        // Codes 12354, 12355 and 12358 make two records, 12354 to 12355 and 12358 alone. The size
        // test keeps record 0 from being extended when it ends at 4095.
        if (atlas->ranges.size() > 1 && last.lastCode + 1 == i32(code)) {
            last.lastCode = i32(code);
        } else {
            atlas->ranges.push_back({i32(code), i32(code), glyph});
        }
    }
    return true;
}

// The file is a version word, the encoded texture, the number of zones and then eight floats for
// each zone.
std::vector<u8> ZonedTextureFile(const TexWriter::TexDesc& texture, const std::vector<Zone>& zones) {
    std::vector<u8> out;
    PutFontWord(out, 1);  // version
    const std::vector<u8> bytes = TexWriter::Encode(texture);
    out.insert(out.end(), bytes.begin(), bytes.end());
    PutFontWord(out, u32(zones.size()));
    for (const Zone& z : zones) {
        // The file holds both u values before both v values, unlike the struct, so the zones
        // cannot be copied out as a block.
        for (f32 f : {z.uMin, z.uMax, z.vMin, z.vMax, z.leftPad, z.rightPad, z.topPad, z.bottomPad}) PutFontFloat(out, f);
    }
    return out;
}

std::vector<u8> FontFile(const Atlas& atlas) {
    // The callback keeps only this pointer; the recipe is encoded before the function returns,
    // while the atlas is still there.
    const Atlas* a = &atlas;
    // White with the glyphs' coverage as alpha, in RGBA4444: the format the
    // game's texture settings load alpha textures as, so the font is copied
    // into its texture as it stands, not converted pixel by pixel at start.
    // The 4-bit channels are the top bits, as the conversion made them.
    const TexWriter::TexDesc recipe = TexWriter::MakeDesc(
        kFontTextureType, atlas.width, atlas.height, u8(atlas.levels), [a](u32 level, u32, i32 x, i32 y, i32 w, i32) {
            // w is the width of the level being read, so the same formula serves the half level.
            return TexWriter::Rgba{255, 255, 255, a->alpha[level][size_t(y) * size_t(w) + size_t(x)]};
        });
    return ZonedTextureFile(recipe, atlas.zones);
}

// Four words a range, and no count in front.
std::vector<u8> ZonesFile(const Atlas& atlas) {
    std::vector<u8> out;
    for (const Range& r : atlas.ranges) {
        PutFontWord(out, u32(r.firstCode));
        PutFontWord(out, u32(r.lastCode));
        PutFontWord(out, u32(r.firstGlyph));
        // The offset that turns a code into its glyph by addition. It is usually negative for
        // later ranges and is stored in two's complement: glyph 400 for code 12354 gives -11954.
        PutFontWord(out, u32(r.firstGlyph - r.firstCode));
    }
    return out;
}

// Both files are built in memory before either is opened. If the second cannot be written, the
// first stays behind, so a failure may leave a pair that does not match.
bool Write(const Atlas& atlas, const std::string& base, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ec);
    const std::pair<std::string, std::vector<u8>> files[] = {{base + ".font", FontFile(atlas)},
                                                             {base + ".zones", ZonesFile(atlas)}};
    for (const auto& [path, bytes] : files) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A stream that did not open also fails its write, so one test covers both cases.
        if (!out) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// Needs a dataFolder ending in a slash, as the names are simply appended. The main font is already
// on disk if the small one fails.
bool WriteGameFonts(const std::string& dataFolder, const std::vector<std::string>& textFiles, std::string* error) {
    const std::vector<u32> codes = GameCodes(textFiles, error);
    if (codes.empty()) return false;
    const Faces faces = DebianFaces();
    Options options;
    Atlas atlas;
    if (!Build(faces, codes, options, &atlas, error)) return false;
    if (!Write(atlas, dataFolder + "fonts/eurostile_bold_26pt", error)) return false;
    // The twin keeps the same em and atlas size and differs only in its second level.
    options.halfLevel = true;
    Atlas small;
    if (!Build(faces, codes, options, &small, error)) return false;
    return Write(small, dataFolder + "fonts/small_eurostile_bold_26pt", error);
}

}  // namespace FontTool
