// Our bike models, made from code: racing motorcycles of seven parts (body,
// windscreen, handlebars, forks, front wheel, swingarm, rear wheel) at
// three levels of detail (the mesh's levels 0, 1 and 2 about 200, 400 and
// 800 triangles: the game draws level 2 nearest), their pivot points and
// their boxes, with footpegs and grips where the riders reach
// (tools/bikes/seat_points.h). Three families: sharp sport bikes (a pointed nose
// low over the wheel, a tail kicked up), rounder ones (a full nose, a tall
// screen, a long flat tail) and naked bikes (a tank over an open engine, a
// round headlight, wide bars). Each model also differs in size (within
// 5%), exhaust count, tail and nose, colours and wheels (five-spoke or
// spoked, painted on the wheels' faces).
//
// Model space: x to the bike's right side, y up, z forward, the front
// wheel's foot at the origin (the bike physics' space). Each part lies in
// the space the drawing puts it in: the body and windscreen in model space,
// the handlebars about the upper steering point (pivot 3), the forks and
// the front wheel about the front wheel's centre, the swingarm about its
// pivot (pivot 1), the rear wheel about its centre; the wheels spin about x.
//
// Texture layers: the body, handlebars, forks, swingarm and wheels take the
// shared base atlas (slot 0) under the shared damage texture (slot 1) and
// the model's own paint (the mesh's one texture, white but for the atlas's
// paint region), all three on the same coordinates; the windscreen takes
// the shared windscreen texture (slot 2). Two vertex colour sets: dry, and
// wet (darker, for rain).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "tools/meshes/mesh_writer.h"

namespace BikeModel {

enum Part : u32 { kBody, kWindscreen, kHandlebars, kForks, kFrontWheel, kSwingarm, kRearWheel, kParts };

// The extra texture slots the game fills.
constexpr i16 kBaseSlot = -2, kDamageSlot = -3, kWindscreenSlot = -4;
// The model's painted atlas: the mesh's own texture 0, its parts' first
// layer (a custom livery's texture is the game's extra slot 3).
constexpr i16 kPaintTexture = 0;

// The atlas regions of the base texture (u0, v0, u1, v1).
struct AtlasRegion {
    f32 u0, v0, u1, v1;
};
constexpr AtlasRegion kPaintRegion{0.0f, 0.0f, 0.5f, 0.5f};
constexpr AtlasRegion kRubberRegion{0.5f, 0.0f, 1.0f, 0.25f};
constexpr AtlasRegion kMetalRegion{0.625f, 0.25f, 1.0f, 0.5f};
constexpr AtlasRegion kEngineRegion{0.0f, 0.5f, 0.28f, 1.0f};
constexpr AtlasRegion kSeatRegion{0.30f, 0.5f, 0.5f, 0.75f};
constexpr AtlasRegion kChromeRegion{0.30f, 0.75f, 0.5f, 1.0f};
// The wheels' faces: a five-spoke cast wheel and a spoked one, each a disc
// inscribed in its square (tyre, rim, spokes, hub and brake disc), and the
// number boards' plate; all three clear of the livery's text panels.
constexpr AtlasRegion kFiveSpokeRegion{0.5f, 0.5f, 0.734f, 0.734f};
constexpr AtlasRegion kSpokedRegion{0.5f, 0.75f, 0.734f, 0.984f};
constexpr AtlasRegion kBoardRegion{0.5f, 0.25f, 0.625f, 0.33f};

enum Family : u32 { kSharp, kRound, kNaked };

struct Look {
    const char* name;
    f32 scale;      // 0.95 .. 1.05
    u32 exhausts;   // 0, 1 or 2
    u32 fairing;    // colour of the fairing (red, green, blue)
    u32 trim;       // colour of the tail and the nose
    u32 family;     // Family
    f32 tailLift;   // how far the tail's tip rises over the family's (m)
    f32 nose;       // how far the nose reaches past the family's (m)
    bool spoked;    // spoked wheels rather than five-spoke ones
};

// The nine models' looks, in the order of the parameter files' models.
const std::vector<Look>& Looks();

struct Built {
    MeshWriter::MeshDesc mesh;
    std::vector<Vec3> pivots;  // 7 + exhausts points
    std::array<f32, 6> bounds;  // least x, y, z, greatest x, y, z
    u32 triangles[3] = {};      // a mesh level's triangles over all parts
};

// Where the front and rear wheels' centres are at rest, and their radii,
// before the model's scale: the tyres' outer radii, which the physics' wheels
// roll on (each wheel's radius and width summed, the set-up's fixed
// geometry), with the axles at their mounting heights, so that at rest the
// tyres stand on the ground the model's origin lies on.
constexpr f32 kFrontRadius = 0.23f + 0.067f, kRearRadius = 0.21f + 0.104f, kWheelbase = 1.43f;

Built Make(const Look& look);
// The model's paint texture.
TexWriter::TexDesc PaintTexture(const Look& look);

// Bytes of the ".pivots" and ".bounds" files.
std::vector<u8> PivotsBytes(const std::vector<Vec3>& pivots);
std::vector<u8> BoundsBytes(const std::array<f32, 6>& bounds);

}  // namespace BikeModel
