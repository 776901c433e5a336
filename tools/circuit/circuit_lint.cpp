/*
 * Checks a written circuit by loading its files through the game's own readers and testing them
 * against each other. LintCircuit loads the spline, turns and splits into the Spline globals and
 * the collision into a TriMeshShape, then runs the Check functions, which read those and decode
 * the remaining files themselves. Findings gather in the result through Lint::Fail, and one failed
 * check does not stop the next. Without a spline nothing more is checked; without a mesh the
 * checks that cast rays are left out. As the spline is global, circuits must be linted one after
 * the other.
 */
#include "tools/circuit/circuit_lint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "physics/collision_file.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "tools/circuit/layout.h"
#include "tools/circuit/settings_files.h"
#include "tools/circuit/settings_lint.h"
#include "tools/circuit/spline_builder.h"
#include "tools/circuit/track_places.h"
#include "tools/circuit/track_records.h"
#include "track/oriented_box.h"
#include "track/spline.h"

namespace Circuit {

namespace circuit_lint {

namespace SM = SurfaceMaterial;

// Taken off the road's half width in OnRoad, so that the whole bike and not just its middle must
// be on the road.
constexpr f32 kBikeHalfWidth = 0.6f;
// Turns the speeds of the computer riders' table into metres per second.
constexpr double kMilesPerHour = 0.44694445;
constexpr double kBraking = 12.8;     // m/s^2, the computer riders' braking
constexpr double kAccelerating = 6.0;  // m/s^2
// The ground's lattice of probes: this far apart, over the centre line's
// box and this far round it (past every skirt).
constexpr f64 kGroundStep = 1.0;
constexpr f64 kGroundReach = 80.0;
constexpr f32 kNudge = 0.01f;

// The arguments are doubles, so a format must use the f forms even for counts: "%.0f" prints index
// 12 as 12. Formats may use fewer than three values; the surplus is ignored. Text past 159
// characters is cut.
std::string Text(const char* format, double a, double b = 0, double c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The remainder in C++ keeps the sign, so n is added before the second one: Wrap(-2, 100) goes
// over -2 and 98 to 98. n must be above zero.
int Wrap(int i, int n) { return (i % n + n) % n; }

// Names, reads and decodes the files of one circuit and collects what is wrong with them. It keeps
// a reference to the name and a pointer to the result, so both must outlive it.
class Lint {
public:
    Lint(const std::string& name, LintResult* result) : name_(name), r_(result) {}

    // Counts the entries that begin with the file's name and a colon and drops the ninth and
    // later. The limit is by file, not by check: eight failures from CheckRoad leave no room for
    // those CheckGround finds in the same ".collision".
    void Fail(const std::string& file, const std::string& what) {
        // A broken file would say the same thing a thousand times.
        if (std::count_if(r_->failures.begin(), r_->failures.end(),
                          [&](const std::string& f) { return f.rfind(file + ":", 0) == 0; }) < 8) {
            r_->failures.push_back(file + ": " + what);
        }
    }
    // An extension that begins with a dot or a dash gets the circuit's name in front, so ".map"
    // becomes "<name>.map"; anything else, such as "startlights.params", is a full file name
    // already.
    std::string File(const std::string& ext) const { return ext[0] == '.' || ext[0] == '-' ? name_ + ext : ext; }
    std::string Path(const std::string& ext) const { return "data(noassert)|tracks/" + name_ + "/" + File(ext); }

    // Reads a whole file into bytes and records the failure itself, so a caller only has to leave
    // on false. An empty file counts as read and gives no bytes.
    bool Read(const std::string& ext, std::vector<u8>* bytes) {
        FileReader reader;
        if (!reader.Open(Path(ext).c_str()) || !reader.Stream()) {
            Fail(File(ext), "cannot be read");
            return false;
        }
        ::Stream* stream = reader.Stream();
        const u64 size = stream->Size();
        bytes->assign(size_t(size), 0);
        // An empty file skips the read, as data() of an empty vector may be null.
        if (size > 0 && stream->Read(bytes->data(), u32(size)) != u32(size)) {
            Fail(File(ext), "cut short");
            return false;
        }
        return true;
    }
    // Reads a file and passes its bytes to decode, which returns false and fills why when it
    // refuses them. Either failure is recorded here under the file's name, so callers can simply
    // skip the checks that need the data.
    template <typename Decode, typename Out>
    bool Decoded(const std::string& ext, Decode decode, Out* out) {
        std::vector<u8> bytes;
        if (!Read(ext, &bytes)) return false;
        std::string why;
        if (!decode(bytes, out, &why)) {
            Fail(File(ext), why);
            return false;
        }
        return true;
    }

    const std::string& name_;
    LintResult* r_;
};

// The point where three planes n . p + d = 0 meet; CheckRoad needs it because it gets a triangle's
// corners from its planes. Planes at x = 2, y = 3 and z = 4 have d of -2, -3 and -4, so r is (2,
// 3, 4), the determinant is 1 and the result is (2, 3, 4).
Vec3 Corner(const Plane& a, const Plane& b, const Plane& c) {
    // n_a . p = -d_a, and so on: Cramer's rule in doubles.
    const double m[3][3] = {{a.normal.x, a.normal.y, a.normal.z},
                            {b.normal.x, b.normal.y, b.normal.z},
                            {c.normal.x, c.normal.y, c.normal.z}};
    const double r[3] = {-a.d, -b.d, -c.d};
    auto det = [](const double k[3][3]) {
        return k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) - k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
               k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0]);
    };
    const double d = det(m);
    double out[3];
    for (int col = 0; col < 3; ++col) {
        double k[3][3];
        for (int row = 0; row < 3; ++row) {
            // The matrix with column col replaced by the right-hand side, as the rule asks.
            for (int j = 0; j < 3; ++j) k[row][j] = j == col ? r[row] : m[row][j];
        }
        // Planes without a single common point have determinant 0 and give the origin instead of a
        // division by zero.
        out[col] = d != 0 ? det(k) / d : 0;
    }
    return Vec3(f32(out[0]), f32(out[1]), f32(out[2]));
}

