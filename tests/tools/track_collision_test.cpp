// Our track collision generator: the testring circuit closes on itself and
// has every surface it promises, its dense variant is the benchmarks' size,
// and its files read back (collision through the game's reader, the
// radiosity rectangle, the centre line).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "physics/collision_file.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace track_collision_test {

namespace SM = SurfaceMaterial;

TEST(TrackCollisionTool, TestringClosesAndHasEverySurface) {
    const TrackGen::Circuit c = TrackGen::MakeTestring();
    // The length has a tolerance of 5, while the two checks on the end samples are exact: the last
    // sample must repeat the first bit for bit, not merely come near it.
    EXPECT_NEAR(c.length, 1164.0f, 5.0f);
    ASSERT_GE(c.centreLine.size(), 2u);
    EXPECT_EQ(c.centreLine.front().position, c.centreLine.back().position);
    EXPECT_EQ(c.centreLine.front().inside, c.centreLine.back().inside);

    std::set<u32> materials, bumps;
    i32 walls = 0;
    for (const TrackGen::Triangle& t : c.triangles) {
        // The flags hold the material in the low four bits and the bump kind above them: 0x23
        // would be material 3 with bump 2.
        materials.insert(t.flags & 15);
        bumps.insert(t.flags >> 4);
        CollisionTriangle ct;
        ASSERT_TRUE(ct.Build(t.corners[0], t.corners[1], t.corners[2]));
        if ((t.flags & 15) == SM::kTyreWall) {
            ++walls;
            EXPECT_NEAR(ct.face.normal.y, 0.0f, 1e-5f);  // vertical
        } else {
            // 0.98 is the cosine of about 11.5 degrees, so the 8 degree bank (cosine 0.990)
            // passes, while steeper ground or a triangle wound face down fails.
            EXPECT_GT(ct.face.normal.y, 0.98f);  // ground faces up
        }
    }
    // Whole sets are compared, so a surface that nobody expected fails the test just as a lost one
    // does.
    EXPECT_EQ(materials, (std::set<u32>{SM::kTrack, SM::kPitlane, SM::kGrass, SM::kKerb, SM::kGravel, SM::kTyreWall}));
    EXPECT_EQ(bumps, (std::set<u32>{SM::kBumpNone, SM::kBumpGrass, SM::kBumpKerb, SM::kBumpGravel}));
    EXPECT_GT(walls, 100);

    // A banked sweeper and a crest.
    f32 bank = 0.0f, top = 0.0f;
    for (const TrackGen::CentreSample& s : c.centreLine) {
        bank = std::fmax(bank, s.bankDegrees);
        top = std::fmax(top, s.position.y);
    }
    EXPECT_FLOAT_EQ(bank, 8.0f);
    EXPECT_NEAR(top, 3.0f, 0.01f);
}

TEST(TrackCollisionTool, DenseVariantIsTheBenchmarksSize) {
    const TrackGen::Circuit c = TrackGen::MakeTestring(TrackGen::DenseOptions());
    EXPECT_GE(c.triangles.size(), 100000u);
    EXPECT_LE(c.triangles.size(), 200000u);
}

TEST(TrackCollisionTool, FilesReadBack) {
    const TrackGen::Circuit c = TrackGen::MakeTestring();
    std::vector<CollisionTriangle> triangles = TrackGen::CollisionTriangles(c.triangles);
    // One collision triangle for each drawn one; the count read back from the file below relies on
    // it.
    ASSERT_EQ(triangles.size(), c.triangles.size());
    std::vector<u8> bytes;
    ASSERT_TRUE(TrackGen::BuildCollision(triangles, TrackCollision::kLeafSize, &bytes));
    TriMeshShape shape;
    ASSERT_TRUE(CollisionFile::Decode(bytes.data(), bytes.size(), &shape));
    EXPECT_EQ(shape.triangleCount, i32(c.triangles.size()));

    const std::vector<u8> size = TrackGen::EncodeRadiositySize(triangles);
    ASSERT_EQ(size.size(), 16u);
    f32 values[4];
    for (int i = 0; i < 4; ++i) {
        // The bytes are joined low byte first, whatever the host's own order: 00 00 80 3F gives
        // 0x3F800000, which is 1.0.
        const u32 bits = u32(size[i * 4]) | u32(size[i * 4 + 1]) << 8 | u32(size[i * 4 + 2]) << 16 |
                         u32(size[i * 4 + 3]) << 24;
        std::memcpy(&values[i], &bits, 4);
    }
    // The rectangle is min x, max x, min z, max z at a hundred times the shape's units, so a bound
    // of -12.5 is stored as -1250.
    EXPECT_FLOAT_EQ(values[0], shape.bounds.min.x * 100.0f);
    EXPECT_FLOAT_EQ(values[1], shape.bounds.max.x * 100.0f);
    EXPECT_FLOAT_EQ(values[2], shape.bounds.min.z * 100.0f);
    EXPECT_FLOAT_EQ(values[3], shape.bounds.max.z * 100.0f);

    std::vector<TrackGen::CentreSample> line;
    std::string why;
    ASSERT_TRUE(TrackGen::DecodeCentreLine(TrackGen::EncodeCentreLine(c), &line, &why)) << why;
    ASSERT_EQ(line.size(), c.centreLine.size());
    EXPECT_NEAR(line[100].position.x, c.centreLine[100].position.x, 1e-3f);
    EXPECT_NEAR(line[100].inside.z, c.centreLine[100].inside.z, 1e-5f);
    // The centre line lies on the road.
    f32 fraction;
    // The ray runs from one unit above the sample to one below, so a small height difference
    // between line and road still hits.
    const CollisionTriangle* under =
        shape.Raycast(line[100].position + Vec3(0, 1, 0), line[100].position - Vec3(0, 1, 0), &fraction);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->Material(), u32(SM::kTrack));

    // In turn: empty text, another number in the heading, three samples promised but one given,
    // and a nan among samples whose count is right.
    for (const char* bad : {"", "centreline 2\n", "centreline 1\nlength 5 samples 3\n0 0 0 0 1 0 0\n",
                            "centreline 1\nlength 5 samples 2\n0 0 0 0 1 0 0\n1 nan 0 0 1 0 0\n"}) {
        EXPECT_FALSE(TrackGen::DecodeCentreLine(bad, &line, &why)) << bad;
    }
}

}  // namespace track_collision_test
