/*
 * Describes Direct3D surface formats for the dialogs, as bit counts and as readable labels. Both
 * lookups search one table; a format without a row gets default bit counts and a label built from
 * its number.
 */
#include "launcher/video/video_formats.h"

#include <cstdio>

namespace Launcher::VideoFormats {

namespace {

// bits counts colour or depth bits, second the alpha or stencil bits. Padding is left out, so
// X8R8G8B8 has 24 here though its label says 32.
struct FormatRow {
    D3DFORMAT format;
    int bits;
    int second;
    const char* label;  // "%s" is the word for bits
};

const FormatRow kFormatRows[] = {
    {D3DFMT_R8G8B8, 24, 0, "24 %s (8.8.8)"},      {D3DFMT_X8R8G8B8, 24, 0, "32 %s (x.8.8.8)"},
    {D3DFMT_A8R8G8B8, 24, 8, "32 %s (8.8.8.8)"},   {D3DFMT_R5G6B5, 16, 0, "16 %s (5.6.5)"},
    {D3DFMT_X1R5G5B5, 15, 0, "16 %s (x.5.5.5)"},   {D3DFMT_A1R5G5B5, 15, 1, "16 %s (1.5.5.5)"},
    {D3DFMT_A4R4G4B4, 12, 4, "16 %s (4.4.4.4)"},   {D3DFMT_R3G3B2, 8, 0, "8 %s (3.3.2)"},
    {D3DFMT_A8, 0, 8, "8 %s (8)"},                 {D3DFMT_A8R3G3B2, 8, 8, "16 %s (8.3.3.2)"},
    {D3DFMT_X4R4G4B4, 12, 0, "12 %s (x.4.4.4)"},   {D3DFMT_D32, 32, 0, "32 %s"},
    {D3DFMT_D15S1, 15, 1, "16 %s (15.1)"},         {D3DFMT_D24S8, 24, 8, "32 %s (24.8)"},
    {D3DFMT_D24X8, 24, 0, "24 %s (24.x)"},         {D3DFMT_D24X4S4, 24, 4, "28 %s (24.x.4)"},
    {D3DFMT_D16, 16, 0, "16 %s"},
};

const FormatRow* FindFormatRow(D3DFORMAT format) {
    for (const FormatRow& row : kFormatRows) {
        if (row.format == format) return &row;
    }
    return nullptr;
}

// Some formats are four characters packed into the number, the first in the lowest byte:
// 0x31545844 reads as DXT1.
bool PrintableFourCharacters(D3DFORMAT format) {
    for (int i = 0; i < 4; ++i) {
        const unsigned c = (format >> (8 * i)) & 0xFF;
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

}  // namespace

FormatBits BitsOf(D3DFORMAT format) {
    const FormatRow* row = FindFormatRow(format);
    return row ? FormatBits{row->bits, row->second} : FormatBits{};
}

std::string Label(D3DFORMAT format, const std::string& bitWord) {
    char text[128];
    if (const FormatRow* row = FindFormatRow(format)) {
        // The row's label is the format string itself, so it must hold exactly one %s and no other
        // conversion. An overlong word is cut to fit the buffer.
        std::snprintf(text, sizeof text, row->label, bitWord.c_str());
    } else if (PrintableFourCharacters(format)) {
        const char code[5] = {char(format & 0xFF), char((format >> 8) & 0xFF), char((format >> 16) & 0xFF),
                              char((format >> 24) & 0xFF), 0};
        std::snprintf(text, sizeof text, "Unknown D3DFORMAT (%.4s)", code);
    } else {
        std::snprintf(text, sizeof text, "Unknown D3DFORMAT (%d)", int(format));
    }
    return text;
}

}  // namespace Launcher::VideoFormats
