// Probes of a grabbed frame's notes (VELKOR_GRAB_NOTES) beyond the text's
// contrast: a window whose box is much larger than the text a player sees
// in it, text cut by the picture's edge or by a panel drawn over it, and
// text drawn over the top bar's light strip, which the pages keep below.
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
    int order = 0;  // its line in the notes file, as TextNote's
};

// The box notes of a notes file; an unreadable line is skipped.
inline std::vector<BoxNote> ReadBoxNotes(const std::string& path) {
    std::vector<BoxNote> boxes;
    std::ifstream in(path);
    int order = 0;
    for (std::string line; std::getline(in, line); ++order) {
        BoxNote b;
        b.order = order;
        char kind[64] = {};
        if (std::sscanf(line.c_str(), "box %63s %d %d %d %d", kind, &b.x0, &b.y0, &b.x1, &b.y1) != 5) continue;
        b.kind = kind;
        boxes.push_back(b);
    }
    return boxes;
}

// Whether a point lies in a box.
inline bool Holds(const BoxNote& b, int x, int y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

// The window a line of text is drawn on, as a player sees it: the last
// window drawn before the line whose box holds the line's middle, or -1
// when there is none or a window drawn after the line covers it (text of
// the page behind a pop-up is not the pop-up's).
inline int WindowOfLine(const std::vector<BoxNote>& boxes, const TextNote& n) {
    const int cx = (n.x0 + n.x1) / 2, cy = (n.y0 + n.y1) / 2;
    int under = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const BoxNote& b = boxes[i];
        if (b.kind != "window" || !Holds(b, cx, cy)) continue;
        if (b.order > n.order) return -1;
        if (under < 0 || b.order > boxes[size_t(under)].order) under = int(i);
    }
    return under;
}

// The windows taller than the text drawn on them by more than the tallest
// of its lines, each as "PICTURE: window W x H over text of T (line L)"; a
// window without text of its own in view is not a message box and is left
// out.
inline std::vector<std::string> OversizedWindows(const std::vector<BoxNote>& boxes, const std::vector<TextNote>& notes,
                                                 const std::string& picture) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const BoxNote& b = boxes[i];
        if (b.kind != "window") continue;
        int top = b.y1, bottom = b.y0, line = 0;
        for (const TextNote& n : notes) {
            if (WindowOfLine(boxes, n) != int(i)) continue;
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

// The lines of text a player sees cut: reaching the picture's edge (the
// notes' boxes end there), or under a panel drawn after them; each as
// "PICTURE: "TEXT"". Lines under half opaque are left out.
inline std::vector<std::string> CutLines(int width, int height, const std::vector<BoxNote>& boxes,
                                         const std::vector<TextNote>& notes, const std::string& picture) {
    std::vector<std::string> out;
    for (const TextNote& n : notes) {
        if (n.a < 128) continue;
        bool cut = n.x0 <= 0 || n.y0 <= 0 || n.x1 >= width || n.y1 >= height;
        for (const BoxNote& b : boxes) {
            cut = cut || (b.kind == "panel" && b.order > n.order && n.x1 > b.x0 && n.x0 < b.x1 && n.y1 > b.y0 &&
                          n.y0 < b.y1);
        }
        if (cut) out.push_back(picture + ": \"" + n.text + "\"");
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
