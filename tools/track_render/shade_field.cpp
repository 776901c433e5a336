/*
 * Keeps a grid of light values over a rectangle of ground and reads it back as a smooth surface.
 * Every node starts at 1, and Wall and Cover each keep the smaller of the old and new value, so
 * their order doesn't matter and overlapping shadows don't add up. At blends the nearest nodes,
 * and LightMap colours those readings through WeatherShade.
 */
#include "tools/track_render/shade_field.h"

#include <algorithm>
#include <cmath>

#include "tools/track_render/pictures.h"

namespace TrackRender {

ShadeField::ShadeField(double ax0, double ax1, double az0, double az1, double cell)
    : x0(ax0), x1(ax1), z0(az0), z1(az1), cell_(cell) {
    // Values sit on nodes, not in cells, hence the extra one: 10 metres in cells of 4 gives 4
    // nodes, at 0, 4, 8 and 12, so the far edge is covered.
    nx_ = std::max(1, int(std::ceil((x1 - x0) / cell_)) + 1);
    nz_ = std::max(1, int(std::ceil((z1 - z0) / cell_)) + 1);
    light_.assign(size_t(nx_) * size_t(nz_), 1.0f);
}

void ShadeField::Wall(const Vec3& a, const Vec3& b, double reach, double depth) {
    const double ax = a.x, az = a.z, dx = b.x - a.x, dz = b.z - a.z;
    const double len2 = dx * dx + dz * dz;
    // Only nodes in the segment's box, widened by reach, are visited; the + 1 on the upper ends
    // makes up for the truncation.
    const int cx0 = std::max(0, int((std::min(a.x, b.x) - reach - x0) / cell_));
    const int cx1 = std::min(nx_ - 1, int((std::max(a.x, b.x) + reach - x0) / cell_) + 1);
    const int cz0 = std::max(0, int((std::min(a.z, b.z) - reach - z0) / cell_));
    const int cz1 = std::min(nz_ - 1, int((std::max(a.z, b.z) + reach - z0) / cell_) + 1);
    for (int j = cz0; j <= cz1; ++j) {
        for (int i = cx0; i <= cx1; ++i) {
            const double px = x0 + i * cell_, pz = z0 + j * cell_;
            // The nearest point along the segment, held between its ends; a segment of no length
            // counts as the point a.
            const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (pz - az) * dz) / len2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(px - (ax + dx * t), pz - (az + dz * t));
            if (d >= reach) continue;
            // Full depth at the foot, none at reach: with depth 0.5 and reach 4, a node 1 metre
            // away gets 0.625.
            const f32 lit = f32(1 - depth * (1 - d / reach));
            f32& cellLight = light_[size_t(j) * size_t(nx_) + size_t(i)];
            cellLight = std::min(cellLight, lit);
        }
    }
}

void ShadeField::Cover(const Vec3& a, const Vec3& b, const Vec3& c, double depth) {
    const int cx0 = std::max(0, int((std::min({a.x, b.x, c.x}) - x0) / cell_));
    const int cx1 = std::min(nx_ - 1, int((std::max({a.x, b.x, c.x}) - x0) / cell_) + 1);
    const int cz0 = std::max(0, int((std::min({a.z, b.z, c.z}) - z0) / cell_));
    const int cz1 = std::min(nz_ - 1, int((std::max({a.z, b.z, c.z}) - z0) / cell_) + 1);
    auto edge = [](double px, double pz, const Vec3& p, const Vec3& q) {
        return (q.x - p.x) * (pz - p.z) - (q.z - p.z) * (px - p.x);
    };
    for (int j = cz0; j <= cz1; ++j) {
        for (int i = cx0; i <= cx1; ++i) {
            const double px = x0 + i * cell_, pz = z0 + j * cell_;
            const double e0 = edge(px, pz, a, b), e1 = edge(px, pz, b, c), e2 = edge(px, pz, c, a);
            // Accepts either winding, and nodes exactly on an edge count as inside.
            const bool inside = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
            if (!inside) continue;
            f32& cellLight = light_[size_t(j) * size_t(nx_) + size_t(i)];
            cellLight = std::min(cellLight, f32(1 - depth));
        }
    }
}

double ShadeField::At(double x, double z) const {
    const double fx = (x - x0) / cell_, fz = (z - z0) / cell_;
    if (fx < 0 || fz < 0 || fx > nx_ - 1 || fz > nz_ - 1) return 1.0;
    // Stops one short of the last node so that i + 1 exists; on the far edge the blend weight is
    // then 1. A single-node axis relies on the clamps in at.
    const int i = std::min(nx_ - 2 < 0 ? 0 : nx_ - 2, int(fx)), j = std::min(nz_ - 2 < 0 ? 0 : nz_ - 2, int(fz));
    auto at = [&](int a, int b) {
        a = std::clamp(a, 0, nx_ - 1);
        b = std::clamp(b, 0, nz_ - 1);
        return double(light_[size_t(b) * size_t(nx_) + size_t(a)]);
    };
    const double tx = std::clamp(fx - i, 0.0, 1.0), tz = std::clamp(fz - j, 0.0, 1.0);
    const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * tx;
    const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * tx;
    return top + (bottom - top) * tz;
}

TexWriter::Rgba WeatherShade(int weather, double light) {
    // Warm sun, neutral cloud, dark blue-grey rain.
    static const double kTint[3][3] = {{1.0, 0.97, 0.9}, {0.86, 0.86, 0.88}, {0.62, 0.64, 0.7}};
    const double* t = kTint[std::clamp(weather, 0, 2)];
    // Clamped before narrowing so that it can't wrap; light 0.5 in rain gives 79, 82, 89.
    auto c = [&](double k) { return u8(std::lround(std::clamp(255 * light * k, 0.0, 255.0))); };
    return TexWriter::Rgba{c(t[0]), c(t[1]), c(t[2]), 255};
}

TexWriter::TexDesc LightMap(const ShadeField& field, int weather, i32 size) {
    // The callback holds a pointer, not a copy, so the field must outlive its use.
    const ShadeField* f = &field;
    return TexWriter::MakeDesc(1, size, size, 1, [f, weather](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double wx = f->x0 + Along(x, w) * (f->x1 - f->x0);
        const double wz = f->z0 + Along(y, h) * (f->z1 - f->z0);
        return WeatherShade(weather, f->At(wx, wz));
    });
}

}  // namespace TrackRender
