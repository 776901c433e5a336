#include "tools/circuit/track_places.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/maths/random.h"
#include "tools/circuit/ground_grid.h"
#include "tools/circuit/scenery_style.h"

namespace Circuit {

namespace track_places {

constexpr double kPi = std::numbers::pi;
constexpr i32 kPitSpeedLimit = 60;  // km/h

int Wrap(int i, int n) { return (i % n + n) % n; }

Vec3 V(double x, double y, double z) { return Vec3(f32(x), f32(y), f32(z)); }

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

Vec3 Centre(const PlanPoint& p) { return V(p.x, p.y, p.z); }

// Level axes of the layout at lap distance s.
Vec3 ForwardAt(const Layout& layout, double s) {
    const PlanPoint p = PointAt(layout, s);
    return V(std::cos(p.heading), 0, std::sin(p.heading));
}

OrientedBox LevelBox(const Vec3& centre, const Vec3& forward, f32 along, f32 high, f32 across) {
    OrientedBox box;
    box.origin = centre;
    box.axisA = forward;
    box.axisB = Vec3(0, 1, 0);
    box.extentA = along;
    box.extentB = high;
    box.extentAB = across;  // along A x B, the side axis
    return box;
}

// The places' own stream of draws.
struct Draw : SceneryDraw {
    explicit Draw(u32 seed) : SceneryDraw(seed, 0xD1B54A32D192ED03ull, 7) {}
};

void PlaceGrid(const Layout& layout, const std::vector<TurnSpan>& turns, TrackPlaces& places) {
    // Three abreast, staggered, the pole on the inside of the first turn.
    const double pole = !turns.empty() && !turns.front().towardsPositive ? -1 : 1;
    for (int slot = 0; slot < kGridSlots; ++slot) {
        const int row = slot / 3, column = slot % 3;
        const double back = 6 + row * 9 + column * 3;
        const double lateral = pole * (1 - column) * 3.5;
        StartPoint start;
        start.position = LayoutPoint(layout, -back, lateral);
        const PlanPoint p = PointAt(layout, -back);
        start.direction = Unit(V(std::cos(p.heading), GradeAt(layout, -back), std::sin(p.heading)));
        places.grid.push_back(start);
    }
}

void PlaceZones(const Layout& layout, const std::vector<PlanPoint>& samples, const CrossSections& cs,
                const std::vector<TurnSpan>& turns, TrackPlaces& places) {
    const int n = int(samples.size());
    const std::vector<Frame> frames = FramesOf(samples);
    // Behind the barrier of every sharp corner, where the skirt leaves room.
    for (const TurnSpan& t : turns) {
        if (t.radius >= 90) continue;
        const int s = t.towardsPositive ? 0 : 1;
        const SideProfile& side = cs.sections[size_t(t.tightest)].side[s];
        if (side.wall[kRunEnd] <= 0 || side.offset[kSkirtEnd] - side.offset[kRunEnd] < 25) continue;
        const Frame& f = frames[size_t(t.tightest)];
        const double out = SideSign(s) * (side.offset[kRunEnd] + 13);
        const PlanPoint& c = samples[size_t(t.tightest)];
        places.resets.push_back(LevelBox(V(c.x + f.sideX * out, c.y + 5, c.z + f.sideZ * out),
                                         V(f.forwardX, 0, f.forwardZ), 30, 20, 20));
    }
    // Under everything: whatever falls through the world comes back.
    double minX = 1e30, maxX = -1e30, minY = 1e30, minZ = 1e30, maxZ = -1e30;
    for (const PlanPoint& p : samples) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    places.resets.push_back(LevelBox(V((minX + maxX) / 2, minY - 60, (minZ + maxZ) / 2), Vec3(1, 0, 0),
                                     f32(maxX - minX + 2000), 80, f32(maxZ - minZ + 2000)));

    // The pit lane between its ramps.
    const PitLane& pit = cs.pit;
    double low = 1e30, high = -1e30;
    for (double s = pit.entryEnd; s <= pit.exitStart; s += 5) {
        low = std::min(low, HeightAt(layout, s));
        high = std::max(high, HeightAt(layout, s));
    }
    const double mid = (pit.entryEnd + pit.exitStart) / 2;
    const double lane = SideSign(pit.side) * (pit.laneInner + kPitLaneWidth / 2);
    Vec3 centre = LayoutPoint(layout, mid, lane);
    centre.y = f32((low + high) / 2 + 3);
    places.slow.push_back({LevelBox(centre, ForwardAt(layout, mid), f32(pit.exitStart - pit.entryEnd),
                                    f32(high - low + 10), kPitLaneWidth + 1),
                           kPitSpeedLimit});
    (void)n;
}

constexpr u32 kCamAim = 0x1, kCamKeepSize = 0x2, kCamKeepLookAfter = 0x8, kCamRandomZoom = 0x10,
              kCamZoomAtPoint = 0x20, kCamFullHaze = 0x80, kCamNoHaze = 0x100, kCamSkipOne = 0x200,
              kCamNeverChosen = 0x400, kCamOverride = 0x10000;
constexpr u32 kHeliNoFlight = 0x10000;

// The flags of camera k of a trackside set of count: both sets keep the
// rider's size on screen (a bike a television camera follows is seen, not
// a speck far down the road), the second also zooms at random; along the
// lap some of the first set's cameras zoom in at their zoom point, some
// have full or no haze, one slides toward the next camera and watches its
// stretch too, so that the one it slides to is never chosen by the
// director, one keeps its stored window end, and one in each set shows
// another kind instead (the helicopter in the first set, the first
// on-bike view in the second), its flags the override key alone.
u32 CameraFlags(int set, int k, int count) {
    if (k == 3) return set == 0 ? kCamOverride : kCamOverride | (2u << 12);
    u32 flags = kCamAim | kCamKeepSize | (set == 0 ? 0 : kCamRandomZoom);
    // The second set's zoom is its random one alone: with it, a zoom level
    // narrows the kept size by its percentage.
    if (k % 4 == 1 && set == 0) flags |= kCamZoomAtPoint;
    if (k % 5 == 2) flags |= kCamFullHaze;
    if (k % 5 == 4) flags |= kCamNoHaze;
    if (k == 1) flags |= kCamSkipOne;
    if (k == 2 && count > 3) flags |= kCamNeverChosen;
    if (k == 5) flags |= kCamKeepLookAfter;
    return flags;
}

void PlaceCameras(const Layout& layout, const std::vector<PlanPoint>& samples, const CrossSections& cs,
                  TrackPlaces& places) {
    const int n = int(samples.size());
    const std::vector<Frame> frames = FramesOf(samples);
    const int count = std::max(8, int(std::lround(layout.length / 280)));
    auto sampleOf = [&](int k, double shift) { return Wrap(int(std::lround((k + shift) * n / count)), n); };
    auto centre = [&](int i) { return Centre(samples[size_t(Wrap(i, n))]); };
    // The side with more room behind its barrier, and an eye there.
    auto eye = [&](int i, bool roomier, f32 height) {
        const Section& sec = cs.sections[size_t(i)];
        const f32 room0 = sec.side[0].offset[kSkirtEnd] - sec.side[0].offset[kRunEnd];
        const f32 room1 = sec.side[1].offset[kSkirtEnd] - sec.side[1].offset[kRunEnd];
        const int s = (room1 > room0) == roomier ? 1 : 0;
        const SideProfile& p = sec.side[s];
        const double out = SideSign(s) * std::min(double(p.offset[kRunEnd]) + 4, double(p.offset[kSkirtEnd]) - 1);
        const PlanPoint& c = samples[size_t(i)];
        return V(c.x + frames[size_t(i)].sideX * out, c.y + height, c.z + frames[size_t(i)].sideZ * out);
    };
    auto lapPosition = [&](int i) { return i32(LapPositionOfSample(Wrap(i, n), n)); };
    // The sample nearest a point, searched round a hint.
    auto nearest = [&](const Vec3& p, int hint) {
        int best = hint;
        double bestD = 1e30;
        for (int k = -60; k <= 60; ++k) {
            const PlanPoint& c = samples[size_t(Wrap(hint + k, n))];
            const double d = (c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z);
            if (d < bestD) {
                bestD = d;
                best = Wrap(hint + k, n);
            }
        }
        return best;
    };
    for (int set = 0; set < 2; ++set) {
        std::vector<TrackCamera>& cams = set == 0 ? places.trackCams : places.tolvarCams;
        const double shift = set == 0 ? 0.25 : 0.75;
        for (int k = 0; k < count; ++k) {
            const int at = sampleOf(k, shift);
            TrackCamera c;
            c.flags = CameraFlags(set, k, count);
            c.position = eye(at, set == 0, set == 0 ? 5.0f : 8.0f);
            c.direction = Unit(centre(at) - c.position);
            c.fov = set == 0 ? 0.75f : 0.6f;
            // Both sets frame about 11 m across at the rider.
            c.width = set == 0 ? 14 : 18;
            c.lookBefore = centre(at - 18);
            // The window ends where the next camera's begins, or the one
            // after's for a camera that slides toward the next.
            const int ends = sampleOf(k + ((c.flags & kCamSkipOne) ? 2 : 1), shift) - 18;
            c.lookAfter = centre(ends);
            c.zoomPoint = centre(at);
            c.zoomAmount = 6;
            c.slideFrom = lapPosition(nearest(c.position + c.direction * c.width, at));
            c.trackPos = lapPosition(at - 18);
            c.windowEnd = lapPosition(ends);
            c.zoomPos = lapPosition(at);
            cams.push_back(c);
        }
    }
    const int heliCount = std::max(10, int(std::lround(layout.length / 200)));
    for (int k = 0; k < heliCount; ++k) {
        const int at = Wrap(int(std::lround(double(k) * n / heliCount)), n);
        const Frame& f = frames[size_t(at)];
        HeliCamera h;
        h.trackPos = u32(lapPosition(at));
        const Vec3 c = centre(at);
        h.position = c + V(-f.sideX * 25, 30, -f.sideZ * 25);  // over the outside
        h.direction = V(f.forwardX, 0, f.forwardZ);
        h.fov = 0.9f;
        h.width = 30;
        h.offTrack = 0.3f;
        // Half way round, a stretch the helicopter does not fly: the view
        // from the bike stands in there.
        if (k == heliCount / 2) h.flags = kHeliNoFlight;
        places.heliCams.push_back(h);
    }
    for (int k = 0; k < 8; ++k) {
        const int at = Wrap(int(std::lround((k + 0.5) * n / 8)), n);
        FixedView v;
        v.position = eye(at, true, 12);
        v.forward = Unit(centre(at) - v.position);
        Vec3 right, up;
        Vec3::Cross(right, v.forward, Vec3(0, 1, 0));
        Vec3::Cross(up, right, v.forward);
        v.up = Unit(up);
        v.fov = 0.8f;
        places.fixedViews.push_back(v);
    }
}

void PlaceObjects(const Layout& layout, const CrossSections& cs, const std::vector<TurnSpan>& turns, int n,
                  TrackPlaces& places) {
    const PitLane& pit = cs.pit;
    InstanceSet cones{"cone", {}};
    // Down the middle of the grass wedge that opens between the road and
    // the pit entry.
    for (int k = 0; k < 6; ++k) {
        const double s = pit.entryStart + 20 + 8 * k;
        const double r = std::clamp((s - pit.entryStart) / (pit.entryEnd - pit.entryStart), 0.0, 1.0);
        const double wedge = r * r * (3 - 2 * r) * 7;
        cones.placements.push_back({LayoutPoint(layout, s, SideSign(pit.side) * (kHalfWidth + wedge / 2), 0.5),
                                    ForwardAt(layout, s), Vec3(0, 1, 0)});
    }
    places.instances.push_back(cones);
    // Barrels where the wedge closes again before the pit exit joins the road.
    InstanceSet barrels{"barrel", {}};
    for (int k = 0; k < 4; ++k) {
        const double s = pit.exitEnd - 30 - 8 * k;
        const double r = std::clamp((pit.exitEnd - s) / (pit.exitEnd - pit.exitStart), 0.0, 1.0);
        const double wedge = r * r * (3 - 2 * r) * 7;
        barrels.placements.push_back({LayoutPoint(layout, s, SideSign(pit.side) * (kHalfWidth + wedge / 2), 0.5),
                                      ForwardAt(layout, s), Vec3(0, 1, 0)});
    }
    places.instances.push_back(barrels);
    // Braking boards 150, 100 and 50 m before the two tightest corners, on
    // their outside, facing the riders.
    std::vector<const TurnSpan*> tight;
    for (const TurnSpan& t : turns) tight.push_back(&t);
    std::stable_sort(tight.begin(), tight.end(),
                     [](const TurnSpan* a, const TurnSpan* b) { return a->radius < b->radius; });
    InstanceSet boards{"board", {}};
    const double spacing = layout.length / n;
    for (size_t k = 0; k < tight.size() && k < 2; ++k) {
        const TurnSpan& t = *tight[k];
        const int s = t.towardsPositive ? 0 : 1;
        for (double before : {150.0, 100.0, 50.0}) {
            const double at = t.first * spacing - before;
            const int sample = Wrap(int(std::lround(at / spacing)), n);
            const double lateral = SideSign(s) * (cs.sections[size_t(sample)].side[s].offset[kVergeEnd] + 1.0);
            boards.placements.push_back({LayoutPoint(layout, at, lateral, 0.5), -ForwardAt(layout, at),
                                         Vec3(0, 1, 0)});
        }
    }
    places.instances.push_back(boards);
}

void PlaceSkidPan(const Layout& layout, const CrossSections& cs, TrackPlaces& places) {
    const SkidPan& pan = cs.pan;
    const double mid = (pan.start + pan.end) / 2;
    const double sign = SideSign(pan.side);
    const double inner = kHalfWidth + 6, outer = kHalfWidth + kVergeWidth + pan.depth;
    Vec3 centre = LayoutPoint(layout, mid, sign * (inner + outer) / 2, 5);
    places.skidPanBoxes.push_back(
        LevelBox(centre, ForwardAt(layout, mid), f32(pan.end - pan.start), 20, f32(outer - inner)));
    places.skidPanEntrance = {"skidpan_entrance", LayoutPoint(layout, pan.start, sign * (kHalfWidth + 0.5))};
    places.skidPanCentre = {"skidpan_center", LayoutPoint(layout, mid, sign * (kHalfWidth + kVergeWidth + pan.depth / 2))};
    // Its cameras stand at its four corners, looking at its middle.
    for (double s : {pan.start, pan.end}) {
        for (double lateral : {inner, outer}) {
            HeliCamera c;
            c.position = LayoutPoint(layout, s, sign * lateral, 6);
            c.direction = Unit(places.skidPanCentre.point - c.position);
            c.fov = 0.9f;
            c.width = 30;
            places.skidCams.push_back(c);
        }
    }
}

}  // namespace track_places

Vec3 LayoutPoint(const Layout& layout, double s, double lateral, double lift) {
    const PlanPoint p = PointAt(layout, s);
    return track_places::V(p.x - std::sin(p.heading) * lateral, p.y + lift, p.z + std::cos(p.heading) * lateral);
}

u16 LapPositionOfSample(int i, int count) { return u16(u32(f32(double(i) / count) * 65536.0f)); }

std::vector<TrackSection> SectionsAround(const std::vector<TurnSpan>& turns, int n) {
    using track_places::Wrap;
    if (turns.empty()) return {{0, u32(n - 1), 0}};
    // Turns in lap order, each with its number in the turn file.
    std::vector<std::pair<int, u32>> order;
    for (size_t k = 0; k < turns.size(); ++k) order.push_back({turns[k].first, u32(k)});
    std::sort(order.begin(), order.end());
    const size_t t = order.size();
    std::vector<int> boundary(t);  // first sample of the section after turn k
    for (size_t k = 0; k < t; ++k) {
        const TurnSpan& a = turns[order[k].second];
        const int end = a.first + a.length - 1;
        int next = order[(k + 1) % t].first;
        while (next <= end) next += n;
        boundary[k] = Wrap((end + next) / 2 + 1, n);
    }
    struct Span {
        int first, length;
        u32 turn;
    };
    std::vector<Span> spans;
    for (size_t k = 0; k < t; ++k) {
        const int first = boundary[(k + t - 1) % t];
        int length = Wrap(boundary[k] - first, n);
        if (length == 0) length = n;
        spans.push_back({first, length, order[k].second});
    }
    // Too many: the two neighbours shortest together become one.
    while (spans.size() > size_t(kMaxSections)) {
        size_t best = 0;
        for (size_t k = 1; k < spans.size(); ++k) {
            const size_t j = (k + 1) % spans.size(), b = (best + 1) % spans.size();
            if (spans[k].length + spans[j].length < spans[best].length + spans[b].length) best = k;
        }
        const size_t j = (best + 1) % spans.size();
        spans[best].length += spans[j].length;
        spans.erase(spans.begin() + std::ptrdiff_t(j));
    }
    // The section over sample 0 goes last.
    std::stable_sort(spans.begin(), spans.end(), [n](const Span& a, const Span& b) {
        const bool wa = a.first + a.length > n, wb = b.first + b.length > n;
        if (wa != wb) return wb;
        return a.first < b.first;
    });
    std::vector<TrackSection> out;
    for (const Span& s : spans) out.push_back({u32(s.first), u32(Wrap(s.first + s.length - 1, n)), s.turn});
    return out;
}

TrackPlaces PlaceTrack(const Layout& layout, const std::vector<PlanPoint>& samples, const CrossSections& cs,
                       const std::vector<TurnSpan>& turns, u32 seed) {
    using namespace track_places;
    TrackPlaces places;
    const PitLane& pit = cs.pit;
    const double lane = SideSign(pit.side) * (pit.laneInner + kPitLaneWidth / 2);
    places.points = {{"start", LayoutPoint(layout, 0, 0)},
                     {"pit_start", LayoutPoint(layout, pit.markerStart, lane)},
                     {"pit_end", LayoutPoint(layout, pit.markerEnd, lane)}};
    PlaceGrid(layout, turns, places);
    // Qualifying starts on the road just past the pit exit.
    StartPoint qualifying;
    const double q = pit.exitEnd + 40;
    qualifying.position = LayoutPoint(layout, q, SideSign(pit.side) * 3);
    qualifying.direction = ForwardAt(layout, q);
    places.qualifying.push_back(qualifying);
    PlaceZones(layout, samples, cs, turns, places);
    places.sections = SectionsAround(turns, int(samples.size()));
    PlaceCameras(layout, samples, cs, places);
    PlaceObjects(layout, cs, turns, int(samples.size()), places);
    Draw draw(seed);
    const double elevation = draw.Between(0.45, 0.95), bearing = draw.Between(0, 2 * kPi);
    places.sun = V(std::cos(elevation) * std::cos(bearing), std::sin(elevation), std::cos(elevation) * std::sin(bearing));
    if (cs.pan.present) PlaceSkidPan(layout, cs, places);
    return places;
}

}  // namespace Circuit
