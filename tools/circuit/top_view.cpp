/*
 * Rasterises a generated circuit into an RGBA picture on the CPU and hands it to the PNG writer.
 * FrameOf fixes the stretch of x and z to show, TopView turns it into one scale for both axes, and
 * Canvas maps world points to pixels with it. There is no depth test: what is drawn later covers
 * what was drawn before, so the order of the calls in TopView decides what is seen. Heights serve
 * only to tell walls from ground and to find a wall's foot.
 */
#include "tools/circuit/top_view.h"

#include <algorithm>
#include <cmath>

#include "physics/surface_material.h"
#include "platform/gfx/png_writer.h"
#include "tools/circuit/circuit_generator.h"

namespace Circuit {

namespace top_view {

namespace SM = SurfaceMaterial;

struct Colour {
    u8 r, g, b;
};

// A material without a case of its own gets a dark grey, which still differs from the magenta of
// pixels nothing has covered.
Colour ColourOf(u32 material) {
    switch (material) {
        case SM::kTrack: return {92, 92, 98};
        case SM::kDarkTrack: return {60, 60, 66};
        case SM::kPitlane: return {80, 80, 120};
        case SM::kGrass: return {64, 132, 56};
        case SM::kSand: return {214, 196, 130};
        case SM::kKerb: return {200, 44, 44};
        case SM::kGravel: return {186, 176, 150};
        case SM::kTyreWall: return {16, 16, 16};
        case SM::kCrashBarrier: return {220, 220, 230};
        case SM::kConcrete: return {168, 168, 168};
        case SM::kBoards: return {150, 100, 50};
        case SM::kFencing: return {120, 120, 90};
        default: return {40, 40, 40};
    }
}

class Canvas {
public:
    // Dot later writes only red, green and blue, so the alpha of 255 set here is the one that
    // reaches the picture.
    Canvas(double minX, double minZ, double scale, u32 width, u32 height)
        : minX_(minX), minZ_(minZ), scale_(scale), picture_{width, height, std::vector<u8>(size_t(width) * height * 4)} {
        for (size_t i = 0; i < picture_.rgba.size(); i += 4) {
            picture_.rgba[i] = 255;
            picture_.rgba[i + 1] = 0;
            picture_.rgba[i + 2] = 255;
            picture_.rgba[i + 3] = 255;
        }
    }
    // With minX_ at -100 and a scale of 0.5, x = 20 lands on column 60.
    double X(double x) const { return (x - minX_) * scale_; }
    double Y(double z) const { return (z - minZ_) * scale_; }
    // Clips pixel by pixel, so that Line and Square may run past the picture's edge without checks
    // of their own.
    void Dot(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= int(picture_.width) || y >= int(picture_.height)) return;
        u8* p = &picture_.rgba[(size_t(y) * picture_.width + size_t(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Pixel centres inside the triangle (either winding).
    void Fill(const Vec3 (&corner)[3], Colour c) {
        const double x[3] = {X(corner[0].x), X(corner[1].x), X(corner[2].x)};
        const double y[3] = {Y(corner[0].z), Y(corner[1].z), Y(corner[2].z)};
        const int x0 = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(int(picture_.width) - 1, int(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({y[0], y[1], y[2]}))));
        const int y1 = std::min(int(picture_.height) - 1, int(std::ceil(std::max({y[0], y[1], y[2]}))));
        // Twice the signed area. Dividing by it makes the weights of an inside point positive for
        // either winding; a triangle seen edge on has none and would divide by zero.
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (area == 0) return;
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                const double cx = px + 0.5, cy = py + 0.5;
                const double w0 = ((x[1] - cx) * (y[2] - cy) - (y[1] - cy) * (x[2] - cx)) / area;
                const double w1 = ((x[2] - cx) * (y[0] - cy) - (y[2] - cy) * (x[0] - cx)) / area;
                const double w2 = 1 - w0 - w1;
                // A weight of 0 counts as inside, so a pixel centre on an edge shared by two
                // triangles is painted by both rather than by neither.
                if (w0 >= 0 && w1 >= 0 && w2 >= 0) Dot(px, py, c);
            }
        }
    }
    void Line(const Vec3& a, const Vec3& b, Colour c) {
        const double ax = X(a.x), ay = Y(a.z), bx = X(b.x), by = Y(b.z);
        // One step per pixel along the longer axis leaves no gaps; the minimum of 1 keeps t
        // defined when both ends coincide.
        const int steps = std::max(1, int(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))));
        for (int k = 0; k <= steps; ++k) {
            const double t = double(k) / steps;
            Dot(int(ax + (bx - ax) * t), int(ay + (by - ay) * t), c);
        }
    }
    void Square(const Vec3& p, int half, Colour c) {
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) Dot(int(X(p.x)) + dx, int(Y(p.z)) + dy, c);
        }
    }
    Picture& Result() { return picture_; }

