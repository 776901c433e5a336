/*
 * Makes the art of a game's menus in code and checks the files afterwards. Painters draw on a
 * float Canvas, whose Desc turns the result into a texture description; Picture picks the painter
 * and texture type for an entry of the FrontendFiles list. The map takes another path, as meshes
 * built from WorldMap's triangles and a table of circuit centres, and a video is encoded from
 * frames of the same scene as the still background. WriteAll writes all of these, and Lint walks
 * the same list to read the textures and map files back, then checks the menu texts.
 */
#include "tools/frontend_art/frontend_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/files/file_task.h"
#include "core/files/file_text.h"
#include "core/files/stream.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/memory/memory_context.h"
#include "graphics/mesh.h"
#include "graphics/texture.h"
#include "tools/fonts/font_atlas.h"
#include "tools/frontend_art/national_flags.h"
#include "tools/frontend_art/world_map.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/video/movie_writer.h"
#include "core/maths/random.h"

namespace FrontendArt {

namespace {

using FrontendFiles::Art;
using TexWriter::Rgba;

// Channels run from 0 to 1 and are not multiplied by alpha. They may leave that range while
// painting; Desc clamps them at the end.
struct Col {
    f32 r = 0, g = 0, b = 0, a = 1;
};

// t is not clamped, and the grass of the background relies on it: its weight runs from -0.15 to
// 0.15, so the noise lightens as well as darkens.
Col Mix(const Col& a, const Col& b, f32 t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

f32 Clamp01(f32 v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
f32 Smooth(f32 e0, f32 e1, f32 x) {
    // e0 and e1 must differ, as their distance divides. Smooth(0.62, 0.9, 0.76) is halfway and
    // gives 0.5.
    const f32 t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A picture in floats, drawn into by the painters below.
class Canvas {
public:
    // Starts out clear by default, so what no painter touches stays transparent in the texture.
    Canvas(i32 w, i32 h, Col fill = {0, 0, 0, 0}) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}
    i32 W() const { return w_; }
    i32 H() const { return h_; }
    // Has no bounds check, unlike Blend; callers must stay inside the picture.
    Col& At(i32 x, i32 y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Col& At(i32 x, i32 y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    // Blends c over the pixel by coverage.
    void Blend(i32 x, i32 y, const Col& c, f32 cover) {
        // Clipping here lets painters and text run over the border without checks of their own.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Col& d = At(x, y);
        const f32 a = Clamp01(c.a * cover);
        // The usual over rule. On a clear pixel the ink keeps its full colour and only alpha takes
        // the coverage; half white on opaque black gives 0.5 grey with alpha 1. An ink with alpha
        // 0 changes nothing, so a hole has to be made by writing the pixel through Each.
        const f32 outA = a + d.a * (1 - a);
        // Both layers are clear, and the division below would be by zero.
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }
    template <typename F>
    void Each(F f) {
        // Hands f a reference to the pixel, so f may replace it outright instead of blending.
        for (i32 y = 0; y < h_; ++y) {
            for (i32 x = 0; x < w_; ++x) f(x, y, At(x, y));
        }
    }
    // A filled disc with a soft edge (centre and radius in pixels).
    void Disc(f32 cx, f32 cy, f32 r, const Col& c) {
        for (i32 y = 0; y < h_; ++y) {
            for (i32 x = 0; x < w_; ++x) {
                const f32 d = std::hypot(f32(x) + 0.5f - cx, f32(y) + 0.5f - cy);
                Blend(x, y, c, Clamp01(r - d + 0.5f));
            }
        }
    }
    void Box(f32 x0, f32 y0, f32 x1, f32 y1, const Col& c) {
        // The start is cut to a whole pixel and the end rounded up, so a pixel that is partly
        // touched is painted in full and the sides stay hard. From 43 to 46 these are rows 43, 44
        // and 45.
        for (i32 y = std::max(0, i32(y0)); y < std::min(h_, i32(std::ceil(y1))); ++y) {
            for (i32 x = std::max(0, i32(x0)); x < std::min(w_, i32(std::ceil(x1))); ++x) Blend(x, y, c, 1.0f);
        }
    }
    // A thick line from a to b.
    void Line(f32 ax, f32 ay, f32 bx, f32 by, f32 half, const Col& c) {
        const f32 dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        for (i32 y = 0; y < h_; ++y) {
            for (i32 x = 0; x < w_; ++x) {
                const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
                // The nearest point on the segment, held between its ends, so lines have round
                // caps. Where a and b coincide, the line becomes a disc of radius half.
                const f32 t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
                const f32 d = std::hypot(px - (ax + dx * t), py - (ay + dy * t));
                Blend(x, y, c, Clamp01(half - d + 0.5f));
            }
        }
    }
    // A filled polygon (even-odd), sampled 4 x 4 per pixel.
    void Polygon(const std::vector<std::pair<f32, f32>>& pts, const Col& c) {
        for (i32 y = 0; y < h_; ++y) {
            for (i32 x = 0; x < w_; ++x) {
                i32 inside = 0;
                for (i32 s = 0; s < 16; ++s) {
                    // Sixteen sample points, at 1/8, 3/8, 5/8 and 7/8 of the pixel each way.
                    const f32 px = f32(x) + (f32(s % 4) + 0.5f) / 4, py = f32(y) + (f32(s / 4) + 0.5f) / 4;
                    bool in = false;
                    // j trails i by one corner and starts at the last, which closes the outline.
                    // With no corners the loop does not run.
                    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                        const auto [xi, yi] = pts[i];
                        const auto [xj, yj] = pts[j];
                        // Counts the edges to the right of the sample; an odd count means inside.
                        // The first test passes only when yi and yj differ, so the division is by
                        // a nonzero number.
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
                    }
                    inside += in;
                }
                if (inside) Blend(x, y, c, f32(inside) / 16.0f);
            }
        }
    }
    TexWriter::TexDesc Desc(u8 type, u8 levels = 1) const {
        // Shared ownership lets the description read the pixels after the canvas is gone, which
        // Picture needs as it calls Desc on temporaries.
        auto pixels = std::make_shared<std::vector<Rgba>>();
        pixels->reserve(px_.size());
        for (const Col& c : px_) {
            // Adding 0.5 before the cut to u8 rounds to the nearest step, so 0.5 becomes 128.
            pixels->push_back(Rgba{u8(Clamp01(c.r) * 255 + 0.5f), u8(Clamp01(c.g) * 255 + 0.5f),
                                   u8(Clamp01(c.b) * 255 + 0.5f), u8(Clamp01(c.a) * 255 + 0.5f)});
        }
        // A copy of the width, since the painter must not refer to the canvas itself.
        const i32 w0 = w_;
        // Each smaller level is the box filter of the one above it.
        return TexWriter::MakeFilteredDesc(type, w_, h_, levels, [pixels, w0](u32, u32, i32 x, i32 y, i32, i32) {
            return (*pixels)[size_t(y) * size_t(w0) + size_t(x)];
        });
    }

private:
    i32 w_, h_;
    std::vector<Col> px_;
};

// Hashes the position with the seed and scales the low 16 bits to 0..1. The casts let negative
// coordinates wrap instead of failing.
f32 Noise(i32 x, i32 y, u32 seed) { return f32(MixBits(u32(x) * 73856093u ^ u32(y) * 19349663u ^ seed) & 0xFFFF) / 65535.0f; }

// Value noise with smooth steps between lattice points cellW x cellH apart.
f32 SmoothNoise(f32 x, f32 y, f32 cellW, f32 cellH, u32 seed) {
    const f32 fx = x / cellW, fy = y / cellH;
    // floor and not a plain cast, so that cells left of or above zero also count down and the
    // weights stay in 0..1.
    const i32 ix = i32(std::floor(fx)), iy = i32(std::floor(fy));
    // At x = 60 with cells 48 wide, fx is 1.25: cell 1, a quarter across, and a smoothed weight of
    // 0.156.
    const f32 tx = Smooth(0, 1, fx - f32(ix)), ty = Smooth(0, 1, fy - f32(iy));
    const f32 a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
    const f32 c = Noise(ix, iy + 1, seed), d = Noise(ix + 1, iy + 1, seed);
    // Blends along x on the upper and lower lattice rows, then between the two along y.
    // Neighbouring cells share their corner values, so the noise has no jumps at the borders.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Takes the colours as bytes but alpha as a fraction.
Col Rgb(u8 r, u8 g, u8 b, f32 a = 1) { return {f32(r) / 255, f32(g) / 255, f32(b) / 255, a}; }

// Text drawn with FreeType, centred in the box.
void DrawText(Canvas& c, const std::string& face, const char* text, f32 pixelHeight, f32 cx, f32 cy, const Col& ink) {
    FT_Library lib = nullptr;
    FT_Face f = nullptr;
    // When the library or the face does not open, the canvas is left without text and the caller
    // gets no sign of it.
    if (FT_Init_FreeType(&lib) != 0) return;
    if (FT_New_Face(lib, face.c_str(), 0, &f) != 0) {
        FT_Done_FreeType(lib);
        return;
    }
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelHeight));
    // Utf8::Next moves a pointer to non-const characters, so it works on a copy of the text.
    std::string copy(text);
    i32 width = 0;
    for (char* p = copy.data(); *p;) {
        // The first pass only measures, so that the second can start half the width left of cx.
        // Advances are in 1/64 pixel: 1152 is 18 pixels.
        if (FT_Load_Char(f, Utf8::Next(p), FT_LOAD_DEFAULT) == 0) width += i32(f->glyph->advance.x >> 6);
    }
    i32 pen = i32(cx) - width / 2;
    // The baseline lies below the centre by about a third of the height, which centres capitals by
    // eye. With height 30 and cy 32 it is row 42.
    const i32 base = i32(cy + pixelHeight * 0.35f);
    for (char* p = copy.data(); *p;) {
        // Next has already moved p, so skipping a glyph that fails cannot loop forever.
        if (FT_Load_Char(f, Utf8::Next(p), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& b = f->glyph->bitmap;
        for (u32 y = 0; y < b.rows; ++y) {
            for (u32 x = 0; x < b.width; ++x) {
                // bitmap_top counts upwards from the baseline while rows count down, hence the
                // subtraction. Rows lie pitch bytes apart, which may be more than the width.
                c.Blend(pen + f->glyph->bitmap_left + i32(x), base - f->glyph->bitmap_top + i32(y), ink,
                        f32(b.buffer[i64(y) * b.pitch + x]) / 255.0f);
            }
        }
        pen += i32(f->glyph->advance.x >> 6);
    }
    // The face has to go first: closing the library also destroys the faces still open in it.
    FT_Done_Face(f);
    FT_Done_FreeType(lib);
}

// --- the pictures -----------------------------------------------------------

// A brushed dark metal bar with a row of slanted stripes at its right.
Canvas Bar(bool top) {
    Canvas c(512, top ? 128 : 64);
    // The part of the texture the bar is laid out for; the shading and the stripes are measured
    // from it and not from the full 512 wide picture.
    const f32 usedW = 320.0f, usedH = top ? 124.0f : 35.0f;
    c.Each([&](i32 x, i32 y, Col& p) {
        const f32 v = f32(y) / usedH;
        const f32 shade = (top ? 0.16f + 0.14f * (1 - v) : 0.12f + 0.1f * v) + (Noise(x / 3, y, 11) - 0.5f) * 0.03f;
        p = {shade, shade, shade * 1.08f, 1};
        // Slanted stripes at the right end.
        const f32 s = f32(x) + f32(y) * 0.6f;
        // The stripes repeat every 22 units, 9 of them dark red, and shift left by 0.6 per row,
        // which makes the slant. They run from x = 199 to 319 and fade in until 256.
        if (x > i32(usedW * 0.62f) && x < i32(usedW) && std::fmod(s, 22.0f) < 9.0f) {
            const f32 t = Smooth(usedW * 0.62f, usedW * 0.8f, f32(x));
            p = Mix(p, Rgb(120, 16, 28), 0.55f * t);
        }
    });
    // A bright rim along the inner edge.
    const i32 rim = top ? i32(usedH) - 3 : 0;
    c.Box(0, f32(rim), 512, f32(rim + 2), Rgb(190, 190, 200, 0.8f));
    return c;
}

// The flag of the nation the code names (tools/frontend_art/national_flags.h),
// filling the square (the panels draw it square).
Canvas Flag(const char* code) {
    // An opaque grey ground, which shows wherever the shapes leave a gap.
    Canvas c(64, 64, Rgb(128, 128, 128));
    constexpr f32 kSide = 64.0f;
    for (const NationalFlags::Shape& shape : NationalFlags::Of(code)) {
        const Col col = Rgb(shape.colour.r, shape.colour.g, shape.colour.b);
        std::vector<std::pair<f32, f32>> at;
        // Shape points are fractions of the flag's side. Shapes are painted in list order, so
        // later ones cover earlier ones.
        for (const auto& [x, y] : shape.points) at.push_back({x * kSide, y * kSide});
        switch (shape.kind) {
        case NationalFlags::Shape::Kind::kPolygon: c.Polygon(at, col); break;
        // A disc reads one point, its centre, with size as the radius; a line reads two, with size
        // as half its width. The shape data must hold at least that many points.
        case NationalFlags::Shape::Kind::kDisc: c.Disc(at[0].first, at[0].second, shape.size * kSide, col); break;
        case NationalFlags::Shape::Kind::kLine:
            c.Line(at[0].first, at[0].second, at[1].first, at[1].second, shape.size * kSide, col);
            break;
        }
    }
    // A soft shade across the cloth.
    c.Each([&](i32 x, i32 y, Col& p) {
        // Drawn after all shapes so it darkens them alike, by a factor between 0.84 and 1; alpha
        // is left alone.
        const f32 s = 0.92f + 0.08f * std::sin(f32(x) * 0.15f + f32(y) * 0.05f);
        p.r *= s;
        p.g *= s;
        p.b *= s;
    });
    return c;
}

// Works on a copy and returns it, so the caller has to assign the result back.
Canvas Cloud(Canvas c, f32 dy, const Col& col) {
    c.Disc(24, 34 + dy, 12, col);
    c.Disc(36, 28 + dy, 14, col);
    c.Disc(46, 36 + dy, 10, col);
    c.Box(22, 36 + dy, 48, 46 + dy, col);
    return c;
}

Canvas Weather(Art art) {
    Canvas c(64, 64);
    const Col sun = Rgb(255, 200, 40), cloud = Rgb(235, 238, 245), grey = Rgb(150, 156, 168);
    switch (art) {
    case Art::kWeatherSunny:
        for (i32 i = 0; i < 8; ++i) {
            // Eight rays an eighth of a turn apart. They start at 17 from the centre, clear of the
            // disc of radius 13.
            const f32 a = f32(i) * 0.7854f;
            c.Line(32 + std::cos(a) * 17, 32 + std::sin(a) * 17, 32 + std::cos(a) * 27, 32 + std::sin(a) * 27, 2.2f,
                   sun);
        }
        c.Disc(32, 32, 13, sun);
        break;
    case Art::kWeatherCloudy:
        // The sun goes first so that the cloud covers part of it.
        c.Disc(22, 22, 10, sun);
        c = Cloud(c, 0, cloud);
        break;
    case Art::kWeatherRainy:
        // Raised by 8 to leave room for the drops, which run from y = 44 to 56.
        c = Cloud(c, -8, grey);
        for (i32 i = 0; i < 4; ++i) c.Line(22 + 7 * f32(i), 44, 18 + 7 * f32(i), 56, 1.6f, Rgb(90, 160, 255));
        break;
    default:  // sunset: half a red sun on the horizon
        c.Disc(32, 42, 16, Rgb(255, 110, 40));
        c.Box(0, 42, 64, 64, Col{0, 0, 0, 0});
        // Clears the lower half of the sun by overwriting, since blending cannot take paint away.
        // The two strips of light must come after this.
        c.Each([](i32, i32 y, Col& p) {
            if (y >= 42) p = {0, 0, 0, 0};
        });
        c.Box(6, 43, 58, 46, Rgb(255, 150, 60));
        c.Box(14, 49, 50, 51, Rgb(255, 150, 60, 0.7f));
        break;
    }
    return c;
}

Canvas Radiosity() {
    Canvas c(64, 64);
    c.Each([](i32, i32 y, Col& p) {
        const f32 v = f32(y) / 63.0f;
        p = Mix(Rgb(230, 235, 245), Rgb(70, 60, 50), v);
    });
    return c;
}

// An outfit's badge: a shield of its two colours with a stripe.
Canvas OutfitLogo(i32 i) {
    // All the variety comes from this one hash of the index, so an outfit keeps its colours from
    // run to run as long as its index stays.
    const u32 h = MixBits(u32(i) * 977u + 5u);
    const Col a = Rgb(u8(40 + h % 200), u8(40 + (h >> 8) % 160), u8(40 + (h >> 16) % 200));
    // Each channel lies between 136 and 255, so the stripe is always a light colour.
    const Col b = Rgb(u8(255 - (h >> 4) % 120), u8(255 - (h >> 12) % 120), u8(255 - (h >> 20) % 120));
    Canvas c(128, 64);
    const f32 skew = 10;
    c.Polygon({{8 + skew, 6}, {120, 6}, {120 - skew, 58}, {8, 58}}, a);
    // The stripe steps right by 10 for each of five positions: its top starts at x = 48 for i = 0
    // and at 88 for i = 4. It leans by the same skew as the shield.
    c.Polygon({{8 + skew + 30 + f32(i % 5) * 10, 6}, {8 + skew + 44 + f32(i % 5) * 10, 6},
               {8 + 44 + f32(i % 5) * 10, 58}, {8 + 30 + f32(i % 5) * 10, 58}},
              b);
    c.Line(14, 52, 116, 12, 1.5f, Rgb(255, 255, 255, 0.6f));
    return c;
}

// A bike maker's emblem: a wing or a wheel round its number.
Canvas BikeLogo(i32 i, bool small) {
    const i32 w = small ? 64 : 128, h = small ? 32 : 64;
    Canvas c(w, h);
    // Every length below is scaled by s, so both sizes show one design and a change to it reaches
    // both.
    const f32 s = small ? 0.5f : 1.0f;
    const u32 hh = MixBits(u32(i) * 131u + 17u);
    const Col ink = Rgb(u8(160 + hh % 96), u8(120 + (hh >> 8) % 120), u8(60 + (hh >> 16) % 80));
    c.Disc(32 * s, 32 * s, 26 * s, ink);
    // A dark disc over the coloured one leaves a rim 7 units wide.
    c.Disc(32 * s, 32 * s, 19 * s, Col{0.1f, 0.1f, 0.12f, 1});
    for (i32 k = 0; k < 5; ++k) {
        // Five spokes 72 degrees apart, turned a little further for each maker.
        const f32 a = f32(k) * 1.2566f + f32(i) * 0.3f;
        c.Line(32 * s, 32 * s, 32 * s + std::cos(a) * 17 * s, 32 * s + std::sin(a) * 17 * s, 1.5f * s, ink);
    }
    // A wing of i + 3 feathers to the right.
    for (i32 k = 0; k < i + 3; ++k) {
        // The feathers share a height of 40 whatever their number. With i = 1 there are four, at
        // 12, 22, 32 and 42.
        const f32 y = (12 + f32(k) * 40.0f / f32(i + 3)) * s;
        c.Line(60 * s, y, (120 - f32(k) * 6) * s, y - 6 * s, 2.5f * s, ink);
    }
    return c;
}

Canvas EmptyFace() {
    Canvas c(64, 64, Rgb(30, 32, 38));
    c.Disc(32, 24, 12, Rgb(70, 74, 84));
    // Centred on the lower border, so only the upper half shows, as shoulders.
    c.Disc(32, 64, 26, Rgb(70, 74, 84));
    return c;
}

Canvas Ellipse() {
    Canvas c(64, 64);
    c.Each([](i32 x, i32 y, Col& p) {
        const f32 d = std::hypot(f32(x) + 0.5f - 32, f32(y) + 0.5f - 32);
        // Fades out between 30 and 31 from the centre, one pixel short of the border. The clear
        // pixels stay white, so filtering at the edge does not pull in a dark colour.
        p = Col{1, 1, 1, Clamp01(31.0f - d)};
    });
    return c;
}

// The names must be spelled as in the language list; any other name gets the English word. Letters
// outside ASCII are given as UTF-8 bytes, which DrawText decodes.
const char* LockedWord(const std::string& language) {
    if (language == "French") return "VERROUILL\xC3\x89";
    if (language == "German") return "GESPERRT";
    if (language == "Italian") return "BLOCCATO";
    if (language == "Spanish") return "BLOQUEADO";
    if (language == "Japanese") return "\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF";
    return "LOCKED";
}

Canvas LockedBanner(const std::string& language) {
    Canvas c(256, 64);
    c.Box(0, 8, 256, 56, Rgb(255, 255, 255));
    // Leaves a white stripe four rows high above and below the red.
    c.Box(0, 12, 256, 52, Rgb(190, 30, 40));
    const FontTool::Faces faces = FontTool::DebianFaces();
    // The Japanese word is in kana and takes the CJK face.
    DrawText(c, language == "Japanese" ? faces.cjk : faces.latin, LockedWord(language), 30, 128, 32,
             Rgb(255, 255, 255));
    return c;
}

Canvas LobbyIcon(i32 i) {
    Canvas c(32, 32);
    switch (i) {
    case 0:  // in the menus: three lines
        for (i32 k = 0; k < 3; ++k) c.Box(6, 8 + 6 * f32(k), 26, 11 + 6 * f32(k), Rgb(220, 220, 230));
        break;
    case 1:  // racing: a wheel
        c.Disc(16, 16, 12, Rgb(230, 230, 230));
        c.Disc(16, 16, 7, Col{0, 0, 0, 0});
        // Opens the wheel by overwriting, as blending cannot clear a pixel. The hub is drawn
        // afterwards so that it survives.
        c.Each([](i32 x, i32 y, Col& p) {
            if (std::hypot(f32(x) + 0.5f - 16, f32(y) + 0.5f - 16) < 7) p = {0, 0, 0, 0};
        });
        c.Disc(16, 16, 3, Rgb(230, 230, 230));
        break;
    case 2:  // finished: a chequered square
        c.Each([](i32 x, i32 y, Col& p) {
            // Squares of 5 pixels over a field of 20, four each way.
            if (x >= 6 && x < 26 && y >= 6 && y < 26) p = ((x - 6) / 5 + (y - 6) / 5) % 2 ? Rgb(20, 20, 20) : Rgb(240, 240, 240);
        });
        break;
    default:  // ready: a green light
        c.Disc(16, 16, 11, Rgb(40, 220, 80));
        break;
    }
    return c;
}

// The lobby's voice column and scroll arrows, white on clear (the lobby
// tints them).
Canvas LobbyMark(i32 i) {
    Canvas c(32, 32);
    const Col white = Rgb(240, 240, 245);
    const Col grey = Rgb(150, 150, 160);
    switch (i) {
    case FrontendFiles::kLobbyTalking:
    case FrontendFiles::kLobbyNotTalking: {
        const bool talking = i == FrontendFiles::kLobbyTalking;
        const Col& ink = talking ? white : grey;
        // A microphone: the rounded head, its cradle and stand.
        c.Box(10, 7, 22, 15, ink);
        c.Disc(16, 7, 6, ink);
        c.Disc(16, 15, 6, ink);
        // y grows downwards, so angles from 0 to half a turn trace the lower half of the circle,
        // under the head. The dots lie about 1.4 apart with a radius of 1.8 and merge into one
        // line.
        for (i32 k = 0; k < 24; ++k) {
            const f32 a = 3.1416f * f32(k) / 23.0f;
            c.Disc(16 + std::cos(a) * 10.0f, 14 + std::sin(a) * 10.0f, 1.8f, ink);
        }
        c.Box(14, 24, 18, 28, ink);
        c.Box(8, 27, 24, 30, ink);
        if (talking) {
            // Sound arcs either side.
            for (i32 side = -1; side <= 1; side += 2) {
                // Nine dots between -0.7 and 0.7 radians; side mirrors the arc to the left. With a
                // radius of 14 about x = 16 it stays within the 32 pixels.
                for (i32 k = 0; k < 9; ++k) {
                    const f32 a = -0.7f + 1.4f * f32(k) / 8.0f;
                    c.Disc(16 + f32(side) * std::cos(a) * 14.0f, 11 + std::sin(a) * 14.0f, 1.1f, white);
                }
            }
        } else {
            // Struck through in red.
            c.Line(4, 28, 28, 4, 2.2f, Rgb(230, 40, 40));
        }
        break;
    }
    case FrontendFiles::kLobbyArrowUp:
        c.Polygon({{16, 5}, {29, 25}, {3, 25}}, white);
        // A smaller triangle inside the white one, which leaves a white outline.
        c.Polygon({{16, 11}, {23, 22}, {9, 22}}, Rgb(190, 30, 40));
        break;
    default:
        c.Polygon({{3, 7}, {29, 7}, {16, 27}}, white);
        c.Polygon({{9, 10}, {23, 10}, {16, 21}}, Rgb(190, 30, 40));
        break;
    }
    return c;
}

// The lobby's game emblem: a red badge in a white ring with a chequered
// band, the game's initial and number in it and a speed streak across.
Canvas LobbyLogo() {
    Canvas c(128, 128);
    // Each disc covers the middle of the one before, leaving a white ring 6 wide and a dark one 4
    // wide around the red.
    c.Disc(64, 64, 62, Rgb(245, 245, 250));
    c.Disc(64, 64, 56, Rgb(28, 30, 38));
    c.Disc(64, 64, 52, Rgb(190, 30, 40));
    // The chequered band across the lower third, clipped to the badge.
    c.Each([](i32 x, i32 y, Col& p) {
        const f32 dx = f32(x) + 0.5f - 64, dy = f32(y) + 0.5f - 64;
        // A radius of 51 keeps the hard-edged squares just inside the soft edge of the red disc at
        // 52. The band holds two rows of 8 pixel squares.
        if (dx * dx + dy * dy > 51.0f * 51.0f || y < 84 || y >= 100) return;
        p = ((x / 8) + (y - 84) / 8) % 2 ? Rgb(20, 20, 24) : Rgb(240, 240, 240);
    });
    const FontTool::Faces faces = FontTool::DebianFaces();
    // After the band, so that the letters stay whole; the streak then crosses over both.
    DrawText(c, faces.latin, "V2", 58, 64, 54, Rgb(255, 255, 255));
    c.Line(16, 76, 112, 70, 2.0f, Rgb(255, 210, 40));
    return c;
}

Canvas Tick() {
    Canvas c(64, 64);
    c.Line(12, 34, 26, 48, 5, Rgb(60, 220, 90));
    // Starts where the first stroke ends, and the round caps close the corner.
    c.Line(26, 48, 54, 16, 5, Rgb(60, 220, 90));
    return c;
}

Canvas Star() {
    Canvas c(64, 64);
    std::vector<std::pair<f32, f32>> pts;
    for (i32 k = 0; k < 10; ++k) {
        // Starts straight up and steps by 36 degrees, with odd points on the inner radius.
        const f32 a = -1.5708f + f32(k) * 0.6283f;
        const f32 r = k % 2 ? 12.0f : 29.0f;
        pts.push_back({32 + std::cos(a) * r, 33 + std::sin(a) * r});
    }
    c.Polygon(pts, Rgb(255, 210, 40));
    return c;
}

// The still picture behind the menus: a circuit's start straight at dusk,
// a sky over hills, the road running to the horizon between red and white
// kerbs, a grandstand at its side.
// The start gantry's five lights, the first lit of them red, the rest dark.
void StartLights(Canvas& c, i32 lit) {
    // Paints the dark lamps too, so a call with lit = 0 still shows five. They sit on the gantry's
    // beam, which spans rows 58 to 67.
    for (i32 k = 0; k < 5; ++k) c.Disc(196 + 20 * f32(k), 63, 3, k < lit ? Rgb(255, 40, 30) : Rgb(70, 20, 18));
}

// The crowd's dots; phase changes which of them stir.
void Crowd(Canvas& c, u32 phase) {
    for (i32 y = 100; y < 128; y += 3) {
        for (i32 x = 44; x < 194; x += 3) {
            // Rows sink to the right by 0.09 per pixel, close to the slope of the stand.
            const f32 yy = f32(y) + (f32(x) - 40) * 0.09f;
            // A dot's colour comes from its place alone, so it is the same in every frame; only
            // its strength changes with phase.
            const u32 n = MixBits(u32(x) * 31u + u32(y));
            // Picks about one dot in eight, a new choice for each phase.
            const bool stirs = (MixBits(n ^ phase) & 7) == 0;
            const f32 shade = stirs ? 0.55f : 0.8f;
            // The limit follows the rising lower edge of the stand and keeps dots from spilling
            // below it.
            if (yy < 128 - (f32(x) - 40) * 0.03f) c.Blend(x, i32(yy), Rgb(u8(n), u8(n >> 8), u8(n >> 16)), shade);
        }
    }
}

Canvas ChallengeBackgroundBase() {
    const i32 w = 512, h = 256;
    // Painted from back to front: sky and ground, hills, road, kerbs, stand, gantry. Each step
    // covers parts of those before it, so the order matters.
    Canvas c(w, h);
    const f32 horizon = 118;
    c.Each([&](i32 x, i32 y, Col& p) {
        const f32 fy = f32(y), fx = f32(x);
        if (fy < horizon) {
            const f32 v = fy / horizon;
            // The power keeps the blue high up and gathers the orange near the horizon: halfway
            // down the sky the mix is only 0.33.
            p = Mix(Rgb(24, 44, 92), Rgb(235, 140, 80), std::pow(v, 1.6f));
            // The sun's glow low at the right.
            const f32 d = std::hypot(fx - 380, (fy - horizon + 6) * 1.6f);
            p = Mix(p, Rgb(255, 220, 150), Clamp01(1.0f - d / 140.0f) * 0.7f);
            // Thin clouds.
            const f32 n = SmoothNoise(fx, fy, 48, 10, 3) * 0.6f + SmoothNoise(fx, fy, 17, 5, 4) * 0.4f;
            // Only the upper 70 percent of the sky gets clouds, which leaves the band above the
            // hills clear.
            if (fy < horizon * 0.7f) p = Mix(p, Rgb(250, 200, 190), Smooth(0.62f, 0.9f, n) * 0.35f);
        } else {
            // Grass, darker near the viewer.
            const f32 v = (fy - horizon) / (f32(h) - horizon);
            p = Mix(Rgb(70, 96, 52), Rgb(28, 52, 26), v);
            p = Mix(p, Rgb(20, 30, 14), (Noise(x / 2, y, 9) - 0.5f) * 0.3f);
        }
    });
    // Hills along the horizon.
    for (i32 x = 0; x < w; ++x) {
        const f32 fx = f32(x);
        // Two sine waves of different length keep the ridge from looking regular. Where a dip
        // falls to the horizon, the loop below has nothing to paint.
        const f32 top = horizon - 14 - 10 * std::sin(fx * 0.013f) - 6 * std::sin(fx * 0.041f + 1.3f);
        for (i32 y = i32(top); y < i32(horizon); ++y) c.Blend(x, y, Rgb(52, 62, 74), 1.0f);
    }
    // The road from the vanishing point.
    const f32 vx = 236, vy = horizon;
    // The x of a line from the vanishing point to bottomX on the lower border, with t = 0 at the
    // horizon and 1 at the bottom. The road and both kerbs use it, so they stay in line.
    auto edge = [&](f32 bottomX, f32 t) { return vx + (bottomX - vx) * t; };
    c.Polygon({{vx - 2, vy}, {vx + 2, vy}, {edge(520, 1), f32(h)}, {edge(-30, 1), f32(h)}}, Rgb(62, 64, 70));
    // Kerbs in red and white blocks along both edges.
    for (i32 y = i32(vy) + 1; y < h; ++y) {
        const f32 t = (f32(y) - vy) / (f32(h) - vy);
        const f32 width = 1 + 18 * t;
        // The logarithm makes the blocks longer towards the viewer, as perspective asks; 0.02
        // keeps it finite near the horizon. Its values are mostly negative, where an odd number
        // leaves -1, so the test is against 0 and not 1.
        const bool red = i32(std::log(t + 0.02f) * 9.0f) % 2 != 0;
        const Col k = red ? Rgb(200, 30, 36) : Rgb(235, 235, 235);
        const f32 l = edge(-30, t), r = edge(520, t);
        c.Box(l - width, f32(y), l, f32(y + 1), k);
        c.Box(r, f32(y), r + width, f32(y + 1), k);
        // The centre line in dashes.
        if (i32(std::log(t + 0.02f) * 6.0f) % 2 == 0) c.Box(vx - 0.5f - 3 * t, f32(y), vx + 0.5f + 3 * t, f32(y + 1), Rgb(230, 230, 220));
        // Asphalt grain.
        for (i32 x = i32(l); x < i32(r); ++x) {
            // The road is wider than the picture near the bottom, so x can start below 0. The
            // darkening lies between 0 and 0.12.
            if (x >= 0 && x < w) c.Blend(x, y, Rgb(0, 0, 0), (Noise(x, y, 21) - 0.5f) * 0.12f + 0.06f);
        }
    }
    // A grandstand at the left (its crowd is drawn over it).
    c.Polygon({{40, 96}, {196, 110}, {196, 124}, {40, 130}}, Rgb(90, 92, 100));
    c.Polygon({{36, 90}, {200, 106}, {200, 110}, {36, 96}}, Rgb(160, 162, 170));
    // Start lights' gantry over the road.
    c.Box(150, 60, 154, 120, Rgb(40, 40, 44));
    c.Box(318, 60, 322, 120, Rgb(40, 40, 44));
    c.Box(150, 58, 322, 68, Rgb(40, 40, 44));
    return c;
}

Canvas ChallengeBackground() {
    // Shares its base with the video, so the still and the moving picture show one scene. Here all
    // five lights are lit.
    Canvas c = ChallengeBackgroundBase();
    Crowd(c, 0);
    StartLights(c, 5);
    return c;
}

// The environment map: six faces of sky above, ground below.
TexWriter::TexDesc EnvMap() {
    return TexWriter::MakeDesc(
        1, 32, 32, 1,
        [](u32, u32 face, i32, i32 y, i32, i32 h) {
            const f32 v = (f32(y) + 0.5f) / f32(h);
            // The side faces grade from this colour at the top to face 3's colour at the bottom.
            // Change the formula's ends with these two, or seams show where faces meet.
            if (face == 2) return Rgba{200, 215, 240, 255};
            if (face == 3) return Rgba{60, 70, 50, 255};
            const f32 t = Clamp01(v);
            return Rgba{u8(200 - 140 * t), u8(215 - 145 * t), u8(240 - 190 * t), 255};
        },
        0x1000);
}

// --- the championship map ---------------------------------------------------

// How far below the land the sea lies (away from the camera, which looks
// at the plane from its negative side).
constexpr f32 kSeaDepth = 0.002f;
// File list entries and world map meshes share one index, so a differing count has to stop the
// build.
static_assert(FrontendFiles::kMapMeshCount == WorldMap::kMeshes);

// The map's two textures, tiled across its plane: land in greens and
// browns with a grain of fields and hills, and sea in blues with waves.
// Each tile is one whole period of every wave, so the tiles meet.
Canvas MapTexture(bool sea) {
    Canvas c(64, 64);
    // One full turn across the 64 pixels. Each factor on u and v must stay a whole number, or the
    // waves break off at the tile's border.
    constexpr f32 k = 6.2831853f / 64.0f;
    c.Each([&](i32 x, i32 y, Col& p) {
        const f32 u = f32(x) * k, v = f32(y) * k;
        if (sea) {
            // Both factors lie between -1 and 1, so wave stays in 0..1; squaring it keeps the
            // light crests narrow.
            const f32 wave = 0.5f + 0.5f * std::sin(3.0f * u + 2.0f * std::sin(2.0f * v)) * std::cos(5.0f * v - u);
            p = Mix(Rgb(28, 74, 138), Rgb(62, 118, 184), wave * wave);
            return;
        }
        // The two sines have a quarter weight each around 0.5, so the result is a valid mix
        // weight.
        const f32 hills = 0.5f + 0.25f * std::sin(2.0f * u + std::sin(3.0f * v)) + 0.25f * std::sin(5.0f * v - 2.0f * u);
        const f32 fields = 0.5f + 0.5f * std::sin(7.0f * u) * std::sin(6.0f * v);
        p = Mix(Mix(Rgb(126, 170, 96), Rgb(176, 196, 126), hills), Rgb(150, 132, 92), 0.35f * fields * hills);
    });
    return c;
}

// The map's textures repeat across and down (the texture file's wrap bits).
constexpr u16 kMapTextureWraps = 0x300;

// How many texture tiles one unit of the map's plane holds.
constexpr f32 kMapTilesPerUnit = 24.0f;

// A map vertex at a point of the plane, at height z (towards the camera
// below the plane is negative), facing the camera, with tiled coordinates.
MeshWriter::Vertex MapVertex(Vec2 at, f32 z) {
    MeshWriter::Vertex v;
    v.position[0] = at.x;
    v.position[1] = at.y;
    v.position[2] = z;
    v.normal[0] = 0.0f;
    v.normal[1] = 0.0f;
    v.normal[2] = -1.0f;
    // Coordinates follow the position, so the pattern runs on across the borders of separate
    // meshes: x = 0.5 is 12 tiles from the origin.
    v.coords[0][0] = at.x * kMapTilesPerUnit;
    v.coords[0][1] = at.y * kMapTilesPerUnit;
    return v;
}

// One textured part of triangles (three corners each) at height z.
void AddMapPart(MeshWriter::MeshDesc& recipe, const std::vector<Vec2>& triangles, f32 z, bool sea) {
    MeshWriter::Part part;
    // The part and its vertex buffer must agree on flags and modes, which is why the buffer copies
    // them below.
    part.flags = 0x01;
    part.modes[0] = 33;
    // The number the texture will have once it is pushed at the end, so nothing may add a texture
    // in between.
    part.textures[0] = i16(recipe.textures.size());
    MeshWriter::VertexBuffer buffer;
    buffer.flags = part.flags;
    buffer.modes[0] = 33;
    std::vector<u16> indices;
    for (const Vec2& corner : triangles) {
        // Corners are not shared: each gets its own vertex and the indices simply count up. As
        // they are u16, one part can hold at most 65536 corners.
        indices.push_back(u16(buffer.vertices.size()));
        buffer.vertices.push_back(MapVertex(corner, z));
    }
    MeshWriter::Set set;
    // Vertex and index buffers are added in pairs, so one number names both. It is taken before
    // the push, like the texture's.
    const u32 buffers = u32(recipe.vertexBuffers.size());
    set.levels[0].push_back({buffers, buffers, 0, 0, u32(buffer.vertices.size()), 0, u32(indices.size())});
    part.sets.push_back(set);
    // Needs a group to exist already; MapMesh makes one before its first part.
    recipe.groups[0].parts.push_back(part);
    recipe.vertexBuffers.push_back(buffer);
    recipe.indexBuffers.push_back(indices);
    TexWriter::TexDesc texture = MapTexture(sea).Desc(1, 4);
    // Adds the wrap bits to whatever flags the description has; without them the tiled coordinates
    // above 1 would not repeat the picture.
    texture.flags |= kMapTextureWraps;
    recipe.textures.push_back(texture);
}

}  // namespace

// A mesh of our world map in the map's plane (y up from the map, z 0):
// its land in the land's texture; the rest of the world's also holds the
// sea, a little below the land, round every country and island.
MeshWriter::MeshDesc MapMesh(i32 index) {
    MeshWriter::MeshDesc recipe;
    // AddMapPart writes into group 0.
    recipe.groups.resize(1);
    if (index == 0) {
        const Vec2 a = WorldMap::Place(-200.0f, -100.0f), b = WorldMap::Place(200.0f, 100.0f);
        // One rectangle as two triangles that share the diagonal from a to b and turn the same
        // way.
        AddMapPart(recipe, {a, {b.x, a.y}, b, a, b, {a.x, b.y}}, kSeaDepth, true);
    }
    AddMapPart(recipe, WorldMap::Triangles(index), 0.0f, false);
    return recipe;
}

std::vector<u8> MapMeshFile(i32 index) { return MeshWriter::Encode(MapMesh(index)); }

std::vector<u8> TrackCentres() {
    // Each circuit in the country of its round (the training ground in gb).
    std::vector<u8> out;
    for (i32 i = 0; i < WorldMap::kCircuits; ++i) {
        const Vec2 centre = WorldMap::CircuitCentre(i);
        // A record is three floats, the circuit's number among them, so all twelve bytes are
        // written alike.
        const f32 record[3] = {f32(i), centre.x, centre.y};
        for (f32 v : record) {
            u32 bits;
            // Copies the float's bits and then shifts them out, lowest byte first, so the file is
            // the same on any host: 1.0 becomes 00 00 80 3F.
            std::memcpy(&bits, &v, 4);
            for (i32 b = 0; b < 4; ++b) out.push_back(u8(bits >> (8 * b)));
        }
    }
    return out;
}

// Paths relative to the program folder; WriteAll puts the same clip at both.
std::vector<std::string> VideoFiles() { return {"pcdata/videos/frontend.vid", "pcdata/frontend.vid"}; }

bool EncodeVideo(std::vector<std::uint8_t>* out, std::string* error) {
    // The band's shape (wide and low): rows 16..239 of the picture.
    constexpr i32 kTop = 16, kRows = 224, kFrames = 100;
    // The scene without crowd or lights is painted once and copied for each frame; only what moves
    // is drawn anew.
    const Canvas base = ChallengeBackgroundBase();
    std::vector<Movie::Picture> frames;
    for (i32 f = 0; f < kFrames; ++f) {
        Canvas c = base;
        // The crowd changes every third frame.
        Crowd(c, u32(f / 3));
        // The lights come on one by one, stay, and go out: the start, over
        // and over (the loop is seamless).
        const i32 lit = f < 10 ? 0 : f < 70 ? std::min(5, (f - 10) / 10 + 1) : 0;
        // The first light comes at frame 10 and the fifth at 50; they stay until 69. Frames 70 to
        // 99 are dark, as are the first ten, so the lights match where the loop joins.
        StartLights(c, lit);
        Movie::Picture picture;
        picture.width = u32(c.W());
        picture.height = u32(kRows);
        picture.pixels.resize(size_t(c.W()) * kRows);
        for (i32 y = 0; y < kRows; ++y) {
            for (i32 x = 0; x < c.W(); ++x) {
                // Skips the top 16 rows; with 224 rows the last one read is 239, inside the 256 of
                // the canvas.
                const Col& p = c.At(x, y + kTop);
                // Packs red, green and blue from the high byte down. Alpha is dropped, which works
                // because the background is opaque.
                picture.pixels[size_t(y) * size_t(c.W()) + size_t(x)] =
                    u32(Clamp01(p.r) * 255 + 0.5f) << 16 | u32(Clamp01(p.g) * 255 + 0.5f) << 8 | u32(Clamp01(p.b) * 255 + 0.5f);
            }
        }
        frames.push_back(std::move(picture));
    }
    return Movie::EncodeMovie(frames, 40, 61, out, error);
}

TexWriter::TexDesc Picture(const FrontendFiles::File& file, const std::string& language) {
    // The number passed to Desc is the texture type and the second, where given, the count of
    // levels. Only the banner depends on language.
    switch (file.art) {
    case Art::kBarTop: return Bar(true).Desc(7);
    case Art::kBarBottom: return Bar(false).Desc(7);
    case Art::kFlag: return Flag(FrontendFiles::FlagCode(file.index)).Desc(5, 4);
    case Art::kWeatherSunny:
    case Art::kWeatherCloudy:
    case Art::kWeatherRainy:
    case Art::kWeatherSunset: return Weather(file.art).Desc(10);
    case Art::kRadiosity: return Radiosity().Desc(5);
    case Art::kEnvMap: return EnvMap();
    case Art::kOutfitLogo: return OutfitLogo(file.index).Desc(2);
    case Art::kBikeLogo: return BikeLogo(file.index, false).Desc(2);
    case Art::kBikeLogoSmall: return BikeLogo(file.index, true).Desc(8);
    case Art::kEmptyFace: return EmptyFace().Desc(5);
    case Art::kEllipse: return Ellipse().Desc(10);
    case Art::kLockedBanner: return LockedBanner(language).Desc(2);
    case Art::kLobbyIcon: return LobbyIcon(file.index).Desc(9);
    case Art::kLobbyMark:
        return (file.index == FrontendFiles::kLobbyLogo ? LobbyLogo() : LobbyMark(file.index)).Desc(9);
    case Art::kTick: return Tick().Desc(10);
    case Art::kStar: return Star().Desc(10);
    case Art::kChallengeBackground: return ChallengeBackground().Desc(1);
    case Art::kMapLand:
    case Art::kMapCountry:
    case Art::kMapCentres: break;  // not pictures: MapMesh and TrackCentres
    }
    // A small clear picture for entries that have none. WriteAll handles meshes and centres before
    // it gets here.
    return Canvas(4, 4).Desc(10);
}

namespace {

// Every path of an entry: one per language for the banner.
std::vector<std::pair<std::string, std::string>> PathsOf(const FrontendFiles::File& f) {
    std::vector<std::pair<std::string, std::string>> out;
    if (f.when != FrontendFiles::When::kLanguage) {
        // An entry that does not vary by language has one path; the language beside it is only a
        // filler for Picture.
        out.push_back({f.path, "English"});
        return out;
    }
    for (const char* language : FrontendFiles::kLanguages) {
        char path[128];
        FrontendFiles::PathFor(f, language, path, sizeof path);
        out.push_back({path, language});
    }
    return out;
}

}  // namespace

// dataFolder must end with a slash, as paths are appended to it directly. The program folder
// relies on it too: from game/data/ the first parent_path drops just the slash and the second
// gives game. A failure stops the run and leaves the files already written.
bool WriteAll(const std::string& dataFolder, std::vector<Written>* written, std::string* error) {
    std::vector<std::uint8_t> clip;
    // Encoded before any file is opened, so a failure here leaves the disk untouched.
    if (!EncodeVideo(&clip, error)) return false;
    // The video paths are below the program folder, the data folder's parent.
    const std::string programFolder = std::filesystem::path(dataFolder).parent_path().parent_path().string() + "/";
    for (const std::string& name : VideoFiles()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(programFolder + name).parent_path(), ec);
        std::FILE* f = std::fopen((programFolder + name).c_str(), "wb");
        // A file that did not open and a short write both count as failures.
        const bool ok = f && std::fwrite(clip.data(), 1, clip.size(), f) == clip.size();
        if (f && std::fclose(f) != 0) return false;
        if (!ok) {
            *error = "cannot write " + programFolder + name;
            return false;
        }
    }
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    for (size_t i = 0; i < count; ++i) {
        // Meshes and centres have their own writers and must leave the loop here, as Picture has
        // no art for them.
        if (files[i].kind == FrontendFiles::Kind::kMapMesh) {
            if (!MeshWriter::Write(MapMesh(files[i].index), dataFolder + files[i].path, error)) return false;
            continue;
        }
        if (files[i].kind == FrontendFiles::Kind::kMapCentres) {
            const std::vector<u8> centres = TrackCentres();
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(dataFolder + files[i].path).parent_path(), ec);
            std::FILE* f = std::fopen((dataFolder + files[i].path).c_str(), "wb");
            const bool ok = f && std::fwrite(centres.data(), 1, centres.size(), f) == centres.size();
            if ((f && std::fclose(f) != 0) || !ok) {
                *error = "cannot write " + dataFolder + files[i].path;
                return false;
            }
            continue;
        }
        for (const auto& [path, language] : PathsOf(files[i])) {
            const TexWriter::TexDesc desc = Picture(files[i], language);
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(dataFolder + path).parent_path(), ec);
            if (!TexWriter::Write(desc, dataFolder + path, error)) return false;
            // The list is optional and holds textures only, each with its type.
            if (written) written->push_back({path, desc.type});
        }
    }
    return true;
}

namespace {

// The frontend's texts in each language's message file, read back through
// the game's text tables: every identifier the frontend shows, and the
// credits roll's lines (496..650), whose headings and names must be there.
int LintTexts(std::vector<std::string>* report) {
    const TextId ids[] = {
        TextIds::Fe::kMainMenuTitle, TextIds::Fe::kPlay, TextIds::Fe::kNetworkPlay, TextIds::Fe::kOptions,
        TextIds::Fe::kPlayersOptions, TextIds::Fe::kExtras, TextIds::Fe::kQuit, TextIds::Fe::kQuitQuestion,
        TextIds::Fe::kGameModeTitle, TextIds::Fe::kSingleRace, TextIds::Fe::kChampionship, TextIds::Fe::kArcade,
        TextIds::Fe::kTimeTrial, TextIds::Fe::kMiniGames, TextIds::Fe::kNewBestTime, TextIds::Fe::kNewBestTimeOf,
        TextIds::Fe::kNewBestScore, TextIds::Fe::kNewExtraScore, TextIds::Fe::kStatusMapTrainingTitle,
        TextIds::Fe::kStatusMapTrainingBody, TextIds::Fe::kStatusMapOtherTitle, TextIds::Fe::kStatusMapOtherBody,
        TextIds::Fe::kRoundCaption, TextIds::Fe::kRoundNameCaption, TextIds::Fe::kTrainingStatus,
        TextIds::Fe::kRoundRun, TextIds::Fe::kRoundCurrent, TextIds::Fe::kRoundToCome, TextIds::Fe::kChallengesLine,
        TextIds::Fe::kPointsLine, TextIds::Fe::kStandingsTitle, TextIds::Fe::kPositionLine,
        TextIds::Fe::kStandingsPointsLine, TextIds::Fe::kMirroredNote, TextIds::Fe::kCircuitNumber,
        TextIds::Fe::kReversedNote};
    constexpr TextId kFirstCredit = 496, kLastCredit = 650;
    int errors = 0, texts = 0;
    for (const char* language : FrontendFiles::kLanguages) {
        std::string path = std::string("data(noassert)|text/") + language + ".msg";
        FileReader reader;
        ::Stream* stream = reader.Open(path.c_str()) ? reader.Stream() : nullptr;
        std::vector<u8> bytes(stream ? size_t(stream->Size()) : 0);
        std::string error;
        // An empty file skips the read but still goes to RegisterTable, which decides whether it
        // is a table.
        if (!stream || (!bytes.empty() && stream->Read(bytes.data(), u32(bytes.size())) != bytes.size()) ||
            !Text::RegisterTable(bytes.data(), bytes.size(), 0, &error)) {
            ++errors;
            report->push_back(std::string("frontend texts ") + language + ": read error " + error);
            // No table was registered for this language, so the unregister at the end of the loop
            // is rightly passed over.
            continue;
        }
        for (TextId id : ids) {
            const char* t = Text::Lookup(id);
            if (!t || !t[0]) {
                ++errors;
                report->push_back(std::string("frontend texts ") + language + ": text " + std::to_string(id) + " is empty");
            } else {
                ++texts;
            }
        }
        i32 headings = 0, credits = 0;
        // The last identifier is included, so 155 lines are looked at.
        for (TextId id = kFirstCredit; id <= kLastCredit; ++id) {
            const std::string t = Text::Lookup(id);
            credits += t.empty() ? 0 : 1;
            // A heading is a line that ends in a colon. Empty lines are allowed and count as
            // neither heading nor credit.
            headings += !t.empty() && t.back() == ':' ? 1 : 0;
        }
        texts += credits;
        if (headings == 0) {
            ++errors;
            report->push_back(std::string("frontend texts ") + language + ": the credits have no heading");
        }
        // Frees slot 0 for the next language. The bytes are still alive here, so the table never
        // outlasts them.
        Text::UnregisterTable(0);
    }
    char line[128];
    std::snprintf(line, sizeof line, "frontend texts: %d texts in %d languages, %d read errors", texts,
                  FrontendFiles::kLanguageCount, errors);
    report->push_back(line);
    return errors;
}

}  // namespace

// Returns the sum of texture, map and text errors, so 0 means that all checks passed. The report
// gets a line for each error and a summary for each group, even when nothing failed.
int Lint(std::vector<std::string>* report) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    int errors = 0, textures = 0, meshes = 0, meshErrors = 0, centres = 0;  // meshes read
    for (size_t i = 0; i < count; ++i) {
        const std::string mount = std::string("data(noassert)|") + files[i].path;
        if (files[i].kind == FrontendFiles::Kind::kMapMesh) {
            Mem::MainContext().Push(0);
            Mesh mesh;
            // The result is kept and tested after Pop, so the memory context is restored whether
            // or not the mesh could be read.
            const bool read = mesh.Build(mount.c_str(), nullptr, 1, 0, 0);
            Mem::MainContext().Pop();
            if (!read) {
                ++meshErrors;
                report->push_back(std::string("frontend map mesh ") + files[i].path + ": read error");
            } else {
                ++meshes;
            }
            continue;
        }
        if (files[i].kind == FrontendFiles::Kind::kMapCentres) {
            FileReader reader;
            ::Stream* stream = reader.Open(mount.c_str()) ? reader.Stream() : nullptr;
            const u64 size = stream ? stream->Size() : 0;
            // The file must hold at least one record and no part of one.
            if (!stream || size == 0 || size % FrontendFiles::kCentreRecordBytes != 0) {
                ++meshErrors;
                report->push_back(std::string("frontend map centres ") + files[i].path + ": read error");
            }
            centres = i32(size / FrontendFiles::kCentreRecordBytes);
            continue;
        }
        for (const auto& [path, language] : PathsOf(files[i])) {
            FileReader reader;
            const std::string texture = "data(noassert)|" + path;
            ::Stream* stream = reader.Open(texture.c_str()) ? reader.Stream() : nullptr;
            // The texture must take up the whole file: bytes left after Skip are an error too.
            if (!stream || !Texture::Skip(stream) || stream->Size() != 0) {
                ++errors;
                report->push_back("frontend texture " + path + ": read error");
                continue;
            }
            // Counted once the file has been read, so a texture that fails the level check below
            // adds to both numbers.
            ++textures;
            // Each smaller level is a filtered picture of the level above.
            std::string bytes;
            std::vector<TexWriter::Pixels> levels;
            // Reads the file a second time, now into memory, to compare the pixels of its levels.
            // Only a difference above the tolerance is an error.
            if (FileText::ReadAll(texture.c_str(), &bytes) &&
                TexWriter::DecodeLevels(std::vector<u8>(bytes.begin(), bytes.end()), &levels) &&
                TexWriter::MipRmse(levels) > TexWriter::kMipRmseTolerance) {
                ++errors;
                char line[160];
                std::snprintf(line, sizeof line, "frontend texture %s: a level lies %.1f RMSE from the filtered level above",
                              path.c_str(), double(TexWriter::MipRmse(levels)));
                report->push_back(line);
            }
        }
    }
    char line[128];
    std::snprintf(line, sizeof line, "frontend textures: %d files, %d read errors", textures, errors);
    report->push_back(line);
    std::snprintf(line, sizeof line, "frontend map: %d meshes and %d circuit centres, %d read errors", meshes, centres,
                  meshErrors);
    report->push_back(line);
    // The text check runs last and adds its lines after the two summaries.
    return errors + meshErrors + LintTexts(report);
}

}  // namespace FrontendArt
