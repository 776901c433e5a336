/*
 * Collects what is drawn as lines of text in one list shared by the whole file. AddText and AddBox
 * turn their corners into pixels through ToPixels, which uses the transforms and viewport in force
 * at the call, so they must be called while the drawing's own camera is still set. WriteBeside
 * joins the list into one file and leaves it as it is; only Clear empties it. With notes switched
 * off nothing is added or written.
 */
#include "graphics/frame_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/camera.h"
#include "graphics/device.h"
#include "platform/files.h"

namespace FrameNotes {

namespace {

std::vector<std::string> g_notes;
// Enough for every screen; a frame that draws more keeps its first ones.
constexpr size_t kMostNotes = 2000;

// A point through the world, view and projection in force, then the viewport,
// in back-buffer pixels.
void Project(f32 x, f32 y, f32* px, f32* py) {
    // The point has z = 0, so the matrix's third row drops out; x, y and 1 multiply the rows as a
    // row vector.
    const Matrix44& m = Render::GetTransforms().worldViewProjection;
    const f32 cx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    const f32 cy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
    f32 cw = x * m.m[0][3] + y * m.m[1][3] + m.m[3][3];
    // Keeps the divisions below away from a w near zero.
    if (std::fabs(cw) < 1e-6f) cw = 1.0f;
    f32 v[4];
    Device::ViewportFractions(v);
    const f32 w = f32(Device::presentParams.BackBufferWidth), h = f32(Device::presentParams.BackBufferHeight);
    *px = (v[0] + v[2] * (cx / cw + 1.0f) / 2.0f) * w;
    *py = (v[1] + v[3] * (1.0f - cy / cw) / 2.0f) * h;
}

}  // namespace

bool On() {
    static const bool on = [] {
        // Unset, empty or anything beginning with 0 is off, so 01 is off too.
        const char* v = std::getenv("VELKOR_GRAB_NOTES");
        return v && v[0] && v[0] != '0';
    }();
    return on;
}

void Clear() { g_notes.clear(); }

bool ToPixels(f32 x0, f32 y0, f32 x1, f32 y1, i32 out[4]) {
    f32 ax, ay, bx, by;
    Project(x0, y0, &ax, &ay);
    Project(x1, y1, &bx, &by);
    const f32 w = f32(Device::presentParams.BackBufferWidth), h = f32(Device::presentParams.BackBufferHeight);
    const f32 left = std::clamp(std::min(ax, bx), 0.0f, w), right = std::clamp(std::max(ax, bx), 0.0f, w);
    const f32 top = std::clamp(std::min(ay, by), 0.0f, h), bottom = std::clamp(std::max(ay, by), 0.0f, h);
    out[0] = i32(std::lround(left));
    out[1] = i32(std::lround(top));
    out[2] = i32(std::lround(right));
    out[3] = i32(std::lround(bottom));
    // A rectangle wholly outside the buffer is clamped flat onto an edge and fails here, as does
    // one that rounds to no width: 10.1 to 10.4 gives 10 and 10.
    return out[2] > out[0] && out[3] > out[1];
}

void AddText(f32 x0, f32 y0, f32 x1, f32 y1, const u8 rgba[4], bool shadow, const char* text, size_t length) {
    i32 p[4];
    if (!On() || g_notes.size() >= kMostNotes || !ToPixels(x0, y0, x1, y1, p)) return;
    std::string quoted;
    for (size_t i = 0; i < length && text[i]; ++i) {
        const char c = text[i];
        // Escaped quotes and backslashes keep the closing quote recognisable, and line breaks
        // become spaces so that a note stays on one line.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += (c == '\n' || c == '\r') ? ' ' : c;
    }
    char line[96];
    std::snprintf(line, sizeof line, "text %d %d %d %d %u %u %u %u %d \"", p[0], p[1], p[2], p[3], rgba[0], rgba[1],
                  rgba[2], rgba[3], shadow ? 1 : 0);
    g_notes.push_back(line + quoted + "\"");
}

void AddBox(const char* kind, f32 x0, f32 y0, f32 x1, f32 y1) {
    i32 p[4];
    if (!On() || g_notes.size() >= kMostNotes || !ToPixels(x0, y0, x1, y1, p)) return;
    char line[96];
    std::snprintf(line, sizeof line, "box %s %d %d %d %d", kind, p[0], p[1], p[2], p[3]);
    g_notes.push_back(line);
}

std::string Text() {
    std::string all;
    for (const std::string& n : g_notes) all += n + "\n";
    return all;
}

void WriteBeside(const std::string& png) {
    if (!On()) return;
    // shot.png gives shot.txt, while shot.bmp gives shot.bmp.txt.
    std::string notes = png.size() > 4 && png.compare(png.size() - 4, 4, ".png") == 0 ? png.substr(0, png.size() - 4)
                                                                                      : png;
    notes += ".txt";
    const std::string text = Text();
    int handle = -1;
    if (Plat::OpenWrite(notes.c_str(), false, &handle) == 0) {
        Plat::Write(handle, text.data(), text.size());
        Plat::Close(handle);
    }
}

}  // namespace FrameNotes
