// Our circuit generator: the same seed gives the same bytes, every row of the
// table keeps the layout rules and differs from the others, the collision
// file read back through the game's loader has road under every sample and
// the surfaces the cross-sections name, and the top view shows the circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "physics/collision_file.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "tests/support/temp_mounts.h"
#include "tools/circuit/circuit_batch.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/circuit/scenery_style.h"
#include "tools/circuit/spline_files.h"
#include "tools/circuit/top_view.h"

namespace circuit_generator_test {

namespace SM = SurfaceMaterial;

// The circuits of the table, each made the first time a test asks for it
// and kept for the whole suite (a test of one row makes that row alone).
std::vector<Circuit::GeneratedCircuit>& Table() {
    static std::vector<Circuit::GeneratedCircuit> rows(Circuit::kCircuitRows);
    return rows;
}
const Circuit::GeneratedCircuit& Row(u32 row) {
    static std::vector<bool> made(Circuit::kCircuitRows, false);
    if (!made[row]) {
        std::string why;
        EXPECT_TRUE(Circuit::GenerateCircuit(row, Circuit::SeedOf(row), &Table()[row], &why)) << row << ": " << why;
        made[row] = true;
    }
    return Table()[row];
}

// The seventeen circuits of the table.
const std::vector<Circuit::GeneratedCircuit>& AllRows() {
    for (u32 row = 0; row < Circuit::kCircuitRows; ++row) Row(row);
    return Table();
}

std::vector<Circuit::CircuitFile> AllFiles(Circuit::GeneratedCircuit circuit) {
    std::vector<Circuit::CircuitFile> files = Circuit::CircuitFiles(circuit);
    std::vector<u8> collision;
    std::string why;
    EXPECT_TRUE(Circuit::CollisionFileOf(circuit, &collision, &why)) << why;
    files.push_back({circuit.name + ".collision", collision});
    return files;
}

TEST(CircuitGenerator, TheSameSeedGivesTheSameBytes) {
    Circuit::GeneratedCircuit a, b;
    std::string why;
    ASSERT_TRUE(Circuit::GenerateCircuit(3, 4242, &a, &why)) << why;
    ASSERT_TRUE(Circuit::GenerateCircuit(3, 4242, &b, &why)) << why;
    const std::vector<Circuit::CircuitFile> first = AllFiles(a), second = AllFiles(b);
    ASSERT_EQ(first.size(), second.size());
    for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(first[k].name, second[k].name);
        EXPECT_EQ(first[k].bytes, second[k].bytes) << first[k].name;
    }
    EXPECT_NE(Circuit::EncodeSpline(a.spline), Circuit::EncodeSpline(Row(3).spline))
        << "another seed, another circuit";
    // The row's own seed is the one the table keeps, whichever thread of the
    // sample-data build made it.
    const Circuit::GeneratedCircuit& own = Row(5);
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/tracks/" + own.name + "/" + own.name + ".spline",
                     std::ios::binary);
    const std::vector<u8> built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Circuit::EncodeSpline(own.spline), built);
}

TEST(CircuitGenerator, EveryRowKeepsTheLayoutRulesAndDiffersFromTheOthers) {
    std::set<std::vector<u8>> splines;
    std::set<std::string> names;
    for (const Circuit::GeneratedCircuit& c : AllRows()) {
        SCOPED_TRACE(c.name);
        names.insert(c.name);
        splines.insert(Circuit::EncodeSpline(c.spline));
        EXPECT_GE(c.layout.length, Circuit::kMinLength);
        EXPECT_LE(c.layout.length, Circuit::kMaxLength);
        EXPECT_GE(c.layout.points.size(), size_t(Circuit::kMinControlPoints));
        EXPECT_LE(c.layout.points.size(), size_t(Circuit::kMaxControlPoints));
        bool hairpin = false, chicane = false, sweeper = false;
        for (const Circuit::ControlPoint& p : c.layout.points) {
            EXPECT_GE(p.radius, Circuit::kMinRadius - 1e-9);
            hairpin = hairpin || p.kind == Circuit::CornerKind::kHairpin;
            chicane = chicane || p.kind == Circuit::CornerKind::kChicane;
            sweeper = sweeper || p.kind == Circuit::CornerKind::kSweeper;
        }
        EXPECT_TRUE(hairpin && chicane && sweeper) << hairpin << chicane << sweeper;
        // Resampled every 5 m, climbing no steeper than 6%.
        const size_t n = c.samples.size();
        ASSERT_EQ(c.spline.samples.size(), n);
        EXPECT_NEAR(c.layout.length / double(n), 5.0, 0.01);
        for (size_t i = 0; i < n; ++i) {
            const Circuit::PlanPoint& p = c.samples[i];
            const Circuit::PlanPoint& q = c.samples[(i + 1) % n];
            const double ground = std::hypot(q.x - p.x, q.z - p.z);
            ASSERT_LE(std::fabs(q.y - p.y), 0.06 * ground + 1e-6) << i;
        }
        EXPECT_EQ(c.sections.pan.present, c.row == Circuit::kTrainingRow);
        EXPECT_EQ(c.places.grid.size(), 20u);
    }
    EXPECT_EQ(names.size(), size_t(Circuit::kCircuitRows));
    EXPECT_EQ(splines.size(), size_t(Circuit::kCircuitRows)) << "seventeen different circuits";
}

