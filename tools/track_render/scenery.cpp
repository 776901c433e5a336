#include "tools/track_render/scenery.h"

#include <algorithm>
#include <cmath>

#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/ground_grid.h"
#include "tools/circuit/surface_mesh.h"
#include "tools/track_render/weather_textures.h"

namespace TrackRender {

namespace scenery {

using namespace Circuit;

using Draw = SceneryDraw;

// The scenery's draws from the circuit's seed; the hills' phase is the first.
Draw DrawOf(const GeneratedCircuit& c) { return Draw(c.seed ^ 0xA5A5F00Du); }
double HillPhase(Draw& draw) { return draw.Between(0, 6.283); }

// Vertex colours are doubled when drawn: half the colour leaves the
// texture as it is.
void SetTint(TrackTriangle& t, const u8* tint) {
    for (int k = 0; k < 3; ++k) t.tint[k] = u8(tint[k] / 2);
}

// A colour as gains of the texture (1 leaves it as it is, up to 2).
void GainTint(const f32* gain, f32 shade, u8* tint) {
    for (int k = 0; k < 3; ++k) tint[k] = u8(std::clamp(gain[k] * shade * 255.0f, 0.0f, 510.0f) / 2);
}

// A wall quad: feet a0 and b0, tops a1 and b1, texture u0..u1 along and
// v0 (top) .. v1 (feet), facing facing (both ways when facing is zero).
void Wall(std::vector<TrackTriangle>& out, TrackPartKind kind, const Vec3& a0, const Vec3& b0, const Vec3& a1,
          const Vec3& b1, f32 u0, f32 u1, f32 v0, f32 v1, const u8* tint, const Vec3& facing) {
    TrackTriangle t1{{a0, b0, a1}, kind}, t2{{a1, b0, b1}, kind};
    const f32 c1[3][2] = {{u0, v1}, {u1, v1}, {u0, v0}}, c2[3][2] = {{u0, v0}, {u1, v1}, {u1, v0}};
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < 2; ++e) {
            t1.coords[k][e] = c1[k][e];
            t2.coords[k][e] = c2[k][e];
        }
    }
    t1.ownCoords = t2.ownCoords = true;
    SetTint(t1, tint);
    SetTint(t2, tint);
    const bool both = Vec3::Length(facing) == 0.0f;
    for (TrackTriangle* t : {&t1, &t2}) {
        Vec3 n;
        Vec3::Cross(n, t->corners[1] - t->corners[0], t->corners[2] - t->corners[0]);
        if (!both && Vec3::Dot(n, facing) < 0) {
            std::swap(t->corners[1], t->corners[2]);
            for (int e = 0; e < 2; ++e) std::swap(t->coords[1][e], t->coords[2][e]);
        }
        out.push_back(*t);
        if (both) {
            TrackTriangle back = *t;
            std::swap(back.corners[1], back.corners[2]);
            for (int e = 0; e < 2; ++e) std::swap(back.coords[1][e], back.coords[2][e]);
            out.push_back(back);
        }
    }
}

// A box standing on foot (its centre on the ground), its front facing
// along front, width across, depth back from the front face; the walls
// take band (0..3, a quarter of the texture each) with u repeating every
// repeat metres, the roof the band's plain corner.
void Box(std::vector<TrackTriangle>& out, TrackPartKind kind, const Vec3& foot, const Vec3& front, f32 width,
         f32 depth, f32 height, int band, f32 repeat, const u8* tint) {
    const Vec3 across(-front.z, 0, front.x);
    const Vec3 f = front * (depth * 0.5f), s = across * (width * 0.5f), up(0, height, 0);
    const Vec3 c[4] = {foot + f - s, foot + f + s, foot - f + s, foot - f - s};  // front left, front right, back right, back left
    const f32 v0 = band * 0.25f + 0.01f, v1 = band * 0.25f + 0.24f;
    for (int k = 0; k < 4; ++k) {
        const Vec3& a = c[k];
        const Vec3& b = c[(k + 1) % 4];
        const f32 run = Vec3::Length(b - a) / repeat;
        const Vec3 mid = (a + b) * 0.5f - foot;
        Wall(out, kind, a, b, a + up, b + up, 0, run, v0, v1, tint, Vec3(mid.x, 0, mid.z));
    }
    // The roof, in the band's top edge.
    Wall(out, kind, c[0] + up, c[1] + up, c[3] + up, c[2] + up, 0.0f, 0.02f, v0, v0 + 0.01f, tint, Vec3(0, 1, 0));
}

