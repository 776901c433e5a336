/*
 * Paints the title pages and writes them as quarter textures and as short video clips. Draw looks
 * a name up in Pages, lets the matching painter fill a Canvas in floats with shapes and FreeType
 * text, and packs the result into an Image. WritePages cuts that image into four textures through
 * Quarter, while WriteVideos has Clip render it as a growing, brightening sequence and encodes
 * that. Both start from Draw, so a change to a painter reaches the textures and the clips alike.
 */
#include "tools/title_pages/title_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/text/utf8.h"

namespace TitlePages {

namespace {

// The error pointer is used unchecked here and in Draw, so callers must pass a real string. A
// folder that could not be made shows up as a stream that fails to write.
bool WriteFile(const std::string& path, const std::vector<u8>& bytes, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.good()) *error = path + " could not be written";
    return out.good();
}

// Needed by every page: without this font Draw fails before it paints anything.
constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr u32 kClipWidth = 320, kClipHeight = 240, kClipFrames = 75;
// The attract sequence's view: 640 by 480 units, a texel of the page to a
// unit, the page's middle shown (the top and bottom sixteenth of each
// quarter cut).
constexpr f32 kViewWidth = 640.0f, kViewHeight = 480.0f;

// Channels run from 0 to 1; Byte clamps whatever lies outside when the page is packed.
struct Colour {
    f32 r, g, b;
};

// Clamping t lets callers pass a raw distance or slope: Halvex's d * 1.6 stays at the dark colour
// from d 0.625 outwards.
Colour Mix(Colour a, Colour b, f32 t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

u8 Byte(f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A page being drawn in floats, then packed. Drawing places things in
// page fractions of its height, across and down, with the middle of the
// width at 0.5 across: a page wider than tall reaches below 0 and past 1
// across on either side of the square the fractions span.
class Canvas {
public:
    Canvas(i32 width, i32 height)
        : width_(width), height_(height), pixels_(size_t(width) * size_t(height), Colour{0, 0, 0}) {}
    i32 Width() const { return width_; }
    i32 Height() const { return height_; }
    // Unchecked, so callers keep x and y inside the page; Centred tests each glyph pixel for this
    // reason.
    Colour& At(i32 x, i32 y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    // A place across in fractions, from a pixel column (and back).
    f32 Across(f32 x) const { return (x - 0.5f * f32(width_ - height_)) / f32(height_); }
    // On a 1024x512 page 0.5 across is column 512 and 0 is column 256, so the page's edges lie at
    // -0.5 and 1.5. Shapes measured in these units keep their proportions on square and wide
    // pages.
    f32 Column(f32 across) const { return across * f32(height_) + 0.5f * f32(width_ - height_); }
    // Every pixel from a function of its centre in page fractions.
    template <typename F>
    void Fill(F colourAt) {
        for (i32 y = 0; y < height_; ++y)
            for (i32 x = 0; x < width_; ++x) At(x, y) = colourAt(Across(x + 0.5f), (y + 0.5f) / f32(height_));
    }
    // Covers pixels where inside(x, y) (page fractions) says, four samples a
    // pixel for smooth edges.
    template <typename F>
    void Shape(Colour c, F inside) {
        static constexpr f32 kOffsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
        for (i32 y = 0; y < height_; ++y) {
            for (i32 x = 0; x < width_; ++x) {
                i32 hits = 0;
                for (const auto& o : kOffsets) hits += inside(Across(x + o[0]), (y + o[1]) / f32(height_)) ? 1 : 0;
                // Three hits of four mix in 75 per cent of the colour, so what was painted before
                // shows through at the edges and the order of the calls matters.
                if (hits) At(x, y) = Mix(At(x, y), c, f32(hits) / 4.0f);
            }
        }
    }
    Image Packed() const {
        Image out;
        out.width = width_;
        out.height = height_;
        out.pixels.reserve(pixels_.size());
        for (const Colour& c : pixels_) out.pixels.push_back(TexWriter::Rgba{Byte(c.r), Byte(c.g), Byte(c.b), 255});
        return out;
    }

private:
    i32 width_, height_;
    std::vector<Colour> pixels_;
};

// Text through FreeType, centred on a point given in page fractions.
class Writer {
public:
    Writer() {
        if (FT_Init_FreeType(&library_) != 0) return;
        // Set back to null so that Ok and the destructor can rely on the pointer alone.
        if (FT_New_Face(library_, kFace, 0, &face_) != 0) face_ = nullptr;
    }
    ~Writer() {
        // The face goes first, because closing the library also frees the faces it still owns.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool Ok() const { return face_ != nullptr; }

    // Text of height em (a fraction of the page) centred at (cx, cy).
    void Centred(Canvas& canvas, const char* text, f32 cx, f32 cy, f32 em, Colour c) {
        const i32 pixels = std::max(4, i32(em * f32(canvas.Height())));
        // Has to come before Advance, which measures at the face's current size.
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels));
        const i32 width = Advance(text);
        i32 penX = i32(canvas.Column(cx)) - width / 2;
        // The baseline lies 0.35 of the text size below cy, which roughly centres capitals. Text
        // of em 0.15 on a page 512 high is 76 pixels, so its baseline is 26 below.
        const i32 baseline = i32(cy * f32(canvas.Height())) + pixels * 7 / 20;
        for (const char* p = text; *p;) {
            // Next moves p forward; the loop has no step of its own.
            const u32 code = Utf8::Next(p);
            // A character that fails to load takes no space, and Advance leaves it out in the same
            // way, so the line stays centred.
            if (FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face_->glyph;
            const FT_Bitmap& b = g->bitmap;
            for (u32 row = 0; row < b.rows; ++row) {
                for (u32 col = 0; col < b.width; ++col) {
                    // bitmap_top counts upwards from the baseline while rows count downwards,
                    // hence the subtraction.
                    const i32 x = penX + g->bitmap_left + i32(col), y = baseline - g->bitmap_top + i32(row);
                    if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) continue;
                    // The rendered bitmap holds coverage from 0 to 255, which becomes the share of
                    // the text colour and keeps the edges smooth.
                    const f32 cover = f32(b.buffer[row * u32(b.pitch) + col]) / 255.0f;
                    canvas.At(x, y) = Mix(canvas.At(x, y), c, cover);
                }
            }
            // Advances are in 64ths of a pixel: 640 moves the pen by 10.
            penX += i32(g->advance.x >> 6);
        }
    }
    // With a dark shadow down and right.
    void Shadowed(Canvas& canvas, const char* text, f32 cx, f32 cy, f32 em, Colour c) {
        // Drawn first so that the text covers it; the offset grows with the text size.
        Centred(canvas, text, cx + em * 0.06f, cy + em * 0.06f, em, Colour{0.02f, 0.02f, 0.04f});
        Centred(canvas, text, cx, cy, em, c);
    }

private:
    // Loads into the same glyph slot that Centred draws from, so it has to finish before the
    // drawing loop starts.
    i32 Advance(const char* text) {
        i32 width = 0;
        for (const char* p = text; *p;) {
            const u32 code = Utf8::Next(p);
            if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT) == 0) width += i32(face_->glyph->advance.x >> 6);
        }
        return width;
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void Legal(Canvas& c, Writer& w, bool us) {
    c.Fill([](f32, f32 y) { return Mix(Colour{0.03f, 0.03f, 0.05f}, Colour{0.08f, 0.08f, 0.12f}, y); });
    const Colour white{0.92f, 0.92f, 0.92f}, grey{0.62f, 0.64f, 0.70f}, gold{0.95f, 0.72f, 0.25f};
    w.Centred(c, "VELKOR 2", 0.5f, 0.16f, 0.075f, gold);
    // A thin rule under the heading, from 0.2 to 0.8 across and about two and a half pixels high
    // on a page of 512.
    c.Shape(gold, [](f32 x, f32 y) { return y > 0.215f && y < 0.22f && std::fabs(x - 0.5f) < 0.3f; });
    const char* lines[] = {
        "\xC2\xA9 Pellar Studios. Published by Halvex Interactive.",
        "Velkor, Halvex and Pellar, and their logos,",
        "are trademarks of their owners. All rights reserved.",
        "",
        "Unauthorised copying, hiring, lending, public",
        "performance and broadcasting of this game",
        "are prohibited.",
        "",
        us ? "Sold in the United States for home use only." : "Sold in Europe for home use only.",
        us ? "For the rating of this game see its box." : "For the age rating of this game see its box.",
    };
    f32 y = 0.31f;
    for (const char* line : lines) {
        // Compares pointers, not text, to pick out the first line for white.
        if (line[0]) w.Centred(c, line, 0.5f, y, 0.034f, line == lines[0] ? white : grey);
        // Empty lines move down as well, which makes the gaps between paragraphs. The tenth line
        // lands at 0.832, above the region's name at 0.90.
        y += 0.058f;
    }
    w.Centred(c, us ? "UNITED STATES" : "EUROPE", 0.5f, 0.90f, 0.03f, grey);
}

void Halvex(Canvas& c, Writer& w) {
    c.Fill([](f32 x, f32 y) {
        const f32 d = std::hypot(x - 0.5f, y - 0.42f);
        return Mix(Colour{0.05f, 0.12f, 0.32f}, Colour{0.01f, 0.02f, 0.08f}, d * 1.6f);
    });
    // A hexagon ring with a bar through it.
    auto hexagon = [](f32 x, f32 y, f32 r) {
        // Folding both axes about the centre leaves one quarter of the hexagon to test.
        const f32 dx = std::fabs(x - 0.5f), dy = std::fabs(y - 0.36f);
        // The first test is the flat top and bottom, the second the slanted side. With 0.866 for
        // half the root of 3, the corners lie at dx = r on the middle line and at dx = r / 2 on
        // the top edge.
        return dy < r * 0.866f && dx * 0.866f + dy * 0.5f < r * 0.866f;
    };
    const Colour orange{0.98f, 0.55f, 0.10f};
    // Inside the large hexagon but outside the small one leaves a ring 0.05 thick between corners.
    c.Shape(orange, [&](f32 x, f32 y) { return hexagon(x, y, 0.2f) && !hexagon(x, y, 0.15f); });
    c.Shape(orange, [](f32 x, f32 y) { return std::fabs(y - 0.36f) < 0.022f && std::fabs(x - 0.5f) < 0.13f; });
    w.Shadowed(c, "HALVEX", 0.5f, 0.68f, 0.14f, Colour{0.95f, 0.95f, 0.97f});
    w.Centred(c, "INTERACTIVE", 0.5f, 0.79f, 0.045f, orange);
}

void Pellar(Canvas& c, Writer& w) {
    c.Fill([](f32, f32 y) { return Mix(Colour{0.10f, 0.02f, 0.03f}, Colour{0.02f, 0.01f, 0.01f}, y); });
    const Colour red{0.85f, 0.12f, 0.14f}, cream{0.97f, 0.92f, 0.80f};
    c.Shape(red, [](f32 x, f32 y) {
        const f32 d = std::hypot(x - 0.5f, y - 0.37f);
        return d < 0.19f && d > 0.14f;
    });
    // The disc's radius of 0.09 leaves a gap of 0.05 before the ring starts at 0.14.
    c.Shape(cream, [](f32 x, f32 y) { return std::hypot(x - 0.5f, y - 0.37f) < 0.09f; });
    w.Shadowed(c, "PELLAR", 0.5f, 0.68f, 0.15f, cream);
    w.Centred(c, "STUDIOS", 0.5f, 0.79f, 0.045f, red);
}

// Everything from sky to road comes from one function of the pixel's place, where later tests
// paint over earlier ones. The texts and the dark band are laid on top afterwards.
void Title(Canvas& c, Writer& w) {
    constexpr f32 kHorizon = 0.56f;
    c.Fill([](f32 x, f32 y) {
        if (y < kHorizon) {
            // The power holds the dark blue longer: halfway down to the horizon only about 35 per
            // cent of the orange is mixed in.
            Colour sky = Mix(Colour{0.05f, 0.08f, 0.28f}, Colour{0.98f, 0.52f, 0.20f}, std::pow(y / kHorizon, 1.5f));
            const f32 d = std::hypot(x - 0.68f, y - 0.50f);
            // Full sun up to a radius of 0.07, then a fall to nothing over 1/120 of the page
            // height, about four pixels at 512, in place of a hard edge.
            sky = Mix(sky, Colour{1.0f, 0.85f, 0.45f}, std::clamp(1.0f - (d - 0.07f) * 120.0f, 0.0f, 1.0f));
            const f32 hills = 0.50f - 0.02f * std::sin(x * 9.0f + 0.7f) - 0.012f * std::sin(x * 23.0f + 2.0f);
            // Comes after the sun so that the hills hide its lower part.
            if (y > hills) sky = Colour{0.22f, 0.12f, 0.26f};
            return sky;
        }
        // Distance on the ground goes with the inverse of the height below the horizon. The 0.002
        // keeps the divisor above zero on the horizon itself, where depth is 40.
        const f32 depth = 0.08f / (y - kHorizon + 0.002f);
        Colour ground = Mix(Colour{0.12f, 0.32f, 0.13f}, Colour{0.30f, 0.36f, 0.22f}, std::min(1.0f, depth));
        // Widths grow evenly with the distance below the horizon, so the road's edges are straight
        // lines that meet there.
        const f32 half = (y - kHorizon) * 1.3f, off = std::fabs(x - 0.5f), kerb = (y - kHorizon) * 0.11f;
        // Stripes have equal length in depth, so on the page they get shorter towards the horizon.
        const bool stripe = std::fmod(depth * 6.0f, 2.0f) < 1.0f;
        if (off < half) ground = Colour{0.23f, 0.23f, 0.26f};
        if (off >= half && off < half + kerb) ground = stripe ? Colour{0.85f, 0.10f, 0.10f} : Colour{0.95f, 0.95f, 0.95f};
        // Tested last so that the dashes lie over the road's grey.
        if (off < (y - kHorizon) * 0.02f && std::fmod(depth * 3.0f, 2.0f) < 1.0f) ground = Colour{0.95f, 0.95f, 0.95f};
        return ground;
    });
    w.Shadowed(c, "VELKOR 2", 0.5f, 0.27f, 0.15f, Colour{1.0f, 0.90f, 0.62f});
    w.Centred(c, "MOTORCYCLE ROAD RACING", 0.5f, 0.40f, 0.045f, Colour{0.98f, 0.96f, 0.90f});
    // A dark band under the press-start text.
    for (i32 y = 0; y < c.Height(); ++y) {
        // On a page 512 high this keeps rows 414 to 449.
        if (std::fabs((f32(y) + 0.5f) / f32(c.Height()) - 0.844f) >= 0.035f) continue;
        for (i32 x = 0; x < c.Width(); ++x) c.At(x, y) = Mix(c.At(x, y), Colour{0.02f, 0.02f, 0.04f}, 0.7f);
    }
}

}  // namespace

// The list is static, so two calls return the same vector; Draw compares iterators from separate
// calls and depends on this. The names choose the painter and also form the file names.
const std::vector<PageShape>& Pages() {
    static const std::vector<PageShape> pages = {
        {"legals_us", 512, 512}, {"legals_europe", 512, 512}, {"halvex", 1024, 512}, {"pellar", 1024, 512},
        {"velkor", 1024, 512}};
    return pages;
}

// The picture in *out is replaced only on success.
bool Draw(const std::string& name, Image* out, std::string* error) {
    const auto shape = std::find_if(Pages().begin(), Pages().end(), [&](const PageShape& p) { return name == p.name; });
    if (shape == Pages().end()) {
        *error = "no title page \"" + name + "\"";
        return false;
    }
    Writer writer;
    if (!writer.Ok()) {
        *error = std::string("the font ") + kFace + " cannot be read";
        return false;
    }
    Canvas canvas(shape->width, shape->height);
    // A page added to Pages needs a line here as well; without one it comes out black and Draw
    // still returns true.
    if (name == "legals_us" || name == "legals_europe") Legal(canvas, writer, name == "legals_us");
    if (name == "halvex") Halvex(canvas, writer);
    if (name == "pellar") Pellar(canvas, writer);
    if (name == "velkor") Title(canvas, writer);
    *out = canvas.Packed();
    return true;
}

// Quarters run left to right, then down: on 1024x512 q 3 starts at (512, 256). The recipe holds a
// pointer to the page, not a copy, so the page has to live until the recipe has been encoded, as
// WritePages makes sure.
TexWriter::TexDesc Quarter(const Image& page, i32 q) {
    const i32 w = page.width / 2, h = page.height / 2;
    const i32 ox = (q % 2) * w, oy = (q / 2) * h;
    const Image* source = &page;
    return TexWriter::MakeDesc(5, w, h, 1, [source, ox, oy, w, h](u32, u32, i32 x, i32 y, i32, i32) {
        return source->pixels[size_t(oy + std::min(y, h - 1)) * size_t(source->width) + size_t(ox + std::min(x, w - 1))];
    });
}

bool WritePages(const std::string& root, std::string* error) {
    for (const PageShape& shape : Pages()) {
        Image page;
        if (!Draw(shape.name, &page, error)) return false;
        for (i32 q = 0; q < 4; ++q) {
            // Quarters count from 0 in code but from 1 in file names, .title1 to .title4. The root
            // is joined without a separator and has to bring its own slash.
            const std::string path = root + "pcdata/title/" + shape.name + ".title" + std::to_string(q + 1);
            if (!WriteFile(path, TexWriter::Encode(Quarter(page, q)), error)) return false;
        }
    }
    return true;
}

// WriteVideos picks from this list by position, so its order must match the names there.
std::vector<std::string> VideoFiles() {
    return {"pcdata/videos/halvex.vid", "pcdata/videos/pellar.vid", "pcdata/videos/velkor.vid"};
}

bool Clip(const std::string& name, std::vector<Movie::Picture>* frames, std::string* error) {
    Image page;
    if (!Draw(name, &page, error)) return false;
    frames->clear();
    for (u32 n = 0; n < kClipFrames; ++n) {
        // The page grows from 80 to 100 per cent and out of the dark over the
        // first second. At full size it lies where the attract sequence
        // draws the page's quarters over the clip's last frame: a texel to a
        // unit of the 640 by 480 view, centred, its middle shown.
        const f32 t = f32(n) / f32(kClipFrames - 1);
        // Full size is reached at two thirds of the clip, from frame 50 on, while full brightness
        // comes at frame 25. Frame 37, halfway, has a scale of 0.95.
        const f32 scale = 0.8f + 0.2f * std::min(1.0f, t * 1.5f);
        const f32 light = std::min(1.0f, f32(n) / 25.0f);
        Movie::Picture p;
        p.width = kClipWidth;
        p.height = kClipHeight;
        p.pixels.resize(size_t(kClipWidth) * kClipHeight);
        for (u32 y = 0; y < kClipHeight; ++y) {
            for (u32 x = 0; x < kClipWidth; ++x) {
                const f32 ux = (f32(x) + 0.5f) / kClipWidth * kViewWidth, uy = (f32(y) + 0.5f) / kClipHeight * kViewHeight;
                // Works backwards from the clip's pixel to the page, hence the division by scale.
                // Column 0 lies at view unit 1: on a page 1024 wide it reads column 193 at full
                // size and 113 at a scale of 0.8.
                const f32 px = 0.5f * f32(page.width) + (ux - 0.5f * kViewWidth) / scale;
                const f32 py = 0.5f * f32(page.height) + (uy - 0.5f * kViewHeight) / scale;
                // Early frames reach past a page 512 high: at a scale of 0.8 the top row falls at
                // -42.75 and stays black.
                if (px < 0.0f || px >= f32(page.width) || py < 0.0f || py >= f32(page.height)) {
                    p.pixels[size_t(y) * kClipWidth + x] = 0;
                    continue;
                }
                const TexWriter::Rgba c = page.pixels[size_t(py) * size_t(page.width) + size_t(px)];
                // Red goes in bits 16 to 23 here, unlike the DXT blocks of the texture writer. As
                // light is at most 1, no channel can spill into the next.
                p.pixels[size_t(y) * kClipWidth + x] = u32(c.r * light) << 16 | u32(c.g * light) << 8 | u32(c.b * light);
            }
        }
        frames->push_back(std::move(p));
    }
    return true;
}

bool WriteVideos(const std::string& root, std::string* error) {
    const char* names[] = {"halvex", "pellar", "velkor"};
    for (u32 i = 0; i < 3; ++i) {
        std::vector<Movie::Picture> frames;
        std::vector<u8> bytes;
        // The clip must succeed before it is encoded, and either failure leaves its message in
        // error and ends the run.
        if (!Clip(names[i], &frames, error) || !Movie::EncodeMovie(frames, 40, i + 7, &bytes, error)) return false;
        if (!WriteFile(root + VideoFiles()[i], bytes, error)) return false;
    }
    return true;
}

}  // namespace TitlePages
