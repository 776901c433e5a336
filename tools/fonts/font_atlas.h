// Our font tool: glyphs rasterised with FreeType from free fonts (a bold
// Latin face, a CJK face for codes from 4096) and drawn procedurally (the
// fall-back box of code 127, the emblem's caption, the display digits) into
// one glyph atlas, written as the game's ".font" zoned texture and ".zones"
// range table.
//
// Layout: record 0 maps every code below 4096 to the glyph of the same
// index (glyphs 0 to the highest such code); codes without a glyph of
// their own, and glyph 0, take the fall-back's zone, whose cell height is
// the font's. Codes from 4096 follow in runs of consecutive codes, one
// range record each; they are rasterised 1.23 times smaller, because the
// game draws them 1.23 times larger. Every zone is at least 8 texels wide
// and holds one clear column and row beyond its picture (the game samples
// one texel less than it draws).
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "graphics/texture_settings.h"
#include "tools/textures/tex_writer.h"

namespace FontTool {

// Where each code's picture comes from.
struct Faces {
    std::string latin;  // a bold Latin face (codes below 4096)
    std::string cjk;    // a CJK face (codes from 4096); may be the same
    std::string emblem; // a bold oblique face for the emblem's caption
};

// The Debian fonts the game's fonts are made from (fonts-dejavu-core,
// fonts-noto-cjk).
Faces DebianFaces();

struct Zone {
    f32 uMin, vMin, uMax, vMax, leftPad, rightPad, topPad, bottomPad;
};

struct Range {
    i32 firstCode, lastCode, firstGlyph;
};

struct Atlas {
    i32 width = 0, height = 0;
    u32 levels = 1;
    // Alpha of each texel, per level (level 1 the half-size twin).
    std::vector<std::vector<u8>> alpha;
    std::vector<Zone> zones;
    std::vector<Range> ranges;
    // Texels of the cell height (glyph 0).
    i32 cellHeight = 0;
};

struct Options {
    i32 pixelSize = 36;      // the em of the Latin face in texels
    i32 size = 1024;         // the atlas is size x size
    bool halfLevel = false;  // the small twin: a second level rasterised at half size
};

// The code points the game draws: printable ASCII, Latin-1, the emblem
// (384..388) and display (389..399) glyphs, and every code of the text
// sources given (UTF-8 files) but the button pictures' (1792..1919).
std::vector<u32> GameCodes(const std::vector<std::string>& textFiles, std::string* error);

// Builds the atlas; false with *error set (a face that cannot be opened, an
// atlas too small).
bool Build(const Faces& faces, const std::vector<u32>& codes, const Options& options, Atlas* atlas,
           std::string* error);

// A zoned-texture file of a texture and its zones.
std::vector<u8> ZonedTextureFile(const TexWriter::TexDesc& texture, const std::vector<Zone>& zones);
// The font texture's ".tex" type.
constexpr u8 kFontTextureType = u8(TextureSettings::kRgba4444);
// The files' bytes.
std::vector<u8> FontFile(const Atlas& atlas);
std::vector<u8> ZonesFile(const Atlas& atlas);

// Writes "<base>.font" and "<base>.zones"; false with *error set.
bool Write(const Atlas& atlas, const std::string& base, std::string* error);

// The game's main font and its small twin below a data folder
// ("fonts/eurostile_bold_26pt" and "fonts/small_eurostile_bold_26pt").
bool WriteGameFonts(const std::string& dataFolder, const std::vector<std::string>& textFiles, std::string* error);

}  // namespace FontTool