// A sign from a0 to b0 and up: the billboard texture's board facing
// facing, repeats times along, and the boards' plain painted back behind,
// both in tint.
void Sign(std::vector<TrackTriangle>& out, const Vec3& a0, const Vec3& b0, const Vec3& up, u32 board, f32 repeats,
          const u8* tint, const Vec3& facing) {
    Wall(out, kBillboardPart, a0, b0, a0 + up, b0 + up, 0.0f, repeats, BoardFaceTop(board), BoardFaceFoot(board), tint,
         facing);
    Wall(out, kBillboardPart, a0, b0, a0 + up, b0 + up, kBoardBackU - kBoardBackReach, kBoardBackU + kBoardBackReach,
         kBoardBackV - kBoardBackReach, kBoardBackV + kBoardBackReach, tint, -facing);
}

// Sample i's point at signed lateral metres, on the surrounding ground.
Vec3 GroundPoint(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames, const GroundHeight& ground,
                 int i, double lateral) {
    const double x = samples[size_t(i)].x + frames[size_t(i)].sideX * lateral;
    const double z = samples[size_t(i)].z + frames[size_t(i)].sideZ * lateral;
    return Vec3(f32(x), f32(ground.At(x, z)), f32(z));
}

double SignedLap(int i, int n, double length) {
    double s = double(i) * length / n;
    if (s > length / 2) s -= length;
    return s;
}

struct Builder {
    const GeneratedCircuit& c;
    const SceneryStyle style;
    const std::vector<PlanPoint>& samples;
    const int n;
    const std::vector<Frame> frames;
    const GroundHeight ground;
    const GroundGrid grid;
    std::vector<TrackTriangle>& out;

    Builder(const GeneratedCircuit& circuit, std::vector<TrackTriangle>& o)
        : c(circuit), style(StyleOf(circuit)), samples(circuit.samples), n(int(circuit.samples.size())),
          frames(FramesOf(circuit.samples)), ground(circuit.samples), grid(circuit.samples, 60), out(o) {}

    bool Clear(int i, const Vec3& p) const {
        return !OnOtherHardGround(samples, frames, c.sections, grid, i, p.x, p.z);
    }
    Vec3 Forward(int i) const { return Vec3(f32(frames[size_t(i)].forwardX), 0, f32(frames[size_t(i)].forwardZ)); }
    Vec3 Side(int i, int s) const {
        const f32 sign = f32(SideSign(s));
        return Vec3(f32(frames[size_t(i)].sideX) * sign, 0, f32(frames[size_t(i)].sideZ) * sign);
    }
    f32 Offset(int i, int s, int b) const { return c.sections.sections[size_t(i)].side[s].offset[b]; }
    // Near the start straight's stand, pit building and gantry.
    bool NearStart(int i, int reach) const { return i < reach || i > n - reach; }

    void Tree(const Vec3& foot, u32 kind, f32 height, Draw& draw) {
        const f32 width = kind == 2 ? height * 0.35f : kind == 3 ? height * 1.6f : height * 0.6f;
        const f32 turn = f32(draw.Between(0, 3.14159));
        const f32 u0 = kind * 0.25f + 0.005f, u1 = kind * 0.25f + 0.245f;
        u8 tint[3];
        const f32 shade = f32(draw.Between(0.82, 1.08));
        const f32 grey[3] = {1, 1, 1};
        GainTint(grey, shade, tint);
        const u8 plain[3] = {255, 255, 255};
        const size_t first = out.size();
        for (int q = 0; q < 2; ++q) {
            const f32 a = turn + q * 1.5708f;
            const Vec3 half(std::cos(a) * width * 0.5f, 0, std::sin(a) * width * 0.5f);
            const Vec3 sink(0, -0.3f, 0), up(0, height, 0);
            Wall(out, kFoliagePart, foot - half + sink, foot + half + sink, foot - half + up, foot + half + up, u0, u1,
                 0.01f, 0.99f, plain, Vec3());
        }
        for (size_t t = first; t < out.size(); ++t) std::copy(tint, tint + 3, out[t].tint);
    }

