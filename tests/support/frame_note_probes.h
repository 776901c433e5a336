// Probes of a grabbed frame's notes (VELKOR_GRAB_NOTES) beyond the text's
// contrast: a window whose box is much larger than the text in it, and text
// drawn over the top bar's light strip, which the pages keep below.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/text_contrast.h"

namespace TestSupport {

struct BoxNote {
    std::string kind;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box notes of a notes file; an unreadable line is skipped.
inline std::vector<BoxNote> ReadBoxNotes(const std::string& path) {
    std::vector<BoxNote> boxes;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        BoxNote b;
        char kind[64] = {};
        if (std::sscanf(line.c_str(), "box %63s %d %d %d %d", kind, &b.x0, &b.y0, &b.x1, &b.y1) != 5) continue;
        b.kind = kind;
        boxes.push_back(b);
    }
    return boxes;
}

// The windows taller than the text in them by more than the tallest of its
// lines, each as "PICTURE: window W x H over text of T (line L)"; a window
// without text is not a message box and is left out.
inline std::vector<std::string> OversizedWindows(const std::vector<BoxNote>& boxes, const std::vector<TextNote>& notes,
                                                 const std::string& picture) {
    std::vector<std::string> out;
    for (const BoxNote& b : boxes) {
        if (b.kind != "window") continue;
        int top = b.y1, bottom = b.y0, line = 0;
        for (const TextNote& n : notes) {
            const int cx = (n.x0 + n.x1) / 2, cy = (n.y0 + n.y1) / 2;
            if (cx < b.x0 || cx > b.x1 || cy < b.y0 || cy > b.y1) continue;
            top = std::min(top, n.y0);
            bottom = std::max(bottom, n.y1);
            line = std::max(line, n.y1 - n.y0);
        }
        if (line == 0 || (b.y1 - b.y0) - (bottom - top) <= line) continue;
        char shown[128];
        std::snprintf(shown, sizeof shown, ": window %d x %d over text of %d (line %d)", b.x1 - b.x0, b.y1 - b.y0,
                      bottom - top, line);
        out.push_back(picture + shown);
    }
    return out;
}

// The lines of text that reach into the top bar's light strip, each as
// "PICTURE: "TEXT"".
inline std::vector<std::string> TextOverStrip(const std::vector<BoxNote>& boxes, const std::vector<TextNote>& notes,
                                              const std::string& picture) {
    std::vector<std::string> out;
    for (const BoxNote& b : boxes) {
        if (b.kind != "topbar_strip") continue;
        for (const TextNote& n : notes) {
            if (n.a < 128 || n.y1 <= b.y0 || n.y0 >= b.y1 || n.x1 <= b.x0 || n.x0 >= b.x1) continue;
            out.push_back(picture + ": \"" + n.text + "\"");
        }
    }
    return out;
}

}  // namespace TestSupport
