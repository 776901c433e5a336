#include "tools/track_render/road_paint.h"

#include <cmath>
#include <limits>

#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/ground_grid.h"

namespace TrackRender {

namespace road_paint {

using namespace Circuit;

// Paint lies this far above the road, clear of its depth.
constexpr f32 kLift = 0.025f;
constexpr f32 kLineWidth = 0.15f;
// The road's edge lines, just inside its edge.
constexpr f32 kEdgeLine = 5.75f;

int NearestSample(const std::vector<PlanPoint>& samples, const GroundGrid& grid, double x, double z) {
    double best = std::numeric_limits<double>::max();
    int nearest = -1;
    grid.ForNear(x, z, 20, [&](int j) {
        const double d = (samples[size_t(j)].x - x) * (samples[size_t(j)].x - x) +
                         (samples[size_t(j)].z - z) * (samples[size_t(j)].z - z);
        if (d < best) {
            best = d;
            nearest = j;
        }
    });
    if (nearest >= 0) return nearest;
    for (size_t j = 0; j < samples.size(); ++j) {
        const double d = (samples[j].x - x) * (samples[j].x - x) + (samples[j].z - z) * (samples[j].z - z);
        if (d < best) {
            best = d;
            nearest = int(j);
        }
    }
    return nearest;
}

// A strip of paint between laterals a and b (signed, along the side axis)
// from sample i to sample j, texture u from u0 to u1.
void Strip(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames, int i, int j, f32 a, f32 b,
           f32 u0, f32 u1, std::vector<TrackTriangle>& out) {
    auto at = [&](int k, f32 lateral) {
        const PlanPoint& p = samples[size_t(k)];
        return Vec3(f32(p.x + frames[size_t(k)].sideX * lateral), f32(p.y) + kLift,
                    f32(p.z + frames[size_t(k)].sideZ * lateral));
    };
    const Vec3 a0 = at(i, a), b0 = at(i, b), a1 = at(j, a), b1 = at(j, b);
    TrackTriangle t1{{a0, a1, b0}, kPaintPart}, t2{{b0, a1, b1}, kPaintPart};
    t1.ownCoords = t2.ownCoords = true;
    const f32 c1[3][2] = {{u0, 0}, {u0, 1}, {u1, 0}}, c2[3][2] = {{u1, 0}, {u0, 1}, {u1, 1}};
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < 2; ++e) {
            t1.coords[k][e] = c1[k][e];
            t2.coords[k][e] = c2[k][e];
        }
    }
    // Facing up.
    for (TrackTriangle* t : {&t1, &t2}) {
        Vec3 n;
        Vec3::Cross(n, t->corners[1] - t->corners[0], t->corners[2] - t->corners[0]);
        if (n.y < 0) {
            std::swap(t->corners[1], t->corners[2]);
            for (int e = 0; e < 2; ++e) std::swap(t->coords[1][e], t->coords[2][e]);
        }
        out.push_back(*t);
    }
}

// A flat rectangle of paint round centre, its sides along forward and
// across, with its texture corners.
void Patch(const Vec3& centre, const Vec3& forward, const Vec3& across, f32 length, f32 width, f32 u0, f32 v0,
           f32 u1, f32 v1, std::vector<TrackTriangle>& out) {
    const Vec3 f = forward * (length * 0.5f), s = across * (width * 0.5f), up(0, kLift, 0);
    const Vec3 p00 = centre - f - s + up, p01 = centre - f + s + up, p10 = centre + f - s + up, p11 = centre + f + s + up;
    TrackTriangle t1{{p00, p10, p01}, kPaintPart}, t2{{p01, p10, p11}, kPaintPart};
    t1.ownCoords = t2.ownCoords = true;
    const f32 c1[3][2] = {{u0, v1}, {u0, v0}, {u1, v1}}, c2[3][2] = {{u1, v1}, {u0, v0}, {u1, v0}};
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < 2; ++e) {
            t1.coords[k][e] = c1[k][e];
            t2.coords[k][e] = c2[k][e];
        }
    }
    for (TrackTriangle* t : {&t1, &t2}) {
        Vec3 n;
        Vec3::Cross(n, t->corners[1] - t->corners[0], t->corners[2] - t->corners[0]);
        if (n.y < 0) {
            std::swap(t->corners[1], t->corners[2]);
            for (int e = 0; e < 2; ++e) std::swap(t->coords[1][e], t->coords[2][e]);
        }
        out.push_back(*t);
    }
}

// Lap distance of sample i, from -length/2 to length/2.
double SignedLap(int i, int n, double length) {
    double s = double(i) * length / n;
    if (s > length / 2) s -= length;
    return s;
}

}  // namespace road_paint