// The first triangle a ray from 100 above to 100 below meets, in the
// game's order, and the height where it meets it.
const CollisionTriangle* Down(const TriMeshShape& shape, const Vec3& p, f32* y) {
    const Vec3 from = p + Vec3(0, 100, 0), to = p - Vec3(0, 100, 0);
    f32 t = 0;
    const CollisionTriangle* hit = shape.Raycast(from, to, &t);
    // t is the fraction of the 200 m ray: from a height of 110, t = 0.25 meets the ground at 60.
    // On a miss y is left as it was, and it may be null when only the triangle matters.
    if (hit && y) *y = from.y + t * (to.y - from.y);
    return hit;
}

// Where a point lies on the loaded spline: its segment (searched round the
// hint first), the centre and side there.
struct Placed {
    // The other two fields mean something only when this is true; they may be filled by a search
    // that was then thrown away.
    bool found = false;
    Vec3 centre;
    f32 lateral = 0;  // metres along the side axis
};

// Finds the spline segment beside p and how far p lies to the side of it. A hint of -1 means no
// earlier place; callers pass the same variable for a run of points, and it moves on only when a
// point is found.
Placed Place(const Vec3& p, int* hint) {
    const i32 n = Spline::count;
    Spline::SegmentHit hit;
    bool found = false;
    // From two samples before the hint to three after it, wrapped round the lap: with 1000 samples
    // and hint 1 that is 999 to 4.
    if (*hint >= 0) found = Spline::FindSegment(p, Wrap(*hint - 2, n), Wrap(*hint + 3, n), &hit);
    Placed out;
    auto fill = [&]() {
        const SplineSample& a = Spline::samples[hit.first];
        const SplineSample& b = Spline::samples[hit.next];
        out.centre = a.centre * (1 - hit.t) + b.centre * hit.t;
        Vec3 side;
        // The forwards of both ends are added and turned a quarter in the ground plane;
        // normalizing makes halving the sum needless. Forward along +x gives a side along +z. The
        // side has no height, so lateral is a distance on the ground.
        Vec3::Normalize(side, Vec3(-(a.forward.z + b.forward.z), 0, a.forward.x + b.forward.x));
        out.lateral = Vec3::Dot(p - out.centre, side);
    };
    if (found) {
        fill();
        const Vec3 d = p - out.centre;
        // A segment of the window farther than the road is wide: search them all.
        if (Vec3::Dot(d, d) > f32((kHalfWidth + 1) * (kHalfWidth + 1))) found = false;
    }
    if (!found) found = Spline::FindSegment(p, 0, 0, &hit);
    if (!found) return out;
    fill();
    out.found = true;
    *hint = hit.first;
    return out;
}