    // Trees and bushes along both sides, beyond the skirt, where the
    // ground belongs to this part of the lap.
    void Trees(Draw& draw) {
        for (int i = 0; i < n; i += 2) {
            for (int s = 0; s < 2; ++s) {
                if (draw.Unit() > style.treeShare) continue;
                const bool bush = draw.Unit() < 0.3;
                const u32 kind = bush ? 3 : style.treeKinds[draw.Unit() < 0.7 ? 0 : 1];
                const f32 lateral = Offset(i, s, kSkirtEnd) + f32(bush ? draw.Between(1, 6) : draw.Between(4, 40));
                // Clear of the stand, the pit building and the tower.
                if (NearStart(i, 40) && lateral < Offset(i, s, kRunEnd) + 24) continue;
                const Vec3 foot = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral) +
                                  Forward(i) * f32(draw.Between(-2, 2));
                if (!Clear(i, foot)) continue;
                const f32 height = kind == 3 ? f32(draw.Between(1.6, 2.6))
                                 : kind == 2 ? f32(draw.Between(14, 20)) : f32(draw.Between(7, 13));
                Tree(foot, kind, height, draw);
            }
        }
        // A belt of woods further out, where the land has trees to spare:
        // the skyline over the stands and the boards, in the land's colours.
        for (int i = 0; i < n; i += 3) {
            for (int s = 0; s < 2; ++s) {
                if (draw.Unit() > style.treeShare + 0.2) continue;
                const u32 kind = style.treeKinds[draw.Unit() < 0.6 ? 0 : 1];
                const f32 lateral = Offset(i, s, kSkirtEnd) + f32(draw.Between(45, 95));
                const Vec3 foot = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral) +
                                  Forward(i) * f32(draw.Between(-4, 4));
                if (!Clear(i, foot)) continue;
                const f32 height = kind == 2 ? f32(draw.Between(16, 24)) : f32(draw.Between(10, 17));
                Tree(foot, kind, height, draw);
            }
        }
    }

    // A ridge of hills round the outside of the lap: far enough to sit in
    // the haze. Inside a bend tighter than the ridge's distance its line
    // would loop back on itself: a point nearer to the bend's centre line
    // than its own distance out is left out, and the ridge runs on from the
    // points either side of the loop. Its crest rises and falls in waves
    // along the ridge that fit it a whole number of times, so that it is
    // smooth across a loop left out and closes on itself at the start line.
    static constexpr int kHillStep = 8;
    static constexpr f32 kHillFoot = 170.0f, kHillDepth = 90.0f;
    static constexpr int kHillBend = 60;  // samples either side searched for the nearer centre line
    bool OutOfLoop(int i, const Vec3& p, f32 lateral) const {
        const f32 least = (lateral - 2.0f) * (lateral - 2.0f);
        for (int d = -kHillBend; d <= kHillBend; ++d) {
            const PlanPoint& q = samples[size_t(((i + d) % n + n) % n)];
            const f32 dx = p.x - f32(q.x), dz = p.z - f32(q.z);
            if (dx * dx + dz * dz < least) return false;
        }
        return true;
    }
    std::vector<HillPiece> HillPieces(double phase) const {
        const int s = 0;  // the outside of the lap
        std::vector<int> at;
        std::vector<Vec3> foot, crest;
        for (int i = 0; i < n; i += kHillStep) {
            const f32 lateral = Offset(i, s, kSkirtEnd) + kHillFoot;
            Vec3 f = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral);
            f.y -= 4.0f;
            const Vec3 top = GroundPoint(samples, frames, ground, i, SideSign(s) * (lateral + kHillDepth));
            if (!OutOfLoop(i, f, lateral) || !OutOfLoop(i, top, lateral + kHillDepth)) continue;
            at.push_back(i);
            foot.push_back(f);
            crest.push_back(top);
        }
        const size_t m = foot.size();
        if (m < 3) return {};
        std::vector<double> along(m, 0.0);
        auto apart = [&](size_t a, size_t b) { return std::hypot(crest[b].x - crest[a].x, crest[b].z - crest[a].z); };
        for (size_t k = 1; k < m; ++k) along[k] = along[k - 1] + apart(k - 1, k);
        const double length = along[m - 1] + apart(m - 1, 0);
        // About 0.035 and 0.11 of a radian a sample of the lap, rounded to
        // whole waves.
        const double slow = std::max(1.0, std::round(n * 0.035 / 6.283185307179586));
        const double quick = std::max(1.0, std::round(n * 0.11 / 6.283185307179586));
        for (size_t k = 0; k < m; ++k) {
            const double a = 6.283185307179586 * along[k] / std::max(length, 1.0);
            const double wave = 0.55 + 0.3 * std::sin(phase + a * slow) + 0.15 * std::sin(phase * 2 + a * quick);
            crest[k].y += style.hillHeight * f32(wave);
        }
        std::vector<HillPiece> pieces;
        for (size_t k = 0; k < m; ++k) {
            const size_t l = (k + 1) % m;
            const int i = at[k];
            // Running backwards, or its crest running against its foot:
            // leave that piece out.
            const Vec3 run = foot[l] - foot[k], crestRun = crest[l] - crest[k];
            if (Vec3::Dot(run, Forward(i)) <= 0.0f || run.x * crestRun.x + run.z * crestRun.z <= 0.0f) continue;
            if (!Clear(i, foot[k]) || !Clear(i, crest[k])) continue;
            pieces.push_back({{foot[k], foot[l]}, {crest[k], crest[l]}, i, u32(k)});
        }
        return pieces;
    }
    void Hills(Draw& draw) {
        if (!style.hills) return;
        u8 haze[3];
        GainTint(style.hillTint, 1.0f, haze);
        const u8 plain[3] = {255, 255, 255};
        for (const HillPiece& piece : HillPieces(HillPhase(draw))) {
            const Vec3 inwards = Side(piece.sample, 1);
            const f32 u0 = f32(piece.index) * 0.5f;
            const size_t first = out.size();
            Wall(out, kHillPart, piece.foot[0], piece.foot[1], piece.crest[0], piece.crest[1], u0, u0 + 0.5f, 0.0f,
                 1.0f, plain, inwards + Vec3(0, 0.5f, 0));
            for (size_t t = first; t < out.size(); ++t) std::copy(haze, haze + 3, out[t].tint);
        }
    }

    // The pit building behind the garages' wall all along the pit lane,
    // as tall as the plan says.
    static constexpr f32 kPitDepth = 14;
    void PitBuildings() {
        const PitLane& pit = c.sections.pit;
        const int s = pit.side;
        const double length = c.layout.length;
        int first = -1, last = -1;
        for (int k = -n / 2; k < n / 2; ++k) {
            const int i = (k + n) % n;
            const double lap = SignedLap(i, n, length);
            if (lap < pit.entryEnd || lap > pit.exitStart) continue;
            if (first < 0) first = k;
            last = k;
        }
        if (first < 0) return;
        constexpr f32 kDepth = kPitDepth;
        const f32 kHeight = style.pitHeight;
        for (int k = first; k < last; k += 2) {
            const int i = (k + n) % n, j = (std::min(k + 2, last) + n) % n;
            const f32 lateral = Offset(i, s, kRunEnd) + 0.4f;
            const Vec3 a = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral);
            const Vec3 b = GroundPoint(samples, frames, ground, j, SideSign(s) * (Offset(j, s, kRunEnd) + 0.4f));
            const Vec3 depth = Side(i, s) * kDepth, depthB = Side(j, s) * kDepth;
            const f32 base = std::min(a.y, b.y) - 0.3f;
            const Vec3 a0(a.x, base, a.z), b0(b.x, base, b.z), up(0, kHeight + (a.y - base), 0);
            const Vec3 towardsRoad = Side(i, 1 - s);
            const f32 run = Vec3::Length(b - a);
            // Garages below, offices above.
            const Vec3 mid(0, kHeight * 0.45f, 0);
            Wall(out, kBuildingPart, a0, b0, a0 + mid, b0 + mid, 0, run / 16, 0.01f, 0.24f, style.pitTint, towardsRoad);
            Wall(out, kBuildingPart, a0 + mid, b0 + mid, a0 + up, b0 + up, 0, run / 12, 0.26f, 0.49f, style.pitTint,
                 towardsRoad);
            Wall(out, kBuildingPart, a0 + up, b0 + up, a0 + up + depth, b0 + up + depthB, 0, 0.02f, 0.01f, 0.02f,
                 style.pitTint, Vec3(0, 1, 0));
            Wall(out, kBuildingPart, a0 + depth, b0 + depthB, a0 + up + depth, b0 + up + depthB, 0, run / 12, 0.26f,
                 0.49f, style.pitTint, Side(i, s));
            if (k == first || k + 2 >= last) {
                const Vec3& e = k == first ? a0 : b0;
                const Vec3& ed = k == first ? depth : depthB;
                const Vec3 out3 = k == first ? -Forward(i) : Forward(j);
                Wall(out, kBuildingPart, e, e + ed, e + up, e + ed + up, 0, kDepth / 12, 0.26f, 0.49f,
                     style.pitTint, out3);
            }
        }
        // A sponsor's board on the roof just past the start line, or past
        // the seats standing there.
        int board = style.standSides == kStandAway ? 2 : style.pitStandCentre + int(style.pitStandHalfLength) + 1;
        const int tower = TowerAt();
        if (style.towerSide == 0 && std::abs(tower - (board + 3)) < 7) board = tower + 5;
        if (first <= board && last >= board + 6) {
            const int i = (board + n) % n, j = (board + 6 + n) % n;
            const Vec3 a = GroundPoint(samples, frames, ground, i, SideSign(s) * (Offset(i, s, kRunEnd) + 2.0f));
            const Vec3 b = GroundPoint(samples, frames, ground, j, SideSign(s) * (Offset(j, s, kRunEnd) + 2.0f));
            const f32 foot = std::max(a.y, b.y) + kHeight;
            const Vec3 a0(a.x, foot, a.z), b0(b.x, foot, b.z), up(0, 4.5f, 0);
            Sign(out, a0, b0, up, style.billboardFirst, 2.0f, style.buildingTint, Side(i, 1 - s));
        }
    }

    // Where the stand across the track stands, in samples, or an empty span.
    void AwayStandSpan(int* from, int* to) const {
        *from = 1;
        *to = 0;
        if (style.standSides == kStandOnPits) return;
        *from = style.standCentre - int(style.standHalfLength) - 1;
        *to = style.standCentre + int(style.standHalfLength) + 1;
    }

    // The control tower: beside the pit building or across the track
    // behind the stand, where the plan puts it along the straight.
    int TowerAt() const {
        // Beside the pits, clear of the seats on the roof: past their end.
        if (style.towerSide == 0 && style.standSides != kStandAway) {
            return std::max(style.towerAt, style.pitStandCentre + int(style.pitStandHalfLength) + 3);
        }
        return style.towerAt;
    }
    void Tower() {
        const int pitSide = c.sections.pit.side;
        const int at = TowerAt();
        const int s = style.towerSide == 0 ? pitSide : 1 - pitSide;
        f32 back = 0;
        if (s == pitSide) {
            back = kPitDepth * 0.5f;
        } else {
            int from, to;
            AwayStandSpan(&from, &to);
            back = at >= from && at <= to ? 3.0f + 12.0f + 9.0f : 8.0f;
        }
        const int i = ((at % n) + n) % n;
        const Vec3 foot = GroundPoint(samples, frames, ground, i, SideSign(s) * (Offset(i, s, kRunEnd) + back));
        if (!Clear(i, foot)) return;
        const Vec3 front = Side(i, 1 - s);
        const f32 h = style.towerHeight;
        constexpr f32 kPlain = 1000;
        switch (style.towerKind) {
            case kTowerSlim: {
                // A concrete mast, a small glass cab and an aerial.
                Box(out, kBuildingPart, foot, front, 4, 4, h, 0, kPlain, style.pitTint);
                Box(out, kBuildingPart, foot + Vec3(0, h, 0), front, 9, 9, 4, 2, 4.5f, style.pitTint);
                Box(out, kBuildingPart, foot + Vec3(0, h + 4, 0), front, 10, 10, 0.6f, 0, kPlain, style.pitTint);
                const u8 dark[3] = {120, 120, 125};
                Box(out, kBuildingPart, foot + Vec3(0, h + 4.6f, 0), front, 0.3f, 0.3f, 6, 3, kPlain, dark);
                break;
            }
            case kTowerBlock: {
                // A broad block of race control: offices below, glass above.
                const f32 low = h * 0.35f;
                Box(out, kBuildingPart, foot, front, 26, 10, low, 1, 12, style.pitTint);
                Box(out, kBuildingPart, foot + Vec3(0, low, 0), front, 22, 9, 4.5f, 2, 5.5f, style.pitTint);
                Box(out, kBuildingPart, foot + Vec3(0, low + 4.5f, 0) + front * 0.8f, front, 24, 11, 0.6f, 0, kPlain,
                    style.pitTint);
                break;
            }
            default:
                Box(out, kBuildingPart, foot, front, 10, 8, h - 5, 1, 10, style.pitTint);
                Box(out, kBuildingPart, foot + Vec3(0, h - 5, 0), front, 13, 10, 5, 2, 6.5f, style.pitTint);
                break;
        }
    }

    // The start gantry over the road where the plan puts it, past the
    // start line, with the start lights facing the grid: a beam on two
    // posts, a footbridge on towers with a sponsor's banner, or an arm
    // reaching out from a mast on the pits' side.
    void Gantry() {
        const int i = std::clamp(style.gantryAt, 1, n / 4);
        const Vec3 centre(f32(samples[size_t(i)].x), f32(samples[size_t(i)].y), f32(samples[size_t(i)].z));
        const Vec3 forward = Forward(i), across = Side(i, 1);
        const f32 reach = Offset(i, 1, kRoadEdge) + 1.2f, reachNeg = Offset(i, 0, kRoadEdge) + 1.2f;
        const u8 grey[3] = {150, 150, 155};
        const u8 white[3] = {255, 255, 255};
        // Black steel (the lights' panel between its lamps); plain walls.
        constexpr f32 kPlain = 1000;
        const f32 width = reach + reachNeg;
        const Vec3 middle = centre + across * ((reach - reachNeg) * 0.5f);
        Vec3 panel;
        // Steel painted in one of the boards' colours, or black.
        const int steelBand = 3;
        const u8* steel = grey;
        const size_t firstSteel = out.size();
        switch (style.gantryKind) {
            case kGantryBridge: {
                const f32 postReach = 1.6f;
                for (const Vec3& post : {centre + across * (reach + postReach), centre - across * (reachNeg + postReach)}) {
                    Box(out, kBuildingPart, post, forward, 2.2f, 2.2f, 8.2f, 0, kPlain, style.pitTint);
                }
                const Vec3 deck = middle + Vec3(0, 6.2f, 0);
                const f32 span = width + 2 * postReach + 2.2f;
                Box(out, kBuildingPart, deck, forward, span, 2.6f, 1.0f, 0, kPlain, style.pitTint);
                // The parapet: the sponsor's banner both ways.
                const Vec3 lowLeft = deck - across * (span * 0.5f) + Vec3(0, 1.0f, 0);
                const Vec3 lowRight = deck + across * (span * 0.5f) + Vec3(0, 1.0f, 0);
                const Vec3 lift(0, 1.4f, 0);
                const u32 board = style.billboardFirst;
                for (const f32 side : {-1.3f, 1.3f}) {
                    const Vec3 off = forward * side;
                    Wall(out, kBillboardPart, lowLeft + off, lowRight + off, lowLeft + off + lift,
                         lowRight + off + lift, 0.0f, 3.0f, BoardFaceTop(board), BoardFaceFoot(board), white,
                         forward * side);
                }
                panel = deck - forward * 1.35f;
                break;
            }
            case kGantryCantilever: {
                // The mast on the pits' side, the arm over the road's middle.
                const int ps = c.sections.pit.side == 1 ? 1 : 0;
                const f32 sign = ps == 1 ? 1.0f : -1.0f;
                const f32 out0 = ps == 1 ? reach + 0.6f : reachNeg + 0.6f;
                const Vec3 mast = centre + across * (sign * out0);
                Box(out, kBuildingPart, mast, forward, 0.8f, 0.8f, 9.0f, steelBand, kPlain, steel);
                const f32 arm = out0 + 2.0f;
                const Vec3 armMid = centre + across * (sign * (out0 - arm * 0.5f)) + Vec3(0, 7.0f, 0);
                Box(out, kBuildingPart, armMid, forward, arm, 0.5f, 0.7f, steelBand, kPlain, steel);
                // A tie from the mast's top to the arm's end.
                const Vec3 top = mast + Vec3(0, 9.0f, 0), end = centre + across * (sign * -2.0f) + Vec3(0, 7.7f, 0);
                Wall(out, kBuildingPart, top, end, top + Vec3(0, 0.25f, 0), end + Vec3(0, 0.25f, 0), 0, 0.01f, 0.76f,
                     0.77f, grey, Vec3());
                panel = centre + across * (sign * -0.5f) + Vec3(0, 6.95f, 0) - forward * 0.3f;
                break;
            }
            default: {
                for (const Vec3& post : {centre + across * reach, centre - across * reachNeg}) {
                    Box(out, kBuildingPart, post, forward, 0.5f, 0.5f, 7.0f, steelBand, kPlain, steel);
                }
                const Vec3 beam = middle + Vec3(0, 6.0f, 0);
                Box(out, kBuildingPart, beam, forward, width, 0.6f, 0.9f, steelBand, kPlain, steel);
                panel = beam - forward * 0.35f;
                break;
            }
        }
        if (style.gantryPaint < 4) {
            for (size_t t = firstSteel; t < out.size(); ++t) {
                if (out[t].kind != kBuildingPart) continue;
                out[t].kind = kBillboardPart;
                for (int k = 0; k < 3; ++k) {
                    out[t].coords[k][0] = 0.5f;
                    out[t].coords[k][1] = f32(style.gantryPaint) * 0.25f + 0.04f;
                }
            }
        }
        // The lights' panel under the gantry, facing the grid.
        const Vec3 half = across * 1.6f, drop(0, -0.9f, 0);
        Wall(out, kBuildingPart, panel - half + drop, panel + half + drop, panel - half + Vec3(0, 0.3f, 0),
             panel + half + Vec3(0, 0.3f, 0), 0.0f, 1.0f, 0.76f, 0.99f, white, -forward);
    }

    // Trees and bushes the grid sees, where the stand, the pit building
    // and the tower leave room: beside the straight past the stand's ends,
    // behind the stand and the pits (tall enough to show over their
    // roofs), as many as the plan says.
    void GridTrees(Draw& draw) {
        static const f64 kChance[3] = {0.3, 0.55, 0.85};
        const f64 chance = kChance[std::min(style.gridTrees, 2u)];
        const int pitSide = c.sections.pit.side;
        int from, to;
        AwayStandSpan(&from, &to);
        for (int k = -44; k <= 44; k += 2) {
            const int i = (k + n) % n;
            for (int s = 0; s < 2; ++s) {
                if (draw.Unit() > chance) continue;
                const bool bush = draw.Unit() < 0.35;
                f32 least = 4;
                bool behind = false;
                if (s == pitSide) {
                    const double lap = SignedLap(i, n, c.layout.length);
                    if (lap >= c.sections.pit.entryEnd - 8 && lap <= c.sections.pit.exitStart + 8) {
                        least = 0.4f + kPitDepth + 4;
                        behind = true;
                    }
                } else if (k >= from && k <= to) {
                    least = 3 + 12 + 4;
                    behind = true;
                }
                if (bush && behind) continue;
                const f32 lateral = Offset(i, s, kRunEnd) + least + f32(bush ? draw.Between(0, 3) : draw.Between(0, 22));
                const Vec3 foot = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral) +
                                  Forward(i) * f32(draw.Between(-2, 2));
                if (!Clear(i, foot)) continue;
                // Clear of the tower.
                const int towerSide = style.towerSide == 0 ? pitSide : 1 - pitSide;
                if (s == towerSide && std::abs(k - TowerAt()) < 4) continue;
                const u32 kind = bush ? 3 : style.treeKinds[draw.Unit() < 0.65 ? 0 : 1];
                const f32 height = kind == 3 ? f32(draw.Between(1.6, 2.8))
                                 : kind == 2 ? f32(draw.Between(15, 21)) : f32(draw.Between(9, 15));
                Tree(foot, kind, height, draw);
            }
        }
    }

    // Boards along the fence across the track from the pits beside the
    // grid: low in front of a stand, on legs elsewhere.
    void GridBoards() {
        if (!style.gridBoards) return;
        const int s = 1 - c.sections.pit.side;
        int from, to;
        AwayStandSpan(&from, &to);
        u32 band = (style.billboardFirst + 2) % 4;
        for (int k = -24; k <= 24; k += 3) {
            const int i = (k + n) % n, j = (k + 2 + n) % n;
            const f32 lateral = Offset(i, s, kRunEnd) + 1.2f;
            const Vec3 a = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral);
            const Vec3 b = GroundPoint(samples, frames, ground, j, SideSign(s) * (Offset(j, s, kRunEnd) + 1.2f));
            if (!Clear(i, a) || !Clear(j, b)) continue;
            const bool low = k + 2 >= from && k <= to;
            Board(i, s, a, b, std::max(a.y, b.y) + (low ? 0.2f : 0.9f), low ? 1.3f : 2.6f, band);
            band = (band + 1) % 4;
        }
    }

    // A board from a to b at sample i on side s, its lower edge at foot and
    // height tall, the board texture's band on its face towards the road and
    // a plain back, on two dark legs (the start lights' plain black) down to
    // the ground.
    void Board(int i, int s, const Vec3& a, const Vec3& b, f32 foot, f32 height, u32 band) {
        const Vec3 a0(a.x, foot, a.z), b0(b.x, foot, b.z), up(0, height, 0);
        Sign(out, a0, b0, up, band, 1.0f, style.buildingTint, Side(i, 1 - s));
        const u8 dark[3] = {90, 90, 90};
        constexpr f32 kPlain = 1000;
        for (const Vec3& leg : {a, b}) Box(out, kBuildingPart, leg, Forward(i), 0.2f, 0.2f, foot - leg.y, 3, kPlain, dark);
    }

    // Boards along the straights, behind the barriers, facing the road.
    void Billboards(Draw& draw) {
        u32 band = style.billboardFirst;
        for (int i = 20; i < n - 20; i += 14) {
            if (samples[size_t(i)].corner >= 0 || samples[size_t((i + 2) % n)].corner >= 0) continue;
            const int s = int(draw.Below(2));
            const f32 lateral = Offset(i, s, kRunEnd) + 1.5f;
            const Vec3 a = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral);
            const Vec3 b = GroundPoint(samples, frames, ground, i + 2, SideSign(s) * (Offset(i + 2, s, kRunEnd) + 1.5f));
            if (!Clear(i, a) || !Clear(i + 2, b)) continue;
            Board(i, s, a, b, std::max(a.y, b.y) + 1.0f, 2.6f, band);
            band = (band + 1) % 4;
        }
    }

    // A marshal's post outside every turn: a white hut with windows.
    void MarshalPosts() {
        const u8 white[3] = {255, 235, 200};
        for (const TurnSpan& t : c.turns) {
            const int i = (t.first + t.length / 2) % n;
            const int s = t.towardsPositive ? 0 : 1;
            const f32 lateral = Offset(i, s, kRunEnd) + 3.0f;
            const Vec3 foot = GroundPoint(samples, frames, ground, i, SideSign(s) * lateral);
            if (!Clear(i, foot)) continue;
            Box(out, kBuildingPart, foot - Vec3(0, 0.2f, 0), Side(i, 1 - s), 2.5f, 2.0f, 2.8f, 1, 2.5f, white);
        }
    }
};

}  // namespace scenery

void AddScenery(const Circuit::GeneratedCircuit& c, std::vector<TrackTriangle>& out) {
    if (c.samples.size() < 40) return;
    scenery::Builder b(c, out);
    scenery::Draw draw = scenery::DrawOf(c);
    b.Hills(draw);
    b.Trees(draw);
    b.PitBuildings();
    b.Tower();
    b.Gantry();
    b.GridTrees(draw);
    b.GridBoards();
    b.Billboards(draw);
    b.MarshalPosts();
}

std::vector<HillPiece> HillPieces(const Circuit::GeneratedCircuit& c) {
    if (c.samples.size() < 40) return {};
    std::vector<TrackTriangle> none;
    const scenery::Builder b(c, none);
    if (!b.style.hills) return {};
    scenery::Draw draw = scenery::DrawOf(c);
    return b.HillPieces(scenery::HillPhase(draw));
}

}  // namespace TrackRender