void AlongTheLap(const Circuit::GeneratedCircuit& c, std::vector<TrackTriangle>& out) {
    using namespace road_paint;
    const std::vector<PlanPoint>& samples = c.samples;
    const int n = int(samples.size());
    if (n < 3) return;
    const std::vector<Frame> frames = FramesOf(samples);
    const GroundGrid grid(samples, 30);
    const double length = c.layout.length;
    for (TrackTriangle& t : out) {
        if (t.kind != kRoadPart && t.kind != kKerbPart) continue;
        const double cx = (t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3.0;
        const double cz = (t.corners[0].z + t.corners[1].z + t.corners[2].z) / 3.0;
        const int i = NearestSample(samples, grid, cx, cz);
        if (i < 0) continue;
        // A whole number of tiles round the lap: no seam at the start line.
        const double tile = length / std::max(1.0, std::round(length / PartTile(t.kind)));
        const double across = PartTile(t.kind);
        const PlanPoint& p = samples[size_t(i)];
        const Frame& f = frames[size_t(i)];
        const double base = double(i) * length / n;
        t.ownCoords = true;
        for (int k = 0; k < 3; ++k) {
            const double dx = t.corners[k].x - p.x, dz = t.corners[k].z - p.z;
            const double along = (base + dx * f.forwardX + dz * f.forwardZ) / tile;
            const double lateral = (dx * f.sideX + dz * f.sideZ) / across;
            // The road's grain across u; the kerbs' stripes along it.
            t.coords[k][0] = f32(t.kind == kKerbPart ? along : lateral);
            t.coords[k][1] = f32(t.kind == kKerbPart ? lateral : along);
        }
    }
}

void AddPaint(const Circuit::GeneratedCircuit& c, std::vector<TrackTriangle>& out) {
    using namespace road_paint;
    const std::vector<PlanPoint>& samples = c.samples;
    const int n = int(samples.size());
    if (n < 3) return;
    const std::vector<Frame> frames = FramesOf(samples);
    const double length = c.layout.length;
    const PitLane& pit = c.sections.pit;
    const double pitSign = SideSign(pit.side);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // The edge lines, all round.
        Strip(samples, frames, i, j, -kEdgeLine - kLineWidth, -kEdgeLine, 0.05f, 0.2f, out);
        Strip(samples, frames, i, j, kEdgeLine, kEdgeLine + kLineWidth, 0.05f, 0.2f, out);
        // The pit lane's two edges between its ramps, and the line that
        // parts the lane from the track beside the grid.
        const double s = SignedLap(i, n, length), s2 = s + length / n;
        if (s >= pit.entryEnd && s2 <= pit.exitStart) {
            for (f32 lateral : {pit.laneInner + 0.3f, pit.laneInner + kPitLaneWidth - 0.3f - kLineWidth}) {
                const f32 a = f32(pitSign) * lateral, b = f32(pitSign) * (lateral + kLineWidth);
                Strip(samples, frames, i, j, std::min(a, b), std::max(a, b), 0.05f, 0.2f, out);
            }
        }
        if (s >= pit.markerStart && s2 <= pit.markerEnd) {
            const f32 lateral = pit.laneInner - 1.0f;
            const f32 a = f32(pitSign) * lateral, b = f32(pitSign) * (lateral + 2 * kLineWidth);
            Strip(samples, frames, i, j, std::min(a, b), std::max(a, b), 0.25f, 0.4f, out);
        }
    }
    // The start line: a chequer two squares deep across the road, in
    // pieces of four squares (the texture's chequer is one piece).
    {
        const PlanPoint& p = samples[0];
        const Vec3 forward(f32(frames[0].forwardX), 0, f32(frames[0].forwardZ));
        const Vec3 across(f32(frames[0].sideX), 0, f32(frames[0].sideZ));
        constexpr f32 kSquare = 0.3f;
        constexpr int kPieces = 10;  // 4 squares each: 12 m
        for (int k = 0; k < kPieces; ++k) {
            const f32 lateral = (f32(k) - (kPieces - 1) * 0.5f) * 4 * kSquare;
            const Vec3 centre = Vec3(f32(p.x), f32(p.y), f32(p.z)) + across * lateral;
            Patch(centre, forward, across, 2 * kSquare, 4 * kSquare, 0.5f, 0.0f, 1.0f, 0.25f, out);
        }
    }
    // A box for every grid slot: a bar across in front of the bike's wheel
    // and two short lines back along its sides.
    for (const StartPoint& g : c.places.grid) {
        Vec3 d = g.direction;
        d.y = 0;
        const f32 l = Vec3::Length(d);
        if (l <= 0) continue;
        d = d * (1.0f / l);
        const Vec3 across(-d.z, 0, d.x);
        const Vec3 front = g.position + d * 1.3f;
        Patch(front, d, across, kLineWidth, 1.8f, 0.05f, 0.0f, 0.2f, 1.0f, out);
        for (f32 side : {-0.9f, 0.9f}) {
            Patch(front - d * 0.6f + across * side, d, across, 1.2f, kLineWidth, 0.05f, 0.0f, 0.2f, 1.0f, out);
        }
    }
}

}  // namespace TrackRender