// A circuit's files in a temporary data folder, its collision mesh loaded
// through the game's loader.
class LoadedCollision {
public:
    explicit LoadedCollision(const Circuit::GeneratedCircuit& c) : mounts_("circuit_collision") {
        Mem::MainContext().Push(0);
        std::string why;
        ok_ = Circuit::WriteCircuitFiles(mounts_.Data().string(), c.name, AllFiles(c), &why);
        EXPECT_TRUE(ok_) << why;
        const std::string path = "data(noassert)|tracks/" + c.name + "/" + c.name + ".collision";
        ok_ = ok_ && TrackCollision::Load(path.c_str(), shape_.get());
    }
    ~LoadedCollision() {
        shape_.reset();  // its arrays belong to the level
        Mem::MainContext().Pop();
    }
    bool Ok() const { return ok_; }
    // The material straight under p, and the height of the hit; none: kNone.
    u32 Under(const Vec3& p, f32* y = nullptr) const {
        const Vec3 from = p + Vec3(0, 100, 0), to = p - Vec3(0, 100, 0);
        f32 t = 0;
        const CollisionTriangle* hit = shape_->Raycast(from, to, &t);
        if (!hit) return SM::kNone;
        if (y) *y = from.y + t * (to.y - from.y);
        return hit->Material();
    }
    // Anything under p, as the game looks for the ground: a ray along an
    // edge between two faces may miss both, so two retries nudged a
    // centimetre aside follow.
    bool GroundUnder(const Vec3& p) const {
        for (const Vec3& nudge : {Vec3::zero, Vec3(0.01f, 0, 0), Vec3(0.01f, 0, 0.01f)}) {
            if (Under(p + nudge) != SM::kNone) return true;
        }
        return false;
    }

private:
    TempMounts mounts_;
    std::unique_ptr<TriMeshShape> shape_ = std::make_unique<TriMeshShape>();
    bool ok_ = false;
};

TEST(CircuitGenerator, TheLoadedCollisionHasRoadUnderEverySampleCentre) {
    for (u32 row : {0u, Circuit::kTrainingRow}) {
        const Circuit::GeneratedCircuit& c = Row(row);
        SCOPED_TRACE(c.name);
        LoadedCollision loaded(c);
        ASSERT_TRUE(loaded.Ok());
        for (size_t i = 0; i < c.spline.samples.size(); ++i) {
            const Vec3& centre = c.spline.samples[i].centre;
            f32 y = 0;
            ASSERT_EQ(loaded.Under(centre, &y), u32(SM::kTrack)) << "sample " << i;
            ASSERT_NEAR(y, centre.y, 0.5f) << "sample " << i;
        }
    }
}