// Whether ab and cd cross, seen from above; heights are ignored. c and d must lie on opposite
// sides of the line through ab, and a and b on opposite sides of the one through cd. For (0,
// 0)-(2, 2) and (0, 2)-(2, 0) the four values are 4, -4, -4 and 4, so they cross. A zero means
// that an end lies on the other line, and such a touch does not count.
bool SegmentsCross(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    auto orient = [](const Vec3& p, const Vec3& q, const Vec3& r) {
        return (double(q.x) - p.x) * (double(r.z) - p.z) - (double(q.z) - p.z) * (double(r.x) - p.x);
    };
    const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    return ((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0;
}

// Judges the loaded spline by itself, without the mesh: length, grades, radii, sample fields and
// crossings. It reads the turn and split counts, so it must come after those files are loaded.
void CheckShape(Lint& lint) {
    const std::string file = lint.File(".spline");
    const i32 n = Spline::count;
    if (Spline::lapLength < kMinLength || Spline::lapLength > kMaxLength) {
        lint.Fail(file, Text("a lap of %.0f m, not 2,500 to 4,500", Spline::lapLength));
    }
    double round = 0;
    for (i32 i = 0; i < n; ++i) {
        const SplineSample& s = Spline::samples[i];
        const SplineSample& next = Spline::samples[(i + 1) % n];
        const SplineSample& prev = Spline::samples[(i + n - 1) % n];
        const Vec3 step = next.centre - s.centre;
        round += Vec3::Length(step);
        const double ground = std::hypot(step.x, step.z);
        // Rise over distance on the ground: 0.5 m over 10 m is 5%. Two samples straight above each
        // other have no grade and are passed over here.
        if (ground > 0 && std::fabs(step.y) / ground > kMaxGrade + 1e-4) {
            lint.Fail(file, Text("a grade of %.1f%% after sample %.0f", 100 * std::fabs(step.y) / ground, i));
        }
        // The circle through three neighbours, seen from above.
        const double ax = prev.centre.x, az = prev.centre.z, bx = s.centre.x, bz = s.centre.z;
        const double cx = next.centre.x, cz = next.centre.z;
        // Twice the area of the triangle. The circle's radius is the product of the sides over
        // four times the area: (-5, 0), (0, 5) and (5, 0) have sides of 7.07, 7.07 and 10, product
        // 500, and area2 of 50, so the radius is 500 / 100 = 5. Next to no area means a straight,
        // which has no radius to test.
        const double area2 = std::fabs((bx - ax) * (cz - az) - (bz - az) * (cx - ax));
        if (area2 > 1e-9) {
            const double radius =
                std::hypot(bx - ax, bz - az) * std::hypot(cx - bx, cz - bz) * std::hypot(cx - ax, cz - az) / (2 * area2);
            if (radius < kMinRadius - 0.5) lint.Fail(file, Text("a radius of %.1f m at sample %.0f", radius, i));
        }
        if (std::fabs(Vec3::Length(s.forward) - 1) > 1e-3f) lint.Fail(file, Text("sample %.0f: forward not unit", i));
        // Written as the negation of the wanted order so that a NaN fails as well; the lap
        // fraction test below does the same.
        if (!(s.negativeEdge < 0 && s.positiveEdge > 0)) lint.Fail(file, Text("sample %.0f: edges the wrong way", i));
        if (i > 0 && !(s.lapFraction > prev.lapFraction)) lint.Fail(file, Text("sample %.0f: lap fraction falls", i));
        // -1 is accepted beside the indices of the loaded turns.
        if (s.turnIndex < -1 || s.turnIndex >= i32(Spline::turnCount)) {
            lint.Fail(file, Text("sample %.0f: turn %.0f of %.0f", i, s.turnIndex, Spline::turnCount));
        }
    }
    if (Spline::samples[0].lapFraction != 0) lint.Fail(file, "the lap does not start at sample 0");
    // Chords between samples may differ from the header's length by half a percent, 15 m on a lap
    // of 3000 m.
    if (std::fabs(round - Spline::lapLength) > 0.005 * Spline::lapLength) {
        lint.Fail(file, Text("the samples run %.0f m round, the header says %.0f", round, Spline::lapLength));
    }
    // No two segments cross, seen from above.
    f32 minX = 1e30f, minZ = 1e30f;
    for (i32 i = 0; i < n; ++i) {
        minX = std::min(minX, Spline::samples[i].centre.x);
        minZ = std::min(minZ, Spline::samples[i].centre.z);
    }
    constexpr f32 kCell = 25;
    // Measured from the smallest x and z, so that no value is negative: the cast to int cuts
    // towards zero and would otherwise merge the cells on both sides of it.
    auto key = [&](f32 x, f32 z) { return std::pair<int, int>{int((x - minX) / kCell), int((z - minZ) / kCell)}; };
    std::vector<std::pair<std::pair<int, int>, i32>> entries;
    for (i32 i = 0; i < n; ++i) {
        const Vec3& a = Spline::samples[i].centre;
        const Vec3& b = Spline::samples[(i + 1) % n].centre;
        const auto [x0, z0] = key(std::min(a.x, b.x), std::min(a.z, b.z));
        const auto [x1, z1] = key(std::max(a.x, b.x), std::max(a.z, b.z));
        for (int x = x0; x <= x1; ++x) {
            // A segment is entered in each cell its box touches, so two segments that cross share
            // at least the cell of the crossing.
            for (int z = z0; z <= z1; ++z) entries.push_back({{x, z}, i});
        }
    }
    // Sorting puts the entries of a cell side by side, so the inner loop below can stop at the
    // first entry of another cell and far segments are never compared.
    std::sort(entries.begin(), entries.end());
    bool crossed = false;
    for (size_t a = 0; a < entries.size() && !crossed; ++a) {
        for (size_t b = a + 1; b < entries.size() && entries[b].first == entries[a].first && !crossed; ++b) {
            const i32 i = entries[a].second, j = entries[b].second;
            // Neighbours share an end point and are passed over; n - 1 apart are the last segment
            // and the first.
            if (std::abs(i - j) <= 1 || std::abs(i - j) == n - 1) continue;
            if (SegmentsCross(Spline::samples[i].centre, Spline::samples[(i + 1) % n].centre,
                              Spline::samples[j].centre, Spline::samples[(j + 1) % n].centre)) {
                // One crossing is enough, and the flag ends both loops.
                lint.Fail(file, Text("the centre line crosses itself between samples %.0f and %.0f", i, j));
                crossed = true;
            }
        }
    }
    if (Spline::splitCount < 1) lint.Fail(lint.File(".spline_splits"), "no splits");
}

// Compares road and spline both ways: under each centre sample there must be Track within half a
// metre of its height, and each corner of a Track triangle must lie beside the spline. The first
// finds missing road, the second road that has strayed.
void CheckRoad(Lint& lint, const TriMeshShape& shape) {
    const std::string file = lint.File(".collision");
    const i32 n = Spline::count;
    for (i32 i = 0; i < n; ++i) {
        const Vec3& c = Spline::samples[i].centre;
        f32 y = 0;
        const CollisionTriangle* hit = Down(shape, c, &y);
        if (!hit) {
            lint.Fail(file, Text("nothing under sample %.0f", i));
        } else if (hit->Material() != SM::kTrack || std::fabs(y - c.y) > 0.5f) {
            lint.Fail(file, Text("under sample %.0f lies ", i) + SM::MaterialName(hit->Material()) +
                                Text(", %.2f m from the centre's height", y - c.y));
        }
    }
    int hint = -1;
    for (i32 k = 0; k < shape.triangleCount; ++k) {
        const CollisionTriangle& t = shape.triangles[k];
        if (t.Material() != SM::kTrack) continue;
        for (int corner = 0; corner < 3; ++corner) {
            // A corner is where the face meets two neighbouring edge planes: corner 0 takes edges
            // 2 and 0, corner 1 edges 0 and 1, corner 2 edges 1 and 2.
            const Vec3 p = Corner(t.face, t.edges[(corner + 2) % 3], t.edges[corner]);
            // The hint goes from corner to corner. A corner may lie half a metre past the road's
            // half width and 1 m above or below the centre.
            const Placed placed = Place(p, &hint);
            if (!placed.found) {
                lint.Fail(file, Text("road point (%.1f, %.1f, %.1f) lies on no spline segment", p.x, p.y, p.z));
            } else if (std::fabs(placed.lateral) > f32(kHalfWidth) + 0.5f || std::fabs(p.y - placed.centre.y) > 1) {
                lint.Fail(file, Text("road point (%.1f, %.1f, %.1f) lies off its spline segment's road", p.x, p.y, p.z));
            }
        }
    }
}

// Ground under every point of a lattice of kGroundStep over the centre
// line's box and kGroundReach round it, as the game looks for it: a ray
// down, and two retries nudged a centimetre aside (Bike::GroundRay), so
// that a ray along an edge between two faces does not count as a hole.
void CheckGround(Lint& lint, const TriMeshShape& shape) {
    const i32 n = Spline::count;
    // The box below starts from sample 0, so there has to be one.
    if (n == 0) return;
    f32 minX = Spline::samples[0].centre.x, maxX = minX, minZ = Spline::samples[0].centre.z, maxZ = minZ;
    for (i32 i = 1; i < n; ++i) {
        const Vec3& c = Spline::samples[i].centre;
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    // The first is no nudge at all, so the plain ray is tried before the two retries.
    const Vec3 nudges[3] = {Vec3::zero, Vec3(kNudge, 0, 0), Vec3(kNudge, 0, kNudge)};
    // A centre line's box of 1000 by 600 m, with 80 m added on each side, gives 1161 by 761
    // probes, about 880,000. A smaller step raises the cost by its square.
    for (f64 z = minZ - kGroundReach; z <= maxZ + kGroundReach; z += kGroundStep) {
        for (f64 x = minX - kGroundReach; x <= maxX + kGroundReach; x += kGroundStep) {
            bool ground = false;
            for (const Vec3& nudge : nudges) {
                if (ground) break;
                // Probes start from height 0 and Down looks 100 m either way, so ground above 100
                // m or below -100 m would count as a hole.
                ground = Down(shape, Vec3(f32(x), 0, f32(z)) + nudge, nullptr) != nullptr;
            }
            if (!ground) lint.Fail(lint.File(".collision"), Text("a hole in the ground at (%.1f, %.1f)", x, z));
        }
    }
}

// On the road's width, with Track under it.
bool OnRoad(const TriMeshShape& shape, const Vec3& p, int* hint) {
    const Placed placed = Place(p, hint);
    const CollisionTriangle* under = Down(shape, p, nullptr);
    // The null test on under must stay before the call that asks for its material.
    return placed.found && std::fabs(placed.lateral) <= f32(kHalfWidth) - kBikeHalfWidth && under &&
           under->Material() == SM::kTrack;
}

// Read once by LintCircuit and handed to CheckStarts. A file that cannot be read leaves its list
// empty.
struct Zones {
    std::vector<OrientedBox> resets;
    std::vector<SlowZone> slow;
};

// Checks the grid, the qualifying starts and the pit-lane slots, and gathers their positions in
// keepOut together with the centre line. At the end no reset box may hold any of them.
void CheckStarts(Lint& lint, const TriMeshShape& shape, const std::vector<NamedPoint>& points, const Zones& zones) {
    using namespace TrackRecords;
    int hint = -1;
    std::vector<StartPoint> grid, qualifying;
    std::vector<Vec3> keepOut;  // what no reset box may hold
    if (lint.Decoded(".start", DecodeStarts, &grid)) {
        // A wrong count is noted, but the slots that are there are still checked.
        if (grid.size() != size_t(kGridSlots)) lint.Fail(lint.File(".start"), Text("%.0f grid slots", grid.size()));
        for (size_t k = 0; k < grid.size(); ++k) {
            const StartPoint& s = grid[k];
            if (!OnRoad(shape, s.position, &hint)) lint.Fail(lint.File(".start"), Text("slot %.0f is off the road", k));
            // Up must be exactly (0, 1, 0), while the direction's length may be off by a
            // thousandth.
            if (!(s.up == Vec3(0, 1, 0)) || std::fabs(Vec3::Length(s.direction) - 1) > 1e-3f) {
                lint.Fail(lint.File(".start"), Text("slot %.0f: direction or up not unit", k));
            }
            keepOut.push_back(s.position);
        }
    }
    if (lint.Decoded(".qualstart", DecodeStarts, &qualifying)) {
        if (qualifying.empty()) lint.Fail(lint.File(".qualstart"), "no start");
        for (const StartPoint& s : qualifying) {
            if (!OnRoad(shape, s.position, &hint)) lint.Fail(lint.File(".qualstart"), "off the road");
            keepOut.push_back(s.position);
        }
    }
    // A missing name is reported by LintCircuit, so here the pit-lane checks are just left out. Of
    // two points with one name the later counts.
    const NamedPoint* pitStart = nullptr;
    const NamedPoint* pitEnd = nullptr;
    for (const NamedPoint& p : points) {
        if (p.name == "pit_start") pitStart = &p;
        if (p.name == "pit_end") pitEnd = &p;
    }
    if (pitStart && pitEnd) {
        // The pit-lane start puts the bikes at 0, 5, ... 95% of the way.
        for (int slot = 0; slot < kGridSlots; ++slot) {
            // On a lane of 100 m, slot 3 stands 15 m from pit_start.
            const Vec3 p = pitStart->point + (pitEnd->point - pitStart->point) * (0.05f * f32(slot));
            const CollisionTriangle* under = Down(shape, p, nullptr);
            if (!under || under->Material() != SM::kPitlane) {
                lint.Fail(lint.File(".points"), Text("pit-lane slot %.0f is not over the pit lane", slot));
            }
            bool slowed = false;
            // The point is lifted half a metre off the lane before the box is asked, as are the
            // centre samples below.
            for (const SlowZone& z : zones.slow) slowed = slowed || OrientedBox::Contains(z.box, p + Vec3(0, 0.5f, 0));
            if (!slowed) lint.Fail(lint.File(".slow"), Text("pit-lane slot %.0f lies in no slow-down zone", slot));
            keepOut.push_back(p);
        }
    }
    for (i32 i = 0; i < Spline::count; ++i) keepOut.push_back(Spline::samples[i].centre + Vec3(0, 0.5f, 0));
    for (const Vec3& p : keepOut) {
        if (OrientedBox::AnyContains(p, i32(zones.resets.size()), zones.resets.data())) {
            lint.Fail(lint.File(".resets"), Text("a reset box holds (%.1f, %.1f, %.1f)", p.x, p.y, p.z));
        }
    }
}

// Checks that the map's sections divide the lap among themselves. Too many, none, or an index out
// of range ends the check, since counting points by such sections would tell nothing more.
void CheckSections(Lint& lint) {
    std::vector<TrackSection> sections;
    if (!lint.Decoded(".map", TrackRecords::DecodeMapSections, &sections)) return;
    const std::string file = lint.File(".map");
    const u32 n = u32(Spline::count);
    if (sections.empty() || sections.size() > size_t(kMaxSections)) {
        lint.Fail(file, Text("%.0f sections", sections.size()));
        return;
    }
    for (size_t k = 0; k < sections.size(); ++k) {
        const TrackSection& s = sections[k];
        if (s.first >= n || s.last >= n || s.turn >= Spline::turnCount) {
            lint.Fail(file, Text("section %.0f runs past the spline or its turns", k));
            return;
        }
        // A last below first marks the section that runs over the end of the lap, and only the
        // final one may do so.
        if (s.last < s.first && k + 1 != sections.size()) lint.Fail(file, Text("section %.0f wraps, not last", k));
    }
    // Every spline point lies in exactly one section, by the game's rule.
    for (u32 p = 0; p < n; ++p) {
        int in = 0;
        for (const TrackSection& s : sections) {
            // Both ends belong to the section. With 100 points, first 90 and last 5 hold 90 to 99
            // and 0 to 5. Equal ends match neither branch, so a section of a single point holds
            // nothing and its point fails below.
            if ((s.first < s.last && s.first <= p && p <= s.last) || (s.last < s.first && (s.first <= p || p <= s.last))) {
                ++in;
            }
        }
        if (in != 1) lint.Fail(file, Text("spline point %.0f lies in %.0f sections", p, in));
    }
}

// The map's atlas: a zone for each section's piece of the line and the
// rider dot last, each inside the 640-pixel page and not empty; the line's
// pieces within the texture they are cut from.
void CheckMapZones(Lint& lint) {
    std::vector<u8> bytes;
    if (!lint.Read(".map", &bytes)) return;
    MapHead head;
    std::vector<TrackSection> sections;
    std::string why;
    if (!TrackRecords::DecodeMap(bytes, &head, &sections, &why)) return;  // CheckSections says why
    const std::string file = lint.File(".map");
    // 12 sections need 13 zones. The check stops on a mismatch, as the zones could not be matched
    // to sections.
    if (head.zones.size() != sections.size() + 1) {
        lint.Fail(file, Text("%.0f map zones for %.0f sections and the dot", head.zones.size(), sections.size()));
        return;
    }
    for (size_t k = 0; k < head.zones.size(); ++k) {
        const MapZoneRect& z = head.zones[k];
        if (!(z.uMin >= 0 && z.vMin >= 0 && z.uMax <= 640 && z.vMax <= 640 && z.uMin < z.uMax && z.vMin < z.vMax)) {
            lint.Fail(file, Text("map zone %.0f is empty or off the page", k));
        }
    }
    // A scale of zero is refused as well as NaN and infinity.
    if (!(head.scale != 0 && std::isfinite(head.scale) && std::isfinite(head.offsetX) && std::isfinite(head.offsetY))) {
        lint.Fail(file, "the map's scale or offsets are not usable");
    }
}

void CheckCameras(Lint& lint, bool skidPan) {
    using namespace TrackRecords;
    // Both files hold the same kind of record and keep the same rules.
    for (const char* ext : {".trackcams", ".tolvarcams"}) {
        std::vector<TrackCamera> cams;
        if (!lint.Decoded(ext, DecodeTrackCameras, &cams)) continue;
        if (cams.empty()) lint.Fail(lint.File(ext), "no cameras");
        // The flag bits the cameras read: aim, size, kept window end, zooms,
        // haze, slide, never chosen, and the override key 0x1k000 (k 0..9).
        constexpr u32 kKnownFlags = 0x1 | 0x2 | 0x8 | 0x10 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400;
        const size_t n = cams.size();
        for (size_t i = 0; i < n; ++i) {
            const TrackCamera& c = cams[i];
            // The key must be 0 or 0x10000 to 0x19000: 0x13000 is key 3, while 0x3000 and 0x1A000
            // are refused.
            const u32 key = c.flags & 0x1F000u;
            if ((c.flags & ~(kKnownFlags | 0x1F000u)) != 0 || (key != 0 && (key < 0x10000 || key > 0x19000))) {
                lint.Fail(lint.File(ext), Text("camera %.0f: unknown flag bits", f64(i)));
            }
            if (std::fabs(Vec3::Length(c.direction) - 1) > 1e-3f) {
                lint.Fail(lint.File(ext), Text("camera %.0f: a direction that is not unit", f64(i)));
            }
            // Each window runs to the next camera's start round the lap (the
            // one after's for a sliding camera) unless it keeps its own end.
            const size_t next = (c.flags & 0x200) && i + 1 < n ? (i + 2) % n : (i + 1) % n;
            // The look points may differ by a millimetre, but the track positions must be equal.
            if (!(c.flags & 0x8) && (Vec3::Length(c.lookAfter - cams[next].lookBefore) > 1e-3f ||
                                     c.windowEnd != cams[next].trackPos)) {
                lint.Fail(lint.File(ext), Text("camera %.0f: its window does not end at camera %.0f's start",
                                               f64(i), f64(next)));
            }
        }
        for (const TrackCamera& c : cams) {
            if (!(c.fov > 0 && c.fov < 3.1f && c.width > 0)) lint.Fail(lint.File(ext), "a field of view out of range");
            for (i32 pos : {c.slideFrom, c.trackPos, c.windowEnd, c.zoomPos}) {
                if (pos < 0 || pos > 0xFFFF) lint.Fail(lint.File(ext), "a track position past 16 bits");
            }
        }
    }
    std::vector<HeliCamera> heli;
    // Emptiness is asked only after a good decode, so an unreadable file is not also called empty.
    if (lint.Decoded(".helicams", DecodeHeliCameras, &heli) && heli.empty()) lint.Fail(lint.File(".helicams"), "none");
    std::vector<FixedView> views;
    if (lint.Decoded(".breltcams", DecodeFixedViews, &views)) {
        if (views.empty()) lint.Fail(lint.File(".breltcams"), "none");
        for (const FixedView& v : views) {
            // Both axes must have length 1 and a dot product of 0, each within a thousandth; a dot
            // product of 0 means a right angle.
            if (std::fabs(Vec3::Length(v.forward) - 1) > 1e-3f || std::fabs(Vec3::Length(v.up) - 1) > 1e-3f ||
                std::fabs(Vec3::Dot(v.forward, v.up)) > 1e-3f) {
                lint.Fail(lint.File(".breltcams"), "a view whose axes are not unit and square");
            }
        }
    }
    if (skidPan) {
        std::vector<HeliCamera> skid;
        if (lint.Decoded(".skidcams", DecodeHeliCameras, &skid) && skid.size() != 4) {
            lint.Fail(lint.File(".skidcams"), Text("%.0f cameras, not 4", skid.size()));
        }
    }
}

// Checks that each placed object has ground within 100 m above or below it and square unit axes.
// The count runs over all types together, since the limit is on the circuit's total.
void CheckObjects(Lint& lint, const TriMeshShape& shape) {
    std::vector<InstanceSet> sets;
    if (!lint.Decoded(".instances", TrackRecords::DecodeInstances, &sets)) return;
    const std::string file = lint.File(".instances");
    size_t total = 0;
    for (const InstanceSet& set : sets) {
        if (set.type.empty()) lint.Fail(file, "a type without a name");
        total += set.placements.size();
        for (const Placement& p : set.placements) {
            if (!Down(shape, p.position, nullptr)) lint.Fail(file, "a " + set.type + " over no ground");
            if (std::fabs(Vec3::Length(p.axisU) - 1) > 1e-3f || std::fabs(Vec3::Length(p.axisV) - 1) > 1e-3f ||
                std::fabs(Vec3::Dot(p.axisU, p.axisV)) > 1e-3f) {
                lint.Fail(file, "a " + set.type + " whose axes are not unit and square");
            }
        }
    }
    if (total > 200) lint.Fail(file, Text("%.0f objects, more than 200", total));
}

// Checks the skid pan's three files against the mesh and the spline. They are decoded in turn, and
// the first that fails ends the check, as the tests below need all three.
void CheckSkidPan(Lint& lint, const TriMeshShape& shape) {
    using namespace TrackRecords;
    std::vector<OrientedBox> boxes;
    NamedPoint entrance, centre;
    if (!lint.Decoded(".skidpan", DecodeBoxes, &boxes) || !lint.Decoded(".skidpan_entrance", DecodeSinglePoint, &entrance) ||
        !lint.Decoded(".skidpan_center", DecodeSinglePoint, &centre)) {
        return;
    }
    if (boxes.empty()) lint.Fail(lint.File(".skidpan"), "no boxes");
    const CollisionTriangle* under = Down(shape, centre.point, nullptr);
    // The pan is told from the road by its material, concrete rather than Track.
    if (!under || under->Material() != SM::kConcrete) lint.Fail(lint.File(".skidpan_center"), "not on the pan");
    if (!OrientedBox::AnyContains(centre.point + Vec3(0, 0.5f, 0), i32(boxes.size()), boxes.data())) {
        lint.Fail(lint.File(".skidpan"), "its boxes miss the pan's centre");
    }
    int hint = -1;
    // A hint of -1 makes Place search the whole spline. The distance to the side is not tested: a
    // segment and some ground are enough.
    if (!Place(entrance.point, &hint).found || !Down(shape, entrance.point, nullptr)) {
        lint.Fail(lint.File(".skidpan_entrance"), "not beside the spline");
    }
    for (i32 i = 0; i < Spline::count; ++i) {
        // The pan's boxes must keep off the circuit's own line.
        if (OrientedBox::AnyContains(Spline::samples[i].centre, i32(boxes.size()), boxes.data())) {
            lint.Fail(lint.File(".skidpan"), Text("a box holds spline sample %.0f", i));
        }
    }
}

// Checks each settings file and picks the computer riders' speed table out of ".aiparams". When
// the file or the lines are missing, curve and maxCurve keep what the caller put in, an empty
// table and 0, for which LapSecondsAtAiSpeeds returns 0.
void CheckSettingsFiles(Lint& lint, std::vector<double>* curve, double* maxCurve) {
    std::vector<std::string> files = {"startlights.params", ".aiparams"};
    for (const char* weather : kWeatherWords) files.push_back(std::string("-") + weather + ".sunparams");
    for (const std::string& ext : files) {
        std::vector<u8> bytes;
        if (!lint.Read(ext, &bytes)) continue;
        const std::string text(bytes.begin(), bytes.end());
        for (const std::string& failure : CheckSettings(text)) lint.Fail(lint.File(ext), failure);
        if (ext != ".aiparams") continue;
        for (const SettingLine& s : SettingLines(text)) {
            // If a name comes twice, the later line wins.
            if (s.name == "ai/speed/curvature_to_speed") *curve = ArrayValues(s.value);
            if (s.name == "ai/speed/curvature_to_speed_max_curve") *maxCurve = std::atof(s.value.c_str());
        }
    }
}

}  // namespace circuit_lint

// Estimates a lap from the loaded spline: each sample gets the table's speed for its curvature,
// and the speeds are then lowered to what braking and accelerating allow. Gives 0 when there is no
// usable table or spline.
double LapSecondsAtAiSpeeds(const std::vector<double>& table, double maxCurve) {
    using namespace circuit_lint;
    const i32 n = Spline::count;
    const int values = int(table.size());
    if (n < 3 || values < 1 || maxCurve <= 0) return 0;
    // The computer riders' table lookup.
    auto speedAt = [&](double c) {
        // Interpolating needs two entries, and with one the clamp below would have its bounds out
        // of order.
        if (values == 1) return table[0];
        const double step = maxCurve / values;
        // With 5 entries and maxCurve 0.05 the step is 0.01: a curvature of 0.025 gives k = 2 and
        // t = 0.5, half way between entries 2 and 3. A curvature of 0.2 is clamped to k = 3 and t
        // = 1, the last entry.
        const int k = std::clamp(int(c * values / maxCurve), 0, values - 2);
        const double t = std::clamp(c - k * step, 0.0, step) / step;
        return (1 - t) * table[size_t(k)] + t * table[size_t(k) + 1];
    };
    std::vector<double> v(static_cast<size_t>(n)), length(static_cast<size_t>(n));
    for (i32 i = 0; i < n; ++i) {
        v[size_t(i)] = speedAt(Spline::curvature[i]) * kMilesPerHour;
        // A segment without a length gets the lap's average.
        length[size_t(i)] = Spline::segmentLength[i] > 0 ? Spline::segmentLength[i] : Spline::lapLength / n;
    }
    // Braking into each corner and accelerating out of it, round twice.
    for (int round = 0; round < 2; ++round) {
        // Backwards, so that a slow corner reaches back up the road: before a sample at 20 m/s,
        // over 10 m, the limit is the root of 400 + 256, 25.6 m/s. The first round starts from a
        // speed at sample 0 that may still fall; the second carries that across the start line.
        for (i32 i = n - 1; i >= 0; --i) {
            const double next = v[size_t((i + 1) % n)];
            v[size_t(i)] = std::min(v[size_t(i)], std::sqrt(next * next + 2 * kBraking * length[size_t(i)]));
        }
        for (i32 i = 0; i < n; ++i) {
            const size_t j = size_t((i + 1) % n);
            // The same forwards with the lower rate: from 20 m/s, 10 m on, at most the root of 400
            // + 120, 22.8 m/s.
            v[j] = std::min(v[j], std::sqrt(v[size_t(i)] * v[size_t(i)] + 2 * kAccelerating * length[size_t(i)]));
        }
    }
    double seconds = 0;
    for (i32 i = 0; i < n; ++i) {
        const double mean = (v[size_t(i)] + v[size_t((i + 1) % n)]) / 2;
        // Time over a segment at the mean of its end speeds, taken as at least 1 m/s so that a
        // table of zeros does not divide by zero.
        seconds += length[size_t(i)] / std::max(mean, 1.0);
    }
    return seconds;
}

LintResult LintCircuit(const std::string& name, bool skidPan) {
    using namespace circuit_lint;
    using namespace TrackRecords;
    LintResult result;
    Lint lint(name, &result);
    const StandInVariables standIns;
    // Opens a memory level for what the loaders make. Each way out needs its Pop, the early return
    // included, and the inner block ends the reader and the shape before the final one.
    Mem::MainContext().Push(0);
    {
        FileReader reader;
        if (!reader.Open(lint.Path(".spline").c_str()) || !Spline::Load(reader)) {
            lint.Fail(lint.File(".spline"), "the game's spline reader refuses it");
            Mem::MainContext().Pop();
            return result;
        }
        result.samples = Spline::count;
        std::vector<NamedPoint> points;
        const NamedPoint* start = nullptr;
        if (lint.Decoded(".points", DecodePoints, &points)) {
            for (const char* wanted : {"start", "pit_start", "pit_end"}) {
                const auto it = std::find_if(points.begin(), points.end(),
                                             [&](const NamedPoint& p) { return p.name == wanted; });
                if (it == points.end()) lint.Fail(lint.File(".points"), std::string("no \"") + wanted + "\"");
                // Points into the vector, which must not grow while start is in use.
                if (it != points.end() && it->name == "start") start = &*it;
            }
        }
        // Set before the turns and splits are loaded and before CheckShape asks for lap fraction 0
        // at sample 0.
        if (start) Spline::SetStartLine(start->point);
        if (!reader.Open(lint.Path(".spline_turns").c_str()) || !Spline::LoadTurns(reader)) {
            lint.Fail(lint.File(".spline_turns"), "the game's turn reader refuses it");
        }
        if (!reader.Open(lint.Path(".spline_splits").c_str()) || !Spline::LoadSplits(reader)) {
            lint.Fail(lint.File(".spline_splits"), "the game's split reader refuses it");
        }
        reader.Close();
        CheckShape(lint);

        TriMeshShape shape;
        // A refused mesh skips only this block; the checks after it need just the spline and their
        // own files.
        if (!TrackCollision::Load(lint.Path(".collision").c_str(), &shape)) {
            lint.Fail(lint.File(".collision"), "the game's collision loader refuses it");
        } else {
            result.triangles = shape.triangleCount;
            CheckRoad(lint, shape);
            CheckGround(lint, shape);
            int hint = -1;
            if (start && !OnRoad(shape, start->point, &hint)) lint.Fail(lint.File(".points"), "the start is off the road");
            Zones zones;
            // The results are not looked at: Decoded has recorded a failure already, and the
            // checks go on with the list as it is.
            lint.Decoded(".resets", DecodeBoxes, &zones.resets);
            lint.Decoded(".slow", DecodeSlowZones, &zones.slow);
            for (const SlowZone& z : zones.slow) {
                if (z.topSpeed < 0) lint.Fail(lint.File(".slow"), "a negative top speed");
            }
            CheckStarts(lint, shape, points, zones);
            CheckObjects(lint, shape);
            if (skidPan) CheckSkidPan(lint, shape);
        }
        u32 screens = 0;
        // Only whether the file decodes is checked, not the number it gives.
        lint.Decoded(".screens", DecodeScreens, &screens);
        CheckSections(lint);
        CheckMapZones(lint);
        CheckCameras(lint, skidPan);
        Vec3 sun;
        // The length may be off by one percent, and the sun must stand above the ground plane.
        if (lint.Decoded(".sun", DecodeSun, &sun) && (std::fabs(Vec3::Length(sun) - 1) > 0.01f || sun.y <= 0)) {
            lint.Fail(lint.File(".sun"), "not a unit vector above the horizon");
        }
        std::vector<u8> size;
        if (lint.Read(".radiosity_size", &size)) {
            f32 v[4] = {};
            // The size is part of the loop's condition, so a file of another length is never read
            // past its end. v then stays zero, and the test below refuses the file by its size.
            for (size_t k = 0; k < 4 && size.size() == 16; ++k) v[k] = LeBytes::LoadF32(size.data() + 4 * k);
            if (size.size() != 16 || !(v[0] < v[1]) || !(v[2] < v[3])) {
                lint.Fail(lint.File(".radiosity_size"), "not a rectangle of four floats");
            }
        }
        std::vector<double> curve;
        double maxCurve = 0;
        CheckSettingsFiles(lint, &curve, &maxCurve);
        // Needs the table that CheckSettingsFiles has just filled in.
        result.lapSeconds = LapSecondsAtAiSpeeds(curve, maxCurve);
        // The 0 of a missing table also falls below the minimum, so it shows up here as a lap of
        // 0.0 s.
        if (result.lapSeconds < kMinLapSeconds) {
            lint.Fail(lint.File(".aiparams"), Text("a lap at computer riders' speeds takes %.1f s", result.lapSeconds));
        }
    }
    // Releasing the level clears the spline with it.
    Mem::MainContext().Pop();
    return result;
}

}  // namespace Circuit
