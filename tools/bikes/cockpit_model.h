// Our cockpit view, made from code in the bikes' model space (the first
// model's size): the mesh of three parts (0 the dash with its dial face,
// 1 the handlebars, turned about the steering axis, 2 the windscreen seen
// from behind, drawn in the second pass), the steering axis's two points,
// the rev counter's points on a 270-degree dial (the hub, then a mark
// every thousand revolutions from 0 to 16000, angles in radians from the
// first mark), and the speed display's five digit cells (three for the
// speed, a blank one, one for the gear).
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "tools/meshes/mesh_writer.h"

namespace CockpitModel {

enum Part : u32 { kDash, kHandlebars, kScreen, kParts };

struct RevPoint {
    Vec3 position;
    i32 key;
    f32 angle;
};

struct Built {
    MeshWriter::MeshDesc mesh;
    Vec3 axisTop, axisBottom;
    std::vector<RevPoint> revPoints;    // hub first (key -1)
    std::vector<Vec3> speedoPoints;     // 30
};

constexpr i32 kTopKey = 16;                // the last mark: 16000 revolutions
constexpr f32 kDialSweep = 4.71238898f;    // 270 degrees

Built Make();

std::vector<u8> PivotsBytes(const Built& built);
std::vector<u8> RevPointsBytes(const std::vector<RevPoint>& points);
std::vector<u8> SpeedoPointsBytes(const std::vector<Vec3>& points);

}  // namespace CockpitModel
