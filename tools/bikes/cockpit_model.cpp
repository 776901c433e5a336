#include "tools/bikes/cockpit_model.h"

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

Vec3 OnDial(const Vec3& centre, f32 across, f32 up) {
    return Vec3(centre.x + kRight.x * across + kUp.x * up, centre.y + kRight.y * across + kUp.y * up,
                centre.z + kRight.z * across + kUp.z * up);
}

Vec3 ScreenPoint(f32 s, f32 t, const void*) {
    const f32 across = 2.0f * s - 1.0f;
    return Vec3(across * (0.16f - 0.06f * t), 0.86f + 0.17f * t, 0.11f - 0.20f * t + 0.04f * (1.0f - across * across));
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
    // The dash: the tank's top, the instrument housing and the dial's face.
    BikeShapes::AddBox(parts[kDash], Vec3(-0.15f, 0.78f, -0.60f), Vec3(0.15f, 0.92f, -0.20f), Region{0, 0, 1, 1}, dark);
    BikeShapes::AddBox(parts[kDash], Vec3(-0.12f, 0.90f, -0.14f), Vec3(0.12f, 0.975f, 0.0f), Region{0, 0, 1, 1}, dark);
    // The handlebars in model space round the upper steering point.
    const Vec3 top = out.axisTop;
    BikeShapes::AddBox(parts[kHandlebars], Vec3(top.x - 0.10f, top.y - 0.03f, top.z - 0.05f),
                       Vec3(top.x + 0.10f, top.y + 0.02f, top.z + 0.05f), Region{0, 0, 1, 1}, dark);
    for (f32 side : {-1.0f, 1.0f}) {
        BikeShapes::AddBar(parts[kHandlebars], Vec3(top.x + side * 0.08f, top.y, top.z),
                           Vec3(top.x + side * 0.30f, top.y - 0.02f, top.z - 0.08f), 0.018f, 8, Region{0, 0, 1, 1},
                           dark);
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
    recipe.textures.push_back(TexWriter::MakeDesc(1, 64, 64, TexWriter::FullChain(64, 64),
                                                [](u32, u32, i32 x, i32 y, i32, i32) {
                                                    const u8 g = u8(40 + ((x * 7 + y * 13) % 9));
                                                    return TexWriter::Rgba{g, g, u8(g + 4), 255};
                                                }));
    recipe.textures.push_back(TexWriter::MakeDesc(2, 32, 32, TexWriter::FullChain(32, 32),
                                                [](u32, u32, i32, i32 y, i32, i32 h) {
                                                    return TexWriter::Rgba{60, 70, 90, u8(60 + 120 * y / h)};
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
    constexpr f32 kCellWidth = 0.014f, kCellHeight = 0.026f, kCellStep = 0.021f;
    for (u32 cell = 0; cell < 5; ++cell) {
        const f32 left = 0.015f + kCellStep * f32(cell);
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
