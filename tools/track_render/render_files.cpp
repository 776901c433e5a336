/*
 * Gathers one circuit's drawing files in memory as pairs of name and bytes, and writes only the
 * files all circuits share straight to disk. RenderFiles makes the triangles once and uses them
 * for both the shade field and the mesh; the field then goes into the mesh and into each weather's
 * light map. The cube maps and the blur set come from SharedBytes, whose first call does the
 * encoding.
 */
#include "tools/track_render/render_files.h"

#include <algorithm>
#include <cmath>

#include "core/maths/bbox.h"
#include "tools/track_render/detail_blur.h"
#include "tools/track_render/scenery.h"
#include "tools/track_render/effect_textures.h"
#include "tools/track_render/instance_types.h"
#include "tools/track_render/shade_field.h"
#include "tools/track_render/sky.h"
#include "tools/track_render/track_mesh.h"

namespace TrackRender {

namespace render_files {

constexpr double kFieldCell = 2.0;    // metres
constexpr double kWallReach = 3.0;    // how far a wall's shadow reaches
constexpr double kWallDepth = 0.35;
constexpr double kStandDepth = 0.45;

}  // namespace render_files

ShadeField CircuitShade(const Circuit::GeneratedCircuit& c, const std::vector<TrackTriangle>& triangles) {
    using namespace render_files;
    BBox box;
    BBox::Empty(box);
    // The field's rectangle comes from the collision triangles, not from the drawn ones passed in.
    for (const CollisionTriangle& t : c.collision) BBox::Extend(box, t.bounds);
    ShadeField field(box.min.x, box.max.x, box.min.z, box.max.z, kFieldCell);
    for (const TrackTriangle& t : triangles) {
        if (t.kind == kCrowdPart) {
            field.Cover(t.corners[0], t.corners[1], t.corners[2], kStandDepth);
            continue;
        }
        if (t.kind != kBarrierPart) continue;
        // The two lowest corners make the wall's foot.
        Vec3 c3[3] = {t.corners[0], t.corners[1], t.corners[2]};
        std::sort(c3, c3 + 3, [](const Vec3& a, const Vec3& b) { return a.y < b.y; });
        // A wall panel split into two triangles has one with both foot corners and one with a
        // single foot corner. On a 1 m wall the heights 0, 0, 1 pass and 0, 1, 1 do not, so the
        // foot is darkened once.
        if (std::fabs(c3[0].y - c3[1].y) < 0.2f) field.Wall(c3[0], c3[1], kWallReach, kWallDepth);
    }
    return field;
}

const SharedRenderBytes& SharedBytes() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SharedRenderBytes bytes = [] {
        SharedRenderBytes b;
        for (int w = 0; w < kWeathers; ++w) {
            b.bikeReflections[w] = TexWriter::Encode(SkyCube(w, kBikeCubeEdge));
            b.glassReflections[w] = TexWriter::Encode(SkyCube(w, kGlassCubeEdge));
        }
        b.detailBlur = EncodeDetailBlur();
        b.detailColour = EncodeDetailColour();
        return b;
    }();
    return bytes;
}

std::vector<Circuit::CircuitFile> RenderFiles(const Circuit::GeneratedCircuit& c) {
    const SharedRenderBytes& shared = SharedBytes();
    const std::string& n = c.name;
    const std::vector<TrackTriangle> triangles = TrackTriangles(c);
    const ShadeField field = CircuitShade(c, triangles);
    const SceneryStyle style = StyleOf(c);
    LandColours land;
    std::copy(style.grass, style.grass + 3, land.grass);
    std::copy(style.foliage, style.foliage + 3, land.foliage);
    std::vector<Circuit::CircuitFile> files;
    files.push_back({n + ".track", MeshWriter::Encode(TrackMesh(c, triangles, field))});
    for (int w = 0; w < kWeathers; ++w) {
        const std::string word = kWeatherWords[w];
        files.push_back({n + "." + word + "_textures", EncodeTextureList(WeatherTextures(w, land))});
        const SkyLook look = SkyLookOf(i32(c.row), w, c.places.sun);
        // From here to the glass reflection the names hold the weather but not the circuit, so two
        // circuits written to the same folder would overwrite each other's skies.
        files.push_back({word + ".sky", MeshWriter::Encode(SkyDome(w, look))});
        files.push_back({word + ".skycol", EncodeSkyColour(w, look.dusk)});
        files.push_back({word + ".bike_reflection", shared.bikeReflections[w]});
        files.push_back({word + ".glass_reflection", shared.glassReflections[w]});
        files.push_back({n + ".radiosity-" + word, TexWriter::Encode(LightMap(field, w, kLightMapEdge))});
    }
    files.push_back({n + ".detail_blur", shared.detailBlur});
    files.push_back({n + ".detail_color", shared.detailColour});
    return files;
}

bool WriteSharedRenderFiles(const std::string& dataFolder, std::string* why) {
    // The effects' pictures are not tried once an object type has failed.
    return WriteInstanceTypes(dataFolder, why) && WriteEffectTextures(dataFolder, why);
}

}  // namespace TrackRender