// The crowd the sound follows stands where the start line's plan puts its
// grandstands: across the track, on the pit roof or both. Every stand's
// middle is as loud as any sample gets, a side without a stand there is
// quieter, every sample has people on both sides, and the outside of a
// turn has more than its inside.
TEST(CircuitGenerator, TheCrowdIsLoudestWhereThePlanPutsTheStands) {
    std::set<u32> plans;
    for (const Circuit::GeneratedCircuit& c : AllRows()) {
        SCOPED_TRACE(c.name);
        const std::vector<SplineSample>& s = c.spline.samples;
        const int n = int(s.size());
        const Circuit::SceneryStyle style = Circuit::StyleOf(c);
        const std::vector<Circuit::StandSpan> stands = Circuit::StandSpansOf(style, Circuit::PitSideOf(c.sections.pit));
        ASSERT_FALSE(stands.empty());
        plans.insert(style.standSides);
        u8 loudest = 0;
        for (const SplineSample& sample : s) {
            EXPECT_GT(sample.pairB[0], 0);
            EXPECT_GT(sample.pairB[1], 0);
            loudest = std::max({loudest, sample.pairB[0], sample.pairB[1]});
        }
        bool sideHasStand[2] = {false, false};
        for (const Circuit::StandSpan& stand : stands) sideHasStand[stand.side] = true;
        for (const Circuit::StandSpan& stand : stands) {
            const SplineSample& middle = s[size_t(((stand.from + stand.to) / 2 + n) % n)];
            EXPECT_EQ(middle.pairB[stand.side], loudest) << "stand on side " << stand.side;
            if (!sideHasStand[1 - stand.side]) {
                EXPECT_LT(middle.pairB[1 - stand.side], middle.pairB[stand.side] / 2) << "no stand across";
            }
            EXPECT_GT(middle.pairB[stand.side], s[size_t(n / 2)].pairB[stand.side]);
        }
        for (const Circuit::TurnSpan& t : c.turns) {
            const SplineSample& apex = s[size_t(t.tightest)];
            if (t.first < 60 || t.first + t.length > n - 60) continue;  // beside the stands
            EXPECT_GT(apex.pairB[t.towardsPositive ? 0 : 1], apex.pairB[t.towardsPositive ? 1 : 0]) << t.first;
        }
    }
    // The table has circuits of each plan: the stand across, on the pits, both.
    EXPECT_EQ(plans.size(), size_t(Circuit::kStandSidesCount));
}

TEST(CircuitGenerator, TheSurfacesAcrossTheTrackAreTheOnesItsSectionsName) {
    const Circuit::GeneratedCircuit& c = Row(Circuit::kTrainingRow);
    LoadedCollision loaded(c);
    ASSERT_TRUE(loaded.Ok());
    const int n = int(c.samples.size());
    const double spacing = c.layout.length / n;
    struct Case {
        const char* what;
        Vec3 point;
        u32 material;
    };
    std::vector<Case> cases;
    // The pit lane half way between its ramps, the skid pan's middle.
    const Circuit::PitLane& pit = c.sections.pit;
    cases.push_back({"pit lane", Circuit::LayoutPoint(c.layout, (pit.entryEnd + pit.exitStart) / 2,
                                                      Circuit::SideSign(pit.side) * (pit.laneInner + 4)),
                     SM::kPitlane});
    const Circuit::SkidPan& pan = c.sections.pan;
    const double panMiddle = Circuit::kHalfWidth + Circuit::kVergeWidth + pan.depth / 2;
    cases.push_back({"skid pan",
                     Circuit::LayoutPoint(c.layout, (pan.start + pan.end) / 2, Circuit::SideSign(pan.side) * panMiddle),
                     SM::kConcrete});
    // A kerb on the inside of every turn's apex, unless the pit lane or the
    // skid pan lies there.
    for (const Circuit::TurnSpan& t : c.turns) {
        const int in = t.towardsPositive ? 1 : 0;
        if (c.sections.sections[size_t(t.tightest)].side[in].material[1] != SM::kKerb) continue;
        cases.push_back({"apex kerb", Circuit::LayoutPoint(c.layout, t.tightest * spacing,
                                                           Circuit::SideSign(in) * (Circuit::kHalfWidth + 0.75)),
                         SM::kKerb});
    }
    EXPECT_GE(cases.size(), 2 + c.turns.size() / 2) << "most apexes have their kerb";
    for (const Case& k : cases) {
        EXPECT_EQ(loaded.Under(k.point), k.material)
            << k.what << " at (" << k.point.x << ", " << k.point.y << ", " << k.point.z << ")";
    }
}

