// The grandstands beside the start straight: across the track from the
// pits, on the pit building's roof, or both, as the circuit's style says.
// Each is a row of slices a sample long: seats rising away from the road
// (the crowd's texture and the empty seats'), a back wall, a roof or none,
// end walls. Slices that would stand on another part of the lap are left
// out.
#include <algorithm>
#include <cmath>

#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/ground_grid.h"
#include "tools/circuit/surface_mesh.h"
#include "tools/track_render/scenery.h"
#include "tools/track_render/track_mesh.h"

namespace TrackRender {

namespace stands {

using namespace Circuit;

// One stand: its side, its samples, its shape and where its seats begin.
struct Stand {
    int side = 1;
    int centre = 0, half = 10;  // samples from the start line, either side of the middle
    u32 kind = kStandCovered;
    f32 height = 7;             // the seats' back, over their front
    f32 gap = 3;                // metres from the run-off's end to the front
    f32 depth = 12;
    f32 lift = 0;               // on a roof this high over the ground, or on the ground
    u32 colour = 0;             // the band of the stand's texture
    bool pitsOnly = false;      // only where the pit building stands under it
};

double SignedLap(int i, int n, double length) {
    double s = double(i) * length / n;
    if (s > length / 2) s -= length;
    return s;
}

void AddStand(const GeneratedCircuit& c, const Stand& stand, std::vector<TrackTriangle>& out) {
    const std::vector<PlanPoint>& samples = c.samples;
    const int n = int(samples.size());
    const std::vector<Frame> frames = FramesOf(samples);
    const GroundHeight ground(samples);
    const GroundGrid grid(samples, 60);
    const int s = stand.side;
    const PitLane& pit = c.sections.pit;
    const f32 h = stand.height, roofH = stand.height + 3;
    const size_t before = out.size();
    f32 base0 = 1e30f;
    const int from = stand.centre - stand.half, to = stand.centre + stand.half;
    for (int k = from; k < to; ++k) {
        // Two stands either side of a gap.
        if (stand.kind == kStandPair && k >= stand.centre - 2 && k < stand.centre + 2) continue;
        const int i = ((k % n) + n) % n, j = ((k + 1) % n + n) % n;
        if (stand.pitsOnly) {
            const double a = SignedLap(i, n, c.layout.length), b = SignedLap(j, n, c.layout.length);
            if (a < pit.entryEnd || b > pit.exitStart || b < a) continue;
        }
        Vec3 front[2], back[2];
        bool clear = true;
        for (int e = 0; e < 2; ++e) {
            const int at = e == 0 ? i : j;
            const PlanPoint& p = samples[size_t(at)];
            const f32 start = c.sections.sections[size_t(at)].side[s].offset[kRunEnd] + stand.gap;
            const double sign = SideSign(s);
            for (int d = 0; d < 2; ++d) {
                const double u = sign * (start + d * stand.depth);
                const double x = p.x + frames[size_t(at)].sideX * u, z = p.z + frames[size_t(at)].sideZ * u;
                clear = clear && !OnOtherHardGround(samples, frames, c.sections, grid, at, x, z);
                const Vec3 v(f32(x), f32(ground.At(x, z)), f32(z));
                (d == 0 ? front[e] : back[e]) = v;
            }
        }
        if (!clear) continue;
        // On the lowest ground under it (the skirt slopes from the road's
        // level down to the surrounding ground), or on the roof.
        f32 base = std::min({front[0].y, front[1].y, back[0].y, back[1].y, f32(samples[size_t(i)].y),
                             f32(samples[size_t(j)].y)});
        if (stand.lift > 0) base = std::min(front[0].y, front[1].y) - 0.3f + stand.lift;
        base0 = std::min(base0, base);
        for (int e = 0; e < 2; ++e) {
            front[e].y = base;
            back[e].y = base;
        }
        const Vec3 up(0, h, 0), roof(0, roofH, 0);
        const Vec3 towardsRoad = front[0] - back[0];
        const Vec3 seatsFacing = towardsRoad + Vec3(0, stand.depth, 0);
        const bool open = stand.kind == kStandTerrace;
        Vec3 roofFront[2] = {front[0], front[1]};
        if (stand.kind == kStandTiered) {
            // A low terrace in front, a riser, and the upper tier behind it
            // under the roof.
            const Vec3 lowTop(0, h * 0.4f, 0), riser(0, h * 0.4f + 2.5f, 0), upTop(0, h + 2.5f, 0);
            Vec3 mid[2];
            for (int e = 0; e < 2; ++e) mid[e] = front[e] + (back[e] - front[e]) * 0.45f;
            for (TrackPartKind kind : {kCrowdPart, kEmptySeatsPart}) {
                AddQuad(out, front[0], mid[0] + lowTop, front[1], mid[1] + lowTop, kind, seatsFacing);
                AddQuad(out, mid[0] + riser, back[0] + upTop, mid[1] + riser, back[1] + upTop, kind, seatsFacing);
            }
            AddQuad(out, mid[0] + lowTop, mid[0] + riser, mid[1] + lowTop, mid[1] + riser, kStandFramePart, towardsRoad);
            roofFront[0] = mid[0];
            roofFront[1] = mid[1];
        } else {
            // Seats: from the front's foot up to the back's top, facing the road and up.
            AddQuad(out, front[0], back[0] + up, front[1], back[1] + up, kCrowdPart, seatsFacing);
            AddQuad(out, front[0], back[0] + up, front[1], back[1] + up, kEmptySeatsPart, seatsFacing);
        }
        // Back wall facing away; a roof over the seats (flat, or raked up
        // towards the road), or an open terrace.
        const Vec3 top = stand.kind == kStandTiered ? Vec3(0, h + 5.5f, 0) : open ? up : roof;
        const Vec3 frontTop = stand.kind == kStandRaked || stand.kind == kStandTiered ? top + Vec3(0, 3, 0) : top;
        AddQuad(out, back[0], back[0] + top, back[1], back[1] + top, kStandFramePart, -towardsRoad);
        if (!open) {
            for (const Vec3& facing : {Vec3(0, -1, 0), Vec3(0, 1, 0)}) {
                AddQuad(out, back[0] + top, roofFront[0] + frontTop, back[1] + top, roofFront[1] + frontTop,
                        kStandFramePart, facing);
            }
        }
        // End walls at each stand's ends.
        const bool firstSlice = k == from || (stand.kind == kStandPair && k == stand.centre + 2);
        const bool lastSlice = k == to - 1 || (stand.kind == kStandPair && k == stand.centre - 3);
        for (int e = 0; e < 2; ++e) {
            if (!(e == 0 ? firstSlice : lastSlice)) continue;
            out.push_back({{front[e], back[e], back[e] + top}, kStandFramePart});
            out.push_back({{front[e], back[e] + top, front[e] + top}, kStandFramePart});
        }
    }
    // The frame and the empty seats in the stand's colour: its band of the
    // stand's texture, along the stand in u, up the stand within the band.
    const f32 band = f32(stand.colour % 4) * 0.25f;
    const f32 tall = stand.kind == kStandTiered ? h + 8.5f : roofH + 3;
    for (size_t t = before; t < out.size(); ++t) {
        TrackTriangle& tri = out[t];
        if (tri.kind == kCrowdPart) continue;
        const Vec3 nrm = FaceNormal(tri.corners);
        tri.ownCoords = true;
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = tri.corners[k];
            const f32 u = std::fabs(nrm.y) < 0.5f ? p.x * -nrm.z + p.z * nrm.x : p.x + p.z;
            const f32 rise = std::clamp((p.y - base0) / tall, 0.0f, 1.0f);
            tri.coords[k][0] = u / 16;
            tri.coords[k][1] = band + 0.01f + 0.23f * (1 - rise);
        }
    }
}

}  // namespace stands

void AddStands(const Circuit::GeneratedCircuit& c, std::vector<TrackTriangle>& out) {
    if (c.samples.size() < 40) return;
    const SceneryStyle style = StyleOf(c);
    const int pitSide = Circuit::PitSideOf(c.sections.pit);
    for (const Circuit::StandSpan& span : Circuit::StandSpansOf(style, pitSide)) {
        stands::Stand stand;
        stand.side = span.side;
        stand.centre = (span.from + span.to) / 2;
        stand.half = (span.to - span.from) / 2;
        if (!span.onPits) {
            stand.kind = style.standKind;
            stand.height = style.standHeight;
            stand.colour = style.standColour;
        } else {
            // Seats on the pit building's roof, set back from its front.
            stand.kind = style.standKind == Circuit::kStandPair ? Circuit::kStandCovered : style.standKind;
            stand.height = 5;
            stand.gap = 1.4f;
            stand.depth = 11;
            stand.lift = style.pitHeight;
            stand.colour = style.pitStandColour;
            stand.pitsOnly = true;
        }
        stands::AddStand(c, stand, out);
    }
}

}  // namespace TrackRender