private:
    double minX_, minZ_, scale_;
    Picture picture_;
};

}  // namespace top_view

TopViewFrame FrameOf(const GeneratedCircuit& c) {
    TopViewFrame f{1e30, 1e30, -1e30, -1e30};
    for (size_t i = 0; i < c.samples.size(); ++i) {
        // The wider side is applied in all four directions, whatever the heading, so the frame may
        // be roomier than the sections but does not cut them off.
        const f32 reach = std::max(c.sections.sections[i].side[0].offset[kSkirtEnd],
                                   c.sections.sections[i].side[1].offset[kSkirtEnd]);
        f.minX = std::min(f.minX, c.samples[i].x - reach);
        f.maxX = std::max(f.maxX, c.samples[i].x + reach);
        f.minZ = std::min(f.minZ, c.samples[i].z - reach);
        f.maxZ = std::max(f.maxZ, c.samples[i].z + reach);
    }
    return f;
}

Picture TopView(const GeneratedCircuit& c, u32 size, bool marks) {
    using namespace top_view;
    const TopViewFrame frame = FrameOf(c);
    const double minX = frame.minX, minZ = frame.minZ, maxX = frame.maxX, maxZ = frame.maxZ;
    // The longer side gets size pixels and the other follows: 2000 m by 1000 m at 1024 gives 0.512
    // pixels a metre, a picture of 1024 by 512.
    const double scale = size / std::max(maxX - minX, maxZ - minZ);
    Canvas canvas(minX, minZ, scale, u32(std::ceil((maxX - minX) * scale)), u32(std::ceil((maxZ - minZ) * scale)));
    // Ground first (the surrounding grid comes last in the list and lies
    // under the rest), walls last.
    std::vector<const TrackGen::Triangle*> walls;
    const size_t sections = std::min(c.sectionTriangles, c.triangles.size());
    auto draw = [&](size_t from, size_t to, bool surrounding) {
        for (size_t k = from; k < to; ++k) {
            const TrackGen::Triangle& t = c.triangles[k];
            Vec3 n;
            Vec3::Cross(n, t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
            // A nearly level normal means an upright triangle, which has next to no area from
            // above and is kept back to be drawn as a line. The test is relative to the normal's
            // length, so it does not depend on the triangle's size.
            if (std::fabs(n.y) < 1e-3f * Vec3::Length(n)) {
                walls.push_back(&t);
                continue;
            }
            canvas.Fill(t.corners, surrounding ? Colour{44, 96, 40} : ColourOf(t.flags & 15));
        }
    };
    draw(sections, c.triangles.size(), true);
    draw(0, sections, false);
    for (const TrackGen::Triangle* t : walls) {
        // The wall's foot: its two lowest corners.
        Vec3 a = t->corners[0], b = t->corners[1], top = t->corners[2];
        // After both swaps top holds the highest corner. Heights 1, 0, 0 become a = 0, b = 0, top
        // = 1.
        if (top.y < a.y) std::swap(top, a);
        if (top.y < b.y) std::swap(top, b);
        canvas.Line(a, b, ColourOf(t->flags & 15));
    }
    // The canvas ends with this function, so its pixels are moved out instead of copied.
    if (!marks) return std::move(canvas.Result());
    const std::vector<SplineSample>& s = c.spline.samples;
    for (size_t i = 0; i < s.size(); ++i) {
        // The remainder joins the last sample to the first and closes the lap.
        canvas.Line(s[i].centre, s[(i + 1) % s.size()].centre, {255, 255, 255});
        canvas.Line(s[i].linePoint, s[(i + 1) % s.size()].linePoint, {230, 30, 30});
    }
    if (c.places.points.size() >= 3) canvas.Line(c.places.points[1].point, c.places.points[2].point, {60, 90, 255});
    for (const StartPoint& p : c.places.grid) canvas.Square(p.position, 1, {255, 230, 0});
    return std::move(canvas.Result());
}

// Draws at the default size with the marks on. On failure why is written without a test, so it
// must not be null.
bool WriteTopView(const GeneratedCircuit& c, const std::string& path, std::string* why) {
    const Picture picture = TopView(c);
    if (!Gfx::WritePng(path, picture.width, picture.height, picture.rgba)) {
        *why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Circuit
