// The light over a circuit's ground, seen from above: 1 in the open,
// darker within a few metres of a wall's foot and under the grandstand.
// The track mesh's vertex colours and the light map are both read from it,
// so the two agree.
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/textures/tex_writer.h"

namespace TrackRender {

class ShadeField {
public:
    // Over x0..x1, z0..z1 in cells of cell metres.
    ShadeField(double x0, double x1, double z0, double z1, double cell);

    // Darkens the ground within reach of the segment a-b (the foot of a
    // wall) by up to depth, fading with distance.
    void Wall(const Vec3& a, const Vec3& b, double reach, double depth);
    // Darkens the ground inside the triangle by depth.
    void Cover(const Vec3& a, const Vec3& b, const Vec3& c, double depth);

    // The light at (x, z): 0..1, 1 outside the field.
    double At(double x, double z) const;

    double x0, x1, z0, z1;

private:
    double cell_;
    int nx_, nz_;
    std::vector<f32> light_;
};

// How each weather scales the light: sun, cloud, rain.
TexWriter::Rgba WeatherShade(int weather, double light);

// The light map: the field's light over its rectangle, tinted by the weather.
TexWriter::TexDesc LightMap(const ShadeField& field, int weather, i32 size);

}  // namespace TrackRender
