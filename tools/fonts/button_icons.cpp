/*
 * Draws the 64 x 64 icons in memory and saves them as textures. ButtonIcons paints each picture on
 * a fresh IconCanvas, back to front, since every shape is blended over what is already there. The
 * button labels come from the Latin face through DrawIconLabel, and the other signs are made of
 * discs and boxes alone. WriteButtonIcons runs ButtonIcons first and then encodes the pictures one
 * by one, so nothing is written when a label or the font fails.
 */
#include "tools/fonts/button_icons.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/text/utf8.h"
#include "tools/textures/tex_writer.h"

namespace FontTool {

namespace {

// The canvas starts wholly clear. Colours are stored straight, not multiplied by alpha, four bytes
// a texel in rows from the top.
struct IconCanvas {
    std::vector<u8> rgba = std::vector<u8>(size_t(kIconSize) * kIconSize * 4, 0);

    // Paints c over the texel with coverage a (0..1).
    void Blend(i32 x, i32 y, const u8 (&c)[3], f32 a) {
        // Shapes and glyphs may reach over the border, as this test drops those texels. Leaving at
        // zero coverage also keeps oa above zero below.
        if (x < 0 || y < 0 || x >= kIconSize || y >= kIconSize || a <= 0.0f) return;
        u8* p = &rgba[(size_t(y) * kIconSize + size_t(x)) * 4];
        // The usual "over" rule: on a clear texel oa is a and the colour is c unchanged, so soft
        // edges carry no dark fringe. Half coverage on an opaque texel gives an even mix and stays
        // opaque.
        const f32 da = f32(p[3]) / 255.0f, oa = a + da * (1.0f - a);
        for (int i = 0; i < 3; ++i) {
            const f32 v = oa > 0 ? (f32(c[i]) * a + f32(p[i]) * da * (1.0f - a)) / oa : 0.0f;
            p[i] = u8(std::lround(std::min(255.0f, v)));
        }
        p[3] = u8(std::lround(std::min(255.0f, oa * 255.0f)));
    }
    // A disc of radius r about the centre, its edge anti-aliased.
    void Disc(f32 r, const u8 (&c)[3]) {
        const f32 centre = f32(kIconSize) / 2.0f;
        for (i32 y = 0; y < kIconSize; ++y) {
            for (i32 x = 0; x < kIconSize; ++x) {
                // Distances are taken from texel centres, hence the half. With r = 30, coverage is
                // 1 at distance 29.5, 0.5 at 30 and 0 at 30.5.
                const f32 d = std::hypot(f32(x) + 0.5f - centre, f32(y) + 0.5f - centre);
                Blend(x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
            }
        }
    }
    // Half-open on both axes, with hard edges: x0 = 30, x1 = 34 fills four columns.
    void Box(i32 x0, i32 y0, i32 x1, i32 y1, const u8 (&c)[3]) {
        for (i32 y = y0; y < y1; ++y) {
            for (i32 x = x0; x < x1; ++x) Blend(x, y, c, 1.0f);
        }
    }
};

const u8 kIconRim[3] = {235, 235, 235}, kIconFace[3] = {40, 44, 52}, kIconInk[3] = {255, 255, 255};

// The label centred in the button, as large as fits 60% of it.
bool DrawIconLabel(FT_Face face, const char* text, IconCanvas& canvas) {
    // Tries sizes from 34 down in steps of 2 until the label is at most 38 texels wide (64 * 6 /
    // 10). Size 8 is taken even when it is still too wide, so a long label is drawn rather than
    // refused.
    for (i32 pixels = 34; pixels >= 8; pixels -= 2) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        // First pass, measuring only: top is the highest ink above the baseline and bottom the
        // deepest below it. Both start at 0, so the baseline itself is counted in.
        i32 width = 0, top = 0, bottom = 0;
        for (const char* p = text; *p;) {
            if (FT_Load_Char(face, Utf8::Next(p), FT_LOAD_RENDER) != 0) return false;
            // FreeType gives advances in 1/64 texel, so the shift leaves whole texels. The drawing
            // pass must step the pen the same way or the label would sit off centre.
            width += i32(face->glyph->advance.x >> 6);
            top = std::max(top, face->glyph->bitmap_top);
            bottom = std::max(bottom, i32(face->glyph->bitmap.rows) - face->glyph->bitmap_top);
        }
        if (width > kIconSize * 6 / 10 && pixels > 8) continue;
        i32 penX = (kIconSize - width) / 2;
        // Puts the middle of the ink on the middle of the icon: with top 24 and bottom 0 the
        // baseline is row 44 and the ink fills rows 20 to 43.
        const i32 baseline = (kIconSize + top - bottom) / 2;
        for (const char* p = text; *p;) {
            // The face has a single glyph slot, which the next load overwrites, so every letter is
            // loaded again here and painted before the pen moves on.
            FT_Load_Char(face, Utf8::Next(p), FT_LOAD_RENDER);
            const FT_Bitmap& b = face->glyph->bitmap;
            for (u32 y = 0; y < b.rows; ++y) {
                for (u32 x = 0; x < b.width; ++x) {
                    canvas.Blend(penX + face->glyph->bitmap_left + i32(x), baseline - face->glyph->bitmap_top + i32(y),
                                 kIconInk, f32(b.buffer[i64(y) * b.pitch + x]) / 255.0f);
                }
            }
            penX += i32(face->glyph->advance.x >> 6);
        }
        return true;
    }
    return false;
}

}  // namespace

bool ButtonIcons(const Faces& faces, std::vector<IconPicture>* icons, std::string* error) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // A failed start leaves library null, so only a library that did start is shut down before the
    // error is reported.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, faces.latin.c_str(), 0, &face) != 0) {
        if (library) FT_Done_FreeType(library);
        *error = "cannot open the font " + faces.latin;
        return false;
    }
    struct Button {
        const char* name;
        const char* label;
    };
    const Button buttons[] = {
        {"pc_a_button", "A"},          {"pc_b_button", "B"},       {"pc_c_button", "C"},
        {"pc_del_button", "Del"},      {"pc_numpad_button", "#"},  {"pc_v_button", "V"},
        {"pc_x_button", "X"},          {"pc_y_button", "Y"},       {"pc_left_right_button", "\xE2\x86\x94"},
        {"pc_up_down_button", "\xE2\x86\x95"}, {"pc_up_down_left_right_button", "+"},
    };
    icons->clear();
    bool ok = true;
    for (const Button& b : buttons) {
        IconCanvas c;
        c.Disc(30.0f, kIconRim);
        c.Disc(26.0f, kIconFace);
        // After one failed label no more are drawn, but the pictures are still collected and the
        // faces below still released. The caller must go by the result, not by the list being
        // filled.
        ok = ok && DrawIconLabel(face, b.label, c);
        icons->push_back({std::string("frontend/") + b.name + ".tex", c.rgba});
    }
    {
        // Four bars rising to the right.
        IconCanvas c;
        // Bars are 9 wide, 4 apart, and share the bottom edge at 56: the first starts at row 38,
        // the last at row 8.
        for (i32 i = 0; i < 4; ++i) c.Box(8 + 13 * i, 48 - 10 * (i + 1), 17 + 13 * i, 56, kIconInk);
        icons->push_back({"frontend/network_signal.tex", c.rgba});
    }
    {
        // A mast under two rings of waves.
        IconCanvas c;
        // Each ring is a light disc with a smaller dark one painted over it, here leaving radii 24
        // to 28 and 10 to 14. The order from large to small matters.
        c.Disc(28.0f, kIconRim);
        c.Disc(24.0f, kIconFace);
        c.Disc(14.0f, kIconRim);
        c.Disc(10.0f, kIconFace);
        c.Disc(4.0f, kIconInk);
        c.Box(30, 32, 34, 62, kIconInk);
        icons->push_back({"frontend/network_transmitter.tex", c.rgba});
    }
    {
        // A padlock: a shackle over a body.
        IconCanvas c;
        c.Box(16, 30, 48, 58, kIconRim);
        c.Box(20, 10, 26, 30, kIconRim);
        c.Box(38, 10, 44, 30, kIconRim);
        c.Box(20, 8, 44, 14, kIconRim);
        // The keyhole, painted last so that the body does not cover it.
        c.Box(30, 38, 34, 50, kIconFace);
        icons->push_back({"frontend/padlocksmall.tex", c.rgba});
    }
    // The face goes before the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) *error = "a button label could not be drawn";
    return ok;
}

// The paths are joined without a separator, so dataFolder must end in a slash. Stops at the first
// picture that cannot be written; those before it stay on disk.
bool WriteButtonIcons(const std::string& dataFolder, std::string* error) {
    std::vector<IconPicture> icons;
    if (!ButtonIcons(DebianFaces(), &icons, error)) return false;
    for (const IconPicture& icon : icons) {
        // The recipe's callback reads the pixels through this pointer, which stays valid because
        // the recipe is used up within the same turn of the loop.
        const std::vector<u8>* rgba = &icon.rgba;
        TexWriter::TexDesc recipe =
            TexWriter::MakeDesc(10, kIconSize, kIconSize, 1, [rgba](u32, u32, i32 x, i32 y, i32 w, i32) {
                const u8* p = &(*rgba)[(size_t(y) * size_t(w) + size_t(x)) * 4];
                return TexWriter::Rgba{p[0], p[1], p[2], p[3]};
            });
        // With an error code, create_directories does not throw; the outcome is taken from Write
        // below.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(dataFolder + icon.path).parent_path(), ec);
        if (!TexWriter::Write(recipe, dataFolder + icon.path, error)) return false;
    }
    return true;
}

}  // namespace FontTool
