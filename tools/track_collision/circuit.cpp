/*
 * Lays out a closed loop of four pieces and sweeps a banded cross-section along it to make the
 * ground and wall triangles. MakeTestring cuts the loop into equal intervals, and PlaceAt turns
 * each distance into a position and heading from which bank, height and the inside direction
 * follow. For each interval the bands are picked at its midpoint, split into cells, lifted to 3D
 * by Ground and appended by AddQuad. No state is kept between calls, so the same options give the
 * same circuit.
 */
#include "tools/track_collision/circuit.h"

#include <algorithm>
#include <cmath>

#include "physics/surface_material.h"

namespace TrackGen {

namespace circuit {

constexpr f64 kPi = 3.14159265358979323846;
constexpr f64 kSweeperRadius = 90.0;
constexpr f64 kHairpinRadius = 20.0;
// The back straight runs back at this angle to the main one, so that a
// wide sweeper and a tight hairpin close the loop.
constexpr f64 kSplay = 20.0 * kPi / 180.0;
constexpr f64 kBankDegrees = 8.0;
constexpr f64 kBankRamp = 40.0;  // metres of the sweeper over which the bank comes and goes
constexpr f64 kCrestHeight = 3.0;
constexpr f64 kCrestLength = 120.0;
constexpr f64 kPitMargin = 60.0;  // pit lane from this far after the start to this far before the sweeper

struct Piece {
    f64 length;
    f64 radius;  // 0 for a straight
    bool corner;
};

struct Layout {
    // Pieces run in driving order: main straight, sweeper, back straight, hairpin. Bank, Height
    // and BandsFor test these indices directly, so reordering them moves the bank, crest and pit
    // lane.
    Piece pieces[4];
    f64 total;
};

// Solves the straights so that the loop closes. The corners turn 200 and 160 degrees, a full
// circle together, and the radii differ by 70, which makes both straights about 396.99 long and
// the whole loop about 1163.99. Changing a radius or the splay keeps it closed, because both
// lengths are derived from them.
Layout MakeLayout() {
    const f64 inward = kSweeperRadius - kHairpinRadius;
    const f64 back = inward * (1.0 + std::cos(kSplay)) / std::sin(kSplay);
    const f64 main = inward * std::sin(kSplay) + back * std::cos(kSplay);
    Layout layout{{{main, 0.0, false},
                   {kSweeperRadius * (kPi + kSplay), kSweeperRadius, true},
                   {back, 0.0, false},
                   {kHairpinRadius * (kPi - kSplay), kHairpinRadius, true}},
                  0.0};
    for (const Piece& p : layout.pieces) layout.total += p.length;
    return layout;
}

// Heading is in radians from the x axis towards z and grows through the corners, reaching a full
// turn at the end of the loop.
struct Place {
    f64 x, z, heading;
    i32 piece;
    f64 along;  // distance into the piece
};

// Walks the pieces to s (0 <= s <= total).
Place PlaceAt(const Layout& layout, f64 s) {
    f64 x = 0.0, z = 0.0, heading = 0.0;
    for (i32 i = 0; i < 4; ++i) {
        const Piece& p = layout.pieces[i];
        const f64 d = std::min(s, p.length);
        if (p.radius == 0.0) {
            x += std::cos(heading) * d;
            z += std::sin(heading) * d;
        } else {
            // Turning towards the inside, (-sin h, cos h).
            const f64 cx = x - std::sin(heading) * p.radius, cz = z + std::cos(heading) * p.radius;
            const f64 h = heading + d / p.radius;
            x = cx + std::sin(h) * p.radius;
            z = cz - std::cos(h) * p.radius;
            heading = h;
        }
        // A distance exactly on a joint belongs to the piece that ends there. The last piece takes
        // whatever is left, so rounding slightly past the total still lands on the end of the
        // loop.
        if (s <= p.length || i == 3) return {x, z, heading, i, d};
        s -= p.length;
    }
    return {x, z, heading, 3, 0.0};
}

// The nearer end of the sweeper sets the bank, so it is zero where the straights join: 20 metres
// in gives 4 degrees, and from 40 metres on it stays at 8.
f64 Bank(const Layout& layout, const Place& place) {
    if (place.piece != 1) return 0.0;
    const f64 fromEnd = std::min(place.along, layout.pieces[1].length - place.along);
    return kBankDegrees * std::min(1.0, fromEnd / kBankRamp);
}

f64 Height(const Layout& layout, const Place& place) {
    if (place.piece != 2) return 0.0;
    // Centres the crest on the back straight, starting about 138.5 metres in. The raised cosine
    // has zero slope at both ends, so the road meets the level parts without a kink; halfway, t is
    // 0.5 and the height is the full 3.
    const f64 start = (layout.pieces[2].length - kCrestLength) * 0.5;
    const f64 t = (place.along - start) / kCrestLength;
    if (t <= 0.0 || t >= 1.0) return 0.0;
    return kCrestHeight * 0.5 * (1.0 - std::cos(2.0 * kPi * t));
}

// A band of one surface across the section, from u0 to u1 (inside
// positive).
struct Band {
    f32 u0, u1;
    u32 flags;
};

// The material must stay below 16, or it would spill into the bump bits.
u32 Flags(u32 material, u32 bump) { return material | bump << 4; }

// Neighbouring bands share their edge offsets, which keeps the section free of gaps and overlaps.
// The inside ends at 17.5 in corners, short of the hairpin's radius of 20, so the ground never
// folds over the corner's centre. The pit lane reaches 23.5, but only along the main straight.
std::vector<Band> BandsFor(const Layout& layout, const Place& place) {
    using namespace SurfaceMaterial;
    const u32 road = Flags(kTrack, kBumpNone), kerb = Flags(kKerb, kBumpKerb), grass = Flags(kGrass, kBumpGrass),
              gravel = Flags(kGravel, kBumpGravel), pit = Flags(kPitlane, kBumpNone);
    std::vector<Band> bands = {{-kRoadHalfWidth, kRoadHalfWidth, road},
                               {kRoadHalfWidth, kKerbEdge, kerb},
                               {-kKerbEdge, -kRoadHalfWidth, kerb}};
    const bool pitSide =
        place.piece == 0 && place.along > kPitMargin && place.along < layout.pieces[0].length - kPitMargin;
    if (pitSide) {
        bands.push_back({kKerbEdge, 11.5f, grass});
        bands.push_back({11.5f, 19.5f, pit});
        bands.push_back({19.5f, 23.5f, grass});
    } else {
        bands.push_back({kKerbEdge, 17.5f, grass});
    }
    bands.push_back({-13.5f, -kKerbEdge, grass});
    if (layout.pieces[place.piece].corner) bands.push_back({-27.5f, -13.5f, gravel});
    return bands;
}

// Where the outside tyre wall stands, or 0 for none.
f32 TyreWallAt(const Layout& layout, const Place& place) { return layout.pieces[place.piece].corner ? -27.5f : 0.0f; }

// The ground at lateral offset u of a sample: banked across the road and
// kerbs, level beyond.
Vec3 Ground(const CentreSample& c, f32 u) {
    const f32 banked = std::clamp(u, -kKerbEdge, kKerbEdge);
    // Offsets are positive towards the inside, so the minus sign lowers that side and raises the
    // outside. At 8 degrees the outer kerb edge, u = -7.5, rises by about 1.05, and the ground
    // beyond keeps that height.
    const f32 rise = -banked * std::tan(c.bankDegrees * f32(kPi / 180.0));
    return c.position + c.inside * u + Vec3(0.0f, rise, 0.0f);
}

void AddQuad(std::vector<Triangle>& out, const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, u32 flags,
             const Vec3& facing) {
    // a0-a1 across one sample, b0-b1 across the next.
    Triangle t1{{a0, b0, a1}, flags}, t2{{a1, b0, b1}, flags};
    // Each triangle is tested by itself and two corners are swapped if its normal points away from
    // facing. Callers may therefore pass the edges in either order.
    for (Triangle* t : {&t1, &t2}) {
        Vec3 n;
        Vec3::Cross(n, t->corners[0] - t->corners[1], t->corners[0] - t->corners[2]);
        if (Vec3::Dot(n, facing) < 0.0f) std::swap(t->corners[1], t->corners[2]);
        out.push_back(*t);
    }
}

}  // namespace circuit

// The finer spacing cuts the loop into 1940 intervals instead of the default 582.
CircuitOptions DenseOptions() {
    CircuitOptions options;
    options.sampleSpacing = 0.6f;
    options.cellWidth = 1.0f;
    return options;
}

Circuit MakeTestring(const CircuitOptions& options) {
    using namespace circuit;
    const Layout layout = MakeLayout();
    Circuit circuit;
    circuit.length = f32(layout.total);
    // The spacing is rounded to fit a whole number of equal intervals round the loop, and must be
    // above zero.
    const i32 intervals = std::max(4, i32(std::lround(layout.total / f64(options.sampleSpacing))));
    std::vector<Place> places;
    for (i32 i = 0; i <= intervals; ++i) {
        const f64 s = layout.total * f64(i) / f64(intervals);
        const Place place = PlaceAt(layout, s);
        places.push_back(place);
        CentreSample sample;
        sample.s = f32(s);
        sample.position = Vec3(f32(place.x), f32(Height(layout, place)), f32(place.z));
        sample.inside = Vec3(f32(-std::sin(place.heading)), 0.0f, f32(std::cos(place.heading)));
        sample.bankDegrees = f32(Bank(layout, place));
        circuit.centreLine.push_back(sample);
    }
    // The loop closes on itself exactly.
    circuit.centreLine.back().position = circuit.centreLine.front().position;
    circuit.centreLine.back().inside = circuit.centreLine.front().inside;

    const Vec3 up(0.0f, 1.0f, 0.0f);
    for (i32 i = 0; i < intervals; ++i) {
        const CentreSample& a = circuit.centreLine[size_t(i)];
        const CentreSample& b = circuit.centreLine[size_t(i) + 1];
        // One set of bands serves the whole interval, so both its ends have matching edges even
        // where a joint or the end of the pit lane falls inside it.
        const Place middle = PlaceAt(layout, (f64(a.s) + f64(b.s)) * 0.5);
        for (const Band& band : BandsFor(layout, middle)) {
            // The small subtraction stops rounding from adding a cell when the width divides
            // evenly: the 12 wide road gives 4 cells at width 3. A 1.5 wide kerb still gets one.
            const i32 cells = std::max(1, i32(std::ceil((band.u1 - band.u0) / options.cellWidth - 1e-3f)));
            for (i32 c = 0; c < cells; ++c) {
                const f32 u0 = band.u0 + (band.u1 - band.u0) * f32(c) / f32(cells);
                const f32 u1 = band.u0 + (band.u1 - band.u0) * f32(c + 1) / f32(cells);
                AddQuad(circuit.triangles, Ground(a, u0), Ground(a, u1), Ground(b, u0), Ground(b, u1), band.flags, up);
            }
        }
        // Zero can mean no wall because walls stand only at -27.5, the outer edge of the gravel.
        // The averaged inside direction makes the wall face the track.
        const f32 wall = TyreWallAt(layout, middle);
        if (wall != 0.0f) {
            const Vec3 rise(0.0f, kTyreWallHeight, 0.0f);
            const Vec3 a0 = Ground(a, wall), b0 = Ground(b, wall);
            AddQuad(circuit.triangles, a0, a0 + rise, b0, b0 + rise,
                    Flags(SurfaceMaterial::kTyreWall, SurfaceMaterial::kBumpNone), (a.inside + b.inside) * 0.5f);
        }
    }
    return circuit;
}

}  // namespace TrackGen
