/*
 * Reads the custom liveries through the game's loaders and gathers what is wrong as lines of text,
 * going on after a problem so that one run shows as much as possible. Run points
 * Livery::dataPrefix at the wanted mount, checks the fonts first and then each base in full form,
 * loads again for the preview form, and finally unloads and restores the prefix. The bitmaps and
 * fonts are borrowed from Livery, so they are used only before the unload.
 */
#include "tools/liveries/livery_lint.h"

#include <cstdio>

#include "racers/livery/livery.h"
#include "racers/livery/livery_layout.h"

namespace LiveryLint {

namespace livery_lint {

// The format must take a string first and then at most one integer; formats without %d simply
// leave n unused. A line longer than 255 characters is cut.
std::string Say(const char* format, const std::string& a, i32 n = 0) {
    char line[256];
    std::snprintf(line, sizeof line, format, a.c_str(), n);
    return line;
}

void CheckLevels(const Livery::Bitmap& b, i32 size, const std::string& name, Report* r) {
    // Counts the halvings down to one texel, with kMaxLevels as the upper limit: 256 gives 256,
    // 128, ... 1, which is 9 levels.
    i32 expectLevels = 0;
    while (expectLevels < i32(Livery::kMaxLevels) && (size >> expectLevels) > 0) ++expectLevels;
    if (b.width != size || b.height != size) r->problems.push_back(Say("%s: not %d texels square", name, size));
    if (b.levels != expectLevels) r->problems.push_back(Say("%s: not a full chain of %d levels", name, expectLevels));
    for (i32 l = 0; l < b.levels; ++l) {
        // The expected size comes from the bitmap's own sides, not from size, so a consistent
        // picture of the wrong dimensions is not also reported once for each level.
        if (b.level[l].size() != Livery::SourceLevelBytes(u32(b.width), u32(b.height), u32(l))) {
            r->problems.push_back(Say("%s: level %d of the wrong size", name, l));
        }
    }
}

void CheckArea(const Livery::LogoArea& a, const std::string& name, Report* r) {
    // One unit of the stored coordinates, which count in 65536ths of the texture. It is the slack
    // allowed for rounding when a vertex lies right on the rectangle's edge.
    constexpr f32 kStep = 1.0f / 65536.0f;
    // The whole condition is negated, not each comparison reversed, so an edge that is not a
    // number fails too. An empty rectangle fails through the strict min < max.
    if (!(a.uMin >= 0.0f && a.vMin >= 0.0f && a.uMax <= 1.0f && a.vMax <= 1.0f && a.uMin < a.uMax && a.vMin < a.vMax)) {
        r->problems.push_back(Say("%s: rectangle not inside the texture", name));
    }
    if (a.triangles.empty()) r->problems.push_back(Say("%s: no triangles", name));
    for (u32 v = 0; v < a.VertexCount(); ++v) {
        const f32 u = f32(a.uv[2 * v]) / 65536.0f, w = f32(a.uv[2 * v + 1]) / 65536.0f;
        if (u < a.uMin - kStep || u > a.uMax + kStep || w < a.vMin - kStep || w > a.vMax + kStep) {
            r->problems.push_back(Say("%s: vertex %d outside its rectangle", name, i32(v)));
        }
    }
}

void CheckFont(const Livery::Font& f, const std::string& name, Report* r) {
    for (size_t g = 0; g < f.glyphs.size(); ++g) {
        const Livery::Bitmap& b = f.glyphs[g];
        for (i32 l = 0; l < b.levels; ++l) {
            // Each glyph is measured against its own width and height, so the check does not need
            // to know which font it was given.
            if (b.level[l].size() != Livery::GlyphLevelBytes(u32(b.width), u32(b.height), u32(l))) {
                r->problems.push_back(Say("%s: glyph %d has a level of the wrong size", name, i32(g)));
            }
        }
    }
}

// Whether every block under the laid-out glyphs is painted.
void CheckPlacement(const Livery::Bitmap& source, const Livery::TextPlacement& p, const Livery::Font& font,
                    const char* widest, const std::string& name, Report* r) {
    Livery::Layout layout;
    // The caller passes the widest text for the font; if that fits on the panel, narrower texts
    // should as well.
    Livery::LayOut(p, widest, font, 0, &layout);
    // Rounded up to whole blocks, as a partly filled block at the right edge is stored in full.
    const i32 blocksX = (source.width + 3) / 4;
    for (u32 k = 0; k < layout.count; ++k) {
        const Livery::GlyphPlacement& g = layout.glyphs[k];
        if (!g.used) continue;
        // This test protects the block loop below, which indexes the source without a bounds check
        // of its own. A glyph that leaves the texture is reported and skipped, and the next one is
        // still examined.
        if (g.left < 0 || g.top < 0 || g.left + g.width > source.width || g.top + g.height > source.height) {
            r->problems.push_back(Say("%s: a glyph at (%d, ...) leaves the texture", name, p.x));
            continue;
        }
        // Both ends are inclusive, hence the - 1: a glyph at left 6 with width 20 covers texels
        // 6..25 and so blocks 1..6.
        for (i32 y = g.top / 4; y <= (g.top + g.height - 1) / 4; ++y) {
            for (i32 x = g.left / 4; x <= (g.left + g.width - 1) / 4; ++x) {
                // Source blocks are ten bytes each, in rows of blocksX. With 128 blocks a row,
                // block (3, 2) starts at (2 * 128 + 3) * 10 = 2590. Bytes 1 and 4 are the
                // saturations of the two end points.
                const u8* block = source.level[0].data() + (size_t(y) * size_t(blocksX) + size_t(x)) * 10;
                if (block[1] < 16 || block[4] < 16) {
                    r->problems.push_back(Say("%s: the placement at x %d is not on a painted panel", name, p.x));
                    // One unpainted block condemns the placement, so the rest is left out and the
                    // report gets a single line for it.
                    return;
                }
            }
        }
    }
}

}  // namespace livery_lint

using namespace livery_lint;

Report Run(const char* prefix) {
    Report r;
    // Kept so that the caller's prefix can be put back; there is no return between here and the
    // restore.
    const std::string saved = Livery::dataPrefix;
    Livery::dataPrefix = prefix;
    Livery::LoadCustom(false);
    const Livery::Font* digits = Livery::LoadFont(Livery::kBike, false);
    const Livery::Font* letters = Livery::LoadFont(Livery::kRider, false);
    if (!digits) r.problems.push_back("bike font does not read");
    if (!letters) r.problems.push_back("rider font does not read");
    if (digits) CheckFont(*digits, "bike font", &r);
    if (letters) CheckFont(*letters, "rider font", &r);
    for (u32 b = 0; b < Livery::kBases; ++b) {
        const std::string name = Livery::CustomName(b);
        const Livery::Bitmap* bike = Livery::LoadSource(Livery::kBike, b, false);
        const Livery::Bitmap* rider = Livery::LoadSource(Livery::kRider, b, false);
        if (!bike) r.problems.push_back(name + ": bike source does not read");
        if (!rider) r.problems.push_back(name + ": rider source does not read");
        if (bike) {
            CheckLevels(*bike, 512, "bike " + name, &r);
            CheckArea(bike->logo[0], name + ".logol", &r);
            CheckArea(bike->logo[1], name + ".logor", &r);
            const Livery::TextPlacement* p = Livery::BikePlacements(b);
            // Without a digit font the loop does not run, as there is nothing to lay out and the
            // missing font is already reported. The three placements of a bike are judged
            // separately.
            for (u32 i = 0; digits && i < 3; ++i) CheckPlacement(*bike, p[i], *digits, "888", "bike " + name, &r);
        }
        if (rider) {
            CheckLevels(*rider, 256, "rider " + name, &r);
            if (letters) CheckPlacement(*rider, Livery::RiderPlacement(), *letters, "WWW", "rider " + name, &r);
        }
    }
    // The preview form: one level at half size.
    Livery::LoadCustom(false);
    for (u32 b = 0; b < Livery::kBases; ++b) {
        const Livery::Bitmap* bike = Livery::LoadSource(Livery::kBike, b, true);
        if (bike && (bike->levels != 1 || bike->width != 256 ||
                     bike->level[0].size() != Livery::SourceLevelBytes(256, 256, 0))) {
            r.problems.push_back(std::string(Livery::CustomName(b)) + ": preview not one level of 256");
        }
    }
    // The report holds only its own strings, so it stays valid once the bitmaps and fonts are
    // gone.
    Livery::UnloadCustom();
    Livery::dataPrefix = saved;
    return r;
}

}  // namespace LiveryLint
