#include "tools/bikes/cockpit_model.h"

#include <algorithm>
#include <cmath>

#include "core/files/le_bytes.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/shape_kit.h"

namespace CockpitModel {

namespace cockpit_model {

using BikeShapes::Level;
using BikeShapes::Paint;
using BikeShapes::Region;
using BikeShapes::Rgb;

// The dial's plane: across the bike, and tilted up towards the rider.
const Vec3 kRight(1, 0, 0);
const Vec3 kUp(0, 0.8f, -0.6f);
const Vec3 kDialCentre(-0.05f, 0.985f, -0.085f);
constexpr f32 kDialRadius = 0.045f;
constexpr f32 kStartAngle = 3.92699082f;  // 225 degrees: lower left
// The speed display's cells, right of the dial.
constexpr f32 kCellWidth = 0.014f, kCellHeight = 0.026f, kCellStep = 0.021f, kCellLeft = 0.068f;

Vec3 OnDial(const Vec3& centre, f32 across, f32 up) {
    return Vec3(centre.x + kRight.x * across + kUp.x * up, centre.y + kRight.y * across + kUp.y * up,
                centre.z + kRight.z * across + kUp.z * up);
}

Vec3 ScreenPoint(f32 s, f32 t, const void*) {
    const f32 across = 2.0f * s - 1.0f;
    return Vec3(across * (0.16f - 0.06f * t), 0.86f + 0.17f * t, 0.11f - 0.20f * t + 0.04f * (1.0f - across * across));
}

// The top of the fairing round the instruments, from beside the tank
// forward to the windscreen's foot; facing up (its s runs right to left).
Vec3 FairingTopPoint(f32 s, f32 t, const void*) {
    const f32 across = 1.0f - 2.0f * s;
    const f32 half = 0.27f - 0.11f * t;
    return Vec3(across * half, 0.80f + 0.06f * t + 0.05f * (1.0f - across * across), -0.18f + 0.30f * t);
}

// The dash's atlas (u0, v0, u1, v1): dark grained plastic and carbon, the
// dial's face, the speed display's glass, the warning lights, the grips'
// rubber and the mirrors' glass.
constexpr Region kPlastic{0.0f, 0.0f, 0.5f, 0.5f};
constexpr Region kDialFace{0.5f, 0.0f, 1.0f, 0.5f};
constexpr Region kDisplay{0.0f, 0.5f, 0.5f, 0.75f};
constexpr Region kLights{0.0f, 0.75f, 0.5f, 1.0f};
constexpr Region kGrip{0.5f, 0.5f, 0.75f, 1.0f};
constexpr Region kMirror{0.75f, 0.5f, 1.0f, 1.0f};
constexpr u32 kLightCount = 4;

bool In(const Region& r, f32 u, f32 v) { return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1; }

// A texel of the dash's atlas at (u, v).
TexWriter::Rgba DashTexel(f32 u, f32 v, i32 x, i32 y) {
    const u8 grain = u8((x * 7 + y * 13) % 9);
    if (In(kDialFace, u, v)) {
        // x to the right, y up the dial (the face's coordinates run up the
        // dial as v grows); the marks where the rev points lie.
        const f32 fx = 4.0f * (u - kDialFace.u0) - 1.0f, fy = 4.0f * (v - kDialFace.v0) - 1.0f;
        const f32 r = std::sqrt(fx * fx + fy * fy);
        if (r > 0.92f) return TexWriter::Rgba{70, 70, 74, 255};  // the bezel
        const f32 from = kStartAngle - std::atan2(fy, fx);
        f32 swept = std::fmod(from + 6.2831853f * 2.0f, 6.2831853f);
        const f32 step = kDialSweep / f32(kTopKey);
        const f32 k = swept / step;
        const bool onDial = swept <= kDialSweep + 0.02f;
        const bool mark = onDial && r > 0.62f && r < 0.80f && std::fabs(k - std::round(k)) * step * r < 0.035f;
        const bool half = onDial && r > 0.70f && r < 0.80f && std::fabs(k - 0.5f - std::round(k - 0.5f)) * step * r < 0.02f;
        const bool red = onDial && k > 13.0f && r > 0.80f && r < 0.88f;
        if (red) return TexWriter::Rgba{200, 64, 48, 255};
        if (mark || half) return TexWriter::Rgba{235, 235, 230, 255};
        if (r < 0.10f) return TexWriter::Rgba{90, 90, 94, 255};
        return TexWriter::Rgba{u8(14 + grain / 3), u8(14 + grain / 3), u8(16 + grain / 3), 255};
    }
    if (In(kDisplay, u, v)) {
        const bool rim = u < kDisplay.u0 + 0.02f || u > kDisplay.u1 - 0.02f || v < kDisplay.v0 + 0.02f ||
                         v > kDisplay.v1 - 0.02f;
        return rim ? TexWriter::Rgba{30, 30, 32, 255} : TexWriter::Rgba{58, 62, 60, 255};
    }
    if (In(kLights, u, v)) {
        // A row of lamps: neutral green, high beam blue, oil orange, the
        // shift light red; each a round lens on black. The reds stay
        // lighter than the display's digits and needle.
        const f32 fx = (u - kLights.u0) / (kLights.u1 - kLights.u0) * f32(kLightCount);
        const u32 lamp = std::min(kLightCount - 1, u32(fx));
        const f32 dx = fx - f32(lamp) - 0.5f, dy = (v - kLights.v0) / (kLights.v1 - kLights.v0) - 0.5f;
        if (dx * dx + dy * dy > 0.16f) return TexWriter::Rgba{18, 18, 20, 255};
        static const TexWriter::Rgba kLamps[kLightCount] = {
            {40, 220, 70, 255}, {50, 110, 255, 255}, {255, 150, 20, 255}, {240, 72, 56, 255}};
        return kLamps[lamp];
    }
    if (In(kGrip, u, v)) {
        const bool rib = std::fmod((v - kGrip.v0) * 40.0f, 1.0f) < 0.4f;
        return rib ? TexWriter::Rgba{22, 22, 24, 255} : TexWriter::Rgba{38, 38, 40, 255};
    }
    if (In(kMirror, u, v)) {
        // Dark glass showing what lies behind: the sky over the top half
        // (t grows down the glass), the road below a blurred horizon, a
        // pale streak across it, and a black rim. The dash's colours are
        // doubled when drawn: these stay below the middle grey.
        const f32 s = (u - kMirror.u0) / (kMirror.u1 - kMirror.u0), t = (v - kMirror.v0) / (kMirror.v1 - kMirror.v0);
        if (s < 0.05f || s > 0.95f || t < 0.08f || t > 0.92f) return TexWriter::Rgba{12, 12, 14, 255};
        const f32 sky = std::clamp((0.58f - t) / 0.16f, 0.0f, 1.0f);
        const f32 streak = std::fabs((s - 0.25f) - (t - 0.5f) * 0.6f) < 0.06f ? 14.0f : 0.0f;
        const f32 r = 34 + (62 - 34) * sky + streak + grain * 0.5f, g = 36 + (72 - 36) * sky + streak + grain * 0.5f,
                  b = 40 + (92 - 40) * sky + streak + grain * 0.5f;
        return TexWriter::Rgba{u8(r), u8(g), u8(b), 255};
    }
    // Plastic, with a carbon weave of light and dark diagonal cells.
    const bool weave = ((x / 2 + y / 2) / 2 + (x / 2 - y / 2 + 64) / 2) % 2 == 0;
    const u8 g = u8(38 + grain + (weave ? 8 : 0));
    return TexWriter::Rgba{g, g, u8(g + 3), 255};
}

// The windscreen's tint, clearer at its foot, with a dark rim along its
// top and sides (t runs up the screen with v).
TexWriter::Rgba ScreenTexel(i32 x, i32 y, i32 w, i32 h) {
    const bool rim = x < w / 16 + 1 || x >= w - w / 16 - 1 || y >= h - h / 10 - 1;
    if (rim) return TexWriter::Rgba{24, 24, 28, 235};
    return TexWriter::Rgba{60, 70, 90, u8(60 + 120 * y / h)};
}

void Store3(std::vector<u8>& out, const Vec3& p) {
    const size_t at = out.size();
    out.resize(at + 12);
    LeBytes::StoreF32(&out[at], p.x);
    LeBytes::StoreF32(&out[at + 4], p.y);
    LeBytes::StoreF32(&out[at + 8], p.z);
}

}  // namespace cockpit_model

Built Make() {
    using namespace cockpit_model;
    Built out;
    const BikeModel::Built bike = BikeModel::Make(BikeModel::Looks().front());
    out.axisTop = bike.pivots[3];
    out.axisBottom = bike.pivots[2];

    Level parts[kParts];
    const Paint dark{Rgb(128, 128, 128), Rgb(112, 112, 118)};
    // The dash: the tank's top, the instrument housing, the fairing's top
    // round it and the fairing's mirrors.
    BikeShapes::AddBlock(parts[kDash], Vec3(-0.15f, 0.78f, -0.60f), Vec3(0.15f, 0.92f, -0.20f), kPlastic, dark);
    BikeShapes::AddBlock(parts[kDash], Vec3(-0.13f, 0.86f, -0.14f), Vec3(0.14f, 0.93f, 0.0f), kPlastic, dark);
    BikeShapes::AddSheet(parts[kDash], FairingTopPoint, nullptr, 8, 3, kPlastic, dark);
    for (f32 side : {-1.0f, 1.0f}) {
        const Vec3 head(side * 0.31f, 0.95f, 0.02f);
        BikeShapes::AddRod(parts[kDash], Vec3(side * 0.22f, 0.87f, 0.04f), head, 0.008f, 0.008f, 4, kPlastic, dark);
        BikeShapes::AddBlock(parts[kDash], Vec3(head.x - 0.06f, head.y - 0.025f, head.z), Vec3(head.x + 0.06f, head.y + 0.03f, head.z + 0.05f),
                             kPlastic, dark);
        // The glass, facing the rider.
        const f32 l = head.x - 0.052f, r = head.x + 0.052f, z = head.z - 0.002f;
        BikeShapes::AddQuad(parts[kDash], Vec3(r, head.y - 0.018f, z), Vec3(l, head.y - 0.018f, z),
                            Vec3(l, head.y + 0.024f, z), Vec3(r, head.y + 0.024f, z), kMirror, dark);
    }
    // The dial's face, a shallow drum standing just behind the plane the
    // needle is drawn in, its face towards the rider.
    {
        const Vec3 away = Vec3(kRight.y * kUp.z - kRight.z * kUp.y, kRight.z * kUp.x - kRight.x * kUp.z,
                               kRight.x * kUp.y - kRight.y * kUp.x);
        const f32 r = kDialRadius * 1.3f;
        const Vec3 face(kDialCentre.x + away.x * 0.002f, kDialCentre.y + away.y * 0.002f, kDialCentre.z + away.z * 0.002f);
        const Vec3 back(face.x + away.x * 0.02f, face.y + away.y * 0.02f, face.z + away.z * 0.02f);
        BikeShapes::LoftStyle style;
        style.caps = BikeShapes::Caps::kCentre;
        style.ownCapRegion = true;
        style.capRegion = kDialFace;
        const Vec3 u(kRight.x * r, kRight.y * r, kRight.z * r), v(kUp.x * r, kUp.y * r, kUp.z * r);
        BikeShapes::AddStyledLoft(parts[kDash], {BikeShapes::Ring{face, u, v, 1.0f}, BikeShapes::Ring{back, u, v, 1.0f}}, 24,
                                  kPlastic, dark, style);
        // The speed display's glass right of the dial, the warning lights
        // over it.
        auto panel = [&](f32 a0, f32 a1, f32 u0, f32 u1, const Region& region) {
            const Vec3 p0 = OnDial(face, a0, u0), p1 = OnDial(face, a1, u0), p2 = OnDial(face, a1, u1),
                       p3 = OnDial(face, a0, u1);
            // Seen from the rider the face's normal points at him: wind the
            // quad so.
            BikeShapes::AddQuad(parts[kDash], p1, p0, p3, p2, Region{region.u1, region.v0, region.u0, region.v1}, dark);
        };
        panel(kCellLeft - 0.008f, kCellLeft + kCellStep * 4.0f + kCellWidth + 0.008f, -0.022f, 0.022f, kDisplay);
        panel(kCellLeft, kCellLeft + kCellStep * 4.0f + kCellWidth, 0.028f, 0.046f, kLights);
    }
    // The handlebars in model space round the upper steering point: the
    // top yoke, the clip-ons and their grips, the bar ends.
    const Vec3 top = out.axisTop;
    BikeShapes::AddBlock(parts[kHandlebars], Vec3(top.x - 0.11f, top.y - 0.03f, top.z - 0.06f),
                         Vec3(top.x + 0.11f, top.y + 0.02f, top.z + 0.05f), kPlastic, dark);
    for (f32 side : {-1.0f, 1.0f}) {
        const Vec3 inner(top.x + side * 0.08f, top.y - 0.01f, top.z + 0.05f), bend(top.x + side * 0.19f, top.y + 0.01f, top.z + 0.04f),
            end(top.x + side * 0.30f, top.y + 0.03f, top.z + 0.01f);
        BikeShapes::AddRod(parts[kHandlebars], inner, bend, 0.014f, 0.014f, 8, kPlastic, dark);
        BikeShapes::AddRod(parts[kHandlebars], bend, end, 0.02f, 0.02f, 10, kGrip, dark);
        const Vec3 tip(end.x + side * 0.02f, end.y, end.z - 0.006f);
        BikeShapes::AddRod(parts[kHandlebars], end, tip, 0.016f, 0.016f, 8, kPlastic, dark);
    }
    BikeShapes::AddSheet(parts[kScreen], ScreenPoint, nullptr, 4, 3, Region{0, 0, 1, 1},
                         Paint{Rgb(128, 128, 128), Rgb(110, 116, 128)});

    MeshWriter::MeshDesc& recipe = out.mesh;
    recipe.levelCount = 1;
    recipe.groups.resize(kParts);
    for (u32 p = 0; p < kParts; ++p) {
        MeshWriter::Part part;
        part.flags = 0x04 | 0x02;
        part.modes[0] = 1;
        part.textures[0] = i16(p == kScreen ? 1 : 0);
        MeshWriter::VertexBuffer vb;
        vb.flags = part.flags;
        vb.modes[0] = 1;
        vb.vertices = parts[p].vertices;
        vb.colourBlocks.push_back(parts[p].wet);
        MeshWriter::Set set;
        set.levels[0].push_back({p, p, 0, 0, u32(vb.vertices.size()), 0, u32(parts[p].indices.size())});
        part.sets.push_back(set);
        recipe.groups[p].parts.push_back(part);
        recipe.vertexBuffers.push_back(vb);
        recipe.indexBuffers.push_back(parts[p].indices);
    }
    // The dash's own textures: dark grained plastic, and the screen's tint.
    recipe.textures.push_back(TexWriter::MakeFilteredDesc(1, 128, 128, TexWriter::FullChain(128, 128),
                                                        [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
                                                            return DashTexel((f32(x) + 0.5f) / f32(w),
                                                                             (f32(y) + 0.5f) / f32(h), x, y);
                                                        }));
    recipe.textures.push_back(TexWriter::MakeFilteredDesc(2, 32, 32, TexWriter::FullChain(32, 32),
                                                        [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
                                                            return ScreenTexel(x, y, w, h);
                                                        }));

    // The rev counter: the hub first (its key below every mark), then a
    // mark a thousand revolutions, clockwise as the rider sees it.
    out.revPoints.push_back({kDialCentre, -1, 0.0f});
    for (i32 k = 0; k <= kTopKey; ++k) {
        const f32 angle = kDialSweep * f32(k) / f32(kTopKey);
        const f32 at = kStartAngle - angle;
        out.revPoints.push_back(
            {OnDial(kDialCentre, kDialRadius * std::cos(at), kDialRadius * std::sin(at)), k, angle});
    }
    // The speed display right of the dial: five cells of six points.
    for (u32 cell = 0; cell < 5; ++cell) {
        const f32 left = kCellLeft + kCellStep * f32(cell);
        for (u32 row = 0; row < 3; ++row) {
            const f32 up = kCellHeight * 0.5f - kCellHeight * 0.5f * f32(row);
            out.speedoPoints.push_back(OnDial(kDialCentre, left, up));
            out.speedoPoints.push_back(OnDial(kDialCentre, left + kCellWidth, up));
        }
    }
    return out;
}

std::vector<u8> PivotsBytes(const Built& built) {
    std::vector<u8> out(4);
    LeBytes::StoreU32(out.data(), 2);
    cockpit_model::Store3(out, built.axisTop);
    cockpit_model::Store3(out, built.axisBottom);
    return out;
}

std::vector<u8> RevPointsBytes(const std::vector<RevPoint>& points) {
    std::vector<u8> out(4);
    LeBytes::StoreU32(out.data(), u32(points.size()));
    for (const RevPoint& p : points) {
        cockpit_model::Store3(out, p.position);
        const size_t at = out.size();
        out.resize(at + 8);
        LeBytes::StoreU32(&out[at], u32(p.key));
        LeBytes::StoreF32(&out[at + 4], p.angle);
    }
    return out;
}

std::vector<u8> SpeedoPointsBytes(const std::vector<Vec3>& points) {
    std::vector<u8> out;
    for (const Vec3& p : points) cockpit_model::Store3(out, p);
    return out;
}

}  // namespace CockpitModel
