#include "tools/bikes/bike_model.h"
#include "tools/bikes/bike_paint.h"
#include "tools/bikes/bike_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/files/le_bytes.h"
#include "tools/bikes/seat_points.h"
#include "tools/bikes/shape_kit.h"

namespace BikeModel {

namespace bike_model {

using BikeShapes::Level;
using BikeShapes::Paint;
using BikeShapes::Region;
using BikeShapes::Ring;
using BikeShapes::Rgb;

constexpr f32 kRake = 24.0f * std::numbers::pi_v<f32> / 180.0f;
constexpr f32 kSteeringLength = 0.66f;
constexpr f32 kPi = std::numbers::pi_v<f32>;

Region R(const AtlasRegion& a) { return Region{a.u0, a.v0, a.u1, a.v1}; }

const Paint kNeutral{Rgb(128, 128, 128), Rgb(100, 104, 110)};

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Mul(const Vec3& a, f32 s) { return Vec3(a.x * s, a.y * s, a.z * s); }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    Vec3::Cross(out, a, b);
    return out;
}
Vec3 Unit(const Vec3& v) {
    const f32 length = std::sqrt(Vec3::Dot(v, v));
    return length > 0.0f ? Mul(v, 1.0f / length) : Vec3(0, 1, 0);
}

// A fairing or tank section: z, centre height, half width, half height and
// how square it is (below 1 towards a rounded box).
struct Section {
    f32 z, y, halfWidth, halfHeight, square;
};

// The body's sections from the nose back, by family. The middle sections
// of the faired bikes reach down round the engine; the naked bike's body is
// its tank and tail.
constexpr Section kSharpBody[9] = {
    {0.27f, 0.70f, 0.03f, 0.03f, 1.0f},  {0.17f, 0.71f, 0.12f, 0.09f, 0.9f},  {0.01f, 0.73f, 0.20f, 0.17f, 0.85f},
    {-0.22f, 0.66f, 0.24f, 0.29f, 0.8f}, {-0.40f, 0.58f, 0.24f, 0.38f, 0.75f}, {-0.64f, 0.58f, 0.21f, 0.37f, 0.75f},
    {-0.84f, 0.74f, 0.15f, 0.12f, 0.8f}, {-1.10f, 0.85f, 0.11f, 0.08f, 0.9f},  {-1.40f, 0.95f, 0.025f, 0.025f, 1.0f},
};
constexpr Section kRoundBody[9] = {
    {0.21f, 0.76f, 0.07f, 0.07f, 0.8f},  {0.13f, 0.75f, 0.18f, 0.15f, 0.65f}, {-0.02f, 0.74f, 0.25f, 0.21f, 0.6f},
    {-0.22f, 0.66f, 0.27f, 0.30f, 0.6f}, {-0.40f, 0.58f, 0.27f, 0.38f, 0.6f},  {-0.66f, 0.58f, 0.23f, 0.36f, 0.6f},
    {-0.86f, 0.74f, 0.17f, 0.13f, 0.65f}, {-1.16f, 0.81f, 0.14f, 0.09f, 0.65f}, {-1.38f, 0.84f, 0.09f, 0.06f, 0.7f},
};
constexpr Section kNakedBody[9] = {
    {-0.18f, 0.86f, 0.05f, 0.04f, 0.8f}, {-0.27f, 0.87f, 0.16f, 0.10f, 0.7f},   {-0.42f, 0.88f, 0.19f, 0.11f, 0.7f},
    {-0.56f, 0.85f, 0.17f, 0.09f, 0.7f}, {-0.68f, 0.80f, 0.14f, 0.06f, 0.7f},   {-0.84f, 0.79f, 0.12f, 0.05f, 0.7f},
    {-1.06f, 0.84f, 0.10f, 0.06f, 0.7f}, {-1.30f, 0.91f, 0.07f, 0.04f, 0.8f},   {-1.42f, 0.93f, 0.02f, 0.02f, 1.0f},
};

struct Detail {
    u32 bodyAround, wheelAround, tubeAround, screenColumns, screenRows;
    std::vector<u32> sections;
};
// By detail, finest first (the mesh keeps them the other way round: its
// level 2 is the one the game draws nearest). The wheels stay round up
// close: 24 sides.
const Detail kDetail[3] = {
    {10, 24, 5, 4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {8, 14, 4, 2, 2, {0, 1, 2, 4, 6, 8}},
    {6, 8, 3, 1, 1, {0, 2, 4, 6, 8}},
};

// The body's section i of the look, its nose pushed forward and its tail
// lifted by the look's own amounts.
Section BodySection(const Look& look, u32 i) {
    const Section* table = look.family == kSharp ? kSharpBody : look.family == kRound ? kRoundBody : kNakedBody;
    Section s = table[i];
    if (i <= 1 && look.family != kNaked) s.z += look.nose * (i == 0 ? 1.0f : 0.5f);
    if (i >= 7) s.y += look.tailLift * (i == 7 ? 0.5f : 1.0f);
    return s;
}

Ring BodyRing(const Section& s) {
    // The rings run backwards (-z), so u x v must point backwards too:
    // (-x) x y = -z. The ring starts on the left side.
    return Ring{Vec3(0, s.y, s.z), Vec3(-s.halfWidth, 0, 0), Vec3(0, s.halfHeight, 0), s.square};
}

f32 Shaped(f32 c, f32 square) { return std::copysign(std::pow(std::fabs(c), square), c); }

// A point on a body section's surface at angle t (0 the left side, a
// quarter turn the top).
Vec3 OnSection(const Section& s, f32 t) {
    return Vec3(-s.halfWidth * Shaped(std::cos(t), s.square), s.y + s.halfHeight * Shaped(std::sin(t), s.square), s.z);
}

std::vector<Vec3> Pivots(u32 exhausts) {
    const Vec3 frontAxle(0, kFrontRadius, 0);
    const Vec3 top = Add(frontAxle, Mul(Vec3(0, std::cos(kRake), -std::sin(kRake)), kSteeringLength));
    std::vector<Vec3> p = {
        Vec3(0, kRearRadius, -kWheelbase),  // rear axle at rest
        Vec3(0, 0.36f, -0.85f),             // swingarm pivot
        frontAxle,                          // the steering axis, where the front wheel slides
        top,                                // the steering axis, the handlebars' origin
        Vec3(0, 0, 0),                      // front tyre's foot
        Vec3(0, 0, -kWheelbase),            // rear tyre's foot
        Vec3(SeatPoints::kMount.x, SeatPoints::kMount.y, SeatPoints::kMount.z),  // rider mount
    };
    const Vec3 outlet(0.16f, 0.52f, -1.32f);
    if (exhausts >= 1) p.push_back(outlet);
    if (exhausts >= 2) p.push_back(Vec3(-outlet.x, outlet.y, outlet.z));
    return p;
}

// The naked bikes' headlight's glass: just ahead of the fork legs, which
// cross its height (0.78 m) on the steering axis.
f32 LampZ() { return -(0.78f - kFrontRadius) * std::tan(kRake) + 0.17f; }

// The windscreen: its foot lies on the fairing's top between the nose's
// second and third sections, across the upper arc; it rises backwards and
// narrows to its top edge. The naked bike's is a small fly screen over the
// headlight.
struct Screen {
    Section foot;
    f32 arc, rise, back, narrow;
};

Screen ScreenOf(const Look& look) {
    if (look.family == kNaked) {
        return Screen{Section{LampZ() + 0.02f, 0.85f, 0.09f, 0.05f, 1.0f}, 0.75f, 0.13f, 0.07f, 0.6f};
    }
    const Section a = BodySection(look, 1), b = BodySection(look, 2);
    Section foot{0.45f * a.z + 0.55f * b.z, 0.45f * a.y + 0.55f * b.y, 0.45f * a.halfWidth + 0.55f * b.halfWidth,
                 0.45f * a.halfHeight + 0.55f * b.halfHeight, b.square};
    if (look.family == kSharp) return Screen{foot, 0.62f, 0.16f, 0.20f, 0.45f};
    return Screen{foot, 0.70f, 0.22f, 0.20f, 0.6f};
}

Vec3 ScreenPoint(f32 s, f32 t, const void* context) {
    const Screen& sc = *static_cast<const Screen*>(context);
    // Across the upper arc of the foot's section, from the left to the right.
    const f32 angle = 0.5f * kPi * (1.0f + sc.arc * (1.0f - 2.0f * s));
    const Vec3 foot = OnSection(sc.foot, angle);
    const f32 bulge = 1.0f - (2.0f * s - 1.0f) * (2.0f * s - 1.0f);
    return Vec3(foot.x * (1.0f - (1.0f - sc.narrow) * t), foot.y - 0.005f + sc.rise * t + 0.01f * bulge * t,
                foot.z - sc.back * t);
}

Level Build(Part part, const Look& look, const std::vector<Vec3>& pivots, u32 level);
Vec3 Origin(Part part, const std::vector<Vec3>& pivots);

// Adds the part's coarsest shape where it stands on a bike at rest, a
// little smaller than the part itself (so that where the game also draws
// the part, the part covers it).
void AddAtRest(Level& out, Part part, const Look& look, const std::vector<Vec3>& pivots) {
    Level l = Build(part, look, pivots, 2);
    for (MeshWriter::Vertex& v : l.vertices) {
        for (f32& c : v.position) c *= 0.97f;
    }
    BikeShapes::Offset(l, Origin(part, pivots));
    const u32 base = u32(out.vertices.size());
    for (u16 i : l.indices) out.indices.push_back(u16(base + i));
    out.vertices.insert(out.vertices.end(), l.vertices.begin(), l.vertices.end());
    out.wet.insert(out.wet.end(), l.wet.begin(), l.wet.end());
}

void Body(Level& out, const Look& look, const std::vector<Vec3>& pivots, u32 level) {
    const Detail& d = kDetail[level];
    std::vector<Ring> rings;
    for (u32 i : d.sections) {
        // The naked bike's short tank needs one section fewer.
        if (look.family == kNaked && level == 0 && i == 7) continue;
        rings.push_back(BodyRing(BodySection(look, i)));
    }
    BikeShapes::LoftStyle edge;
    edge.caps = BikeShapes::Caps::kEdge;
    edge.evenRound = true;  // the livery's decals keep their shape round the flanks
    BikeShapes::AddStyledLoft(out, rings, d.bodyAround, R(kPaintRegion), kNeutral, edge);
    const bool naked = look.family == kNaked;
    if (naked) {
        // The open engine: the crankcase, the cylinders leaning forward under
        // the tank, the radiator in front of them; the frame's spars from the
        // steering head to the swingarm pivot; the round headlight.
        BikeShapes::AddBlock(out, Vec3(-0.15f, 0.20f, -0.70f), Vec3(0.15f, 0.44f, -0.30f), R(kEngineRegion), kNeutral);
        if (level < 2) {
            BikeShapes::AddRod(out, Vec3(0, 0.42f, -0.42f), Vec3(0, 0.74f, -0.30f), 0.12f, 0.10f, d.tubeAround + 1,
                               R(kEngineRegion), kNeutral);
        }
        if (level == 0) {
            BikeShapes::AddBlock(out, Vec3(-0.17f, 0.38f, -0.24f), Vec3(0.17f, 0.70f, -0.19f), R(kMetalRegion),
                                 kNeutral);
            for (f32 side : {-1.0f, 1.0f}) {
                BikeShapes::AddRod(out, Vec3(side * 0.07f, 0.86f, -0.24f), Vec3(side * 0.14f, 0.46f, -0.84f), 0.03f,
                                   0.03f, 4, R(kMetalRegion), kNeutral);
            }
        }
        const u32 around = level == 0 ? 8 : level == 1 ? 6 : 5;
        BikeShapes::LoftStyle lamp;
        lamp.caps = BikeShapes::Caps::kEdge;
        lamp.ownCapRegion = true;
        lamp.capRegion = R(kChromeRegion);
        BikeShapes::AddStyledLoft(out,
                                  {Ring{Vec3(0, 0.78f, LampZ()), Vec3(0.085f, 0, 0), Vec3(0, 0.085f, 0), 1.0f},
                                   Ring{Vec3(0, 0.78f, LampZ() - 0.14f), Vec3(0.07f, 0, 0), Vec3(0, 0.07f, 0), 1.0f}},
                                  around, R(kMetalRegion), kNeutral, lamp);
    } else if (level < 2) {
        // What shows under the fairing: the engine's sump and the seat.
        BikeShapes::AddBlock(out, Vec3(-0.14f, 0.17f, -0.70f), Vec3(0.14f, 0.26f, -0.36f), R(kEngineRegion), kNeutral);
    }
    if (level < 2) {
        const f32 seatY = naked ? 0.84f : 0.86f;
        BikeShapes::AddBlock(out, Vec3(-0.12f, seatY - 0.05f, -1.00f), Vec3(0.12f, seatY + 0.02f, -0.72f), R(kSeatRegion),
                             kNeutral);
    }
    // The footpegs on their hangers, where the riders' feet rest.
    for (f32 side : {-1.0f, 1.0f}) {
        const SeatPoints::Point& p = SeatPoints::kPeg;
        const Vec3 outer(side * (p.x + 0.05f), p.y, p.z), root(side * (p.x - 0.07f), p.y, p.z);
        BikeShapes::AddRod(out, root, outer, 0.014f, 0.012f, level == 0 ? 5 : 3, R(kMetalRegion), kNeutral);
        if (level < 2) {
            BikeShapes::AddRod(out, Vec3(side * (p.x - 0.07f), p.y + 0.16f, p.z - 0.10f), root, 0.016f, 0.016f, 3,
                               R(kMetalRegion), kNeutral);
        }
    }
    // The exhausts: a pipe from under the engine to a silencer ending at the
    // outlet; with no outlet, a short pipe under the belly.
    for (size_t e = 7; e < pivots.size(); ++e) {
        const Vec3 outlet = pivots[e];
        const Vec3 can(outlet.x * 0.95f, outlet.y - 0.10f, outlet.z + 0.36f);
        const Vec3 inlet(outlet.x * 0.55f, 0.22f, -0.62f);
        if (level == 0) BikeShapes::AddRod(out, inlet, can, 0.028f, 0.028f, 4, R(kChromeRegion), kNeutral);
        BikeShapes::AddRod(out, can, outlet, 0.060f, 0.048f, level == 0 ? 6 : level == 1 ? 5 : 4, R(kChromeRegion),
                           kNeutral);
    }
    if (pivots.size() == 7) {
        BikeShapes::AddRod(out, Vec3(0, 0.16f, -0.60f), Vec3(0, 0.20f, -0.98f), 0.05f, 0.045f, level == 0 ? 6 : 4,
                           R(kChromeRegion), kNeutral);
    }
    // The mirrors of the faired bikes stand on the fairing's shoulders.
    if (!naked && level < 2) {
        const Section s = BodySection(look, 2);
        for (f32 side : {-1.0f, 1.0f}) {
            const Vec3 root(side * (s.halfWidth - 0.03f), s.y + s.halfHeight * 0.55f, s.z - 0.05f);
            const Vec3 head(side * (s.halfWidth + 0.07f), root.y + 0.06f, root.z - 0.02f);
            if (level == 0) BikeShapes::AddRod(out, root, head, 0.010f, 0.010f, 3, R(kMetalRegion), kNeutral);
            BikeShapes::AddBlock(out, Vec3(head.x - 0.045f, head.y - 0.02f, head.z - 0.04f),
                                 Vec3(head.x + 0.045f, head.y + 0.025f, head.z), R(kMetalRegion), kNeutral);
        }
    }
    // Drawn far away the game draws the body alone (no wheels beyond the
    // wheels' own distance, no forks, bars or swingarm): the coarsest body
    // carries them itself, so that a distant bike, upright or lying in the
    // road after a crash, still reads as a bike and not a smear of paint.
    if (level == 2) {
        for (Part part : {kFrontWheel, kRearWheel, kForks, kSwingarm, kHandlebars}) AddAtRest(out, part, look, pivots);
    }
    // The number boards: one on the nose, one each side of the tail.
    if (level == 0) {
        const Region front = R(kBoardRegion), left = front, right = front;
        if (naked) {
            const f32 z = LampZ();
            BikeShapes::AddQuad(out, Vec3(-0.08f, 0.88f, z), Vec3(0.08f, 0.88f, z), Vec3(0.07f, 0.99f, z - 0.03f),
                                Vec3(-0.07f, 0.99f, z - 0.03f), front, kNeutral);
        } else {
            const Section n = BodySection(look, 1);
            const f32 y = n.y + n.halfHeight * 0.2f, z = n.z + 0.045f;
            BikeShapes::AddQuad(out, Vec3(-0.075f, y - 0.05f, z), Vec3(0.075f, y - 0.05f, z),
                                Vec3(0.06f, y + 0.05f, z - 0.03f), Vec3(-0.06f, y + 0.05f, z - 0.03f), front, kNeutral);
        }
        const Section t = BodySection(look, 7);
        const f32 x = t.halfWidth + 0.004f, z0 = t.z - 0.10f, z1 = t.z + 0.12f;
        const f32 y0 = t.y - 0.05f, y1 = t.y + 0.05f;
        BikeShapes::AddQuad(out, Vec3(x, y0, z0), Vec3(x, y0, z1), Vec3(x, y1, z1), Vec3(x, y1, z0), right, kNeutral);
        BikeShapes::AddQuad(out, Vec3(-x, y0, z1), Vec3(-x, y0, z0), Vec3(-x, y1, z0), Vec3(-x, y1, z1), left, kNeutral);
    }
}

void Handlebars(Level& out, const Look& look, const std::vector<Vec3>& pivots, u32 level) {
    const bool naked = look.family == kNaked;
    BikeShapes::AddBlock(out, Vec3(-0.10f, -0.03f, -0.07f), Vec3(0.10f, 0.02f, 0.04f), R(kMetalRegion), kNeutral);
    // Clip-ons low under the yoke on the faired bikes, a wide bar rising on
    // risers on the naked ones; the grips at their ends.
    // The grip's middle lies where the riders hold it (tools/bikes/seat_points.h).
    const SeatPoints::Point g = naked ? SeatPoints::kNakedGrip : SeatPoints::kGrip;
    const Vec3 grip = Sub(Vec3(g.x, g.y, g.z), pivots[3]);
    const Vec3 inner = naked ? Vec3(0.06f, grip.y + 0.05f, -0.01f) : Vec3(0.07f, grip.y + 0.015f, 0.0f);
    const Vec3 bend = Add(grip, Vec3(-0.05f, 0.003f, 0.015f));
    const Vec3 end = Add(grip, Vec3(0.05f, -0.002f, -0.015f));
    for (f32 side : {-1.0f, 1.0f}) {
        const Vec3 a(side * inner.x, inner.y, inner.z), b(side * bend.x, bend.y, bend.z), c(side * end.x, end.y, end.z);
        if (level > 0) {
            BikeShapes::AddRod(out, a, c, 0.018f, 0.02f, level == 1 ? 4 : 3, R(kRubberRegion), kNeutral);
        } else {
            BikeShapes::AddRod(out, a, b, 0.014f, 0.014f, 4, R(kMetalRegion), kNeutral);
            BikeShapes::AddRod(out, b, c, 0.019f, 0.019f, 4, R(kRubberRegion), kNeutral);
        }
        // The naked bikes' mirrors stand on stalks from the bar.
        if (naked && level < 2) {
            const Vec3 head(side * (bend.x - 0.02f), bend.y + 0.12f, bend.z + 0.02f);
            if (level == 0) BikeShapes::AddRod(out, b, head, 0.008f, 0.008f, 3, R(kMetalRegion), kNeutral);
            BikeShapes::AddBlock(out, Vec3(head.x - 0.05f, head.y - 0.02f, head.z - 0.03f),
                                 Vec3(head.x + 0.05f, head.y + 0.03f, head.z + 0.005f), R(kMetalRegion), kNeutral);
        }
    }
}

void Forks(Level& out, const std::vector<Vec3>& pivots, u32 level) {
    const Vec3 axis = Sub(pivots[2], pivots[3]);
    const f32 length = std::sqrt(Vec3::Dot(axis, axis));
    const Vec3 up = Mul(axis, -1.0f / length);
    const u32 around = kDetail[level].tubeAround;
    for (f32 side : {-1.0f, 1.0f}) {
        // Each leg from the axle (its foot, the slider, thicker) to the top
        // yoke (the tube).
        const Vec3 foot(side * 0.09f, 0, 0);
        if (level > 0) {
            BikeShapes::AddRod(out, foot, Add(foot, Mul(up, 0.62f)), 0.032f, 0.026f, level == 1 ? 4 : 3,
                               R(kChromeRegion), kNeutral);
            continue;
        }
        const Vec3 knee = Add(foot, Mul(up, 0.30f)), top = Add(foot, Mul(up, 0.63f));
        BikeShapes::AddRod(out, Vec3(foot.x, foot.y - 0.03f, foot.z), knee, 0.036f, 0.034f, around, R(kMetalRegion),
                           kNeutral);
        BikeShapes::AddRod(out, knee, top, 0.026f, 0.026f, around, R(kChromeRegion), kNeutral);
    }
    // The mudguard: a curved blade over the tyre, on the sliders.
    const f32 r = kFrontRadius + 0.03f;
    const u32 steps = level == 0 ? 4 : level == 1 ? 2 : 1;
    std::vector<Ring> rings;
    for (u32 i = 0; i <= steps; ++i) {
        const f32 a = (0.25f + 0.50f * f32(i) / f32(steps)) * kPi;  // from ahead round over the top
        const Vec3 radial(0, std::sin(a), std::cos(a));
        const Vec3 along(0, std::cos(a), -std::sin(a));  // the way the rings go
        Vec3 u(-0.065f, 0, 0);
        const Vec3 v = Mul(radial, 0.012f);
        if (Vec3::Dot(Cross(u, v), along) < 0.0f) u = Mul(u, -1.0f);
        rings.push_back(Ring{Mul(radial, r), u, v, 0.5f});
    }
    BikeShapes::LoftStyle edge;
    edge.caps = BikeShapes::Caps::kEdge;
    BikeShapes::AddStyledLoft(out, rings, 4, R(kPaintRegion), kNeutral, edge);
}

void Wheel(Level& out, f32 radius, f32 halfWidth, bool spoked, u32 level) {
    const u32 around = kDetail[level].wheelAround;
    const Vec3 u(0, radius, 0), v(0, 0, radius);
    std::vector<Ring> rings;
    if (level > 0) {
        rings = {Ring{Vec3(-halfWidth, 0, 0), Mul(u, 0.9f), Mul(v, 0.9f), 1.0f},
                 Ring{Vec3(halfWidth, 0, 0), Mul(u, 0.9f), Mul(v, 0.9f), 1.0f}};
    } else {
        rings = {Ring{Vec3(-halfWidth, 0, 0), Mul(u, 0.84f), Mul(v, 0.84f), 1.0f}, Ring{Vec3(0, 0, 0), u, v, 1.0f},
                 Ring{Vec3(halfWidth, 0, 0), Mul(u, 0.84f), Mul(v, 0.84f), 1.0f}};
    }
    // The tyre's tread and walls round it, the wheel's face on its sides.
    BikeShapes::LoftStyle faces;
    faces.caps = BikeShapes::Caps::kEdge;
    faces.ownCapRegion = true;
    faces.capRegion = R(spoked ? kSpokedRegion : kFiveSpokeRegion);
    BikeShapes::AddStyledLoft(out, rings, around, R(kRubberRegion), kNeutral, faces);
}

void Swingarm(Level& out, const std::vector<Vec3>& pivots, u32 level) {
    const Vec3 arm = Sub(pivots[0], pivots[1]);
    if (level == 2) {
        BikeShapes::AddRod(out, Vec3(0, 0, 0), arm, 0.12f, 0.10f, 4, R(kMetalRegion), kNeutral);
        return;
    }
    // Two tapering arms joined at the pivot by a cross tube.
    for (f32 side : {-1.0f, 1.0f}) {
        const Vec3 root(side * 0.11f, 0, 0), tip(side * 0.13f, arm.y, arm.z);
        BikeShapes::LoftStyle edge;
        edge.caps = BikeShapes::Caps::kEdge;
        const Vec3 d = Unit(Sub(tip, root));
        Vec3 u(0.022f, 0, 0);
        Vec3 v = Mul(Unit(Cross(d, Vec3(1, 0, 0))), 0.05f);
        if (Vec3::Dot(Cross(u, v), d) < 0.0f) v = Mul(v, -1.0f);
        Ring a{root, u, v, 0.4f}, b{tip, u, Mul(v, 0.55f), 0.4f};
        BikeShapes::AddStyledLoft(out, {a, b}, 4, R(kMetalRegion), kNeutral, edge);
    }
    BikeShapes::AddRod(out, Vec3(-0.12f, 0, 0), Vec3(0.12f, 0, 0), 0.03f, 0.03f, 4, R(kMetalRegion), kNeutral);
}

Level Build(Part part, const Look& look, const std::vector<Vec3>& pivots, u32 level) {
    Level out;
    switch (part) {
        case kBody: Body(out, look, pivots, level); break;
        case kWindscreen: {
            const Paint glass{Rgb(128, 128, 128), Rgb(110, 116, 128)};
            const Screen screen = ScreenOf(look);
            BikeShapes::AddSheet(out, ScreenPoint, &screen, kDetail[level].screenColumns, kDetail[level].screenRows,
                                 Region{}, glass);
            break;
        }
        case kHandlebars: Handlebars(out, look, pivots, level); break;
        case kForks: Forks(out, pivots, level); break;
        case kFrontWheel: Wheel(out, kFrontRadius, 0.06f, look.spoked, level); break;
        case kSwingarm: Swingarm(out, pivots, level); break;
        case kRearWheel: Wheel(out, kRearRadius, 0.085f, look.spoked, level); break;
        default: break;
    }
    return out;
}

// Where a part's origin lies in model space.
Vec3 Origin(Part part, const std::vector<Vec3>& pivots) {
    switch (part) {
        case kHandlebars: return pivots[3];
        case kForks:
        case kFrontWheel: return pivots[2];
        case kSwingarm: return pivots[1];
        case kRearWheel: return pivots[0];
        default: return Vec3(0, 0, 0);
    }
}

}  // namespace bike_model

namespace bike_model {

// The number board's picture at (u, v) of the atlas, if the board's plate
// lies there: a white plate with the model's number in black.
bool Board(u32 index, f32 u, f32 v, TexWriter::Rgba* c) {
    const AtlasRegion& r = kBoardRegion;
    if (u < r.u0 || u >= r.u1 || v < r.v0 || v >= r.v1) return false;
    const f32 x = (u - r.u0) / (r.u1 - r.u0), y = (v - r.v0) / (r.v1 - r.v0);
    const u32 number = index + 1;
    const f32 digitX = (x - 0.22f) / 0.24f, digitY = (y - 0.16f) / 0.68f;
    bool ink = false;
    if (digitY >= 0.0f && digitY < 1.0f && digitX >= 0.0f && digitX < 2.3f) {
        const u32 cell = digitX < 1.0f ? 0 : digitX >= 1.3f ? 1 : 2;
        if (cell < 2) ink = BikePaint::OnDigit(cell == 0 ? number / 10 : number % 10, digitX - f32(cell) * 1.3f, digitY);
    }
    const bool rim = x < 0.04f || x > 0.96f || y < 0.06f || y > 0.94f;
    *c = ink || rim ? TexWriter::Rgba{20, 20, 24, 255} : TexWriter::Rgba{244, 244, 240, 255};
    return true;
}

}  // namespace bike_model

TexWriter::TexDesc PaintTexture(const Look& look) {
    u32 index = 0;
    while (index + 1 < Looks().size() && std::string(Looks()[index].name) != look.name) ++index;
    // The base atlas with the paint laid on: the paint region takes the
    // model's livery (tools/bikes/bike_paint.h), the number boards their
    // number, the other regions stay as the atlas has them. The bike's vertex kind gives only
    // the first layer (and the fourth) the part's own coordinates (the
    // second and third follow the track's light map and the reflection), so
    // the paint is part of the first layer's picture, not a layer of its own.
    return TexWriter::MakeFilteredDesc(1, 256, 256, TexWriter::FullChain(256, 256), [look, index](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
        const u32 grain = u32(512 / w);
        TexWriter::Rgba c = BikeTextures::AtlasTexel(u, v, u32(x) * grain, u32(y) * grain, false);
        if (bike_model::Board(index, u, v, &c)) return c;
        if (u < kPaintRegion.u1 && v < kPaintRegion.v1) {
            const f32 texels = f32(w) * (kPaintRegion.u1 - kPaintRegion.u0);
            return BikePaint::Texel(look, index, u / kPaintRegion.u1, v / kPaintRegion.v1, texels);
        }
        return c;
    });
}

const std::vector<Look>& Looks() {
    using BikeShapes::Rgb;
    static const std::vector<Look> looks = {
        {"testbike", 1.00f, 1, Rgb(200, 30, 30), Rgb(240, 240, 240), kSharp, 0.00f, 0.00f, false},
        {"sprint", 0.97f, 2, Rgb(250, 200, 20), Rgb(30, 30, 30), kRound, 0.00f, 0.00f, false},
        {"apex", 1.02f, 1, Rgb(30, 80, 210), Rgb(240, 240, 240), kSharp, 0.06f, 0.04f, false},
        {"corsa", 0.99f, 2, Rgb(240, 120, 20), Rgb(20, 20, 60), kRound, 0.04f, 0.03f, true},
        {"ridge", 1.04f, 1, Rgb(40, 150, 60), Rgb(230, 230, 230), kNaked, 0.00f, 0.00f, true},
        {"pulse", 0.96f, 0, Rgb(140, 40, 170), Rgb(250, 220, 40), kNaked, 0.05f, 0.00f, false},
        {"arrow", 1.01f, 2, Rgb(230, 230, 235), Rgb(200, 20, 40), kSharp, 0.10f, 0.02f, false},
        {"vento", 0.98f, 1, Rgb(20, 170, 190), Rgb(20, 20, 20), kRound, -0.02f, 0.05f, false},
        {"torrent", 1.03f, 2, Rgb(60, 60, 66), Rgb(230, 90, 20), kNaked, 0.03f, 0.00f, true},
    };
    return looks;
}

Built Make(const Look& look) {
    using namespace bike_model;
    Built out;
    out.pivots = Pivots(look.exhausts);
    out.bounds = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    MeshWriter::MeshDesc& recipe = out.mesh;
    recipe.levelCount = 3;
    recipe.groups.resize(kParts);
    for (u32 p = 0; p < kParts; ++p) {
        const Part part = Part(p);
        MeshWriter::Part mp;
        const bool screen = part == kWindscreen;
        // The painted atlas, then the damage over it, a pair of coordinates
        // each (the damage's the same as the paint's): the bike shader of
        // four stages, shine with damage, reads the damage's from a second
        // pair of its own.
        mp.flags = 0x04 | 0x02;
        mp.modes[0] = 1;
        mp.modes[1] = screen ? 0 : 3;
        mp.textures[0] = screen ? kWindscreenSlot : kPaintTexture;
        mp.textures[1] = screen ? -1 : kDamageSlot;
        MeshWriter::VertexBuffer vb;
        vb.flags = mp.flags;
        for (int k = 0; k < 4; ++k) vb.modes[k] = mp.modes[k];
        std::vector<u16> indices;
        std::vector<u32> wet;
        MeshWriter::Set set;
        const Vec3 origin = Origin(part, out.pivots);
        for (u32 level = 0; level < 3; ++level) {
            // The mesh's level 2 is the one drawn nearest: the finest detail.
            Level l = Build(part, look, out.pivots, 2 - level);
            for (MeshWriter::Vertex& v : l.vertices) {
                v.coords[1][0] = v.coords[0][0];
                v.coords[1][1] = v.coords[0][1];
                for (f32& c : v.position) c *= look.scale;
                for (int a = 0; a < 3; ++a) {
                    const f32 model = v.position[a] + (a == 0 ? origin.x : a == 1 ? origin.y : origin.z) * look.scale;
                    if (level == 2) {
                        out.bounds[size_t(a)] = std::min(out.bounds[size_t(a)], model);
                        out.bounds[size_t(a) + 3] = std::max(out.bounds[size_t(a) + 3], model);
                    }
                }
            }
            const u32 base = u32(vb.vertices.size()), first = u32(indices.size());
            for (u16 i : l.indices) indices.push_back(u16(base + i));
            vb.vertices.insert(vb.vertices.end(), l.vertices.begin(), l.vertices.end());
            wet.insert(wet.end(), l.wet.begin(), l.wet.end());
            set.levels[level].push_back(
                {p, p, 0, base, u32(l.vertices.size()), first, u32(l.indices.size())});
            out.triangles[level] += l.Triangles();
        }
        vb.colourBlocks.push_back(wet);
        mp.sets.push_back(set);
        recipe.groups[p].parts.push_back(mp);
        recipe.vertexBuffers.push_back(vb);
        recipe.indexBuffers.push_back(indices);
    }
    recipe.textures.push_back(PaintTexture(look));
    for (Vec3& p : out.pivots) p = Mul(p, look.scale);
    return out;
}

std::vector<u8> PivotsBytes(const std::vector<Vec3>& pivots) {
    std::vector<u8> out(4 + 12 * pivots.size());
    LeBytes::StoreU32(out.data(), u32(pivots.size()));
    for (size_t i = 0; i < pivots.size(); ++i) {
        LeBytes::StoreF32(&out[4 + 12 * i], pivots[i].x);
        LeBytes::StoreF32(&out[8 + 12 * i], pivots[i].y);
        LeBytes::StoreF32(&out[12 + 12 * i], pivots[i].z);
    }
    return out;
}

std::vector<u8> BoundsBytes(const std::array<f32, 6>& bounds) {
    std::vector<u8> out(24);
    for (size_t i = 0; i < 6; ++i) LeBytes::StoreF32(&out[4 * i], bounds[i]);
    return out;
}

}  // namespace BikeModel
