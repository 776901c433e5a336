// The notes the game writes beside a grabbed picture under VELKOR_GRAB_NOTES
// (each line of text it drew, with its colour and box), read back and held
// against the picture: how well each line stands off what is behind it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "ui/emblem.h"

namespace TestSupport {

struct TextNote {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int r = 0, g = 0, b = 0, a = 0;
    bool shadow = false;
    std::string text;
    int order = 0;  // its line in the notes file: the frame drew it after every note of a lower one
};

// The text notes of a notes file; an unreadable line is skipped.
inline std::vector<TextNote> ReadTextNotes(const std::string& path) {
    std::vector<TextNote> notes;
    std::ifstream in(path);
    int order = 0;
    for (std::string line; std::getline(in, line); ++order) {
        TextNote n;
        n.order = order;
        int shadow = 0, used = 0;
        if (std::sscanf(line.c_str(), "text %d %d %d %d %d %d %d %d %d %n", &n.x0, &n.y0, &n.x1, &n.y1, &n.r, &n.g,
                        &n.b, &n.a, &shadow, &used) != 9 || used <= 0) {
            continue;
        }
        n.shadow = shadow != 0;
        std::string quoted = line.substr(std::size_t(used));
        if (quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"') quoted = quoted.substr(1, quoted.size() - 2);
        for (std::size_t i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
            n.text += quoted[i];
        }
        notes.push_back(n);
    }
    return notes;
}

// The relative luminance of an sRGB colour, 0..1.
inline double RelativeLuminance(int r, int g, int b) {
    auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The contrast ratio (1..21) of the line's colour over what is behind it:
// the median luminance of the pixels in its box, where the glyphs cover
// well under half. 0 when the box holds no pixel of the picture.
inline double TextContrast(const PngPicture& p, const TextNote& n) {
    std::vector<double> behind;
    for (int y = std::max(0, n.y0); y < std::min(int(p.height), n.y1); ++y) {
        for (int x = std::max(0, n.x0); x < std::min(int(p.width), n.x1); ++x) {
            const u8* c = p.At(u32(x), u32(y));
            behind.push_back(RelativeLuminance(c[0], c[1], c[2]));
        }
    }
    if (behind.empty()) return 0.0;
    std::nth_element(behind.begin(), behind.begin() + std::ptrdiff_t(behind.size() / 2), behind.end());
    const double back = behind[behind.size() / 2], text = RelativeLuminance(n.r, n.g, n.b);
    return (std::max(back, text) + 0.05) / (std::min(back, text) + 0.05);
}

// Whether a line is the emblem's caption: the logo's lettering, drawn from
// the font's caption glyphs (the digits moved up by the caption's offset),
// a picture rather than a line to read.
inline bool IsEmblemCaption(const std::string& text) {
    const u32 first = u32('0' + UiPanel::kCaptionOffset), last = u32('9' + UiPanel::kCaptionOffset);
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // The caption glyphs are all two-byte characters.
        const u8 lead = u8(text[i]);
        if ((lead & 0xE0u) != 0xC0u || i + 1 >= text.size()) return false;
        const u32 code = (u32(lead & 0x1Fu) << 6) | (u32(u8(text[i + 1])) & 0x3Fu);
        if (code < first || code > last) return false;
    }
    return true;
}

// The lines a player can hardly read: drawn at least half opaque, with a
// contrast under the least that still reads (a dimmed line that cannot be
// chosen included), each as "PICTURE: "TEXT" RATIO". The emblem's caption
// is left out.
inline constexpr double kLeastReadableContrast = 2.5;
inline std::vector<std::string> HardToReadLines(const PngPicture& p, const std::vector<TextNote>& notes,
                                                const std::string& picture) {
    std::vector<std::string> out;
    for (const TextNote& n : notes) {
        if (n.a < 128 || IsEmblemCaption(n.text)) continue;
        const double ratio = TextContrast(p, n);
        if (ratio >= kLeastReadableContrast) continue;
        char shown[32];
        std::snprintf(shown, sizeof shown, " %.2f", ratio);
        out.push_back(picture + ": \"" + n.text + "\"" + shown);
    }
    return out;
}

}  // namespace TestSupport
