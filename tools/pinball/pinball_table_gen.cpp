#include "tools/pinball/pinball_table_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "core/tweak/tweak_kinds.h"
#include "minigames/pinball_game.h"

namespace PinballTableGen {

namespace {

using Pinball::kTableHeight;

struct P {
    f32 x, y;
};

// The outline, in table units.
constexpr f32 kLeftWall = 0.03f;
constexpr f32 kLaneInner = 0.912f;
constexpr f32 kLaneOuter = 0.973f;
constexpr f32 kLaneFloor = 0.2f;
constexpr f32 kLaneBottom = 0.15f;
constexpr f32 kArchBase = 1.75f;
constexpr f32 kArchRise = 0.29f;
constexpr i32 kArchPieces = 24;
constexpr f32 kGuideTop = 0.6f;
// Behind a slingshot's kicker line by this much, so a ball resting on the
// wall still lies within the kicker's reach.
constexpr f32 kBehindBar = 0.005f;

const P kLeftGuide[2] = {{kLeftWall, kGuideTop}, {0.27f, 0.418f}};
const P kRightGuide[2] = {{kLaneInner, kGuideTop}, {0.64f, 0.418f}};
const P kUpperLeftRamp[2] = {{0.12f, 1.56f}, {0.47f, 1.445f}};
const P kUpperRightGuide[2] = {{kLaneInner, 1.56f}, {0.838f, 1.452f}};
// Turns a ball falling down the left wall toward the left bumper.
const P kLeftDeflector[2] = {{kLeftWall, 1.58f}, {0.13f, 1.41f}};
const P kLeftSlingBack = {0.19f, 0.58f};
const P kRightSlingBack = {0.72f, 0.58f};

P ArchPoint(i32 k) {
    const f32 centre = 0.5f * (kLeftWall + kLaneOuter), reach = 0.5f * (kLaneOuter - kLeftWall);
    const f32 a = 3.14159265f * f32(k) / f32(kArchPieces);
    return P{centre + reach * std::cos(a), kArchBase + kArchRise * std::sin(a)};
}

// The height of the arch above x (its base where the arch does not reach).
f32 ArchY(f32 x) {
    const f32 centre = 0.5f * (kLeftWall + kLaneOuter), reach = 0.5f * (kLaneOuter - kLeftWall);
    const f32 u = (x - centre) / reach;
    return kArchBase + kArchRise * std::sqrt(std::max(0.0f, 1.0f - u * u));
}

// The ends of a kicker bar moved behind its line.
void BarEnds(i32 bar, f32 behind, P* a, P* b) {
    const PinballVars::PingBar v = PinballVars::Bar(bar);
    const f32 c = std::cos(v.angle->Get()), s = std::sin(v.angle->Get());
    const f32 half = v.width->Get() * 0.5f;
    const f32 nx = -s * behind, ny = c * behind;
    *a = P{v.x->Get() - c * half - nx, v.y->Get() - s * half - ny};
    *b = P{v.x->Get() + c * half - nx, v.y->Get() + s * half - ny};
}

void Add(std::vector<Pinball::PinballSegment>& out, P a, P b) { out.push_back(Pinball::MakeSegment(a.x, a.y, b.x, b.y)); }

// ---- Drawing --------------------------------------------------------------

struct Rgbaf {
    f32 r = 0, g = 0, b = 0, a = 0;
};

Rgbaf Rgb(f32 r, f32 g, f32 b, f32 a = 1.0f) { return Rgbaf{r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// A picture of the table (or of a sprite) in its own units: x 0..width
// across, y 0..height upward; pixel rows run from the top.
struct Canvas {
    i32 w, h;
    f32 unitsW, unitsH;
    std::vector<Rgbaf> pixels;

    Canvas(i32 width, i32 height, f32 uw, f32 uh) : w(width), h(height), unitsW(uw), unitsH(uh), pixels(size_t(w * h)) {}

    f32 PixelSize() const { return unitsW / f32(w); }
    P At(i32 px, i32 py) const {
        return P{(f32(px) + 0.5f) * unitsW / f32(w), (1.0f - (f32(py) + 0.5f) / f32(h)) * unitsH};
    }
    void Blend(i32 px, i32 py, Rgbaf c, f32 coverage) {
        const f32 a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0.0f) return;
        Rgbaf& d = pixels[size_t(py * w + px)];
        const f32 outA = a + d.a * (1.0f - a);
        if (outA <= 0.0f) return;
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
        d.a = outA;
    }
    // Every pixel whose centre lies in the box, given its signed distance
    // (negative inside) and colour.
    template <typename Shape>
    void Paint(f32 x0, f32 y0, f32 x1, f32 y1, Shape shape) {
        const f32 pixel = PixelSize();
        const i32 px0 = std::max(0, i32(std::floor((x0 - 2 * pixel) / unitsW * f32(w))));
        const i32 px1 = std::min(w - 1, i32(std::ceil((x1 + 2 * pixel) / unitsW * f32(w))));
        const i32 py0 = std::max(0, i32(std::floor((1.0f - (y1 + 2 * pixel) / unitsH) * f32(h))));
        const i32 py1 = std::min(h - 1, i32(std::ceil((1.0f - (y0 - 2 * pixel) / unitsH) * f32(h))));
        for (i32 py = py0; py <= py1; ++py) {
            for (i32 px = px0; px <= px1; ++px) {
                Rgbaf colour;
                const P p = At(px, py);
                const f32 d = shape(p, &colour);
                Blend(px, py, colour, std::clamp(0.5f - d / pixel, 0.0f, 1.0f));
            }
        }
    }
    TexWriter::TexDesc Desc(u8 type) const {
        std::vector<Rgbaf> copy = pixels;
        const i32 width = w;
        return TexWriter::MakeDesc(type, w, h, 1, [copy, width](u32, u32, i32 x, i32 y, i32, i32) {
            const Rgbaf& c = copy[size_t(y * width + x)];
            auto byte = [](f32 v) { return u8(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
            return TexWriter::Rgba{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
        });
    }
};

f32 SegmentDistance(P p, P a, P b) {
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    const f32 len2 = dx * dx + dy * dy;
    f32 t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const f32 ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

void Line(Canvas& c, P a, P b, f32 halfWidth, Rgbaf colour) {
    c.Paint(std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth, std::max(a.x, b.x) + halfWidth,
            std::max(a.y, b.y) + halfWidth, [&](P p, Rgbaf* out) {
                *out = colour;
                return SegmentDistance(p, a, b) - halfWidth;
            });
}

// A rail: a dark edge, a bright body and a highlight down its middle.
void Rail(Canvas& c, P a, P b, f32 halfWidth) {
    Line(c, a, b, halfWidth * 1.5f, Rgb(20, 22, 30));
    Line(c, a, b, halfWidth, Rgb(170, 176, 190));
    Line(c, a, b, halfWidth * 0.35f, Rgb(245, 248, 255));
}

void Disc(Canvas& c, P centre, f32 radius, Rgbaf colour) {
    c.Paint(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, [&](P p, Rgbaf* out) {
        *out = colour;
        return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
    });
}

void Ring(Canvas& c, P centre, f32 inner, f32 outer, Rgbaf colour) {
    c.Paint(centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer, [&](P p, Rgbaf* out) {
        *out = colour;
        const f32 d = std::hypot(p.x - centre.x, p.y - centre.y);
        return std::max(d - outer, inner - d);
    });
}

// Signed distance to a convex polygon given counter-clockwise.
f32 PolygonDistance(P p, const P* pts, i32 n) {
    f32 inside = -1e9f, edge = 1e9f;
    for (i32 i = 0; i < n; ++i) {
        const P a = pts[i], b = pts[(i + 1) % n];
        const f32 ex = b.x - a.x, ey = b.y - a.y;
        const f32 len = std::hypot(ex, ey);
        if (len <= 0.0f) continue;
        // Outward normal of a counter-clockwise edge.
        const f32 side = ((p.x - a.x) * ey - (p.y - a.y) * ex) / len;
        inside = std::max(inside, side);
        edge = std::min(edge, SegmentDistance(p, a, b));
    }
    return inside > 0.0f ? edge : inside;
}

void Polygon(Canvas& c, const std::vector<P>& pts, Rgbaf colour) {
    f32 x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (P p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Make the order counter-clockwise.
    std::vector<P> ccw = pts;
    f32 area = 0;
    for (size_t i = 0; i < ccw.size(); ++i) {
        const P a = ccw[i], b = ccw[(i + 1) % ccw.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(ccw.begin(), ccw.end());
    c.Paint(x0, y0, x1, y1, [&](P p, Rgbaf* out) {
        *out = colour;
        return PolygonDistance(p, ccw.data(), i32(ccw.size()));
    });
}

// A chevron pointing along (dx, dy) at p.
void Chevron(Canvas& c, P p, f32 dx, f32 dy, f32 size, Rgbaf colour) {
    const f32 len = std::hypot(dx, dy);
    dx /= len, dy /= len;
    const f32 sx = -dy, sy = dx;
    const P tip{p.x + dx * size, p.y + dy * size};
    const P l{p.x - dx * size * 0.2f + sx * size, p.y - dy * size * 0.2f + sy * size};
    const P r{p.x - dx * size * 0.2f - sx * size, p.y - dy * size * 0.2f - sy * size};
    Line(c, l, tip, size * 0.18f, colour);
    Line(c, r, tip, size * 0.18f, colour);
}

P PingerAt(i32 i) { return P{PinballVars::PingerX(i)->Get(), PinballVars::PingerY(i)->Get()}; }

// The visible radius of a bumper: its reach less the ball's radius.
f32 BumperRadius() { return PinballVars::pingerSize.Get() - PinballVars::ballSize.Get() * 0.5f; }

std::vector<P> Sling(i32 bar, P back) {
    P a, b;
    BarEnds(bar, 0.0f, &a, &b);
    return {a, b, back};
}

}  // namespace

std::vector<Pinball::PinballSegment> Walls() {
    std::vector<Pinball::PinballSegment> walls;
    // Outer walls and the launch lane, open at its top.
    Add(walls, {kLeftWall, kGuideTop}, {kLeftWall, kArchBase});
    Add(walls, {kLaneOuter, kLaneBottom}, {kLaneOuter, kArchBase});
    Add(walls, {kLaneInner, kLaneBottom}, {kLaneInner, kArchBase});
    Add(walls, {kLaneInner, kLaneFloor}, {kLaneOuter, kLaneFloor});
    // The top arch.
    for (i32 k = 0; k < kArchPieces; ++k) Add(walls, ArchPoint(k), ArchPoint(k + 1));
    // Guides to the lower flippers, the drain between them.
    Add(walls, kLeftGuide[0], kLeftGuide[1]);
    Add(walls, kRightGuide[0], kRightGuide[1]);
    // The lanes to the upper pair.
    Add(walls, kUpperLeftRamp[0], kUpperLeftRamp[1]);
    Add(walls, kUpperRightGuide[0], kUpperRightGuide[1]);
    Add(walls, kLeftDeflector[0], kLeftDeflector[1]);
    // The slingshots: a wall just behind each lower kicker bar, closed
    // behind.
    for (const auto& [bar, back] : {std::pair{0, kLeftSlingBack}, std::pair{1, kRightSlingBack}}) {
        P a, b;
        BarEnds(bar, kBehindBar, &a, &b);
        Add(walls, a, b);
        Add(walls, b, back);
        Add(walls, back, a);
    }
    return walls;
}

TexWriter::TexDesc LowerGraphic() {
    Canvas c(512, 1024, 1.0f, kTableHeight);
    // The playfield: deep blue, lighter toward the middle, a faint diamond
    // pattern.
    c.Paint(0.0f, 0.0f, 1.0f, kTableHeight, [](P p, Rgbaf* out) {
        const f32 glow = std::exp(-((p.x - 0.47f) * (p.x - 0.47f) * 4.0f + (p.y - 1.0f) * (p.y - 1.0f) * 0.8f));
        const f32 u = p.x * 14.0f + p.y * 14.0f, v = p.x * 14.0f - p.y * 14.0f;
        const f32 diamond = (std::fabs(u - std::round(u)) < 0.04f || std::fabs(v - std::round(v)) < 0.04f) ? 0.06f : 0.0f;
        *out = Rgbaf{0.05f + 0.10f * glow + diamond, 0.10f + 0.22f * glow + diamond, 0.30f + 0.35f * glow + diamond,
                     1.0f};
        return -1.0f;
    });
    // Outside the arch and the walls: the cabinet's wood.
    c.Paint(0.0f, 0.0f, 1.0f, kTableHeight, [](P p, Rgbaf* out) {
        const bool outside = p.x < kLeftWall || p.x > kLaneOuter || p.y > ArchY(p.x) ||
                             (p.y < kGuideTop && p.x < kLeftWall + 0.01f);
        const f32 grain = 0.5f + 0.5f * std::sin(p.y * 90.0f + std::sin(p.x * 40.0f) * 3.0f);
        *out = Rgbaf{0.30f + 0.10f * grain, 0.17f + 0.05f * grain, 0.08f, 1.0f};
        return outside ? -1.0f : 1.0f;
    });
    // The drain: darker toward the bottom.
    c.Paint(0.0f, 0.0f, 1.0f, 0.45f, [](P p, Rgbaf* out) {
        *out = Rgbaf{0.0f, 0.0f, 0.02f, std::clamp((0.42f - p.y) * 2.2f, 0.0f, 0.85f)};
        return p.x > kLeftWall && p.x < kLaneInner ? -1.0f : 1.0f;
    });
    // The launch lane's arrows and its plunger.
    for (f32 y = 0.5f; y < 1.7f; y += 0.16f) Chevron(c, {0.5f * (kLaneInner + kLaneOuter), y}, 0.0f, 1.0f, 0.017f, Rgb(255, 210, 40));
    Line(c, {0.5f * (kLaneInner + kLaneOuter), kLaneBottom}, {0.5f * (kLaneInner + kLaneOuter), kLaneFloor}, 0.012f,
         Rgb(200, 40, 40));
    // Inlane arrows toward the flippers, and up the ramp to the upper pair.
    Chevron(c, {0.11f, 0.60f}, 0.8f, -0.6f, 0.02f, Rgb(120, 255, 140));
    Chevron(c, {0.80f, 0.60f}, -0.8f, -0.6f, 0.02f, Rgb(120, 255, 140));
    Chevron(c, {0.29f, 1.56f}, 0.9f, -0.3f, 0.02f, Rgb(120, 255, 140));
    Chevron(c, {0.87f, 1.56f}, -0.6f, -0.8f, 0.02f, Rgb(120, 255, 140));
    for (i32 k = 0; k < 3; ++k) Chevron(c, {0.45f, 0.78f + 0.09f * f32(k)}, 0.0f, 1.0f, 0.03f, Rgb(255, 120, 40, 0.8f));
    // The slingshots: orange bodies with white rubber on the kicking side.
    for (const auto& [bar, back] : {std::pair{0, kLeftSlingBack}, std::pair{1, kRightSlingBack}}) {
        const std::vector<P> tri = Sling(bar, back);
        Polygon(c, tri, Rgb(240, 120, 30));
        Line(c, tri[0], tri[1], 0.007f, Rgb(250, 250, 250));
        Line(c, tri[1], tri[2], 0.004f, Rgb(40, 20, 10));
        Line(c, tri[2], tri[0], 0.004f, Rgb(40, 20, 10));
    }
    // The other kicker bars: red rubbers with white ends.
    for (i32 bar = 2; bar < PinballVars::kBars; ++bar) {
        if (!(PinballVars::Bar(bar).width->Get() > 0.0f)) continue;
        P a, b;
        BarEnds(bar, 0.0f, &a, &b);
        Line(c, a, b, 0.011f, Rgb(30, 10, 10));
        Line(c, a, b, 0.008f, Rgb(220, 30, 40));
        Disc(c, a, 0.01f, Rgb(240, 240, 240));
        Disc(c, b, 0.01f, Rgb(240, 240, 240));
    }
    // The bumpers: a red skirt, a white ring and a yellow cap with a star.
    for (i32 i = 0; i < PinballVars::pingerCount.Get(); ++i) {
        const P centre = PingerAt(i);
        const f32 r = BumperRadius();
        Disc(c, centre, r + 0.008f, Rgb(10, 10, 20, 0.7f));
        Disc(c, centre, r, Rgb(210, 30, 40));
        Ring(c, centre, r * 0.62f, r * 0.78f, Rgb(250, 250, 250));
        Disc(c, centre, r * 0.5f, Rgb(255, 215, 40));
        for (i32 k = 0; k < 5; ++k) {
            const f32 a = 1.5708f + 6.2832f * f32(k) / 5.0f;
            Line(c, centre, {centre.x + std::cos(a) * r * 0.42f, centre.y + std::sin(a) * r * 0.42f}, 0.003f,
                 Rgb(200, 90, 20));
        }
    }
    // The walls as rails.
    for (const Pinball::PinballSegment& s : Walls()) Rail(c, {s.x0, s.y0}, {s.x1, s.y1}, 0.006f);
    return c.Desc(10);
}

TexWriter::TexDesc UpperGraphic() {
    Canvas c(512, 1024, 1.0f, kTableHeight);
    // The arch rails stand over the ball.
    for (i32 k = 0; k < kArchPieces; ++k) {
        const P a = ArchPoint(k), b = ArchPoint(k + 1);
        Line(c, a, b, 0.011f, Rgb(30, 30, 40, 0.9f));
        Line(c, a, b, 0.008f, Rgb(200, 205, 220));
        Line(c, a, b, 0.003f, Rgb(255, 255, 255));
    }
    // The score window: smoked glass in a gold frame in the top-left corner.
    const std::vector<P> window = {{0.015f, 1.86f}, {0.31f, 1.86f}, {0.31f, 2.05f}, {0.015f, 2.05f}};
    Polygon(c, window, Rgb(0, 0, 10, 0.45f));
    for (size_t i = 0; i < window.size(); ++i) {
        Line(c, window[i], window[(i + 1) % window.size()], 0.006f, Rgb(230, 180, 50));
        Line(c, window[i], window[(i + 1) % window.size()], 0.002f, Rgb(255, 240, 160));
    }
    return c.Desc(10);
}

TexWriter::TexDesc BallTexture() {
    // A polished steel ball lit from the top-left.
    Canvas c(64, 64, 1.0f, 1.0f);
    c.Paint(0.0f, 0.0f, 1.0f, 1.0f, [](P p, Rgbaf* out) {
        const f32 dx = (p.x - 0.5f) / 0.48f, dy = (p.y - 0.5f) / 0.48f;
        const f32 d2 = dx * dx + dy * dy;
        const f32 nz = std::sqrt(std::max(0.0f, 1.0f - d2));
        const f32 light = std::max(0.0f, -0.45f * dx + 0.45f * dy + 0.77f * nz);
        const f32 shine = std::pow(light, 24.0f);
        const f32 v = 0.35f + 0.45f * light + 0.6f * shine;
        *out = Rgbaf{std::min(1.0f, v), std::min(1.0f, v), std::min(1.0f, v * 1.05f), 1.0f};
        return (std::sqrt(d2) - 1.0f) * 0.48f;
    });
    return c.Desc(10);
}

TexWriter::TexDesc FlipperTexture() {
    // The flipper's outline along its length: a round pivot end of the large
    // factor, a round tip of the small one, straight sides between them.
    const f32 large = PinballVars::flipperLarge.Get(), small = PinballVars::flipperSmall.Get();
    // Units of the flipper's length: x -large..large, y -large..1 + small.
    const f32 width = 2.0f * large, height = 1.0f + small + large;
    Canvas c(32, 128, width, height);
    auto shape = [large, small](P q) {
        const P p{q.x - large, q.y - large};
        const f32 t = std::clamp(p.y, 0.0f, 1.0f);
        const f32 r = large + (small - large) * t;
        const f32 side = std::fabs(p.x) - r;
        const f32 body = (p.y >= 0.0f && p.y <= 1.0f) ? side : 1e9f;
        const f32 pivot = std::hypot(p.x, p.y) - large;
        const f32 tip = std::hypot(p.x, p.y - 1.0f) - small;
        return std::min(body, std::min(pivot, tip));
    };
    c.Paint(0.0f, 0.0f, width, height, [&](P q, Rgbaf* out) {
        const f32 d = shape(q);
        // White plastic, a red rubber edge, a bolt at the pivot.
        const f32 bolt = std::hypot(q.x - large, q.y - large);
        if (bolt < large * 0.35f) {
            *out = Rgb(90, 90, 100);
        } else if (d > -0.025f) {
            *out = Rgb(200, 20, 30);
        } else {
            *out = Rgb(245, 245, 235);
        }
        return d;
    });
    return c.Desc(10);
}

bool WriteAll(const std::string& dataFolder, std::string* error) {
    const std::vector<u8> table = Pinball::EncodeTable(Walls());
    const std::string mesh = dataFolder + "pinball/test.mesh";
    std::ofstream out(mesh, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
    if (!out.flush()) {
        *error = "cannot write " + mesh;
        return false;
    }
    out.close();
    const std::pair<const char*, TexWriter::TexDesc> textures[] = {
        {"pinball/test.graphic", LowerGraphic()},
        {"pinball/test.upper_graphic", UpperGraphic()},
        {"pinball/ball.tex", BallTexture()},
        {"pinball/flipper.tex", FlipperTexture()},
    };
    for (const auto& [path, desc] : textures) {
        if (!TexWriter::Write(desc, dataFolder + path, error)) return false;
    }
    return true;
}

std::vector<std::string> Lint(const std::vector<u8>& tableFile) {
    std::vector<std::string> faults;
    char text[160];
    std::vector<Pinball::PinballSegment> walls;
    std::string error;
    if (!Pinball::ParseTable(tableFile.data(), tableFile.size(), &walls, &error)) {
        faults.push_back("the table does not read: " + error);
        return faults;
    }
    for (size_t i = 0; i < walls.size(); ++i) {
        const Pinball::PinballSegment& s = walls[i];
        const bool inside = s.x0 >= 0.0f && s.x1 <= 1.0f && std::min(s.y0, s.y1) >= 0.0f &&
                            std::max(s.y0, s.y1) <= kTableHeight;
        if (!inside) {
            std::snprintf(text, sizeof text, "segment %zu leaves the table", i);
            faults.push_back(text);
        }
        if (!(s.dx * s.dx + s.dy * s.dy > 0.0f)) {
            std::snprintf(text, sizeof text, "segment %zu has no length", i);
            faults.push_back(text);
        }
    }

    // A full launch from the ball start: the ball settles in the launch
    // box, the right trigger is pulled and let go.
    Pinball::Game game;
    Pinball::Reset(game, Pinball::PinballTable{walls});
    const i32 sps = Pinball::StepsPerSecond();
    for (i32 i = 0; i < 2 * sps; ++i) Pinball::SubStep(game, 0.0f, 1.0f);
    if (!Pinball::InLaunchBox(game.balls[0])) faults.push_back("the ball does not settle in the launch box");
    f32 top = game.balls[0].y;
    for (i32 i = 0; i < 3 * sps; ++i) {
        Pinball::SubStep(game, 0.0f, 0.0f);
        top = std::max(top, game.balls[0].y);
    }
    if (!(top > kTableHeight * 0.5f)) {
        std::snprintf(text, sizeof text, "a full launch reaches only y %.3f", f64(top));
        faults.push_back(text);
    }

    // Balls dropped on a grid: each drains or comes to rest on a flipper (or
    // back on the plunger).
    const f32 radius = PinballVars::ballSize.Get() * 0.5f;
    for (f32 y = 0.75f; y < 1.95f; y += 0.1f) {
        for (f32 x = 0.08f; x < 0.88f; x += 0.08f) {
            if (y > ArchY(x) - radius * 2.0f) continue;
            bool clear = true;
            for (const Pinball::PinballSegment& s : walls) clear = clear && SegmentDistance({x, y}, {s.x0, s.y0}, {s.x1, s.y1}) > radius * 1.5f;
            for (i32 bar : {0, 1}) {
                const std::vector<P> tri = Sling(bar, bar == 0 ? kLeftSlingBack : kRightSlingBack);
                std::vector<P> ccw = tri;
                f32 area = 0;
                for (size_t i = 0; i < 3; ++i) area += ccw[i].x * ccw[(i + 1) % 3].y - ccw[(i + 1) % 3].x * ccw[i].y;
                if (area < 0) std::reverse(ccw.begin(), ccw.end());
                clear = clear && PolygonDistance({x, y}, ccw.data(), 3) > 0.0f;
            }
            if (!clear) continue;
            Pinball::Reset(game, Pinball::PinballTable{walls});
            game.balls[0].x = x;
            game.balls[0].y = y;
            bool ended = false;
            i32 still = 0;
            for (i32 i = 0; i < 40 * sps && !ended; ++i) {
                Pinball::SubStep(game, 0.0f, 0.0f);
                const Pinball::PinballBall& b = game.balls[0];
                if (game.lives < Pinball::kStartLives || b.y < 0.0f) ended = true;
                const bool slow = std::hypot(b.vx, b.vy) < 0.05f;
                bool onFlipper = false;
                for (const Pinball::PinballFlipper& f : game.flippers) {
                    onFlipper = onFlipper || std::hypot(b.x - f.x, b.y - f.y) < f.length + radius * 2.0f;
                }
                // A ball that falls back into the launch lane waits on the
                // plunger: that ends its drop as well.
                still = slow && (onFlipper || Pinball::InLaunchBox(b)) ? still + 1 : 0;
                if (still > sps) ended = true;
            }
            if (!ended) {
                const Pinball::PinballBall& b = game.balls[0];
                std::snprintf(text, sizeof text, "a ball dropped at (%.2f, %.2f) is still in play at (%.3f, %.3f)",
                              f64(x), f64(y), f64(b.x), f64(b.y));
                faults.push_back(text);
            }
        }
    }
    return faults;
}

}  // namespace PinballTableGen