// Beyond the run-off there is ground all the way out, so that no view off
// the track looks into a void and no bike falls through: skirts, the fans
// inside tight turns and the surrounding ground leave no hole between them,
// at the tips of the tightest turns too.
// Outside every turn, sharp or fast, a gravel trap with a tyre wall behind
// it where the run-off has room: a sharp turn's from the verge, a fast
// one's behind a strip of grass.
TEST(CircuitGenerator, EveryTurnHasAGravelTrapOutside) {
    namespace SM = SurfaceMaterial;
    for (const Circuit::GeneratedCircuit& c : AllRows()) {
        ASSERT_FALSE(c.turns.empty()) << c.name;
        int traps = 0, fast = 0, grassBefore = 0;
        for (const Circuit::TurnSpan& t : c.turns) {
            const Circuit::SideProfile& p = c.sections.sections[size_t(t.tightest)].side[t.towardsPositive ? 0 : 1];
            if (p.wall[Circuit::kRunEnd] <= 0) continue;  // no room: the run-off ends at the land
            SCOPED_TRACE(c.name + " turn at sample " + std::to_string(t.tightest));
            EXPECT_EQ(p.material[3], SM::kGravel);
            if (t.radius < Circuit::kSharpTurnRadius) {
                EXPECT_EQ(p.material[2], SM::kGravel);
            } else {
                // The grass strip, unless a sharp turn's trap runs on into this one.
                grassBefore += p.material[2] == SM::kGrass ? 1 : 0;
                ++fast;
            }
            EXPECT_EQ(p.wallMaterial[Circuit::kRunEnd], SM::kTyreWall);
            ++traps;
        }
        EXPECT_GE(traps, int(c.turns.size()) / 2) << c.name;
        EXPECT_GE(grassBefore, fast / 2) << c.name;
    }
}

TEST(CircuitGenerator, BeyondTheRunOffLiesGround) {
    for (const Circuit::GeneratedCircuit& row : AllRows()) {
        LoadedCollision loaded(row);
        const int m = int(row.samples.size());
        const double step = row.layout.length / m;
        int holes = 0;
        for (int i = 0; i < m && holes < 8; ++i) {
            for (int s = 0; s < 2; ++s) {
                const f32 run = row.sections.sections[size_t(i)].side[s].offset[Circuit::kRunEnd];
                for (double beyond = 0.25; beyond <= 20; beyond += 0.5) {
                    const Vec3 p = Circuit::LayoutPoint(row.layout, i * step, Circuit::SideSign(s) * (run + beyond));
                    if (loaded.GroundUnder(p)) continue;
                    ADD_FAILURE() << row.name << ": a hole " << beyond << " m past the run-off of sample " << i
                                  << " side " << s << " at (" << p.x << ", " << p.z << ")";
                    ++holes;
                }
            }
        }
    }
}

TEST(CircuitGenerator, TheTopViewShowsTheGridAndTheLines) {
    const Circuit::GeneratedCircuit& c = Row(0);
    constexpr u32 kSize = 512;
    const Circuit::Picture picture = Circuit::TopView(c, kSize);
    // The frame the picture shows: the sections' outer ends.
    double minX = 1e30, minZ = 1e30, maxX = -1e30, maxZ = -1e30;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const auto& side = c.sections.sections[i].side;
        const double reach = std::max(side[0].offset[Circuit::kSkirtEnd], side[1].offset[Circuit::kSkirtEnd]);
        minX = std::min(minX, c.samples[i].x - reach);
        maxX = std::max(maxX, c.samples[i].x + reach);
        minZ = std::min(minZ, c.samples[i].z - reach);
        maxZ = std::max(maxZ, c.samples[i].z + reach);
    }
    const double scale = kSize / std::max(maxX - minX, maxZ - minZ);
    ASSERT_EQ(picture.width, u32(std::ceil((maxX - minX) * scale)));
    ASSERT_EQ(picture.height, u32(std::ceil((maxZ - minZ) * scale)));
    auto pixel = [&](const Vec3& p) {
        const u32 x = u32((p.x - minX) * scale), y = u32((p.z - minZ) * scale);
        const u8* rgba = &picture.rgba[(size_t(y) * picture.width + x) * 4];
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    const std::vector<int> yellow{255, 230, 0}, white{255, 255, 255}, red{230, 30, 30}, blue{60, 90, 255};
    for (const Circuit::StartPoint& slot : c.places.grid) EXPECT_EQ(pixel(slot.position), yellow);
    // Every sample centre is on a drawn line: the centre line, or the racing
    // line, pit line or grid drawn over it.
    for (const SplineSample& s : c.spline.samples) {
        const std::vector<int> p = pixel(s.centre);
        EXPECT_TRUE(p == white || p == red || p == yellow || p == blue) << p[0] << " " << p[1] << " " << p[2];
    }
    // Nothing is left in the background's magenta: the ground covers it all.
    size_t background = 0;
    for (size_t k = 0; k < picture.rgba.size(); k += 4) {
        background += picture.rgba[k] == 255 && picture.rgba[k + 1] == 0 && picture.rgba[k + 2] == 255;
    }
    EXPECT_LT(background, picture.rgba.size() / 4 / 1000) << "under 0.1% of the picture uncovered";
}

}  // namespace circuit_generator_test
